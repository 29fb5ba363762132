// Online-time rewards: the local clock's arithmetic and text form, the 04:00 day boundary (with the
// reset stamped by the boundary it was measured against), counting on real time, claims on the
// main menu and in a game scene, the side bar and the panel, and what reaches the store and when
// it is flushed.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/progression/online/OnlineRewardsMgr.h"
#include "game/progression/online/OnlineRewardsWidgets.h"
#include "tests/game/progression/ProgressionTestSupport.h"

namespace {

using game::LocalDateTime;
using game::OnlineRewardsMgr;
using progressiontest::At;

TEST(LocalClock, TextFormReadsBackAndOtherTextsDoNot) {
    for (const char* text : {"2000-01-01 00:00:00", "2024-02-29 23:59:59", "2026-12-25 04:00:00"})
        EXPECT_EQ(game::FormatDateTime(At(text)), text);
    for (const char* bad :
         {"", "2000-01-01", "2000-01-01T00:00:00", "2000-13-01 00:00:00", "2026-02-29 00:00:00",
          "2026-04-31 00:00:00", "2026-01-01 24:00:00", "2026-01-01 00:60:00", "20x6-01-01 00:00:00",
          "2026-01-01 00:00:00 ", "12/25/2026 4:00:00 AM"})
        EXPECT_FALSE(game::ParseDateTime(bad)) << bad;
}

TEST(LocalClock, DaysAndTheFourOClockBoundaryFollowTheCalendar) {
    struct Case {
        const char* from;
        int days;
        const char* to;
    };
    for (const Case& c : {Case{"2026-03-01 04:00:00", -1, "2026-02-28 04:00:00"},
                          Case{"2024-03-01 04:00:00", -1, "2024-02-29 04:00:00"},
                          Case{"2026-12-31 22:10:05", 1, "2027-01-01 22:10:05"},
                          Case{"2000-01-01 00:00:00", -1, "1999-12-31 00:00:00"}})
        EXPECT_EQ(game::FormatDateTime(At(c.from).AddDays(c.days)), c.to) << c.from;
    struct Boundary {
        const char* now;
        const char* boundary;
    };
    for (const Boundary& b : {Boundary{"2026-12-25 04:00:00", "2026-12-25 04:00:00"},
                              Boundary{"2026-12-25 03:59:59", "2026-12-24 04:00:00"},
                              Boundary{"2026-12-25 23:59:59", "2026-12-25 04:00:00"},
                              Boundary{"2027-01-01 01:00:00", "2026-12-31 04:00:00"}})
        EXPECT_EQ(game::FormatDateTime(OnlineRewardsMgr::DayBoundary(At(b.now))), b.boundary) << b.now;
}

TEST(OnlineRewardsFormat, MinutesAndSecondsOfTwoDigitsOrMore) {
    const std::vector<std::pair<int, const char*>> cases = {{0, "00:00"},       {65, "01:05"},
                                                            {18 * 60, "18:00"}, {5999, "99:59"},
                                                            {6000, "100:00"},   {100 * 60 + 7, "100:07"}};
    for (auto [seconds, text] : cases)
        EXPECT_EQ(OnlineRewardsMgr::FormatTime(seconds), text) << seconds;
}

TEST(OnlineRewardSteps, StepsThatCannotBeReadOrAreOutOfOrderAreLeftOut) {
    engine::LogCapture log;
    const game::OnlineRewardSteps s = game::OnlineRewardSteps::FromJson(R"({"steps": [
        {"minutes": 5, "diamonds": 10}, {"minutes": 0, "diamonds": 5}, {"minutes": 4, "diamonds": 5},
        {"minutes": 10, "diamonds": -1}, {"minutes": 10.5, "diamonds": 1}, {"minutes": 10, "diamonds": 20}]})",
                                                                        "test");
    EXPECT_EQ(s.rewardRequirements, (std::vector<int>{5, 10}));
    EXPECT_EQ(s.rewardsNum, (std::vector<int>{10, 20}));
    EXPECT_EQ(log.Count("left out"), 4u);
    const game::OnlineRewardSteps shipped = game::OnlineRewardSteps::Load();
    EXPECT_FALSE(shipped.rewardRequirements.empty());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Progression/OnlineRewards"));
}

/// The message bar of a main menu.
class FakeMenuBar final : public engine::Component, public game::IMenuMessagePartner {
public:
    void Awake() override { game::Partners::Register<game::IMenuMessagePartner>(*this); }
    void Show_Message(const std::string& msg) override { shown.push_back(msg); }
    std::vector<std::string> shown;
};

/// The installed store with its flushes counted.
class CountingStore final : public engine::SettingsStore {
public:
    explicit CountingStore(engine::SettingsStore& s) : inner(s) {}
    int GetInt(std::string_view k, int d) const override { return inner.GetInt(k, d); }
    float GetFloat(std::string_view k, float d) const override { return inner.GetFloat(k, d); }
    std::string GetString(std::string_view k, std::string_view d) const override {
        return inner.GetString(k, d);
    }
    bool SetInt(std::string_view k, int v) override { return inner.SetInt(k, v); }
    bool SetFloat(std::string_view k, float v) override { return inner.SetFloat(k, v); }
    bool SetString(std::string_view k, std::string_view v) override { return inner.SetString(k, v); }
    bool HasKey(std::string_view k) const override { return inner.HasKey(k); }
    bool DeleteKey(std::string_view k) override { return inner.DeleteKey(k); }
    bool DeleteAll() override { return inner.DeleteAll(); }
    bool Save() override {
        ++saves;
        return inner.Save();
    }
    std::string Location() const override { return inner.Location(); }
    int saves = 0;

private:
    engine::SettingsStore& inner;
};

class OnlineFixture : public progressiontest::ProgressionFixture {
protected:
    OnlineFixture() : counting(*store), useCounting(counting) { clock.now = At("2026-12-25 12:00:00"); }

    /// A manager with steps of 5, 10 and 30 minutes paying 10, 20 and 50, its screens built, started.
    /// `ownClock` false: the manager reads the game's clock (GameLocalClock()).
    OnlineRewardsMgr& Start(bool ownClock = true) {
        mgr = engine::GameObject::Create("OnlineRewardsMgr")->AddComponent<OnlineRewardsMgr>();
        mgr->clock = ownClock ? &clock : nullptr;
        mgr->SetSteps({{5, 10, 30}, {10, 20, 50}});
        screens = game::BuildOnlineRewardsScreens(*mgr, canvas);
        Frame(0.01f);  // Start
        return *mgr;
    }
    /// Stores a day already under way: `seconds` online, the given steps claimed, reset at `reset`.
    void StoreDay(int seconds, std::vector<int> claimed, const char* reset) {
        store->SetInt("OnlineSeconds", seconds);
        for (int i : claimed)
            store->SetInt("RewardClaimed_" + std::to_string(i), 1);
        store->SetString("LastResetTime", reset);
    }
    std::string Status() const { return mgr->sidebarStatusText.Get()->text(); }
    std::string StepText(size_t i) const { return mgr->rewardTexts[i].Get()->text(); }
    bool Claimed(int i) const { return store->GetInt("RewardClaimed_" + std::to_string(i), -1) == 1; }
    void Press() { mgr->sidebarButton.Get()->onClick.Invoke(); }
    void Restart(bool ownClock = true) {
        engine::DestroyImmediate(screens.panel);
        engine::DestroyImmediate(screens.sidebar);
        engine::DestroyImmediate(mgr->gameObject());
        Start(ownClock);
    }

    CountingStore counting;
    engine::ScopedSettings useCounting;
    progressiontest::FakeClock clock;
    OnlineRewardsMgr* mgr = nullptr;
    game::OnlineRewardsScreens screens;
};

TEST_F(OnlineFixture, OnePressClaimsEveryReachedStepAndTheBarCountsDownToTheNext) {
    recorder.Listen();
    StoreDay(12 * 60, {}, "2026-12-25 04:00:00");
    Start();
    EXPECT_EQ(mgr->onlineSeconds, 720);
    EXPECT_EQ(Status(), "可领取");
    EXPECT_TRUE(mgr->exclamationMark.Get()->activeSelf());
    EXPECT_EQ(mgr->sidebarIcon.Get()->sprite(), mgr->claimableSprite.get());
    EXPECT_EQ(StepText(0), "在线5分钟");

    Press();
    EXPECT_EQ(game::DataMgr::DiamondNum(), 30);  // 10 + 20, in a game scene through the game manager
    EXPECT_TRUE(Claimed(0));
    EXPECT_TRUE(Claimed(1));
    EXPECT_FALSE(Claimed(2));
    EXPECT_EQ(Status(), "在线奖励\n18:00后可领取");
    EXPECT_FALSE(mgr->exclamationMark.Get()->activeSelf());
    EXPECT_EQ(StepText(0), "已领取");
    EXPECT_EQ(StepText(1), "已领取");
    EXPECT_EQ(StepText(2), "在线30分钟");
    EXPECT_EQ(mgr->rewardImages[0].Get()->sprite(), mgr->smallClaimedSprite.get());
    EXPECT_NE(std::find(recorder.heard.begin(), recorder.heard.end(), "Game_Message=获得钻石*30"),
              recorder.heard.end());
    EXPECT_FALSE(screens.panel->activeSelf());

    // Nothing reachable now: the press opens the panel and pays nothing.
    Press();
    EXPECT_EQ(game::DataMgr::DiamondNum(), 30);
    EXPECT_TRUE(screens.panel->activeSelf());
    mgr->OpenOrCloseView(false);
    EXPECT_FALSE(screens.panel->activeSelf());
}

TEST_F(OnlineFixture, OnTheMainMenuTheBalanceChangesDirectlyAndTheMenuShowsTheMessage) {
    recorder.Listen();
    auto* bar = engine::GameObject::Create("MenuBar")->AddComponent<FakeMenuBar>();
    game::GameUI* ui = MakeViews({game::View::MainView});
    ui->Init();
    store->SetInt("DiamondNum", 5);
    StoreDay(12 * 60, {}, "2026-12-25 04:00:00");
    Start();
    Press();
    EXPECT_EQ(store->GetInt("DiamondNum", -1), 35);
    EXPECT_EQ(recorder.diamondInfo, (std::vector<int>{30}));  // the amount added, for the menu's counter
    EXPECT_EQ(bar->shown, (std::vector<std::string>{"获得钻石*30"}));
}

TEST_F(OnlineFixture, TheLastStepClaimedHidesTheButtonAndShowsTheBigPicture) {
    StoreDay(31 * 60, {0}, "2026-12-25 04:00:00");
    Start();
    Press();
    EXPECT_EQ(game::DataMgr::DiamondNum(), 70);
    EXPECT_EQ(Status(), "今日奖励\n已领取完");
    EXPECT_FALSE(screens.sidebar->activeSelf());
    EXPECT_EQ(mgr->rewardImages[2].Get()->sprite(), mgr->bigClaimedSprite.get());
    EXPECT_EQ(mgr->rewardImages[1].Get()->sprite(), mgr->smallClaimedSprite.get());
}

// The day starts afresh at 04:00 local time. A reset is stamped with the boundary it was measured
// against: one made at 03:00 belongs to the day that began yesterday at 04:00, so today's 04:00
// still starts a new day (stamped with today's 04:00, the claims of the small hours would carry
// over into the whole of today).
TEST_F(OnlineFixture, TheDayStartsAfreshAtFourOClock) {
    struct Case {
        const char* name;
        const char* stored;  // LastResetTime
        const char* now;
        bool reset;
    };
    const std::vector<Case> cases = {
        {"a first launch", nullptr, "2026-12-25 12:00:00", true},
        {"the same day", "2026-12-25 04:00:00", "2026-12-25 23:59:59", false},
        {"the small hours of the same day", "2026-12-24 04:00:00", "2026-12-25 03:59:59", false},
        {"the next morning", "2026-12-24 04:00:00", "2026-12-25 04:00:00", true},
        {"a week later", "2026-12-18 04:00:00", "2026-12-25 10:00:00", true},
        // An older stamp of today's 04:00 written in the small hours is not reset again that day.
        {"a stamp ahead of the clock, at 03:00", "2026-12-25 04:00:00", "2026-12-25 03:00:00", false},
        {"a stamp ahead of the clock, at 05:00", "2026-12-25 04:00:00", "2026-12-25 05:00:00", false},
        {"an unreadable stamp", "yesterday", "2026-12-25 12:00:00", true},
    };
    for (const Case& c : cases) {
        store->DeleteAll();
        if (c.stored) StoreDay(600, {0, 1}, c.stored);
        clock.now = At(c.now);
        engine::LogCapture log;
        if (mgr)
            Restart();
        else
            Start();
        EXPECT_EQ(mgr->onlineSeconds, c.reset ? 0 : 600) << c.name;
        EXPECT_EQ(mgr->rewardsClaimed[0], !c.reset) << c.name;
        EXPECT_EQ(Claimed(1), !c.reset) << c.name;
        if (c.reset) {
            EXPECT_EQ(store->GetString("LastResetTime", ""),
                      game::FormatDateTime(OnlineRewardsMgr::DayBoundary(clock.now)))
                << c.name;
        }
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "unreadable LastResetTime"),
                  c.stored && c.reset && std::string(c.stored) == "yesterday")
            << c.name;
    }
}

TEST_F(OnlineFixture, AResetInTheSmallHoursGivesWayToTheNextFourOClock) {
    StoreDay(25 * 60, {0, 1}, "2026-12-23 04:00:00");
    clock.now = At("2026-12-25 01:00:00");
    Start();  // a new day: the one that began yesterday at 04:00
    EXPECT_EQ(store->GetString("LastResetTime", ""), "2026-12-24 04:00:00");
    for (int i = 0; i < 6 * 60; ++i)
        Frame(1.0f);  // six minutes online, step 1 claimed
    Press();
    EXPECT_TRUE(Claimed(0));

    clock.now = At("2026-12-25 03:30:00");  // later that night: the same day
    Restart();
    EXPECT_TRUE(mgr->rewardsClaimed[0]);
    EXPECT_EQ(mgr->onlineSeconds, 6 * 60);

    clock.now = At("2026-12-25 04:30:00");  // after 04:00: a new day
    Restart();
    EXPECT_FALSE(mgr->rewardsClaimed[0]);
    EXPECT_EQ(mgr->onlineSeconds, 0);
    EXPECT_EQ(store->GetString("LastResetTime", ""), "2026-12-25 04:00:00");
}

TEST_F(OnlineFixture, AfterAResetAStartTheSameDayKeepsEveryStepOpen) {
    Start();  // first launch: reset
    for (int i = 0; i < 40; ++i)
        Frame(1.0f);
    Restart();
    EXPECT_EQ(mgr->onlineSeconds, 40);
    for (bool c : mgr->rewardsClaimed)
        EXPECT_FALSE(c);
}

// Online time is real time: a stopped game clock (a guide, a pause) does not stop it.
TEST_F(OnlineFixture, TimeCountsInRealSecondsAtTimeScaleZeroAndIsStoredEachSecond) {
    Start();
    engine::Time::SetTimeScale(0.0f);
    EXPECT_EQ(Status(), "在线奖励\n05:00后可领取");
    for (int i = 0; i < 3; ++i)
        Frame(1.0f);
    EXPECT_EQ(mgr->onlineSeconds, 3);
    EXPECT_EQ(store->GetInt("OnlineSeconds", -1), 3);
    EXPECT_EQ(Status(), "在线奖励\n04:57后可领取");
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    EXPECT_EQ(mgr->onlineSeconds, 4);
}

TEST_F(OnlineFixture, TheStoreIsFlushedEveryThirtySecondsAndAfterAClaim) {
    Start();
    const int atStart = counting.saves;  // the first launch's reset flushed
    EXPECT_EQ(atStart, 1);
    for (int i = 0; i < 29; ++i)
        Frame(1.0f);
    EXPECT_EQ(counting.saves, atStart);
    Frame(1.0f);
    EXPECT_EQ(counting.saves, atStart + 1);
    for (int i = 0; i < 30; ++i)
        Frame(1.0f);
    EXPECT_EQ(counting.saves, atStart + 2);
    Press();  // nothing reachable: still stored and flushed
    EXPECT_EQ(counting.saves, atStart + 3);
}

// What a claim wrote is on the disk when it returns: a second connection to the same file (as after
// the game was killed) reads the claim and the balance.
TEST_F(OnlineFixture, AClaimIsOnTheDiskWhenItReturns) {
    StoreDay(6 * 60, {}, "2026-12-25 04:00:00");
    Start();
    Press();
    std::unique_ptr<engine::SettingsStore> reopened = engine::OpenSettingsStore(dir.Path());
    EXPECT_EQ(reopened->GetInt("RewardClaimed_0", 0), 1);
    EXPECT_EQ(reopened->GetInt("DiamondNum", 0), 10);
    EXPECT_EQ(reopened->GetInt("OnlineSeconds", 0), 6 * 60);
}

TEST_F(OnlineFixture, EnglishTexts) {
    game::LocalizationManager::GetInstance().setLang("en");
    StoreDay(12 * 60, {}, "2026-12-25 04:00:00");
    Start();
    EXPECT_EQ(Status(), "Claim now");
    Press();
    EXPECT_EQ(Status(), "Online reward\nReady in 18:00");
    EXPECT_EQ(StepText(2), "30 min online");
    EXPECT_EQ(StepText(0), "Claimed");
}

}  // namespace

// A manager without a clock of its own reads the game's: here a run's clock started shortly before
// 04:00, which goes on with the run's real time (whatever the time scale), so the day stored before
// 04:00 is kept by a start before it and reset by a start after it.
TEST_F(OnlineFixture, WithoutItsOwnClockTheManagerReadsTheRunsClock) {
    ASSERT_LT(engine::Time::realtimeSinceStartup(), 5.0) << "the fixture ran too long for this clock";
    const game::RunLocalClock runClock(At("2026-12-25 03:59:50"));
    game::ScopedGameLocalClock use(runClock);
    EXPECT_EQ(&game::GameLocalClock(), &runClock);
    engine::Time::SetTimeScale(0.0f);
    StoreDay(120, {0}, "2026-12-24 04:00:00");
    Start(false);
    EXPECT_EQ(store->GetString("LastResetTime"), "2026-12-24 04:00:00") << "reset before 04:00";
    EXPECT_EQ(mgr->onlineSeconds, 120);
    const int64_t before = runClock.Now().CalendarSeconds();
    for (int i = 0; i < 16; ++i)
        Frame(0.5f);
    EXPECT_EQ(runClock.Now().CalendarSeconds() - before, 8);
    for (int i = 0; i < 10; ++i)
        Frame(1.0f);
    Restart(false);
    EXPECT_EQ(store->GetString("LastResetTime"), "2026-12-25 04:00:00") << "no reset after 04:00";
    EXPECT_FALSE(Claimed(0));
}

TEST(GameLocalClock, IsTheDevicesUnlessOneIsInstalled) {
    EXPECT_EQ(&game::GameLocalClock(), &game::SystemLocalClock::Get());
    const game::RunLocalClock runClock(At("2026-12-25 03:59:50"));
    {
        game::ScopedGameLocalClock use(runClock);
        EXPECT_EQ(&game::GameLocalClock(), &runClock);
    }
    EXPECT_EQ(&game::GameLocalClock(), &game::SystemLocalClock::Get());
}
