#include "engine/audio/Audio.h"

#include <memory>

namespace engine::Audio {
namespace {

Mixer& TheMixer() {
    static Mixer mixer(44100);
    return mixer;
}

std::unique_ptr<AudioDevice>& OutputSlot() {
    // The mixer is made first so that it is destroyed last: a device still open at exit keeps
    // pulling from it until the device itself is closed.
    TheMixer();
    static std::unique_ptr<AudioDevice> device;
    return device;
}

}  // namespace

Mixer& GetMixer() {
    return TheMixer();
}

bool StartOutput(AudioOutput output) {
    StopOutput();
    if (output == AudioOutput::Capture) {
        OutputSlot() = std::make_unique<CaptureAudioDevice>(GetMixer());
        return true;
    }
    SdlAudioDeviceDef def;
    if (output == AudioOutput::Dummy) def.driver = "dummy";
    OutputSlot() = CreateSdlAudioDevice(GetMixer(), def);
    if (OutputSlot()) return true;
    OutputSlot() = std::make_unique<CaptureAudioDevice>(GetMixer());
    return false;
}

void StopOutput() {
    OutputSlot().reset();
}

AudioDevice* Output() {
    return OutputSlot().get();
}

CaptureAudioDevice* Capture() {
    return dynamic_cast<CaptureAudioDevice*>(OutputSlot().get());
}

void Advance(double unscaledSeconds) {
    if (AudioDevice* device = Output()) device->Advance(unscaledSeconds);
}

}  // namespace engine::Audio
