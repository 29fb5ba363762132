// The diamond and destroy-score counters: stored balance first, durations, unscaled time,
// overlapping animations, task progress; and the ammunition look-up.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "game/core/data/DataMgr.h"
#include "tests/game/core/data/FailingStore.h"
#include "tests/game/core/game/GameTestSupport.h"

namespace {

using game::DataMgr;
using game::GameMgr;
using gametest::GameFixture;

class CounterTest : public GameFixture {
protected:
    void SetUp() override {
        recorder.Listen();
        engine::Time::SetTimeScale(0.0f);  // counters run on real time: a stopped game clock changes nothing
    }
    // A frame of 1/8 s (exact in binary, so step sums land exactly on the durations).
    void Frame() { runtime->Step(0.125f); }
};

TEST(CounterDuration, TwoHundredthsPerUnitBetweenTheBounds) {
    const std::vector<std::pair<int, float>> cases = {{100, 0.5f}, {25, 0.5f},  {10, 0.2f},     {1, 0.02f},
                                                      {0, 0.02f},  {-5, 0.02f}, {-1000, 0.02f}, {24, 0.48f}};
    for (auto [add, seconds] : cases)
        EXPECT_FLOAT_EQ(GameMgr::CounterDuration(add), seconds) << add;
}

TEST_F(CounterTest, DiamondsAreStoredBeforeTheAnimationAndItTakesHalfASecondForAHundred) {
    GameMgr::Game_DiamondNum(100);
    EXPECT_EQ(store->GetInt("DiamondNum", -1), 100);  // before any frame
    EXPECT_TRUE(recorder.diamondInfo.empty());
    for (int i = 0; i < 3; ++i)
        Frame();  // 0.375 s
    ASSERT_EQ(recorder.diamondInfo.size(), 3u);
    EXPECT_EQ(recorder.diamondInfo.back(),
              static_cast<int>(std::lround(100 * std::sin(0.75 * std::numbers::pi / 2))));
    Frame();  // 0.5 s: the end
    EXPECT_EQ(recorder.diamondInfo.back(), 100);
    Frame();
    EXPECT_EQ(recorder.diamondInfo.size(), 4u);  // one value per step, nothing after the end
}

TEST_F(CounterTest, SpendingFiveTakesOneFiftiethOfASecond) {
    store->SetInt("DiamondNum", 20);
    GameMgr::Game_DiamondNum(-5);
    EXPECT_EQ(DataMgr::DiamondNum(), 15);
    runtime->Step(0.005f);
    ASSERT_EQ(recorder.diamondInfo.size(), 1u);
    EXPECT_GT(recorder.diamondInfo.back(), 15);  // not there yet at 0.005 s
    runtime->Step(0.016f);                       // 0.021 s
    EXPECT_EQ(recorder.diamondInfo.back(), 15);
}

TEST_F(CounterTest, DestroyScoreCountsUpFromTheOldScore) {
    GameMgr::DestroyScore = 50;
    GameMgr::Game_DestroyScore(10);  // 0.2 s
    EXPECT_EQ(GameMgr::DestroyScore, 60);
    Frame();
    Frame();
    ASSERT_EQ(recorder.destroyInfo.size(), 2u);
    EXPECT_GT(recorder.destroyInfo[0], 50);
    EXPECT_EQ(recorder.destroyInfo[1], 60);
    EXPECT_TRUE(recorder.diamondInfo.empty());
}

// One counter per key: a second addition while the first still counts retargets the counter from
// the value it shows to the new stored value, so the display never sticks below the stored value
// or jumps back (two tweens would both keep sending, and the last to end would win).
TEST_F(CounterTest, AnOverlappingAdditionRetargetsTheRunningCounter) {
    struct Case {
        const char* name;
        void (*add)(int);
        std::vector<int> gametest::Recorder::*sent;
        int (*stored)();
    };
    const std::vector<Case> cases = {
        {"destroy score", &GameMgr::Game_DestroyScore, &gametest::Recorder::destroyInfo,
         [] { return GameMgr::DestroyScore; }},
        {"diamonds", &GameMgr::Game_DiamondNum, &gametest::Recorder::diamondInfo, &DataMgr::DiamondNum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int>& sent = recorder.*c.sent;
        const int base = c.stored();
        c.add(100);  // base -> base + 100 over 0.5 s
        Frame();
        ASSERT_EQ(sent.size(), 1u);
        const int shown = sent.back();
        ASSERT_LT(shown, base + 100);
        c.add(1);  // retargets from `shown` to base + 101 over 0.02 s
        for (int i = 0; i < 6; ++i)
            Frame();  // past the end of the first animation too
        EXPECT_EQ(c.stored(), base + 101);
        EXPECT_EQ(sent.back(), base + 101) << "the display ends on the stored value";
        EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end())) << "never jumps back";
        EXPECT_EQ(sent.size(), 2u) << "one step of the short counter, nothing of the first after it";
    }
}

TEST_F(CounterTest, AWithdrawalRetargetsDownFromTheShownValue) {
    GameMgr::Game_DiamondNum(100);
    Frame();
    const int shown = recorder.diamondInfo.back();
    GameMgr::Game_DiamondNum(-90);  // stored 10: the counter heads down from what it shows
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(recorder.diamondInfo.back(), 10);
    for (size_t i = 1; i < recorder.diamondInfo.size(); ++i)
        EXPECT_LE(recorder.diamondInfo[i], shown) << i;
}

// A balance the store refused to take is not shown counting up and is not reported as progress.
TEST_F(CounterTest, ARefusedDiamondWriteNeitherAnimatesNorReports) {
    testing_store::FailingStore failing;
    engine::ScopedSettings useFailing(failing);
    failing.SetInt("DiamondNum", 20);
    failing.failing.insert("DiamondNum");
    std::vector<int> progress;
    testing_partners::Add<testing_partners::FakeTasks>()->progress = [&](game::TaskName, int add) {
        progress.push_back(add);
    };
    GameMgr::Game_DiamondNum(30);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(DataMgr::DiamondNum(), 20);
    EXPECT_TRUE(recorder.diamondInfo.empty());
    EXPECT_TRUE(progress.empty());
    failing.failing.clear();  // the store takes writes again: the next addition counts and reports
    GameMgr::Game_DiamondNum(5);
    for (int i = 0; i < 2; ++i)
        Frame();
    EXPECT_EQ(recorder.diamondInfo.back(), 25);
    EXPECT_EQ(progress, std::vector<int>{5});
}

TEST_F(CounterTest, DiamondTextCountsFromZeroToTheBalanceInAQuarterSecond) {
    store->SetInt("DiamondNum", 40);
    GameMgr::Update_DiamondText();
    Frame();
    ASSERT_EQ(recorder.diamondInfo.size(), 1u);
    EXPECT_LT(recorder.diamondInfo[0], 40);
    Frame();
    EXPECT_EQ(recorder.diamondInfo.back(), 40);
    EXPECT_EQ(DataMgr::DiamondNum(), 40);
}

TEST_F(CounterTest, TaskProgressIsReportedBeforeTheAnimationNegativeAmountsIncluded) {
    std::vector<std::pair<game::TaskName, int>> progress;
    testing_partners::Add<testing_partners::FakeTasks>()->progress = [&](game::TaskName task, int add) {
        progress.emplace_back(task, add);
        EXPECT_TRUE(recorder.diamondInfo.empty() && recorder.destroyInfo.empty());
    };
    GameMgr::Game_DestroyScore(7);
    GameMgr::Game_DiamondNum(-3);
    EXPECT_EQ(progress, (std::vector<std::pair<game::TaskName, int>>{{game::TaskName::拆迁者, 7},
                                                                     {game::TaskName::钻石搜刮者, -3}}));
}

TEST_F(CounterTest, AmmunitionByKind) {
    DataMgr::SetTankBulletNum(4);
    const std::vector<int> expected = {0, 350, 50, 30, 100, 50, 4, 50, 0, 0};
    for (int kind = 0; kind < static_cast<int>(expected.size()); ++kind)
        EXPECT_EQ(GameMgr::GetWeaponBulletNum(kind), expected[kind]) << kind;
    enum class Kind { None = 0, Rifle = 1 };
    EXPECT_EQ(GameMgr::GetWeaponBulletNum(Kind::Rifle), 350);
    EXPECT_EQ(GameMgr::GetWeaponBulletNum(-1), 0);
}

}  // namespace
