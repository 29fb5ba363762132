// The per-scene starter: start-up order, GAME_LOADED once per scene, the mode messages, the mode
// guide, play-time reports; and the start-up component's platform and resolution.

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "game/core/game/GameModeMgr.h"
#include "game/core/game/InitMgr.h"
#include "tests/game/core/game/GameTestSupport.h"

namespace {

using game::GameMode;
using game::GameModeMgr;
using gametest::GameFixture;
using Strings = std::vector<std::string>;

// The recorder listens before any starter exists, so messages from the starter's first frame are
// caught. The analytics object is kept across scene loads, and its report list gathers over a
// whole test unless the test clears it.
class GameModeMgrTest : public GameFixture {
protected:
    void SetUp() override {
        recorder.Listen();
        analytics = testing_partners::Add<testing_partners::FakeAnalytics>("Analytics");
        engine::DontDestroyOnLoad(analytics->gameObject());
    }
    // The mode is assigned after AddComponent but before the frame is stepped, so the starter must
    // not act on it until that first frame. Tests that open several starters destroy the previous
    // one first, giving each its own start as in a new scene.
    GameModeMgr* Open(GameMode mode) {
        auto* starter = engine::GameObject::Create("GameModeMgr")->AddComponent<GameModeMgr>();
        starter->mode = mode;
        runtime->StepFrames(1);  // its first frame
        return starter;
    }
    testing_partners::FakeAnalytics* analytics = nullptr;
    // Returned by reference so that a test can clear the list between starters.
    std::vector<game::AnalyticsReport>& reports() { return analytics->reports; }
};

struct ModeCase {
    GameMode mode;
    Strings messages;  // after Update_GameInfo and Game_Loaded
};

// With no loading screen, the starter sends Game_Loaded itself in its first frame, after
// Update_GameInfo, and the mode's own messages follow. It also copies its mode into GameMgr::mode,
// which a later restart uses to choose the scene.
TEST_F(GameModeMgrTest, LoadedSendsTheModesMessagesOncePerScene) {
    const std::vector<ModeCase> cases = {
        {GameMode::City, {"City_StartHehicopterInit", "Guide_Init"}},
        {GameMode::Burst, {"Burst_BossCreate"}},
        {GameMode::FlyCar, {"FlyCar_BossCreate"}},
        {GameMode::KnifeAndSword, {}},
        {GameMode::GardenWar, {}},
        {GameMode::Monkey, {}},
    };
    for (const auto& c : cases) {
        recorder.heard.clear();
        GameModeMgr* starter = Open(c.mode);
        Strings expected = {"Update_GameInfo", "Game_Loaded"};
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(recorder.heard, expected) << game::GameModeName(c.mode);
        EXPECT_EQ(game::GameMgr::mode, c.mode);
        recorder.heard.clear();
        // The recorder hears this repeat, but the mode messages must not follow again, or a second
        // boss would be requested in the same scene.
        game::GameMsg::Send(game::Msg::GAME_LOADED);  // a second delivery in the same scene
        EXPECT_EQ(recorder.heard, Strings{"Game_Loaded"}) << game::GameModeName(c.mode);
        engine::DestroyImmediate(starter->gameObject());
    }
}

// When a loading screen exists, the starter leaves Game_Loaded to it and holds back the mode
// messages until that arrives. The three idle frames matter: a Game_Loaded sent by the starter
// during them would show up as an extra entry in the final list.
TEST_F(GameModeMgrTest, WithALoadingScreenItWaitsForTheScreensGameLoaded) {
    testing_partners::Add<testing_partners::FakeLoadScreen>();
    Open(GameMode::Burst);
    EXPECT_EQ(recorder.heard, Strings{"Update_GameInfo"});
    runtime->StepFrames(3);
    game::GameMsg::Send(game::Msg::GAME_LOADED);  // the loading screen is done
    EXPECT_EQ(recorder.heard, (Strings{"Update_GameInfo", "Game_Loaded", "Burst_BossCreate"}));
}

// The count is cumulative, so it stays at 1 after Burst: City starts no guide even though `guided`
// is still set, and FlyCar starts none once it is false.
TEST_F(GameModeMgrTest, ModeGuideStartsOnlyOutsideCityAndWhenGuided) {
    auto* guide = testing_partners::Add<testing_partners::FakeModeGuide>();
    auto* a = Open(GameMode::Burst);
    EXPECT_EQ(guide->guideInits, 1);
    engine::DestroyImmediate(a->gameObject());
    auto* b = Open(GameMode::City);
    EXPECT_EQ(guide->guideInits, 1);
    engine::DestroyImmediate(b->gameObject());
    guide->guided = false;
    Open(GameMode::FlyCar);
    EXPECT_EQ(guide->guideInits, 1);
}

// The first report carries 0 and moves currentPlayTime on to 30, so the field holds the time the
// next report will name. At 29.5 s there is still one report; the further second passes 30 s and
// brings the one marked 30.
TEST_F(GameModeMgrTest, PlayTimeIsReportedAtOnceAndEveryThirtySecondsOfGameTime) {
    GameModeMgr* starter = Open(GameMode::City);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0],
              (game::AnalyticsReport{.id = 60000, .number = std::nullopt, .statu = "游玩时间0"}));
    EXPECT_EQ(starter->currentPlayTime, 30);
    runtime->StepSeconds(29.5f);
    EXPECT_EQ(reports().size(), 1u);
    runtime->StepSeconds(1.0f);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1].statu, "游玩时间30");
}

// Burst reports under a different id from City. For Monkey, the first frame takes the time from 0
// to 30 and the direct call from 30 to 60, with nothing reported either time.
TEST_F(GameModeMgrTest, PlayTimeReportsByMode) {
    auto* burst = Open(GameMode::Burst);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].id, 60001);
    engine::DestroyImmediate(burst->gameObject());
    reports().clear();
    GameModeMgr* monkey = Open(GameMode::Monkey);
    monkey->UploadingGameTime();
    EXPECT_TRUE(reports().empty());  // no report outside City and Burst, but the time still counts
    EXPECT_EQ(monkey->currentPlayTime, 60);
}

// Destroying the starter clears Instance to null, so code that may run between scenes has to check
// it before use.
TEST_F(GameModeMgrTest, InstanceIsTheStarterOfTheOpenScene) {
    GameModeMgr* starter = Open(GameMode::GardenWar);
    EXPECT_EQ(GameModeMgr::Instance(), starter);
    EXPECT_EQ(GameModeMgr::Instance()->mode, GameMode::GardenWar);
    engine::DestroyImmediate(starter->gameObject());
    EXPECT_EQ(GameModeMgr::Instance(), nullptr);
}

// The height becomes 720 and the width is scaled by the same ratio, rounded up: 2340 x 720 / 1081
// = 1558.56 gives 1559. An exact quotient must stay as it is, 2278 x 720 / 804 = 2040, which calls
// for integer arithmetic. The screens 640 and 0 high give no value, which also keeps a zero height
// out of the division.
TEST(InitMgr, RenderResolution) {
    struct Case {
        engine::Vector2Int screen;
        std::optional<engine::Vector2Int> expected;
    };
    const std::vector<Case> cases = {
        {{3200, 1440}, engine::Vector2Int{1600, 720}},
        {{2400, 1080}, engine::Vector2Int{1600, 720}},
        {{2278, 804}, engine::Vector2Int{2040, 720}},  // a float ceiling gives 2041 here (2040.0001)
        {{1280, 720}, engine::Vector2Int{1280, 720}},
        {{2340, 1081}, engine::Vector2Int{1559, 720}},  // 1558.56 rounds up
        {{1136, 640}, std::nullopt},
        {{0, 0}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::InitMgr::RenderResolutionFor(c.screen), c.expected);
}

// `display` is static and the test's hooks capture its local vectors by reference. Resetting it in
// the destructor keeps a later test from calling hooks whose captures no longer exist.
class InitMgrTest : public GameFixture {
protected:
    ~InitMgrTest() override { game::InitMgr::display = {}; }
};

// Two components compete: the first must survive the scene load with its platform setting intact,
// and the second's object must be gone. Over the whole run the frame rate is requested twice but
// the resolution only once, as 3200 x 1440 reduced to 1600 x 720.
TEST_F(InitMgrTest, FirstOneStaysAcrossScenesLaterOnesGoAndTheDisplayIsSet) {
    std::vector<int> rates;
    std::vector<engine::Vector2Int> resolutions;
    game::InitMgr::display.setTargetFrameRate = [&](int fps) { rates.push_back(fps); };
    game::InitMgr::display.screenSize = [] { return engine::Vector2Int{3200, 1440}; };
    game::InitMgr::display.setResolution = [&](int w, int h, bool full) {
        EXPECT_TRUE(full);
        resolutions.push_back({w, h});
    };
    auto* first = engine::GameObject::Create("InitMgr")->AddComponent<game::InitMgr>();
    first->currentPlatform = game::CurrentPlatform::WX;
    auto* second = engine::GameObject::Create("InitMgr")->AddComponent<game::InitMgr>();
    // A Ref reads as null once its object is destroyed, whereas the raw `second` pointer would
    // dangle and could not be checked.
    engine::Ref<engine::GameObject> secondObject = second->gameObject();
    engine::SceneManager::RegisterScene("InitMgrNext", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("InitMgrNext");
    runtime->StepFrames(2);
    EXPECT_EQ(secondObject.Get(), nullptr);
    ASSERT_EQ(game::InitMgr::Instance(), first);
    EXPECT_EQ(game::InitMgr::Instance()->currentPlatform, game::CurrentPlatform::WX);
    EXPECT_EQ(rates, (std::vector<int>{300, 300}));
    EXPECT_EQ(resolutions, (std::vector<engine::Vector2Int>{{1600, 720}}));
}

}  // namespace
