// The sound manager over the real generated clips, heard through the capture output: the
// background track, one-shots, pooled point sources, the switches, and the menu's mute button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/MusicManager.h"
#include "game/core/sound/PointSource.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

// Takes the largest absolute sample, so negative swings count too. An empty recording gives 0, the
// same as silence, so a test that expects 0 cannot tell the two apart.
float PeakOf(const std::vector<float>& s) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    return m;
}

// The order of the members matters, because they are destroyed in reverse. The runtime and its
// objects go first, then the settings override, and the store that the override refers to goes
// last.
struct SoundMgrTest : ::testing::Test {
    std::unique_ptr<SettingsStore> store = CreateMemorySettingsStore();
    ScopedSettings useStore{*store};
    Runtime runtime;
    SoundMgr* sound = nullptr;

    void SetUp() override {
        // The root has to be set before the first SoundMgr::Instance() below, because making the
        // manager already loads the clips of the table from it.
        Resources::SetRoot(testing_support::AssetsDir());
        Audio::StartOutput(AudioOutput::Capture);
        Audio::GetMixer().StopAll();
        // The listener volume is global and one of the tests ends with it muted, so it is put back
        // to 1 here. Otherwise every later peak would read 0.
        AudioListener::SetVolume(1);
        // The listener stays at the origin. The expected levels of the positional tests use the z
        // of a sound as its distance.
        GameObject::Create("Camera")->AddComponent<AudioListener>();
        sound = &SoundMgr::Instance();
        Audio::Capture()->SetRecording(true);
    }
    void TearDown() override {
        // Some tests stop the game clock and do not restore it themselves.
        Time::SetTimeScale(1);
        Audio::StopOutput();
    }

    /// Peak of everything the output produced over `seconds` of frames.
    float Heard(float seconds) {
        // Drops what was recorded earlier, so the peak covers only this call. The stepping also
        // moves real time on: two calls of 1.9 s and 0.2 s bring a running timer to 2.1 s.
        Audio::Capture()->ClearRecording();
        runtime.StepSeconds(seconds);
        return PeakOf(Audio::Capture()->Recording());
    }
    /// The holder of the pooled point sources, or null when none was ever taken.
    GameObject* PointSourceHolder() {
        // Each step may be missing: the pool root, the holder below it, or both. They all end in
        // null, which lets a test assert that no source was ever taken.
        GameObject* root = PoolMgr::Instance().pool.Get();
        Transform* holder = root ? root->transform()->Find("PointSourcePool") : nullptr;
        return holder ? holder->gameObject() : nullptr;
    }
    // Makes a mono clip in which every sample is 0.5, so a measured peak is simply 0.5 times the
    // gain. Half a second at 22050 Hz is 11025 samples.
    std::shared_ptr<const AudioClip> Tone(const char* name, float seconds) {
        auto clip = AudioClip::FromSamples(
            name, std::vector<float>(static_cast<size_t>(seconds * 22050), 0.5f), 1, 22050);
        // The manager finds clips by name in this table, so the tone can be played like a clip
        // that was loaded from a file.
        sound->soundDict[name] = clip;
        return clip;
    }
};

}  // namespace

TEST_F(SoundMgrTest, InitLoadsEveryClipOfTheTableAndMakesBothSources) {
    ASSERT_FALSE(testing_support::AssetsDir().empty()) << "RUBBLE_ASSETS must name the generated assets";
    // The sizes match only if each entry was loaded and no two entries share a name, because a
    // repeated key would collapse into one.
    EXPECT_EQ(sound->soundDict.size(), Sounds::kAll.size());
    for (const SoundEntry& e : Sounds::kAll) {
        const auto clip = sound->Clip(e.name);
        ASSERT_TRUE(clip) << e.name;
        EXPECT_GT(clip->Length(), 0.0f) << e.name;
    }
    ASSERT_TRUE(sound->audioBgm && sound->audioSfx);
    EXPECT_EQ(sound->audioBgm->gameObject()->name(), "AudioBgm");
    EXPECT_EQ(sound->audioSfx->gameObject()->name(), "AudioSfx");
    EXPECT_TRUE(sound->audioBgm->loop);
    EXPECT_FALSE(sound->audioSfx->loop);
    EXPECT_FALSE(sound->audioBgm->isPlaying()) << "neither starts by itself";
    // Living in the persistent scene is what lets the manager survive a scene change.
    EXPECT_EQ(sound->gameObject()->scene(), &runtime.PersistentScene());
}

TEST_F(SoundMgrTest, TheBackgroundTrackLoopsUntilStopped) {
    sound->PlayBgm(Sounds::Bgm3);
    EXPECT_TRUE(sound->audioBgm->isPlaying());
    EXPECT_EQ(sound->audioBgm->clip, sound->Clip(Sounds::Bgm3));
    EXPECT_GT(Heard(0.5f), 0.05f);
    sound->StopBgm();
    EXPECT_FALSE(sound->audioBgm->isPlaying());
    // Stopping also disables the source, so PlayBgm has to enable it again before the next track
    // can be heard.
    EXPECT_FALSE(sound->audioBgm->enabled());
    EXPECT_EQ(Heard(0.2f), 0.0f);
    sound->PlayBgm(Sounds::Bgm2);
    EXPECT_TRUE(sound->audioBgm->isPlaying()) << "PlayBgm enables the source again";
}

TEST_F(SoundMgrTest, UnknownNamesWarnAndPlayNothing) {
    sound->PlayBgm(Sounds::Bgm1);
    LogCapture log;
    sound->PlayBgm("Nope");
    sound->PlayOneShot("Nope");
    sound->PlayOneShot("Nope", {0, 0, 0}, 1, 10);
    // One warning for each of the three calls, so the background track and both forms of
    // PlayOneShot report the missing name.
    EXPECT_EQ(log.Count("未找到Nope音效"), 3u);
    EXPECT_EQ(sound->audioBgm->clip, sound->Clip(Sounds::Bgm1)) << "the track plays on";
    EXPECT_FALSE(sound->audioSfx->isPlaying());
    // The name has to be looked up before a source is taken from the pool. Taken the other way
    // round, a failed call would leave a holder behind.
    EXPECT_EQ(PointSourceHolder(), nullptr) << "no point source left the pool";
}

TEST_F(SoundMgrTest, MusicOffKeepsAPlayingTrackAndTheSwitchStartsAndStopsIt) {
    sound->PlayBgm(Sounds::Bgm3);
    // Without the registration, SetMusic changes the stored value but no longer reaches the
    // manager. This separates what PlayBgm does on reading the switch from what the manager does
    // when it is told of a change.
    game::Partners::Unregister<game::IMusicPartner>(*sound);  // the stored switch only, as if set elsewhere
    DataMgr::SetMusic(false);
    // With music off the request is dropped as a whole: Bgm2 does not replace the clip, and Bgm3
    // plays on.
    sound->PlayBgm(Sounds::Bgm2);
    EXPECT_TRUE(sound->audioBgm->isPlaying()) << "music off does not stop a playing track";
    EXPECT_EQ(sound->audioBgm->clip, sound->Clip(Sounds::Bgm3));

    game::Partners::Register<game::IMusicPartner>(*sound);
    // The stored value was already false, so the stop does not depend on the value changing.
    DataMgr::SetMusic(false);
    EXPECT_FALSE(sound->audioBgm->isPlaying());
    DataMgr::SetMusic(true);
    EXPECT_TRUE(sound->audioBgm->isPlaying());
    // Switching music on starts Bgm1, not the Bgm3 that was playing when it was switched off.
    EXPECT_EQ(sound->audioBgm->clip, sound->Clip(Sounds::Bgm1));
    EXPECT_FLOAT_EQ(sound->audioBgm->time(), 0.0f) << "from its beginning";
}

TEST_F(SoundMgrTest, SoundOffTakesNoPointSourceAndLeavesTheTrackAlone) {
    sound->PlayBgm(Sounds::Bgm1);
    DataMgr::SetSound(false);
    sound->PlayOneShot(Sounds::Click1);
    // The positional form checks the switch before it takes a source, so no holder appears in the
    // pool.
    sound->PlayOneShot(Sounds::Explode, {0, 0, 5}, 1, 40);
    EXPECT_FALSE(sound->audioSfx->isPlaying());
    EXPECT_EQ(PointSourceHolder(), nullptr);
    EXPECT_TRUE(sound->audioBgm->isPlaying());
    DataMgr::SetSound(true);
    sound->PlayOneShot(Sounds::Click1);
    EXPECT_TRUE(sound->audioSfx->isPlaying());
}

TEST_F(SoundMgrTest, OneShotsOverlap) {
    const auto tone = Tone("Half", 0.5f);
    sound->PlayOneShot("Half");
    sound->PlayOneShot("Half");
    // Both shots share the one audioSfx source without cutting each other off: 0.5 + 0.5 = 1.0 at
    // full listener volume.
    EXPECT_NEAR(Heard(0.1f), 1.0f, 1e-5f) << "two shots of 0.5 add up";
    // With the 0.1 s already heard this makes 0.6 s, past the 0.5 s length of both shots.
    runtime.StepSeconds(0.5f);
    EXPECT_FALSE(sound->audioSfx->isPlaying());
}

TEST_F(SoundMgrTest, APositionalClipReturnsItsSourceToThePoolAfterItsLengthAtTimeScaleZero) {
    Tone("TwoSeconds", 2.0f);
    // With the game clock stopped, a return timer that ran on game time would never fire and the
    // source would never go back to the pool.
    Time::SetTimeScale(0);
    sound->PlayOneShot("TwoSeconds", {0, 0, 5}, 0.8f, 30);
    GameObject* holder = PointSourceHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->transform()->childCount(), 1);
    // The pointer stays usable after the clip ends, because the pool deactivates the object and
    // does not destroy it.
    GameObject* ps = holder->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(ps->name(), "PointSource(Clone)");
    EXPECT_EQ(ps->transform()->position(), Vector3(0, 0, 5));
    AudioSource* src = ps->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(src->volume, 0.8f);
    EXPECT_FLOAT_EQ(src->maxDistance, 30.0f);

    EXPECT_GT(Heard(1.9f), 0.0f);
    EXPECT_TRUE(ps->activeSelf()) << "still playing at 1.9 s";
    runtime.StepSeconds(0.2f);
    EXPECT_FALSE(ps->activeSelf()) << "back in the pool at 2 s";
    // The clip is cleared on return, so a pooled source keeps no hold on the last sound it played.
    EXPECT_EQ(src->clip, nullptr);
    EXPECT_EQ(PoolMgr::Instance().Get(SoundMgr::kPointSourcePath, {0, 0, 0}), ps) << "and reused next";
}

TEST_F(SoundMgrTest, APositionalSoundIsSilentBeyondItsRange) {
    Tone("Long", 1.0f);
    sound->PlayOneShot("Long", {0, 0, 50}, 1, 20);
    EXPECT_EQ(Heard(0.2f), 0.0f);
    // The first clip is still running, but it is out of range and adds nothing, so the next peak
    // belongs to the near source alone.
    sound->PlayOneShot("Long", {0, 0, 10}, 1, 20);
    // The level is full up to distance 1 and falls to zero at 20. At 10 the loss is (10 - 1) / (20
    // - 1) = 9/19, which leaves about 0.526 of 0.5, or 0.263.
    EXPECT_NEAR(Heard(0.2f), 0.5f * (1.0f - 9.0f / 19.0f), 0.01f) << "linear fall-off to the range";
    // Only 0.4 s of the 1 s clip has passed, so the first source was still in use and the second
    // call needed another one.
    EXPECT_EQ(PointSourceHolder()->transform()->childCount(), 2);
}

TEST_F(SoundMgrTest, OncePlayedResetsHalfASecondLaterOnRealTime) {
    EXPECT_FALSE(SoundMgr::OncePlayed());
    Time::SetTimeScale(0);
    SoundMgr::SetOncePlayed(true);
    EXPECT_TRUE(SoundMgr::OncePlayed());
    runtime.StepSeconds(0.4f);
    EXPECT_TRUE(SoundMgr::OncePlayed());
    // The two steps add up to 0.55 s. Checking at 0.4 and 0.55 keeps clear of the exact 0.5 s
    // limit, where rounding of frame times could decide.
    runtime.StepSeconds(0.15f);
    EXPECT_FALSE(SoundMgr::OncePlayed());
}

TEST_F(SoundMgrTest, MissingClipFilesAreLeftOutWithWarnings) {
    testing_support::TempDir empty;
    Resources::SetRoot(empty.Path());
    LogCapture log;
    // SetUp has already filled the table from the real assets. A second Init must empty it first,
    // or the old clips would still be found.
    sound->Init();
    EXPECT_TRUE(sound->soundDict.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sounds/15_点击音效1"));
    sound->PlayOneShot(Sounds::Click1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "未找到Click1音效"));
    // The temporary directory goes away at the end of this test, so the root must not keep
    // pointing at it.
    Resources::SetRoot(testing_support::AssetsDir());
}

TEST_F(SoundMgrTest, TheMusicButtonMutesTheListenerAndShowsItsFace) {
    GameObject* on = GameObject::Create("On");
    GameObject* off = GameObject::Create("Off");
    auto* button = GameObject::Create("MusicButton")->AddComponent<MusicManager>();
    button->music_on = on;
    button->music_off = off;
    // The default of -1 tells an absent key from a stored 0. The value is already there before any
    // frame has run.
    EXPECT_EQ(Settings().GetInt("music", -1), 1) << "stored on when absent";

    // The order of the cases matters. The 7 comes after the 0, so "changes nothing" shows as still
    // muted with the off face; after a 1 the same value would have to leave the sound on.
    const struct {
        int stored;
        float volume;
        bool onShown, offShown;
    } cases[] = {{0, 0.0f, false, true}, {7, 0.0f, false, true}, {1, 1.0f, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        button->setMusic(c.stored);
        runtime.StepFrames(1);
        EXPECT_EQ(Settings().GetInt("music", -1), c.stored);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.volume) << "any other value changes nothing";
        EXPECT_EQ(on->activeSelf(), c.onShown);
        EXPECT_EQ(off->activeSelf(), c.offShown);
    }
}

TEST_F(SoundMgrTest, TheMusicButtonKeepsAStoredChoice) {
    // Stored before the button exists, so the default of 1 for an absent key must not overwrite
    // it.
    Settings().SetInt("music", 0);
    GameObject::Create("MusicButton")->AddComponent<MusicManager>();
    runtime.StepFrames(1);
    EXPECT_EQ(Settings().GetInt("music", -1), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(SoundMgrTest, TheManagerAndItsTrackOutliveASceneChangeAndPointSourcesStartAfresh) {
    SceneManager::RegisterScene("SoundNext", [](Scene&) {});
    Tone("Long", 1.0f);
    sound->PlayBgm(Sounds::Bgm3);
    sound->PlayOneShot("Long", {0, 0, 2}, 1, 20);
    // A Ref turns null when its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> before = PointSourceHolder()->transform()->GetChild(0)->gameObject();
    SceneManager::LoadScene("SoundNext");
    runtime.StepFrames(1);
    EXPECT_EQ(&SoundMgr::Instance(), sound);
    EXPECT_TRUE(sound->audioBgm->isPlaying());
    EXPECT_FALSE(before) << "the point source went with its scene";
    // The one voice left is the background track. The 1 s tone had played for only a frame, so it
    // would still count if its source had not stopped it.
    EXPECT_EQ(Audio::GetMixer().Stats().activeVoices, 1) << "and its voice with it";
    sound->PlayOneShot("Long", {0, 0, 2}, 1, 20);
    ASSERT_NE(PointSourceHolder(), nullptr);
    EXPECT_EQ(PointSourceHolder()->transform()->childCount(), 1);
}
