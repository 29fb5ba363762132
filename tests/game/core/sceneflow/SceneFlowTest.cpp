// The scene flow on a fake loader and the run's fixed-step clock: when the loading screen lets the
// new scene open and says GAME_LOADED, its tips, the city transition, the splash on every kind of
// channel, and the main menu's mode loads and notice bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sceneflow/Cutscene.h"
#include "game/core/sceneflow/Health.h"
#include "game/core/sceneflow/LoadScene.h"
#include "game/core/sceneflow/MainMgr.h"
#include "game/core/sceneflow/SceneNames.h"
#include "tests/game/core/partners/FakePartners.h"

namespace {

using engine::GameObject;
using game::LoadScene;

/// A loader whose loads the test drives: progress climbs to 0.9 once `readyAt` (real seconds) is reached.
struct FakeLoader : game::ISceneLoader {
    // Names of the loads that were accepted, in order; the refused scene never gets in, so a test
    // can compare the whole list.
    std::vector<std::string> scenes;
    // Shared with the screen, so a test can raise the progress of a load and see when the screen
    // allows its activation.
    std::vector<std::shared_ptr<engine::AsyncOperation>> ops;
    std::shared_ptr<engine::AsyncOperation> LoadAsync(const std::string& scene) override {
        // Null stands for a scene that cannot be loaded; the other names are accepted.
        if (scene == "Nowhere") return nullptr;
        scenes.push_back(scene);
        auto op = std::make_shared<engine::AsyncOperation>();
        op->sceneName = scene;
        ops.push_back(op);
        return op;
    }
};

/// Notes the real time of every GAME_LOADED.
struct LoadedClock : game::LiveToken {
    std::vector<double> at;
    void Listen() { game::GameMsg::Register(game::Msg::GAME_LOADED, this, &LoadedClock::Heard); }
    // Uses unscaled time, the same clock the tests take their start from, so the two can be
    // subtracted.
    void Heard() { at.push_back(engine::Time::unscaledTime()); }
};

class SceneFlowTest : public testing::Test {
protected:
    // The message bus, the partner registry and the localization manager are static and keep what
    // an earlier test left, so they are emptied before the runtime starts.
    SceneFlowTest() {
        game::GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
        runtime.emplace();
        // A fixed seed makes the engine's random draws repeat from run to run.
        engine::Random::InitState(7);
        // Has to come after GameMsg::Clear, which would drop this registration.
        loaded.Listen();
    }
    ~SceneFlowTest() override {
        // The runtime goes first, so objects that end with it still find the static services; the
        // clears then remove whatever they leave behind.
        runtime.reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
    }

    /// A loading screen with both faces and a fake loader; `tips` are text keys.
    LoadScene* MakeScreen(game::LoadPlatform platform, std::vector<std::string> tipKeys) {
        GameObject* go = GameObject::Create("LoadScene");
        // Kept inactive while it is put together, so the screen starts up only at the
        // SetActive(true) below, with its platform, tips, loader and masks in place.
        go->SetActive(false);
        auto* screen = go->AddComponent<LoadScene>();
        screen->platform = platform;
        screen->tips = game::TipDeck(std::move(tipKeys));
        screen->loader = loader;
        GameObject* mask = GameObject::Create("LoadMask");
        mask->transform()->SetParent(go->transform(), false);
        screen->loadMask = mask;
        screen->tipText =
            engine::ui::CreateUiObject("Tip", go->transform())->AddComponent<engine::ui::Text>();
        GameObject* city = GameObject::Create("CityLoadMask");
        city->transform()->SetParent(go->transform(), false);
        screen->cityLoadMask = city;
        screen->cityTipText =
            engine::ui::CreateUiObject("CityTip", go->transform())->AddComponent<engine::ui::Text>();
        GameObject* curtain = GameObject::Create("Cutscene");
        curtain->transform()->SetParent(go->transform(), false);
        auto* cut = curtain->AddComponent<game::Cutscene>();
        // Screen and transition point at each other: the screen starts the transition through
        // cityAnimator, and the transition reports its completion back through loadScene.
        cut->loadScene = screen;
        // The curtain starts hidden, so a test can take its becoming active as the start of the
        // transition.
        curtain->SetActive(false);
        screen->cityAnimator = cut;
        go->SetActive(true);
        return screen;
    }

    /// Steps until `done` or `seconds` of real time have passed.
    template <class F>
    void StepUntil(F done, float seconds) {
        // The limit keeps a condition that never comes true from hanging the test. Nothing is
        // returned on a timeout, so the caller has to check the outcome itself.
        const double end = engine::Time::unscaledTime() + seconds;
        // The condition is evaluated before each step, the first one included, so a lambda with
        // side effects can feed the loader once per frame.
        while (!done() && engine::Time::unscaledTime() < end)
            runtime->StepFrames(1);
    }

    // Declaration order matters here: the settings scope below refers to this store, and the
    // runtime is filled only in the constructor body, after both. Destruction runs the other way
    // round.
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    std::optional<engine::Runtime> runtime;
    // One loader serves each screen a test makes, so its lists keep growing across screens unless
    // the test clears them.
    std::shared_ptr<FakeLoader> loader = std::make_shared<FakeLoader>();
    LoadedClock loaded;
};

TEST_F(SceneFlowTest, GameLoadedComesNoSoonerThanTheWaitTheDurationAndTheLoadTime) {
    struct Case {
        const char* scene;
        float duration;
        game::LoadPlatform platform;
        float readyAt;  ///< real seconds after Load when the fake load reaches 0.9
    };
    // The rows cover each of the possible limits. At "Monkey" the load, ready at 3 s, is slower
    // than the wait and the duration; at most others it is ready at once and the timers decide.
    const Case cases[] = {
        {"Burst", 1, game::LoadPlatform::Desktop, 0}, {"Burst", 0, game::LoadPlatform::Android, 0},
        {"FlyCar", 1, game::LoadPlatform::Other, 0},  {"Monkey", 1, game::LoadPlatform::Desktop, 3.0f},
        {"City", 1, game::LoadPlatform::Android, 0},  {"City", 0, game::LoadPlatform::Desktop, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " duration " + std::to_string(c.duration) + " ready at " +
                     std::to_string(c.readyAt));
        LoadScene* screen = MakeScreen(c.platform, {"a", "b"});
        const float loadTime = game::LoadTimeFor(c.platform);
        EXPECT_EQ(screen->loadTime, loadTime);
        loaded.at.clear();
        const double start = engine::Time::unscaledTime();
        screen->Load(c.scene, c.duration);
        bool activatedEarly = false;
        double activatedAt = -1;
        // The condition also plays the loader: in each frame it raises the progress when the time
        // has come and notes when the screen first allowed activation.
        StepUntil(
            [&] {
                const double t = engine::Time::unscaledTime() - start;
                // The screen does not ask for its load at once, so there may be no operation in
                // the first frames.
                if (!loader->ops.empty()) {
                    engine::AsyncOperation& op = *loader->ops.back();
                    if (t >= c.readyAt) op.progress = 0.9f;
                    // The negative start value marks "not yet seen", so only the first frame with
                    // activation allowed is recorded.
                    if (op.allowSceneActivation && activatedAt < 0) {
                        activatedAt = t;
                        // Opening is early if it comes before the 0.1 s wait plus the duration, or
                        // before the load is ready. For "Monkey" that means before 3.0 s, although
                        // the timers are over at 1.1 s. The small term absorbs rounding in the
                        // clock.
                        if (t + 1e-4 < 0.1 + c.duration || t + 1e-4 < c.readyAt) activatedEarly = true;
                    }
                }
                return !loaded.at.empty();
            },
            30);
        ASSERT_EQ(loaded.at.size(), 1u);
        EXPECT_FALSE(activatedEarly) << "activated at " << activatedAt;
        // The generic screen holds loadTime after the scene opens; the city screen until its bar,
        // which fills over duration + loadTime, is full (and then plays its transition).
        const bool city = std::string(c.scene) == "City";
        // With a Desktop loadTime of 1.8 s, "Monkey" gives max(1.1, 3.0) + 1.8 = 4.8 s, since the
        // hold follows the opening. "City" with duration 0 gives max(1.9, 2.5) = 2.5 s, since
        // there the time is part of the bar.
        const double earliest = city ? std::max<double>(0.1 + c.duration + loadTime, c.readyAt)
                                     : std::max<double>(0.1 + c.duration, c.readyAt) + loadTime;
        EXPECT_GE(loaded.at[0] - start + 1e-4, earliest);
        EXPECT_FALSE(screen->isLoading);
        EXPECT_FALSE(screen->loadMask.Get()->activeSelf());
        EXPECT_FALSE(screen->cityLoadMask.Get()->activeSelf());
        // The next row makes its own screen, and a second one alive beside the first would destroy
        // itself. The operations are cleared too, so that the loop waits for the new load and does
        // not drive the old one.
        engine::DestroyImmediate(screen->gameObject());
        loader->ops.clear();
    }
}

TEST_F(SceneFlowTest, TheCityScreenSaysLoadedOnlyWhenTheTransitionCompletes) {
    LoadScene* screen = MakeScreen(game::LoadPlatform::Desktop, {"a"});
    screen->cityAnimator.Get()->coverSeconds = 5;  // a long transition: the bar is long full by then
    const double start = engine::Time::unscaledTime();
    screen->Load("City", 1);
    // Waits until the screen has asked for its load; before that there is no operation to set
    // progress on.
    StepUntil([&] { return !loader->ops.empty(); }, 1);
    loader->ops.back()->progress = 0.9f;
    // The curtain becoming active marks the start of the transition. GAME_LOADED must still be
    // missing then, although the load and the bar are done.
    StepUntil([&] { return screen->cityAnimator.Get()->gameObject()->activeSelf(); }, 10);
    ASSERT_TRUE(screen->cityAnimator.Get()->gameObject()->activeSelf());
    EXPECT_TRUE(loaded.at.empty()) << "GAME_LOADED before the transition's completion event";
    StepUntil([&] { return !loaded.at.empty(); }, 10);
    ASSERT_EQ(loaded.at.size(), 1u);
    // The lower bound is 7.9 s: the 0.1 s wait, the duration of 1, the load time of 1.8 and the 5
    // s of cover.
    EXPECT_GE(loaded.at[0] - start + 1e-4, 0.1 + 1 + 1.8 + 5);
    // The completion step runs once: a second event from the transition does nothing.
    EXPECT_FALSE(screen->loadingCompletedAction);
    // Sends the completion event again by hand. The action is already empty, so the call must
    // neither fail nor announce the scene a second time.
    screen->cityAnimator.Get()->LoadingCompleted();
    EXPECT_EQ(loaded.at.size(), 1u);
}

TEST_F(SceneFlowTest, ALoadWhileLoadingIsRefusedAndAnUnknownSceneLeavesTheScreenDown) {
    LoadScene* screen = MakeScreen(game::LoadPlatform::Desktop, {});
    screen->Load("Burst", 1);
    // Comes before any frame has passed, so the refusal has to rest on a state that the first Load
    // sets at once.
    screen->Load("FlyCar", 1);
    // The operation still has no progress, so this runs for its full second and gives a wrongly
    // accepted second request time to reach the loader.
    StepUntil([&] { return !loaded.at.empty(); }, 1);
    EXPECT_EQ(loader->scenes, std::vector<std::string>{"Burst"});
    loader->ops.back()->progress = 0.9f;
    StepUntil([&] { return !loaded.at.empty(); }, 10);
    EXPECT_EQ(loaded.at.size(), 1u);

    // The loader answers null here. The screen has to come down by itself and send no GAME_LOADED,
    // so the count of one below is still that of "Burst".
    screen->Load("Nowhere", 1);
    runtime->StepSeconds(1);
    EXPECT_FALSE(screen->isLoading);
    EXPECT_FALSE(screen->loadMask.Get()->activeSelf());
    EXPECT_EQ(loaded.at.size(), 1u);
    screen->Load("Burst", 0);  // the screen takes the next request
    EXPECT_TRUE(screen->isLoading);
}

TEST_F(SceneFlowTest, NoTipRepeatsBeforeEveryTipHasBeenShown) {
    // One tip is the edge case: the deck has to start over after each draw and still give that
    // tip.
    for (int count : {1, 3, 7}) {
        std::vector<std::string> all;
        for (int i = 0; i < count; ++i)
            all.push_back("tip" + std::to_string(i));
        game::TipDeck deck(all);
        for (int round = 0; round < 4; ++round) {
            // A fresh set for each round, so the last tip of one round may open the next without
            // counting as a repeat.
            std::set<std::string> seen;
            for (int i = 0; i < count; ++i) {
                std::optional<std::string> tip = deck.Next();
                ASSERT_TRUE(tip);
                EXPECT_TRUE(seen.insert(*tip).second)
                    << *tip << " again in round " << round << " of " << count;
            }
            EXPECT_EQ(seen.size(), size_t(count));
        }
    }
}

TEST_F(SceneFlowTest, TipsShowOnTheScreenEveryThreeSecondsAndAnEmptyListShowsNothing) {
    LoadScene* screen = MakeScreen(game::LoadPlatform::Desktop, {"x", "y", "z"});
    screen->Load("Burst", 1);
    std::vector<std::string> shown;
    // Reads the text right after Load, then at about 3 and 6 s. The fake load gets no progress, so
    // the screen stays up the whole time.
    for (int i = 0; i < 3; ++i) {
        shown.push_back(screen->tipText.Get()->text());
        runtime->StepSeconds(3);
    }
    // The order of the tips is random, so the texts are sorted and only the set of them is
    // compared.
    std::sort(shown.begin(), shown.end());
    // Without a text table the tips read as their keys, after the label.
    EXPECT_EQ(shown, (std::vector<std::string>{"小提示：x", "小提示：y", "小提示：z"}));
    // Must go before the next screen is made, as a later screen destroys itself while the first is
    // alive.
    engine::DestroyImmediate(screen->gameObject());

    LoadScene* empty = MakeScreen(game::LoadPlatform::Desktop, {});
    loaded.at.clear();
    empty->Load("Burst", 0);
    // The operation of the first screen is still in the loader's list, so the wait below looks for
    // growth and not for a list that is merely filled.
    const size_t before = loader->ops.size();
    StepUntil([&] { return loader->ops.size() > before; }, 1);
    loader->ops.back()->progress = 0.9f;
    StepUntil([&] { return !loaded.at.empty(); }, 10);
    EXPECT_EQ(empty->tipText.Get()->text(), "");
    EXPECT_EQ(loaded.at.size(), 1u);
}

TEST_F(SceneFlowTest, TheFrameCounterShowsTheRateRoundedUpOverAFifthOfASecond) {
    game::FpsCounter fps;
    std::optional<int> shown;
    int frames = 0;
    // Tick gives nothing until its window is full. Eleven of these frames add up to about 0.185 s,
    // which is too short; the twelfth brings 0.2017 s and with it the first value.
    while (!shown) {
        shown = fps.Tick(1.0f / 59.5f);
        ++frames;
    }
    EXPECT_EQ(frames, 12);  // 12 frames reach 0.2 s at 59.5 per second
    EXPECT_EQ(*shown, 60);  // ceil(12 / 0.2017)
}

TEST_F(SceneFlowTest, ALaterLoadingScreenDestroysItselfAndTheFirstStaysThePartner) {
    LoadScene* first = MakeScreen(game::LoadPlatform::Desktop, {});
    LoadScene* second = MakeScreen(game::LoadPlatform::Desktop, {});
    // The raw pointer dangles once the second screen has destroyed itself, so its end is checked
    // through a Ref.
    engine::Ref<LoadScene> secondRef = second;
    runtime->StepFrames(1);
    EXPECT_EQ(LoadScene::Instance(), first);
    EXPECT_EQ(secondRef.Get(), nullptr);
    // The interface pointer is compared after a cast, since it need not equal the object's
    // address. The second screen must neither have replaced the first entry nor removed it on its
    // way out.
    EXPECT_EQ(game::Partners::Find<game::ILoadScreenPartner>(),
              static_cast<game::ILoadScreenPartner*>(first));
}

// ---- the splash ----

TEST_F(SceneFlowTest, TheSplashGoesOnForEveryChannelAndStoresItsLanguage) {
    struct Case {
        const char* channel;
        bool notice;  ///< the health notice shows before the splash goes on
        const char* lang;
    };
    // The order matters for the stored language: "overseas" leaves "en", so the "hwedu" row passes
    // only if the splash really writes "zh" over it.
    const Case cases[] = {
        {"none", false, "zh"},  {"overseas", false, "en"}, {"hwedu", false, "zh"},
        {"huawei", true, "zh"}, {"", true, "zh"},
    };
    // Counts how often the next scene is built, so it shows both that the splash went on and that
    // it did so only once.
    int built = 0;
    engine::SceneManager::RegisterScene("SplashNext", [&built](engine::Scene&) { ++built; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("channel '") + c.channel + "'");
        game::Constant& constant = game::Constant::Instance();
        constant.isTest = false;  // no host: the channel is the build's
        constant.sChannel = c.channel;
        constant.ruanZhu = "瓦砾工作室";
        built = 0;
        GameObject* panel = GameObject::Create("Health");
        auto* agency =
            engine::ui::CreateUiObject("Agency", panel->transform())->AddComponent<engine::ui::Text>();
        // The text may be gone with its scene if the splash goes on too early; the Ref lets the
        // test notice that before it uses the raw pointer.
        engine::Ref<engine::ui::Text> agencyRef = agency;
        // Starts hidden, so finding it active later means that the splash itself showed the
        // notice.
        panel->SetActive(false);
        auto* health = GameObject::Create("Splash")->AddComponent<game::Health>();
        health->health = panel;
        health->NextScene = "SplashNext";
        // Two frames are enough for a channel without a notice to arrive in the next scene, while
        // a channel with one must still be waiting.
        runtime->StepFrames(2);
        if (c.notice) {
            EXPECT_EQ(built, 0) << "the notice is skipped";
            ASSERT_NE(agencyRef.Get(), nullptr);
            EXPECT_TRUE(panel->activeSelf());
            EXPECT_EQ(agency->text(), "瓦砾工作室");
            // The extra tenth of a second lets the wait run out and the scene load follow.
            runtime->StepSeconds(health->noticeSeconds + 0.1f);
        }
        EXPECT_EQ(built, 1) << "the splash never went on";
        EXPECT_EQ(game::LocalizationManager::GetInstance().language, c.lang);
        // The default is empty, so a language that was never stored does not pass for a right one.
        EXPECT_EQ(engine::Settings().GetString("lang", ""), c.lang);
    }
}

// ---- the main menu ----

class MainMgrTest : public SceneFlowTest {
protected:
    // The base constructor has already cleared the registry and started the runtime, so the fake
    // screen registered here is the one the menu finds.
    MainMgrTest() {
        auto* screen = testing_partners::Add<testing_partners::FakeLoadScreen>("LoadScreen");
        // Records each request as scene and whole seconds, such as "City@1", so one comparison
        // checks both arguments.
        screen->load = [this](const std::string& scene, float duration) {
            loads.push_back(scene + "@" + std::to_string(int(duration)));
        };
        mgr = GameObject::Create("MainMgr")->AddComponent<game::MainMgr>();
        GameObject* bar = engine::ui::CreateUiObject("Bar", mgr->transform());
        mgr->messageBar = bar;
        mgr->message = engine::ui::CreateUiObject("Text", bar->transform())->AddComponent<engine::ui::Text>();
        // Lets the menu start with its bar and text already assigned.
        runtime->StepFrames(1);
    }
    std::vector<std::string> loads;
    game::MainMgr* mgr = nullptr;
};

TEST_F(MainMgrTest, ModeIndicesLoadTheirScenesThroughTheLoadingScreenAndOthersNothing) {
    // The valid indices run from 1 to 5; 0, 6 and -1 check both edges and a negative value.
    const struct {
        int index;
        const char* scene;  ///< null: nothing loads
    } cases[] = {{0, nullptr},         {1, "Monkey"}, {2, "Burst"}, {3, "FlyCar"},
                 {4, "KnifeAndSword"}, {5, "City"},   {6, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        loads.clear();
        mgr->Main_Load(c.index);
        const std::vector<std::string> expected =
            c.scene ? std::vector<std::string>{std::string(c.scene) + "@1"} : std::vector<std::string>{};
        EXPECT_EQ(loads, expected) << "index " << c.index;
        EXPECT_EQ(game::ModeSceneOfIndex(c.index),
                  c.scene ? std::optional<std::string>(c.scene) : std::nullopt);
        // The way back from scene to index exists only for real modes, so the rows without a scene
        // are left out.
        if (c.scene) {
            EXPECT_EQ(game::IndexOfModeScene(c.scene), c.index);
        }
    }
}

TEST_F(MainMgrTest, TheSameNoticeAgainNeitherRestartsTheBarNorDelaysItsHiding) {
    engine::GameObject* bar = mgr->messageBar.Get();
    // Shows a notice, sends the second one after duplicateAt seconds and returns the time from the
    // first notice until the bar is hidden.
    const auto hiddenAfter = [&](float duplicateAt, const std::string& second) {
        mgr->Show_Message("钻石不足");
        double shownAt = engine::Time::unscaledTime();
        bool sent = false;
        float scaleAfterDuplicate = -1;
        StepUntil(
            [&] {
                const double t = engine::Time::unscaledTime() - shownAt;
                // The flag makes this happen once, in the first frame at or after duplicateAt.
                if (!sent && t >= duplicateAt) {
                    sent = true;
                    mgr->Show_Message(second);
                    // Read straight after the call with no frame in between. After 1 s the bar has
                    // long finished its 0.2 s grow, so a scale near 1 means it was left alone and
                    // one near 0 means the grow began again.
                    scaleAfterDuplicate = bar->transform()->localScale().x;
                }
                // Without the check on sent, a bar that is already hidden would end the wait
                // before the second notice went out.
                return sent && !bar->activeSelf();
            },
            10);
        if (second == "钻石不足") {
            EXPECT_GT(scaleAfterDuplicate, 0.99f) << "the bar's grow restarted";
        } else {
            EXPECT_LT(scaleAfterDuplicate, 0.01f) << "a new notice grows in afresh";
        }
        return engine::Time::unscaledTime() - shownAt;
    };
    // Grow 0.2, hold 2 and shrink 0.15 make 2.35 s from the first notice. Had the repeat at 1 s
    // restarted the bar, it would have been about 3.35 s; the upper limit allows 0.1 s for frame
    // steps.
    const double once = hiddenAfter(1.0f, "钻石不足");
    EXPECT_GE(once + 1e-4, 0.2 + 2 + 0.15);
    EXPECT_LT(once, 0.2 + 2 + 0.15 + 0.1);
    EXPECT_EQ(mgr->message.Get()->text(), "");
    // A different text starts over: the bar stays up 2.35 s from the second notice.
    const double other = hiddenAfter(1.0f, "已领取");
    // Counted from the first notice, this is 1 + 2.35 = 3.35 s, so the second text got its full
    // time on screen.
    EXPECT_GE(other + 1e-4, 1.0 + 0.2 + 2 + 0.15);
}

TEST_F(MainMgrTest, InEnglishTheMenusNoticeBarShowsTheNoticeInEnglish) {
    // Drops the manager the menu may already have used, so the language is set on a fresh one
    // before the notice is shown.
    game::LocalizationManager::Reset();
    game::LocalizationManager::GetInstance().setLang("en");
    mgr->Show_Message("紫钻不足");
    // Checked without stepping a frame: the text is already in English when Show_Message returns.
    EXPECT_EQ(mgr->message.Get()->text(), "Not enough diamonds");
    game::LocalizationManager::Reset();
}

}  // namespace
