#pragma once
// Where the mixer's frames go. Two backends:
//   - SDL audio: a real sound card when there is one, else SDL's dummy driver, which still pulls
//     frames at the real-time pace, so the mixer keeps running in a headless game;
//   - capture: no thread and no clock; whoever owns it pulls frames (tests, deterministic
//     headless runs that advance it with the frame clock).
//
//   auto device = engine::CreateSdlAudioDevice(mixer);          // null when SDL cannot open any
//   engine::CaptureAudioDevice capture(mixer);
//   std::vector<float> block = capture.Pull(1024);             // 1024 stereo frames, interleaved

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// "sdl:<driver>" (e.g. "sdl:pulseaudio", "sdl:dummy") or "capture".
    virtual std::string Name() const = 0;
    /// Lets a device without a clock of its own produce `seconds` of output; real devices ignore it.
    virtual void Advance(double seconds) { (void)seconds; }
};

struct SdlAudioDeviceDef {
    /// SDL audio driver to use; empty: SDL's own choice (SDL_AUDIODRIVER), then "dummy" if that fails.
    std::string driver;
    /// Frames per device callback (latency vs. wake-ups).
    int bufferFrames = 1024;
};

/// Opens an SDL output at the mixer's rate, stereo float. Null (with a log line) when not even the
/// dummy driver opens. The device pulls from `mixer` on SDL's audio thread until it is destroyed.
std::unique_ptr<AudioDevice> CreateSdlAudioDevice(Mixer& mixer, const SdlAudioDeviceDef& def = {});

/// The capture backend: frames are mixed only when pulled, on the caller's thread.
class CaptureAudioDevice final : public AudioDevice {
public:
    explicit CaptureAudioDevice(Mixer& mixer) : mixer(mixer) {}
    std::string Name() const override { return "capture"; }
    /// Mixes `frames` stereo frames now and returns them interleaved (left, right, ...).
    std::vector<float> Pull(size_t frames);
    /// Pulls the frames of `seconds` at the mixer's rate, carrying fractions over between calls.
    void Advance(double seconds) override;
    /// While on, every pulled frame is also appended to Recording().
    void SetRecording(bool on) { recording = on; }
    const std::vector<float>& Recording() const { return recorded; }
    void ClearRecording() { recorded.clear(); }

private:
    Mixer& mixer;
    double remainder = 0;
    bool recording = false;
    std::vector<float> recorded;
};

}  // namespace engine
