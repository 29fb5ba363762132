#pragma once
// The software mixer: a fixed set of voices, each playing one clip (once or looping) at its own
// gain and pan, summed into interleaved stereo float frames at the output rate. The device's
// thread pulls frames with Mix(); the main thread starts, changes and stops voices. Every method
// is safe to call from either thread (one short lock per call).
//
//   engine::Mixer& mixer = engine::Audio::GetMixer();
//   engine::VoiceHandle v = mixer.VoicePlay({.clip = clip, .volume = 0.5f, .loop = true});
//   mixer.VoiceSetPan(v, -1.0f);      // hard left
//   mixer.VoiceStop(v);               // v now reads as gone: VoiceExists(v) == false

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Limiter.h"

namespace engine {

/// A voice of the mixer. Zero is null; a stale handle (voice ended or reused) is ignored by
/// every call.
struct VoiceHandle {
    uint32_t index = 0;  ///< slot + 1
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(const VoiceHandle&, const VoiceHandle&) = default;
};

/// How a voice starts.
struct VoiceDef {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;  ///< linear gain 0..1; more is taken as 1 (one voice never overdrives the mix)
    float pan = 0.0f;     ///< -1 left .. 0 centre (both channels at full gain) .. 1 right
    bool loop = false;
    bool paused = false;
    float startTime = 0.0f;  ///< seconds into the clip
};

/// Counters for tests and the debug overlay.
struct MixerStats {
    uint64_t framesMixed = 0;  ///< stereo frames produced since the mixer was made
    int activeVoices = 0;
    float lastPeak = 0.0f;  ///< largest magnitude in the last Mix() call
};

class Mixer {
public:
    static constexpr int kMaxVoices = 64;

    /// `outputRate`: frames per second that Mix() produces.
    explicit Mixer(int outputRate = 44100);

    /// Starts a voice. With every voice busy, the oldest voice that does not loop is taken over;
    /// when all of them loop, nothing plays and a null handle comes back. Null for a null clip.
    VoiceHandle VoicePlay(const VoiceDef& def);
    void VoiceStop(VoiceHandle v);
    void VoiceSetPaused(VoiceHandle v, bool paused);
    void VoiceSetVolume(VoiceHandle v, float volume);
    void VoiceSetPan(VoiceHandle v, float pan);
    void VoiceSetLoop(VoiceHandle v, bool loop);
    /// True while the voice exists (started, not stopped, not played out).
    bool VoiceExists(VoiceHandle v) const;
    /// True while the voice exists and is not paused.
    bool VoiceIsPlaying(VoiceHandle v) const;
    /// Position in the clip in seconds (0 for a stale handle).
    float VoiceTime(VoiceHandle v) const;
    /// Stops every voice.
    void StopAll();

    /// Gain applied to the sum of every voice (the listener's volume), 0..1.
    void SetMasterVolume(float volume);
    float MasterVolume() const;

    int OutputRate() const { return outputRate; }
    /// Writes `frames` interleaved stereo frames into `out` (2 × frames floats), replacing what
    /// was there, and advances every playing voice. A sum louder than full scale is turned down by
    /// the master limiter (see Limiter.h), so the output stays inside -1..1 without clipping.
    void Mix(float* out, size_t frames);
    MixerStats Stats() const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in source frames
        float volume = 1, pan = 0;
        float gainL = 0, gainR = 0;  // gains reached so far; ramp towards the targets
        bool loop = false, paused = false, active = false, fresh = false;
        uint32_t generation = 1;
        uint64_t started = 0;  // start order, for taking over the oldest voice
    };

    Voice* Resolve(VoiceHandle v);
    const Voice* Resolve(VoiceHandle v) const;
    int PickSlot();
    void Release(Voice& voice);
    /// Adds one voice into `acc`; returns false when it played out.
    bool MixVoice(Voice& voice, float* acc, size_t frames);

    const int outputRate;
    mutable std::mutex mutex;
    std::array<Voice, kMaxVoices> voices{};
    float masterVolume = 1.0f;
    float masterGain = 1.0f;  // ramped
    PeakLimiter limiter;
    uint64_t startCounter = 0;
    std::atomic<uint64_t> framesMixed{0};
    float lastPeak = 0.0f;
};

}  // namespace engine
