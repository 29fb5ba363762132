/*
 * Resamples the active voices to the output rate, sums them into one stereo block, then applies
 * the master gain, the limiter and a final clamp. Callers refer to voices by slot and generation,
 * so a handle stops resolving once its voice is released, even if the slot is reused. One mutex
 * guards the voices and the master state. The private helpers expect it to be held already and
 * must not call the public methods, since the mutex is not recursive.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Gain changes glide over this many frames (~6 ms) so that volume and pan steps do not click.
constexpr size_t kRampFrames = 256;

// Panning lowers the far channel and leaves the near one at full gain: pan 0.5 at volume 1 gives
// left 0.5 and right 1.
float TargetLeft(float volume, float pan) {
    return volume * std::min(1.0f, 1.0f - pan);
}
float TargetRight(float volume, float pan) {
    return volume * std::min(1.0f, 1.0f + pan);
}

}  // namespace

// `outputRate` is declared before `limiter`, so it is initialised first. `this->` selects the
// corrected member; the bare name would pass the raw parameter, which may be zero or negative.
Mixer::Mixer(int outputRate) : outputRate(outputRate > 0 ? outputRate : 44100), limiter(this->outputRate) {}

Mixer::Voice* Mixer::Resolve(VoiceHandle v) {
    // Slot 3 at generation 1 has handle {4, 1}. Releasing it moves the slot to generation 2, so
    // the old handle resolves to null even after a new voice starts there.
    if (v.index == 0 || v.index > voices.size()) return nullptr;
    Voice& voice = voices[v.index - 1];
    return voice.active && voice.generation == v.generation ? &voice : nullptr;
}

const Mixer::Voice* Mixer::Resolve(VoiceHandle v) const {
    return const_cast<Mixer*>(this)->Resolve(v);
}

int Mixer::PickSlot() {
    // A free slot wins outright; otherwise the non-looping voice with the lowest start number is
    // released, paused or not. The result stays -1 if all slots hold loops.
    int oldest = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        if (!voices[i].active) return i;
        if (!voices[i].loop && (oldest < 0 || voices[i].started < voices[oldest].started)) oldest = i;
    }
    if (oldest >= 0) Release(voices[oldest]);
    return oldest;
}

void Mixer::Release(Voice& voice) {
    voice.active = false;
    voice.clip.reset();
    ++voice.generation;  // every handle to the old voice goes stale
}

VoiceHandle Mixer::VoicePlay(const VoiceDef& def) {
    // An empty clip is refused because the start clamp uses Frames() - 1 and loop wrapping divides
    // by the length.
    if (!def.clip || def.clip->Frames() == 0) return {};
    std::lock_guard lock(mutex);
    const int slot = PickSlot();
    if (slot < 0) return {};
    Voice& v = voices[slot];
    v.clip = def.clip;
    // Converts seconds to source frames and keeps the start inside the clip: 2 s at 22050 Hz is
    // frame 44100, which a clip of 30000 frames cuts to 29999.
    v.position = std::clamp(static_cast<double>(def.startTime) * def.clip->Frequency(), 0.0,
                            static_cast<double>(def.clip->Frames() - 1));
    v.volume = std::clamp(def.volume, 0.0f, 1.0f);
    v.pan = std::clamp(def.pan, -1.0f, 1.0f);
    v.loop = def.loop;
    v.paused = def.paused;
    v.active = true;
    v.fresh = true;
    v.started = ++startCounter;
    return {static_cast<uint32_t>(slot + 1), v.generation};
}

void Mixer::VoiceStop(VoiceHandle v) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Resolve(v)) Release(*voice);
}

void Mixer::VoiceSetPaused(VoiceHandle v, bool paused) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Resolve(v)) voice->paused = paused;
}

void Mixer::VoiceSetVolume(VoiceHandle v, float volume) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Resolve(v)) voice->volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::VoiceSetPan(VoiceHandle v, float pan) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Resolve(v)) voice->pan = std::clamp(pan, -1.0f, 1.0f);
}

void Mixer::VoiceSetLoop(VoiceHandle v, bool loop) {
    std::lock_guard lock(mutex);
    if (Voice* voice = Resolve(v)) voice->loop = loop;
}

bool Mixer::VoiceExists(VoiceHandle v) const {
    std::lock_guard lock(mutex);
    return Resolve(v) != nullptr;
}

bool Mixer::VoiceIsPlaying(VoiceHandle v) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Resolve(v);
    return voice && !voice->paused;
}

float Mixer::VoiceTime(VoiceHandle v) const {
    std::lock_guard lock(mutex);
    const Voice* voice = Resolve(v);
    // The position counts source frames, so the clip's own frequency converts it to seconds, not
    // the output rate.
    return voice ? static_cast<float>(voice->position / voice->clip->Frequency()) : 0.0f;
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex);
    for (Voice& v : voices)
        if (v.active) Release(v);
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex);
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::MasterVolume() const {
    std::lock_guard lock(mutex);
    return masterVolume;
}

MixerStats Mixer::Stats() const {
    std::lock_guard lock(mutex);
    MixerStats s;
    s.framesMixed = framesMixed.load();
    for (const Voice& v : voices)
        s.activeVoices += v.active ? 1 : 0;
    s.lastPeak = lastPeak;
    return s;
}

bool Mixer::MixVoice(Voice& v, float* acc, size_t frames) {
    const AudioClip& clip = *v.clip;
    const std::vector<float>& data = clip.Samples();
    const size_t length = clip.Frames();
    const bool stereo = clip.Channels() == 2;
    // Source frames to advance per output frame: a 22050 Hz clip at 44100 Hz output moves 0.5 at a
    // time.
    const double step = static_cast<double>(clip.Frequency()) / outputRate;
    const float targetL = TargetLeft(v.volume, v.pan), targetR = TargetRight(v.volume, v.pan);
    if (v.fresh) {  // a new voice starts at its gain; only later changes glide
        v.gainL = targetL;
        v.gainR = targetR;
        v.fresh = false;
    }
    // A block shorter than the ramp glides faster: 100 frames reach the target in 100 steps.
    const size_t ramp = std::min(frames, kRampFrames);
    const float dL = (targetL - v.gainL) / static_cast<float>(ramp),
                dR = (targetR - v.gainR) / static_cast<float>(ramp);
    for (size_t i = 0; i < frames; ++i) {
        if (i < ramp) {
            // The last step assigns the target itself, so rounding in the repeated additions
            // cannot leave the gain slightly off.
            v.gainL = i + 1 == ramp ? targetL : v.gainL + dL;
            v.gainR = i + 1 == ramp ? targetR : v.gainR + dR;
        }
        // Linear interpolation between neighbouring frames: position 10.25 blends 75 % of frame 10
        // with 25 % of frame 11.
        const size_t i0 = static_cast<size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i0));
        // The sample after the last one is the first (looping) or silence (playing once).
        const size_t i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : length);
        float l, r;
        if (stereo) {
            const float l1 = i1 < length ? data[2 * i1] : 0.0f, r1 = i1 < length ? data[2 * i1 + 1] : 0.0f;
            l = data[2 * i0] + (l1 - data[2 * i0]) * frac;
            r = data[2 * i0 + 1] + (r1 - data[2 * i0 + 1]) * frac;
        } else {
            const float s1 = i1 < length ? data[i1] : 0.0f;
            l = r = data[i0] + (s1 - data[i0]) * frac;
        }
        acc[2 * i] += l * v.gainL;
        acc[2 * i + 1] += r * v.gainR;
        v.position += step;
        // fmod keeps the fraction, so the loop stays in time: position 100.5 in a 100-frame clip
        // becomes 0.5. It also copes with a step longer than the whole clip.
        if (v.position >= static_cast<double>(length)) {
            // Leaving mid-block is fine because the rest of `acc` already holds the other voices'
            // sum or zeros.
            if (!v.loop) return false;
            v.position = std::fmod(v.position, static_cast<double>(length));
        }
    }
    return true;
}

void Mixer::Mix(float* out, size_t frames) {
    std::lock_guard lock(mutex);
    // Voices add to the buffer, so whatever the caller left in it must be cleared first.
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& v : voices) {
        // A paused voice keeps its position and reached gains, so it resumes where it stopped.
        if (!v.active || v.paused) continue;
        if (!MixVoice(v, out, frames)) Release(v);
    }
    const size_t ramp = std::min(frames, kRampFrames);
    // An empty block has no ramp; the check avoids dividing by zero.
    const float dm = ramp ? (masterVolume - masterGain) / static_cast<float>(ramp) : 0.0f;
    for (size_t i = 0; i < frames; ++i) {
        if (i < ramp) masterGain = i + 1 == ramp ? masterVolume : masterGain + dm;
        out[2 * i] *= masterGain;
        out[2 * i + 1] *= masterGain;
    }
    // Runs after the master gain, so a sum of 1.5 at master volume 0.5 arrives as 0.75 and is not
    // limited.
    limiter.Process(out, frames);
    float peak = 0.0f;
    for (size_t i = 0; i < 2 * frames; ++i) {
        // The limiter keeps the sum under full scale; the clamp only guards against rounding.
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
        peak = std::max(peak, std::fabs(out[i]));
    }
    lastPeak = peak;
    framesMixed += frames;
}

}  // namespace engine
