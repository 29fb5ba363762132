#pragma once
// The audio service's one accessor: the process's mixer and its output device. app/ opens the
// output at start-up; tests open the capture output and pull frames from it.
//
//   engine::Audio::StartOutput(engine::AudioOutput::Capture);
//   engine::Audio::GetMixer().VoicePlay({.clip = clip});
//   std::vector<float> frames = engine::Audio::Capture()->Pull(4410);

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

namespace engine {

enum class AudioOutput {
    Device,   ///< SDL: the sound card, or SDL's dummy driver when there is none
    Dummy,    ///< SDL's dummy driver (headless runs that still want real-time mixing)
    Capture,  ///< no device: frames are mixed only when pulled (tests, deterministic headless runs)
};

namespace Audio {
/// The mixer every source plays through, made on first use at 44100 Hz. Lives for the process.
Mixer& GetMixer();
/// Closes any open output and opens `output`. When SDL cannot open anything, falls back to the
/// capture output and returns false. Stops no voice.
bool StartOutput(AudioOutput output);
/// Closes the output; the mixer and its voices stay (and stand still).
void StopOutput();
/// The open output, or null.
AudioDevice* Output();
/// The open output when it is the capture device, else null.
CaptureAudioDevice* Capture();
/// Once per frame with the unscaled frame time: a capture output mixes that much, so that voices
/// play out with the game's clock in headless runs. Real devices keep their own pace.
void Advance(double unscaledSeconds);
}  // namespace Audio

}  // namespace engine
