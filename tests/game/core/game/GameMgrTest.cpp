// The game manager: transitions, views and partners at each one, erasures, restart and home.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/data/DataMgr.h"
#include "tests/game/core/game/GameTestSupport.h"

namespace {

using game::GameMgr;
using game::GameMode;
using game::GameState;
using game::View;
using gametest::GameFixture;
using Strings = std::vector<std::string>;

// Puts what it hears into the same list as the views, to check the order of both.
struct Sink : game::LiveToken {
    // Must point at a list before either handler is registered, since both dereference it without
    // a check.
    Strings* log = nullptr;
    void OnGameInfo() { log->push_back("Update_GameInfo"); }
    void OnPaused(bool b) { log->push_back(b ? "paused" : "resumed"); }
};

// Each fixture instance owns its Sink and shares one `events` list between it and the fixture's
// views, so an expected list fixes how view changes and bus messages interleave, not just that
// both happened.
class GameMgrTest : public GameFixture {
protected:
    Sink sink;
    void SetUp() override {
        sink.log = &events;
        game::GameMsg::Register(game::Msg::UPDATE_GAMEINFO, &sink, &Sink::OnGameInfo);
        game::GameMsg::Register(game::Msg::GAME_PAUSED, &sink, &Sink::OnPaused);
    }
};

TEST_F(GameMgrTest, InitInASceneWithoutPartnersStartsTheGame) {
    // A non-zero score beforehand, so the zero checked below can only come from Game_Init
    // resetting it.
    GameMgr::DestroyScore = 40;
    GameMgr::Game_Init(GameMode::FlyCar);
    EXPECT_EQ(GameMgr::state, GameState::Gaming);
    EXPECT_EQ(GameMgr::mode, GameMode::FlyCar);
    EXPECT_EQ(GameMgr::EraseCount, 1);
    EXPECT_EQ(GameMgr::DestroyScore, 0);
    EXPECT_EQ(events, Strings{"Update_GameInfo"});
}

// Fixes the start-up order: views are initialised and the three play views shown before the
// player's init runs, and Update_GameInfo goes out last, when both are ready. DeadView enters
// viewDict like the others but adds no "show" entry.
TEST_F(GameMgrTest, InitInitialisesViewsShowsTheHudThenEquipsThePlayer) {
    game::GameUI* ui = MakeViews({View::HUDView, View::MessageView, View::PlayerView, View::DeadView});
    testing_partners::Add<testing_partners::FakePlayer>()->init = [&] { events.push_back("player init"); };
    GameMgr::Game_Init(GameMode::City);
    EXPECT_EQ(ui->viewDict.size(), 4u);
    EXPECT_EQ(events, (Strings{"show PlayerView", "show MessageView", "show HUDView", "player init",
                               "Update_GameInfo"}));
    EXPECT_FALSE(ui->viewDict[View::DeadView]->gameObject()->activeSelf());  // initialised, hidden
}

struct TransitionCase {
    const char* name;
    std::function<void()> op;
    GameState to;
    Strings events;
};

// Runs each operation from all four states, 6 x 4 = 24 runs, and expects the same result whatever
// the starting state. The transitions therefore have no guard on the state they leave; adding one,
// such as ignoring a resume while already Gaming, would break this table.
TEST_F(GameMgrTest, EveryTransitionFromEveryState) {
    MakeViews({View::SettingView, View::DeadView, View::PlayerView, View::HUDView, View::MessageView})
        ->Init();
    // Where a view is passed, its change comes before the paused or resumed message. Game_Over and
    // Game_Revive send neither message, and with no player present Game_Revive only hides
    // DeadView.
    const std::vector<TransitionCase> cases = {
        {"Game_Paused", [] { GameMgr::Game_Paused(); }, GameState::Paused, {"paused"}},
        {"Game_Paused(View)",
         [] { GameMgr::Game_Paused(View::SettingView); },
         GameState::Paused,
         {"show SettingView", "paused"}},
        {"Game_Resume", [] { GameMgr::Game_Resume(); }, GameState::Gaming, {"resumed"}},
        {"Game_Resume(View)",
         [] { GameMgr::Game_Resume(View::SettingView); },
         GameState::Gaming,
         {"hide SettingView", "resumed"}},
        {"Game_Over", [] { GameMgr::Game_Over(); }, GameState::overed, {"hide PlayerView", "hide HUDView"}},
        {"Game_Revive", [] { GameMgr::Game_Revive(); }, GameState::Gaming, {"hide DeadView"}},
    };
    for (const auto& c : cases) {
        for (GameState from : {GameState::None, GameState::Gaming, GameState::Paused, GameState::overed}) {
            // Written directly, so views keep whatever visibility the previous run left. The
            // expected hides still appear on repeats, because hiding is logged even for a view
            // that is already hidden.
            GameMgr::state = from;
            events.clear();
            c.op();
            EXPECT_EQ(GameMgr::state, c.to) << c.name << " from " << static_cast<int>(from);
            EXPECT_EQ(events, c.events) << c.name;
        }
    }
}

// Ending the game reaches the sandbox by two routes, the bus message and the partner's own call.
// `fighting` starts true so that the final false proves the second route ran.
TEST_F(GameMgrTest, OverStopsTheSandboxFight) {
    recorder.Listen();
    bool fighting = true;
    testing_partners::Add<testing_partners::FakeSandbox>()->fighting = [&](bool f) { fighting = f; };
    GameMgr::Game_Over();
    EXPECT_EQ(recorder.heard, Strings{"Sandbox_FightState=false"});
    EXPECT_FALSE(fighting);
    EXPECT_TRUE(GameMgr::CompareState(GameState::overed));
    EXPECT_FALSE(GameMgr::CompareState(GameState::Gaming));
}

// The fake player keeps the completion callback instead of running it, which splits the revive in
// two: DeadView goes at once, and the play views return only when the callback is called. Showing
// them straight from Game_Revive would fail the first events check.
TEST_F(GameMgrTest, ReviveShowsTheHudViewsWhenThePlayersSequenceEnds) {
    MakeViews({View::DeadView, View::PlayerView, View::HUDView, View::MessageView})->Init();
    std::function<void()> pending;
    testing_partners::Add<testing_partners::FakePlayer>()->revive = [&](std::function<void()> done) {
        pending = std::move(done);
    };
    GameMgr::Game_Revive();
    EXPECT_EQ(events, Strings{"hide DeadView"});
    ASSERT_TRUE(pending);
    pending();  // the revive animation has finished
    EXPECT_EQ(events, (Strings{"hide DeadView", "show PlayerView", "show MessageView", "show HUDView"}));
}

// Traces the count from the 1 that Game_Init gives: a free erase makes it 0, a rewarded one leaves
// it at 0, and another free one makes it -1. Game_Erase itself never refuses, so the limit rests
// with its callers.
TEST_F(GameMgrTest, FreeErasesCountDownRewardedOnesDoNot) {
    recorder.Listen();
    GameMgr::Game_Init(GameMode::City);
    EXPECT_EQ(GameMgr::EraseCount, 1);
    engine::LogCapture log;
    // Drops what Game_Init sent, leaving just the erase's own messages to compare, in order.
    recorder.heard.clear();
    GameMgr::Game_Erase(false);
    EXPECT_EQ(GameMgr::EraseCount, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "清除沙盒对象"));
    EXPECT_EQ(recorder.heard, (Strings{"Game_Message=已清除所有对象", "Sandbox_SetDeath", "Sandbox_ClearItem",
                                       "Update_GameInfo"}));
    GameMgr::Game_Erase(true);
    EXPECT_EQ(GameMgr::EraseCount, 0);
    GameMgr::Game_Erase(false);  // callers check the count; it may go negative
    EXPECT_EQ(GameMgr::EraseCount, -1);
}

// Registers empty scenes under the names that home and a Burst restart load. The base SetUp has to
// run as well, or the sink would stay unregistered with no list. Tests step a frame after asking
// for a scene before they read the active one.
class SceneFlowTest : public GameMgrTest {
protected:
    void SetUp() override {
        GameMgrTest::SetUp();
        for (const char* name : {"Main", "Burst"})
            engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
    }
};

// Game_Reset has to be sent before the bus is cleared: the recorder hears it, yet MsgDict is empty
// afterwards. In the other order no listener would be left to receive the reset.
TEST_F(SceneFlowTest, RestartResetsClearsTheBusAndReloadsTheModesScene) {
    recorder.Listen();
    GameMgr::mode = GameMode::Burst;
    GameMgr::state = GameState::overed;
    GameMgr::Game_Restart();
    EXPECT_EQ(recorder.heard, Strings{"Game_Reset"});
    EXPECT_TRUE(game::GameMsg::Instance().MsgDict.empty());
    EXPECT_EQ(GameMgr::state, GameState::overed);  // the next Game_Init sets it
    runtime->StepFrames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Burst");
}

// With a loading screen present, the restart hands it the scene name and a duration of 0 instead
// of loading the scene itself. The fake only records the call, which is why the active scene is
// still not Burst a frame later.
TEST_F(SceneFlowTest, RestartGoesThroughTheLoadingScreenWhenThereIsOne) {
    std::vector<std::pair<std::string, float>> loads;
    auto* loadScreen = testing_partners::Add<testing_partners::FakeLoadScreen>();
    loadScreen->load = [&](const std::string& name, float duration) { loads.emplace_back(name, duration); };
    GameMgr::mode = GameMode::Burst;
    GameMgr::Game_Restart();
    runtime->StepFrames(1);
    EXPECT_EQ(loads, (std::vector<std::pair<std::string, float>>{{"Burst", 0.0f}}));
    EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "Burst");
}

// Home differs from a restart in two ways: it bypasses the loading screen even when one exists,
// and it sends an analytics report. The analytics object must survive the scene change, because
// its pointer is used after the old scene has gone.
TEST_F(SceneFlowTest, HomeLoadsMainDirectlyAndReports) {
    recorder.Listen();
    auto* analytics = testing_partners::Add<testing_partners::FakeAnalytics>();
    engine::DontDestroyOnLoad(analytics->gameObject());  // read after the scene change
    testing_partners::Add<testing_partners::FakeLoadScreen>()->load = [](const std::string&, float) {
        FAIL() << "home never uses the loading screen";
    };
    GameMgr::Game_Home();
    EXPECT_EQ(recorder.heard, Strings{"Game_Reset"});
    EXPECT_TRUE(game::GameMsg::Instance().MsgDict.empty());
    runtime->StepFrames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Main");
    ASSERT_EQ(analytics->reports.size(), 1u);
    EXPECT_EQ(analytics->reports[0],
              (game::AnalyticsReport{.id = 40003, .number = 1, .statu = std::nullopt}));
}

// Adding 100 starts a counter of 0.5 s, and a single frame leaves it unfinished. Stepping a whole
// second after going home would therefore deliver values from any counter that outlived its scene.
TEST_F(SceneFlowTest, LeavingTheSceneStopsTheCounters) {
    GameMgr::Game_DiamondNum(100);
    GameMgr::Game_DestroyScore(100);
    runtime->StepFrames(1);
    GameMgr::Game_Home();
    // Has to follow Game_Home, which empties the bus; a recorder registered earlier would be
    // dropped and the checks below would pass without proving anything.
    recorder.Listen();  // the main menu's views, listening from its first frame
    runtime->StepSeconds(1.0f);
    EXPECT_TRUE(recorder.diamondInfo.empty());
    EXPECT_TRUE(recorder.destroyInfo.empty());
    EXPECT_EQ(game::DataMgr::DiamondNum(), 100);  // the balance itself was stored at once
}

// Restart loads a scene by this name, so the text must match the registered scene name exactly,
// capitals included.
TEST(GameModeName, IsTheScenesName) {
    EXPECT_EQ(game::GameModeName(GameMode::City), "City");
    EXPECT_EQ(game::GameModeName(GameMode::KnifeAndSword), "KnifeAndSword");
    EXPECT_EQ(game::GameModeName(GameMode::Monkey), "Monkey");
}

}  // namespace
