// Persistent game data: first-launch defaults, flag reads, write-through, the unlock list's JSON,
// unreadable stored text, the music switch and the persistent holder object.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "tests/game/core/data/FailingStore.h"
#include "tests/game/core/partners/FakePartners.h"
#include "tests/support/TestSupport.h"

namespace {

using game::DataMgr;

// Gives each test its own settings store in a temporary directory and a running engine on top of
// it. The member order matters: the store opens in the directory, the scope points at the store,
// and the runtime starts last in the constructor body. Destruction goes the other way, so the
// runtime ends while its settings still exist.
class DataMgrTest : public testing::Test {
protected:
    DataMgrTest() : store(engine::OpenSettingsStore(dir.Path())), use(*store) { runtime.emplace(); }
    // Partners are registered outside the fixture, so they are cleared here to keep a fake from
    // one test out of the next. The body runs before the members are destroyed, so the runtime is
    // still up.
    ~DataMgrTest() override { game::Partners::Clear(); }
    /// A new run: the old one (and its DataMgr object) is gone, nothing is cached.
    void Relaunch() {
        // The store stays open and current, so the new run starts from whatever the test has
        // written so far.
        runtime.reset();
        runtime.emplace();
    }

    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store;
    engine::ScopedSettings use;
    // Optional so that a test can end the run in the middle and start another one.
    std::optional<engine::Runtime> runtime;
};

// One stored count: its key in the store, its accessors and the value read while the key is
// missing. The setter returns whether the write was accepted.
struct CountCase {
    const char* key;
    int (*get)();
    bool (*set)(int);
    int firstLaunch;
};

const std::vector<CountCase> kCounts = {
    {"DiamondNum", DataMgr::DiamondNum, DataMgr::SetDiamondNum, 0},
    {"RifleBulletNum", DataMgr::RifleBulletNum, DataMgr::SetRifleBulletNum, 350},
    {"HeavyBulletNum", DataMgr::HeavyBulletNum, DataMgr::SetHeavyBulletNum, 50},
    {"HighExplosiveNum", DataMgr::HighExplosiveNum, DataMgr::SetHighExplosiveNum, 30},
    {"EnergyBulletNum", DataMgr::EnergyBulletNum, DataMgr::SetEnergyBulletNum, 100},
    {"DarkMatterBulletNum", DataMgr::DarkMatterBulletNum, DataMgr::SetDarkMatterBulletNum, 50},
    {"TankBulletNum", DataMgr::TankBulletNum, DataMgr::SetTankBulletNum, 30},
    {"PlaneBulletNum", DataMgr::PlaneBulletNum, DataMgr::SetPlaneBulletNum, 50},
};

// As for the counts, but the setter returns nothing, so a refused write shows only in the value
// read afterwards and in the log.
struct FlagCase {
    const char* key;
    bool (*get)();
    void (*set)(bool);
    bool firstLaunch;
};

const std::vector<FlagCase> kFlags = {
    {"Sound", DataMgr::Sound, DataMgr::SetSound, true},
    {"Music", DataMgr::Music, DataMgr::SetMusic, true},
    {"CityGuided", DataMgr::CityGuided, DataMgr::SetCityGuided, true},
    {"BurstGuided", DataMgr::BurstGuided, DataMgr::SetBurstGuided, true},
    {"FlyCarGuided", DataMgr::FlyCarGuided, DataMgr::SetFlyCarGuided, true},
    {"CityGuidedGroup1", DataMgr::CityGuidedGroup1, DataMgr::SetCityGuidedGroup1, false},
    {"CityGuidedGroup2", DataMgr::CityGuidedGroup2, DataMgr::SetCityGuidedGroup2, false},
    {"CityGuidedGroup3", DataMgr::CityGuidedGroup3, DataMgr::SetCityGuidedGroup3, false},
};

TEST_F(DataMgrTest, FirstLaunchDefaultsWithoutWritingAnything) {
    for (const auto& c : kCounts)
        EXPECT_EQ(c.get(), c.firstLaunch) << c.key;
    for (const auto& f : kFlags)
        EXPECT_EQ(f.get(), f.firstLaunch) << f.key;
    // Checked after the reads on purpose: a getter that stored its default on first use would have
    // created the key by now.
    for (const auto& c : kCounts)
        EXPECT_FALSE(store->HasKey(c.key)) << c.key;
    EXPECT_EQ(DataMgr::HolderCD, 45);
    EXPECT_EQ(DataMgr::GameModeSelected, 1);
}

TEST_F(DataMgrTest, EveryWriteGoesToItsKeyAtOnce) {
    for (const auto& c : kCounts) {
        c.set(-7);  // no clamping
        // The fallback 12345 differs from the value written, so a key that was not stored can't
        // pass for one that was.
        EXPECT_EQ(store->GetInt(c.key, 12345), -7) << c.key;
        EXPECT_EQ(c.get(), -7) << c.key;
    }
    for (const auto& f : kFlags) {
        f.set(!f.firstLaunch);
        // The setter was given the opposite of the default, so a flag that starts true must now be
        // stored as 0 and one that starts false as 1.
        EXPECT_EQ(store->GetInt(f.key, 12345), f.firstLaunch ? 0 : 1) << f.key;
        EXPECT_EQ(f.get(), !f.firstLaunch) << f.key;
    }
}

TEST_F(DataMgrTest, FlagReadsOnlyOneAsTrue) {
    for (int stored : {2, -1, 0}) {
        // Starts a new run for each value, so that the flag is read for the first time after the
        // store was changed behind DataMgr's back.
        Relaunch();
        store->SetInt("Sound", stored);
        // Sound defaults to true, so false can only come from the stored number. The group flag
        // below defaults to false for the same reason: its true has to come from the stored 1.
        EXPECT_FALSE(DataMgr::Sound()) << stored;
    }
    Relaunch();
    store->SetInt("CityGuidedGroup2", 1);
    EXPECT_TRUE(DataMgr::CityGuidedGroup2());
}

TEST_F(DataMgrTest, CountsSeeWritesThatBypassedDataMgr) {
    EXPECT_EQ(DataMgr::DiamondNum(), 0);
    store->SetInt("DiamondNum", 77);
    EXPECT_EQ(DataMgr::DiamondNum(), 77);
    // The getter has just read 77 from the store; the field must agree with it and not keep the 0
    // of the first read.
    EXPECT_EQ(DataMgr::Instance().diamondNum, 77);
}

TEST_F(DataMgrTest, ValuesSurviveARelaunch) {
    DataMgr::SetDiamondNum(123);
    DataMgr::SetSound(false);
    runtime.reset();
    store.reset();
    // The first store object is gone, so the second one can know the values only from what reached
    // the directory. It is made current before the runtime starts, so that the new run reads from
    // it.
    auto reopened = engine::OpenSettingsStore(dir.Path());
    engine::ScopedSettings again(*reopened);
    runtime.emplace();
    EXPECT_EQ(DataMgr::DiamondNum(), 123);
    EXPECT_FALSE(DataMgr::Sound());
    EXPECT_EQ(DataMgr::Instance().diamondNum, 123);  // filled at creation
}

TEST_F(DataMgrTest, MusicSwitchStartsAndStopsTheTrack) {
    DataMgr::SetMusic(false);  // no sound service yet: stored only
    EXPECT_FALSE(DataMgr::Music());
    auto* music = testing_partners::Add<testing_partners::FakeMusic>("Music");
    DataMgr::SetMusic(true);
    DataMgr::SetMusic(false);
    // The fake was added after the first SetMusic(false) and so did not hear that one. It records
    // one start and one stop.
    EXPECT_EQ(music->calls, (std::vector<bool>{true, false}));
    DataMgr::SetSound(true);  // the sound switch does not touch the music
    EXPECT_EQ(music->calls.size(), 2u);
    engine::DestroyImmediate(music->gameObject());  // the sound service is gone: stored only again
    // The fake is destroyed and must not be called now, so the stored value is the one thing left
    // to check.
    DataMgr::SetMusic(true);
    EXPECT_TRUE(DataMgr::Music());
}

TEST_F(DataMgrTest, HolderIsOnePersistentObjectThatSurvivesSceneLoads) {
    engine::SceneManager::RegisterScene("DataMgrTestScene", [](engine::Scene&) {});
    DataMgr* first = &DataMgr::Instance();
    EXPECT_EQ(first->gameObject()->name(), "DataMgr");
    engine::SceneManager::LoadScene("DataMgrTestScene");
    // Frames run after the load so that the checks see the state the scene change leaves behind.
    runtime->StepFrames(2);
    EXPECT_EQ(&DataMgr::Instance(), first);
    // The same address alone would not rule out a second holder standing beside the first, so the
    // objects are counted too.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<DataMgr>().size(), 1u);
}

TEST_F(DataMgrTest, UnlockListStartsEmptyAndEachReadIsANewRecord) {
    game::SandboxSelectedData a = DataMgr::GetSelectedData();
    EXPECT_TRUE(a.data.empty());
    a.data.push_back({"X", true});
    // The entry was pushed into the caller's own copy; it would show up here if reads handed out a
    // shared record.
    EXPECT_TRUE(DataMgr::GetSelectedData().data.empty());
    EXPECT_FALSE(store->HasKey("SelectedData"));
}

TEST_F(DataMgrTest, UnlockListRoundTripsInItsStoredForm) {
    game::SandboxSelectedData list;
    list.data = {{"SandboxSelect_AK", true}, {"坦克", false}};
    DataMgr::SetSelectedData(list);
    // Pins the exact text, because lists already saved by players must stay readable: field names,
    // their order, no spaces, and non-ASCII names written as they are and not as escapes.
    EXPECT_EQ(store->GetString("SelectedData"),
              R"({"data":[{"name":"SandboxSelect_AK","unlocked":true},{"name":"坦克","unlocked":false}]})");
    EXPECT_EQ(DataMgr::GetSelectedData(), list);
    EXPECT_EQ(game::SandboxSelectedData{}.ToJson(), R"({"data":[]})");
}

TEST_F(DataMgrTest, UnreadableListReadsEmptyAndIsKeptUntilANewListIsWritten) {
    engine::LogCapture log;
    store->SetString("SelectedData", "{\"data\":[{\"name\":\"A\",");  // cut off
    EXPECT_TRUE(DataMgr::GetSelectedData().data.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SelectedData"));
    // Reading must leave the damaged text where it is; it is copied aside when a new list is about
    // to replace it.
    EXPECT_EQ(store->GetString("SelectedData"), "{\"data\":[{\"name\":\"A\",");

    DataMgr::SetSelectedData({{{"B", true}}});
    EXPECT_EQ(store->GetString("SelectedData_Unreadable"), "{\"data\":[{\"name\":\"A\",");
    EXPECT_EQ(DataMgr::GetSelectedData().data.size(), 1u);
}

TEST_F(DataMgrTest, ListWithBadEntriesKeepsTheReadableOnes) {
    engine::LogCapture log;
    store->SetString(
        "SelectedData",
        R"({"data":[{"name":"A","unlocked":true},{"name":3},"junk",{"unlocked":false,"name":"B"}]})");
    const auto list = DataMgr::GetSelectedData();
    // Of the four entries, the one with a number as its name and the bare string are refused. The
    // last one has its fields in the other order and still counts, which leaves A and B.
    ASSERT_EQ(list.data.size(), 2u);
    EXPECT_EQ(list.data[1].name, "B");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "2 unreadable entries"));
}

// The readable entries come back, but the next write would drop the unreadable ones: the old text
// is kept first, as for a list that cannot be read at all.
TEST_F(DataMgrTest, ListWithBadEntriesIsKeptBeforeANewListIsWritten) {
    const std::string stored = R"({"data":[{"name":"A","unlocked":true},{"name":"C","unlocked":"yes"}]})";
    store->SetString("SelectedData", stored);
    game::SandboxSelectedData list = DataMgr::GetSelectedData();
    ASSERT_EQ(list.data.size(), 1u);
    list.data.push_back({"B", true});
    // The capture starts after the read, so the warning found below must come from the write.
    engine::LogCapture log;
    DataMgr::SetSelectedData(list);
    EXPECT_EQ(store->GetString("SelectedData_Unreadable"), stored);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SelectedData_Unreadable"));
    EXPECT_EQ(DataMgr::GetSelectedData(), list);

    DataMgr::SetSelectedData({{{"D", true}}});  // a sound list is not backed up over the old text
    EXPECT_EQ(store->GetString("SelectedData_Unreadable"), stored);
}

// A write the store refuses changes nothing the game shows: the old value stays, with an error line.
TEST_F(DataMgrTest, FailedWritesKeepTheStoredValue) {
    // The refusing store takes the place of the fixture's store, and the relaunch after it makes a
    // DataMgr that has read nothing from the old one.
    testing_store::FailingStore failing;
    engine::ScopedSettings useFailing(failing);
    Relaunch();
    for (const auto& c : kCounts)
        c.set(5);
    for (const auto& f : kFlags)
        f.set(f.firstLaunch);
    // Added after the flags were stored, since storing Music would otherwise already have left a
    // call in the list that must stay empty.
    auto* musicPartner = testing_partners::Add<testing_partners::FakeMusic>("Music");
    const std::vector<bool>& music = musicPartner->calls;
    for (const auto& c : kCounts)
        failing.failing.insert(c.key);
    for (const auto& f : kFlags)
        failing.failing.insert(f.key);

    engine::LogCapture log;
    for (const auto& c : kCounts) {
        EXPECT_FALSE(c.set(9)) << c.key;
        EXPECT_EQ(c.get(), 5) << c.key;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.key)) << c.key;
    }
    // The field must not run ahead of the store: a setter that assigned 9 before the write was
    // refused would show here.
    EXPECT_EQ(DataMgr::Instance().diamondNum, 5);
    for (const auto& f : kFlags) {
        f.set(!f.firstLaunch);
        EXPECT_EQ(f.get(), f.firstLaunch) << f.key;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, f.key)) << f.key;
    }
    EXPECT_TRUE(music.empty()) << "the track follows the stored switch";

    // A flag never read before the failure reads what is stored.
    Relaunch();
    DataMgr::SetSound(false);
    // The earlier part stored Sound as true, and the refused write must not leave its false behind
    // as the value of the flag.
    EXPECT_TRUE(DataMgr::Sound());
}

// A second unreadable list finds the first one's copy in place: the copy stays, the second text goes
// to the log, and the new list is written.
TEST_F(DataMgrTest, AnEarlierUnreadableCopyIsNeverOverwritten) {
    store->SetString("SelectedData", "[first");
    // Moves "[first" into the backup key. The rest of the test depends on that copy, hence the
    // assert.
    ASSERT_TRUE(DataMgr::SetSelectedData({{{"A", true}}}));
    store->SetString("SelectedData", "[second");
    engine::LogCapture log;
    EXPECT_TRUE(DataMgr::SetSelectedData({{{"B", true}}}));
    EXPECT_EQ(store->GetString("SelectedData_Unreadable"), "[first");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[second"));
    EXPECT_EQ(DataMgr::GetSelectedData(), (game::SandboxSelectedData{{{"B", true}}}));
}

TEST_F(DataMgrTest, ARefusedListWriteIsReportedAndKeepsTheStoredList) {
    testing_store::FailingStore failing;
    engine::ScopedSettings useFailing(failing);
    // Stored before the key starts to refuse, so that there is an old list to fall back to.
    ASSERT_TRUE(DataMgr::SetSelectedData({{{"A", true}}}));
    failing.failing.insert("SelectedData");
    engine::LogCapture log;
    EXPECT_FALSE(DataMgr::SetSelectedData({{{"B", true}}}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SelectedData"));
    EXPECT_EQ(DataMgr::GetSelectedData(), (game::SandboxSelectedData{{{"A", true}}}));
}

TEST_F(DataMgrTest, UnreadableListIsNotReplacedWhenItsCopyCannotBeKept) {
    testing_store::FailingStore failing;
    engine::ScopedSettings useFailing(failing);
    failing.SetString("SelectedData", "[broken");
    failing.failing.insert("SelectedData_Unreadable");
    engine::LogCapture log;
    // The list's own key would accept the write; it is the failed backup that stops it. The copy
    // therefore has to come first, or the broken text would be lost before the failure was
    // noticed.
    EXPECT_FALSE(DataMgr::SetSelectedData({{{"B", true}}}));
    EXPECT_EQ(failing.GetString("SelectedData", ""), "[broken");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SelectedData_Unreadable"));
}

struct ShapeCase {
    const char* text;
    bool readable;
};

// Parses text directly, without a store. The record must be an object with an array under "data";
// an unknown extra field is tolerated, while a bare array, an object in place of the array or
// bytes that are not valid UTF-8 are refused.
TEST(SandboxSelectedData, ShapesThatAreNotTheRecordAreRefused) {
    const std::vector<ShapeCase> cases = {
        {R"({"data":[]})", true},
        {R"({"data":[],"extra":1})", true},
        {"", false},
        {"[]", false},
        {R"({"data":{}})", false},
        {R"({"list":[]})", false},
        {"not json at all", false},
        {"\xff\xfe", false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(game::SandboxSelectedData::FromJson(c.text, &why).has_value(), c.readable) << c.text;
        if (!c.readable) {
            // A refusal has to come with a reason, so that a caller has something to report.
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

}  // namespace
