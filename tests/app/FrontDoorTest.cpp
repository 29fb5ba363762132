// The front door as a player goes through it, in a real child process: from the splash through the
// main menu into every mode and back home, and a balance that survives the game being killed right
// after a claim on the menu.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Child;
using testing_support::ChildResult;

std::vector<std::string> Game(const fs::path& data, std::vector<std::string> more) {
    std::vector<std::string> args = {RUBBLE_PATH, "--headless", "--width",    "320",
                                     "--height",  "180",        "--data-dir", data.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

/// The lines of `wanted` appear in `log` in this order.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& w : wanted) {
        const size_t found = log.find(w, at);
        ASSERT_NE(found, std::string::npos) << "\"" << w << "\" missing after offset " << at << ":\n" << log;
        at = found + w.size();
    }
}

TEST(FrontDoor, TheBotGoesFromTheSplashIntoEveryModeAndBackHome) {
    testing_support::TempDir dir;
    ChildResult r = testing_support::RunChild(Game(dir.Path() / "data", {"--bot"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> steps = {"MenuBot: main menu", "MenuBot: claimed the video diamonds"};
    for (const char* mode : {"City", "Burst", "FlyCar", "KnifeAndSword", "GardenWar", "Monkey"}) {
        steps.push_back(std::string("MenuBot: chose ") + mode);
        steps.push_back(std::string("MenuBot: playing ") + mode);
        steps.push_back(std::string("MenuBot: home from ") + mode);
        steps.push_back("MenuBot: main menu");
    }
    steps.push_back("MenuBot: every mode visited");
    ExpectInOrder(r.err, steps);
    // The city came through its transition, the other modes through the generic screen.
    EXPECT_NE(r.err.find("加载完毕进行跳转"), std::string::npos);
    EXPECT_EQ(r.err.find("LoadScene: already loading"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

TEST(FrontDoor, ABalanceClaimedOnTheMenuSurvivesTheGameBeingKilled) {
    testing_support::TempDir dir;
    const fs::path data = dir.Path() / "data";
    {
        Child game(Game(data, {"--bot", "--frames", "0"}));
        ASSERT_TRUE(game.WaitForOutput("diamonds claimed, balance 10"));
        game.Signal(SIGKILL);
        ChildResult r = game.Wait();
        EXPECT_EQ(r.signal, SIGKILL);
    }
    // The next launch finds the balance and counts itself the second.
    ChildResult again = testing_support::RunChild(Game(data, {"--scene", "Main", "--frames", "3"}));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("打开游戏次数：2"), std::string::npos) << again.err;
    auto store = engine::OpenSettingsStore(data);
    EXPECT_EQ(store->GetInt("DiamondNum", -1), 10);
}

}  // namespace
