// The master limiter: quiet mixes pass untouched, loud ones stay under full scale with their
// waveform scaled rather than flattened, the gain glides down ahead of a peak and recovers after.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Limiter.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;

/// Interleaved stereo sine, the right channel at `rightShare` of the left.
std::vector<float> Sine(float amplitude, size_t frames, float hz = 220.0f, float rightShare = 1.0f) {
    std::vector<float> s(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        const float v = amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / kRate);
        s[2 * i] = v;
        s[2 * i + 1] = v * rightShare;
    }
    return s;
}

/// Runs `signal` through a fresh limiter in blocks of `block` frames.
std::vector<float> Limit(std::vector<float> signal, size_t block) {
    PeakLimiter limiter(kRate);
    const size_t frames = signal.size() / 2;
    for (size_t at = 0; at < frames; at += block)
        limiter.Process(signal.data() + 2 * at, std::min(block, frames - at));
    return signal;
}

float Peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    return m;
}

}  // namespace

TEST(LimiterTest, QuietMixesPassBitExact) {
    for (float amplitude : {0.0f, 0.25f, 0.9f, PeakLimiter::kCeiling}) {
        SCOPED_TRACE(amplitude);
        const std::vector<float> in = Sine(amplitude, 4000, 330.0f, -0.5f);
        EXPECT_EQ(Limit(in, 512), in);
    }
}

TEST(LimiterTest, LoudMixesStayUnderFullScaleWithTheirShape) {
    const struct {
        float amplitude;
        size_t block;
    } cases[] = {{1.2f, 512}, {2.5f, 1024}, {20.0f, 735}, {20.0f, 1}, {200.0f, 4096}};
    const float attackStep = 1.0f / (0.0015f * kRate);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "amplitude " << c.amplitude << " block " << c.block);
        const std::vector<float> in = Sine(c.amplitude, 8000, 220.0f, 0.7f);
        const std::vector<float> out = Limit(in, c.block);
        EXPECT_LE(Peak(out), PeakLimiter::kCeiling + 1e-5f);
        EXPECT_GT(Peak(out), 0.5f) << "turned down, not silenced";
        // One gain for both channels, and it moves smoothly: no more than one attack step per frame
        // (a hard clip would flatten the tops instead, at a gain that jumps every sample).
        float previous = -1.0f;
        for (size_t i = 0; i < 8000; ++i) {
            if (std::fabs(in[2 * i]) < 0.05f * c.amplitude) continue;
            const float gain = out[2 * i] / in[2 * i];
            ASSERT_NEAR(out[2 * i + 1] / in[2 * i + 1], gain, 1e-4f) << i;
            const bool blockStart = i % c.block < 4;
            if (previous >= 0 && !blockStart && i > 200) {
                ASSERT_LE(previous - gain, 4 * attackStep) << i;
            }
            previous = gain;
        }
    }
}

TEST(LimiterTest, TheGainGlidesDownBeforeAPeakAndRecoversAfterIt) {
    // 0.5 for 1000 frames, a burst at 2.0 for 100 frames, then 0.5 again: one block.
    std::vector<float> in(2 * 44100, 0.5f);
    for (size_t i = 1000; i < 1100; ++i)
        in[2 * i] = in[2 * i + 1] = 2.0f;
    const std::vector<float> out = Limit(in, in.size() / 2);
    EXPECT_FLOAT_EQ(out[2 * 900], 0.5f) << "untouched well before the burst";
    EXPECT_LT(out[2 * 999], 0.5f * 0.6f) << "already turned down on the frame before it";
    EXPECT_GT(out[2 * 970], out[2 * 990]) << "a glide, not a step";
    for (size_t i = 1000; i < 1100; ++i)
        ASSERT_NEAR(out[2 * i], PeakLimiter::kCeiling, 1e-4f) << i;
    EXPECT_LT(out[2 * 1101], 0.5f) << "recovers slowly";
    EXPECT_FLOAT_EQ(out[2 * 44099], 0.5f) << "and fully";
}

TEST(LimiterTest, ASampleThatIsNoNumberIsSilencedAndTheMixGoesOn) {
    // One broken sample (a voice whose gain went bad) must not hold the master gain down for good:
    // it comes out as silence and the quiet mix after it is untouched.
    for (float bad : {INFINITY, -INFINITY, NAN}) {
        SCOPED_TRACE(bad);
        std::vector<float> signal = Sine(0.5f, 8000);
        signal[2 * 100] = bad;
        const std::vector<float> out = Limit(signal, 512);
        EXPECT_EQ(out[2 * 100], 0.0f);
        EXPECT_LE(Peak(out), PeakLimiter::kCeiling);
        const size_t later = 4000;  // well past any recovery
        EXPECT_EQ(std::vector<float>(out.begin() + 2 * later, out.end()),
                  std::vector<float>(signal.begin() + 2 * later, signal.end()));
    }
}
