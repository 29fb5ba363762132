#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(int sampleRate, float attackSeconds, float releaseSeconds) {
    const float rate = static_cast<float>(std::max(1, sampleRate));
    attackStep = 1.0f / std::max(1.0f, attackSeconds * rate);
    releaseKeep = std::exp(-1.0f / std::max(1.0f, releaseSeconds * rate));
    gains.reserve(4096);  // a device block; larger pulls grow it once
}

float PeakLimiter::Gain() const {
    return std::exp(logGain);
}

void PeakLimiter::Process(float* s, size_t frames) {
    if (frames == 0) return;
    gains.resize(frames);
    // Forward: each frame's gain is the recovering envelope, cut to what the frame itself needs.
    for (size_t i = 0; i < frames; ++i) {
        // A sample that is no number (a voice whose gain went bad) is silenced: as a peak it would
        // cut the gain to nothing, and the recovery of an infinite cut never ends.
        for (size_t k = 2 * i; k < 2 * i + 2; ++k)
            if (!std::isfinite(s[k])) s[k] = 0.0f;
        const float peak = std::max(std::fabs(s[2 * i]), std::fabs(s[2 * i + 1]));
        // Recover in decibels (the log of the gain decays towards 0): a deep cut then rises by the
        // same ratio per frame as a shallow one, so a loud tone is not let back up between its
        // crests. The recovery is asymptotic; it snaps to 1 so quiet mixes stay bit-exact.
        logGain *= releaseKeep;
        if (logGain > -1e-5f) logGain = 0.0f;
        if (peak > kCeiling) logGain = std::min(logGain, std::log(kCeiling / peak));
        gains[i] = logGain == 0.0f ? 1.0f : std::exp(logGain);
    }
    // Backward: no frame's gain may sit more than one attack step above the next one's, so every
    // dip is reached by a glide that starts before the peak rather than a jump on it. This only
    // lowers gains, so no frame ends up louder than its own limit.
    for (size_t i = frames - 1; i > 0; --i)
        gains[i - 1] = std::min(gains[i - 1], gains[i] + attackStep);
    for (size_t i = 0; i < frames; ++i) {
        if (gains[i] == 1.0f) continue;
        s[2 * i] *= gains[i];
        s[2 * i + 1] *= gains[i];
    }
}

}  // namespace engine
