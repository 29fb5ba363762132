#pragma once
// The master mix's peak limiter: keeps the summed output under full scale by riding its gain
// instead of flattening the waveform. Below the ceiling it leaves every sample exactly as it is;
// a sample that is not a finite number comes out as silence.
//
//   engine::PeakLimiter limiter(44100);
//   limiter.Process(frames, count);   // interleaved stereo, in place
//
// Gain falls ahead of a loud peak (a short linear glide, looking ahead inside the block being
// mixed, so the output gains no latency) and recovers slowly after it. Both channels share one
// gain so that the stereo picture holds. Only a peak within the glide's length of a block's start
// is reached with a step, since the limiter cannot look back into a block already handed out.

#include <cstddef>
#include <vector>

namespace engine {

class PeakLimiter {
public:
    /// Largest magnitude the limiter lets through: full scale (the mixer's final clamp then only
    /// catches rounding in the gain).
    static constexpr float kCeiling = 1.0f;

    /// `sampleRate` in frames per second; `attackSeconds` is the glide down to a peak's gain,
    /// `releaseSeconds` the time constant of the recovery after it.
    explicit PeakLimiter(int sampleRate, float attackSeconds = 0.0015f, float releaseSeconds = 0.08f);

    /// Limits `frames` interleaved stereo frames in place. Audio thread; not reentrant.
    void Process(float* interleaved, size_t frames);
    /// Gain applied to the last frame processed (1: not limiting).
    float Gain() const;

private:
    float attackStep;          // largest fall of the gain per frame
    float releaseKeep;         // share of the gain's cut (in decibels) still left one frame later
    float logGain = 0.0f;      // natural log of the gain at the last frame
    std::vector<float> gains;  // per frame of the current block
};

}  // namespace engine
