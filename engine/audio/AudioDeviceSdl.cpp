// The SDL audio backend: the only file of the audio service that sees SDL.

#include <SDL.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(Mixer& mixer) : mixer(mixer) {}
    ~SdlAudioDevice() override { Close(); }
    std::string Name() const override { return "sdl:" + driver; }

    /// Starts SDL audio with the driver currently hinted (or SDL's choice) and opens the default
    /// output; on failure `why` says what SDL reported.
    bool Open(int bufferFrames, std::string& why);

private:
    static void Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudioDevice*>(user);
        self->mixer.Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (2 * sizeof(float)));
    }
    void Close();

    Mixer& mixer;
    SDL_AudioDeviceID id = 0;
    bool subsystem = false;
    std::string driver;
};

bool SdlAudioDevice::Open(int bufferFrames, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    subsystem = true;
    SDL_AudioSpec want{};
    want.freq = mixer.OutputRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames > 0 && bufferFrames <= 8192 ? bufferFrames : 1024);
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;  // the callback runs only after the device is unpaused below
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants; the mixer keeps its rate.
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        why = SDL_GetError();
        Close();
        return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "unknown";
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (id != 0) SDL_CloseAudioDevice(id);  // waits for a running callback to return
    id = 0;
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem = false;
}

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice(Mixer& mixer, const SdlAudioDeviceDef& def) {
    std::string why;
    if (!def.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, def.driver.c_str());
    auto device = std::make_unique<SdlAudioDevice>(mixer);
    if (device->Open(def.bufferFrames, why)) return device;
    if (def.driver == "dummy") {
        Debug::LogError("AudioDevice: SDL's dummy driver failed: " + why);
        return nullptr;
    }
    // No sound card (a headless machine): keep the mixer running on SDL's dummy driver.
    Debug::LogWarning("AudioDevice: no audio output (" + why + "); using SDL's dummy driver");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (device->Open(def.bufferFrames, why)) return device;
    Debug::LogError("AudioDevice: SDL's dummy driver failed: " + why);
    return nullptr;
}

}  // namespace engine
