// The mixer and the capture output: what a voice puts into the device buffer, and how voices
// start, end, loop, pause and get taken over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

using namespace engine;

namespace {

// Mono clip with a constant level, so an output sample divided by this level is the gain the mixer
// applied.
std::shared_ptr<const AudioClip> Constant(float value, size_t frames, int rate = 44100) {
    return AudioClip::FromSamples("dc", std::vector<float>(frames, value), 1, rate);
}

// Mono clip whose sample i is i / frames. It starts at 0 and stays below 1, so an output value
// tells which source position was read.
std::shared_ptr<const AudioClip> Ramp(size_t frames, int rate) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = static_cast<float>(i) / static_cast<float>(frames);
    return AudioClip::FromSamples("ramp", std::move(s), 1, rate);
}

// Highest absolute level of one channel, 0 for left and 1 for right. The step of 2 skips the other
// channel of the interleaved stereo block; an empty block gives 0.
float Peak(const std::vector<float>& block, int channel) {
    float m = 0;
    for (size_t i = static_cast<size_t>(channel); i < block.size(); i += 2)
        m = std::max(m, std::fabs(block[i]));
    return m;
}

// The mixer is declared first because the capture device is constructed from it, and members are
// built in declaration order.
struct MixerTest : ::testing::Test {
    Mixer mixer{44100};
    CaptureAudioDevice capture{mixer};
};

}  // namespace

// Panning lowers the far side only: pan 0.5 takes the left from 0.5 to 0.25 and leaves the right
// at 0.5. Centred voices keep full level on both sides.
TEST_F(MixerTest, APlayedClipReachesTheBufferAtTheSetVolume) {
    const struct {
        float volume, pan, master, left, right;
    } cases[] = {
        {1.0f, 0.0f, 1.0f, 0.5f, 0.5f},  {0.6f, 0.0f, 1.0f, 0.3f, 0.3f},     {1.0f, -1.0f, 1.0f, 0.5f, 0.0f},
        {1.0f, 0.5f, 1.0f, 0.25f, 0.5f}, {0.5f, 0.0f, 0.5f, 0.125f, 0.125f}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "volume " << c.volume << " pan " << c.pan << " master " << c.master);
        mixer.SetMasterVolume(c.master);
        capture.Pull(512);  // let the master volume glide to its value
        mixer.VoicePlay({.clip = Constant(0.5f, 44100), .volume = c.volume, .pan = c.pan});
        const std::vector<float> block = capture.Pull(1000);
        for (size_t i = 0; i < block.size(); i += 2) {
            ASSERT_FLOAT_EQ(block[i], c.left) << i;
            ASSERT_FLOAT_EQ(block[i + 1], c.right) << i;
        }
        // The clip is a second long and only 1000 frames were pulled, so without this the voice
        // would add to the next case.
        mixer.StopAll();
    }
}

TEST_F(MixerTest, APlayOnceVoiceEndsAfterItsLengthAndFreesItsHandle) {
    const VoiceHandle v = mixer.VoicePlay({.clip = Constant(0.5f, 300)});
    ASSERT_TRUE(v);
    // Pulls 100 frames past the end: frame 299 is the last with sound, and 300 must be silent
    // within the same block.
    const std::vector<float> block = capture.Pull(400);
    EXPECT_FLOAT_EQ(block[2 * 299], 0.5f);
    EXPECT_FLOAT_EQ(block[2 * 300], 0.0f);
    EXPECT_FALSE(mixer.VoiceExists(v));
    EXPECT_EQ(mixer.Stats().activeVoices, 0);
}

TEST_F(MixerTest, ALoopingVoiceWrapsWithoutAGap) {
    const VoiceHandle v = mixer.VoicePlay({.clip = Ramp(100, 44100), .loop = true});
    const std::vector<float> block = capture.Pull(350);
    for (size_t i = 0; i < 350; ++i)
        ASSERT_NEAR(block[2 * i], static_cast<float>(i % 100) / 100.0f, 1e-6f) << i;
    EXPECT_TRUE(mixer.VoiceIsPlaying(v));
    // 350 frames are three full passes of 100 plus 50, so the reported time is the position within
    // the clip, not the total time played.
    EXPECT_NEAR(mixer.VoiceTime(v), 50.0f / 44100.0f, 1e-6f);
}

TEST_F(MixerTest, AClipAtHalfTheRateLastsAsLongInSeconds) {
    // 22050 Hz in, 44100 Hz out: every source frame lasts two output frames, halves interpolated.
    const VoiceHandle v = mixer.VoicePlay({.clip = Ramp(220, 22050)});
    // 220 source frames become 440 output frames; the one extra frame takes the voice past its
    // end. Output frame 11 falls at source position 5.5, between samples 5 and 6.
    const std::vector<float> block = capture.Pull(441);
    EXPECT_NEAR(block[2 * 10], 5.0f / 220.0f, 1e-6f);
    EXPECT_NEAR(block[2 * 11], 5.5f / 220.0f, 1e-6f);
    EXPECT_NE(block[2 * 439], 0.0f);
    EXPECT_FALSE(mixer.VoiceExists(v));
}

TEST_F(MixerTest, OverlappingVoicesAddUpAndALoudSumIsLimitedNotClipped) {
    mixer.VoicePlay({.clip = Constant(0.25f, 4410)});
    mixer.VoicePlay({.clip = Constant(0.25f, 4410)});
    EXPECT_FLOAT_EQ(capture.Pull(10)[0], 0.5f);
    for (int i = 0; i < 4; ++i)
        mixer.VoicePlay({.clip = Constant(0.25f, 4410)});
    // Six voices now sound together, 6 * 0.25 = 1.5. Only 20 of their 4410 frames are consumed by
    // the end, so all six must still count as active.
    const std::vector<float> loud = capture.Pull(10);
    EXPECT_LE(Peak(loud, 0), PeakLimiter::kCeiling + 1e-6f) << "1.5 in, under full scale out";
    EXPECT_GT(Peak(loud, 0), 0.9f);
    EXPECT_EQ(mixer.Stats().activeVoices, 6);
}

TEST_F(MixerTest, AVoiceLouderThanOnePlaysAtOne) {
    // Unclamped, 50 * 0.5 = 25 would reach the limiter and come out near its ceiling. Reading
    // exactly 0.5 shows that the voice's volume is held to 1 before the mix.
    const VoiceHandle v = mixer.VoicePlay({.clip = Constant(0.5f, 4410), .volume = 50.0f});
    EXPECT_FLOAT_EQ(capture.Pull(10)[0], 0.5f);
    mixer.VoiceSetVolume(v, 3.0f);
    capture.Pull(512);
    EXPECT_FLOAT_EQ(capture.Pull(10)[0], 0.5f);
}

TEST_F(MixerTest, PauseHoldsThePositionAndStopEndsTheVoice) {
    const VoiceHandle v = mixer.VoicePlay({.clip = Ramp(1000, 44100)});
    capture.Pull(100);
    mixer.VoiceSetPaused(v, true);
    EXPECT_FALSE(mixer.VoiceIsPlaying(v));
    // These 500 frames would move a running voice to position 600. After the pause the ramp must
    // instead read 100 / 1000 = 0.1.
    EXPECT_EQ(Peak(capture.Pull(500), 0), 0.0f);
    mixer.VoiceSetPaused(v, false);
    EXPECT_NEAR(capture.Pull(1)[0], 0.1f, 1e-6f) << "resumes where it paused";
    mixer.VoiceStop(v);
    EXPECT_FALSE(mixer.VoiceExists(v));
    EXPECT_EQ(Peak(capture.Pull(100), 0), 0.0f);
}

TEST_F(MixerTest, VolumeChangesGlideInsteadOfJumping) {
    const VoiceHandle v = mixer.VoicePlay({.clip = Constant(1.0f, 44100)});
    capture.Pull(10);
    mixer.VoiceSetVolume(v, 0.0f);
    const std::vector<float> block = capture.Pull(1000);
    // The first frame after the change is still close to the old level; from there the left
    // channel may only fall, reaching exactly 0 within 1000 frames.
    EXPECT_GT(block[0], 0.9f);
    for (size_t i = 2; i < block.size(); i += 2)
        ASSERT_LE(block[i], block[i - 2]);
    EXPECT_EQ(block[2 * 999], 0.0f);
}

TEST_F(MixerTest, AFullMixerTakesOverTheOldestOneShotButNeverALoop) {
    std::vector<VoiceHandle> voices;
    // The loop is started first, making it the oldest voice, so a takeover by age alone would pick
    // it.
    voices.push_back(mixer.VoicePlay({.clip = Constant(0.01f, 44100), .loop = true}));
    for (int i = 1; i < Mixer::kMaxVoices; ++i)
        voices.push_back(mixer.VoicePlay({.clip = Constant(0.01f, 44100)}));
    const VoiceHandle extra = mixer.VoicePlay({.clip = Constant(0.01f, 44100)});
    ASSERT_TRUE(extra);
    EXPECT_TRUE(mixer.VoiceExists(voices[0])) << "the loop stays";
    EXPECT_FALSE(mixer.VoiceExists(voices[1])) << "the oldest one-shot gave way";
    mixer.VoiceSetVolume(voices[1], 5.0f);  // a stale handle touches nothing
    // The sum is 64 voices at 0.01. A voice added without ending another would give 0.65, well
    // outside the tolerance.
    EXPECT_NEAR(Peak(capture.Pull(4), 0), 0.64f, 1e-5f);

    mixer.StopAll();
    // With each voice looping there is no candidate to take over, so the play request returns an
    // empty handle.
    for (int i = 0; i < Mixer::kMaxVoices; ++i)
        mixer.VoicePlay({.clip = Constant(0.01f, 44100), .loop = true});
    EXPECT_FALSE(mixer.VoicePlay({.clip = Constant(0.01f, 44100)})) << "all loops: nothing is cut";
}

TEST_F(MixerTest, CaptureAdvanceCarriesFractionsAndRecords) {
    capture.SetRecording(true);
    for (int i = 0; i < 60; ++i)
        capture.Advance(1.0 / 60.0);
    // One second in 60 steps of nominally 735 frames. 1/60 has no exact binary value, so a
    // remainder dropped at each step could lose frames. The recording counts two samples per
    // frame, framesMixed counts frames.
    EXPECT_EQ(capture.Recording().size(), 2u * 44100u);
    EXPECT_EQ(mixer.Stats().framesMixed, 44100u);
}
