// Sources and the listener in a scene, heard through the capture output that the frame loop
// advances: positional fall-off, the global volume, one-shots, pause and disable.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

using namespace engine;

namespace {

float PeakOf(const std::vector<float>& s) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    return m;
}

struct SourceTest : ::testing::Test {
    Runtime runtime;
    std::shared_ptr<const AudioClip> tone =
        AudioClip::FromSamples("dc", std::vector<float>(44100 * 2, 0.5f), 1, 44100);
    AudioListener* listener = nullptr;

    void SetUp() override {
        Audio::StartOutput(AudioOutput::Capture);
        Audio::GetMixer().StopAll();
        AudioListener::SetVolume(1);
        listener = GameObject::Create("Camera")->AddComponent<AudioListener>();
        Audio::Capture()->SetRecording(true);
    }
    void TearDown() override { Audio::StopOutput(); }

    AudioSource* Source(Vector3 at, float maxDistance) {
        GameObject* go = GameObject::Create("Speaker");
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = tone;
        s->spatialBlend = 1;
        s->rolloffMode = AudioRolloffMode::Linear;
        s->maxDistance = maxDistance;
        return s;
    }
    /// Peak of what the output produced over `frames` frames of the frame loop.
    float HeardPeak(int frames) {
        Audio::Capture()->ClearRecording();
        runtime.StepFrames(frames);
        return PeakOf(Audio::Capture()->Recording());
    }
};

}  // namespace

TEST_F(SourceTest, APositionalSourceBeyondItsHearingDistanceIsSilent) {
    AudioSource* far = Source({0, 0, 30}, 20);
    far->Play();
    EXPECT_TRUE(far->isPlaying()) << "it plays, it is just out of earshot";
    EXPECT_EQ(HeardPeak(5), 0.0f);

    far->maxDistance = 60;  // now within: linear fall-off from 1 m to 60 m at 30 m
    runtime.StepFrames(1);
    EXPECT_NEAR(HeardPeak(5), 0.5f * (1.0f - 29.0f / 59.0f), 0.02f);
}

TEST_F(SourceTest, SourcesFollowTheirObjectAndTheListener) {
    AudioSource* s = Source({0, 0, 10}, 20);
    s->Play();
    const float near = HeardPeak(3);
    EXPECT_GT(near, 0.0f);
    s->transform()->SetPosition({0, 0, 25});
    runtime.StepFrames(1);
    EXPECT_EQ(HeardPeak(3), 0.0f);
    listener->transform()->SetPosition({0, 0, 15});
    runtime.StepFrames(1);
    EXPECT_NEAR(HeardPeak(3), near, 1e-4f) << "10 m apart again";
}

TEST_F(SourceTest, TheListenerVolumeScalesEverything) {
    AudioSource* s = Source({0, 0, 0}, 20);
    s->spatialBlend = 0;
    s->volume = 0.8f;
    s->Play();
    EXPECT_NEAR(HeardPeak(3), 0.4f, 1e-5f);
    AudioListener::SetVolume(0);
    runtime.StepFrames(1);
    EXPECT_EQ(HeardPeak(3), 0.0f);
}

TEST_F(SourceTest, OneShotsOverlapAndPlayOut) {
    auto shortClip = AudioClip::FromSamples("tick", std::vector<float>(4410, 0.25f), 1, 44100);
    AudioSource* s = Source({0, 0, 0}, 20);
    s->spatialBlend = 0;
    s->PlayOneShot(shortClip);
    s->PlayOneShot(shortClip);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(HeardPeak(1), 0.5f, 1e-5f) << "two shots at once add up";
    runtime.StepFrames(10);  // 0.17 s > 0.1 s
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, PauseStopAndDisable) {
    AudioSource* s = Source({0, 0, 0}, 20);
    s->spatialBlend = 0;
    s->loop = true;
    s->Play();
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(HeardPeak(2), 0.0f);
    s->UnPause();
    EXPECT_GT(HeardPeak(2), 0.0f);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying()) << "disabling stops it";
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled"));
    s->SetEnabled(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Destroy(s->gameObject());
    runtime.StepFrames(1);
    EXPECT_EQ(Audio::GetMixer().Stats().activeVoices, 0) << "a destroyed source leaves no voice behind";
}

TEST_F(SourceTest, LoudPositionalSoundsNeverClip) {
    // The game plays its positional sounds at volume 50: a building breaking 20 m away must sound
    // like something 20 m away, not drive the mix into full scale.
    std::vector<float> wave(44100);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.9f * std::sin(2.0f * 3.14159265f * 180.0f * static_cast<float>(i) / 44100.0f);
    auto crash = AudioClip::FromSamples("crash", std::move(wave), 1, 44100);
    // A hard clip holds most samples of a loud sine at full scale; a limited sine only grazes it
    // at its crests.
    const auto fullScaleShare = [](const std::vector<float>& s) {
        const auto loud = std::count_if(s.begin(), s.end(), [](float v) { return std::fabs(v) >= 0.999f; });
        return static_cast<double>(loud) / static_cast<double>(std::max<size_t>(1, s.size()));
    };
    const auto Loud = [&](Vector3 at) {
        AudioSource* s = Source(at, 100);
        s->rolloffMode = AudioRolloffMode::Logarithmic;
        s->volume = 50;
        s->PlayOneShot(crash);
        return s;
    };

    Loud({0, 0, 20});
    const float one = HeardPeak(10);
    EXPECT_NEAR(one, 0.9f / 20.0f, 0.005f) << "volume 50 plays as 1, then falls off with distance";
    EXPECT_EQ(fullScaleShare(Audio::Capture()->Recording()), 0.0);

    Audio::GetMixer().StopAll();
    for (int i = 0; i < 20; ++i)
        Loud({0.1f * static_cast<float>(i), 0, 0.5f});
    const float many = HeardPeak(20);
    EXPECT_LE(many, PeakLimiter::kCeiling + 1e-5f) << "twenty at full volume stay under full scale";
    EXPECT_GT(many, 0.5f);
    EXPECT_LT(fullScaleShare(Audio::Capture()->Recording()), 0.1);
}

TEST(AudioDeviceTest, TheDummyDriverKeepsTheMixerRunning) {
    // Real-time paced: wait (boundedly) for the device thread to pull frames; no time is asserted.
    ASSERT_TRUE(Audio::StartOutput(AudioOutput::Dummy));
    ASSERT_NE(Audio::Output(), nullptr);
    EXPECT_EQ(Audio::Output()->Name(), "sdl:dummy");
    const uint64_t before = Audio::GetMixer().Stats().framesMixed;
    for (int i = 0; i < 500 && Audio::GetMixer().Stats().framesMixed == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(Audio::GetMixer().Stats().framesMixed, before);
    Audio::StopOutput();
}
