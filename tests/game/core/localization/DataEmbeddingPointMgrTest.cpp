// The analytics hook: launch counting, one per run, timekeeping, the partner registration and the
// optional report file.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/localization/DataEmbeddingPointMgr.h"
#include "game/core/partners/Partners.h"
#include "tests/game/core/publisher/PublisherFixture.h"

using engine::LogCapture;
using game::DataEmbeddingPointMgr;

namespace {

class AnalyticsTest : public publishertest::ServiceFixture {
protected:
    // The registry outlives a single test, so it is emptied on both sides; otherwise a hook
    // registered by an earlier test could still be found.
    AnalyticsTest() { game::Partners::Clear(); }
    ~AnalyticsTest() override { game::Partners::Clear(); }
    // Launching is just adding the component: the tests see the counters and the first reports
    // without stepping a frame.
    DataEmbeddingPointMgr* Launch() {
        return engine::GameObject::Create("DataEmbeddingPointMgr")->AddComponent<DataEmbeddingPointMgr>();
    }
    /// The reports logged, as their JSON text.
    static std::vector<std::string> Reports(const LogCapture& log) {
        std::vector<std::string> out;
        // A match at position 0 keeps only lines that begin with the prefix. The 16 characters cut
        // off are "ReportAnalytics" and its space, so the text kept starts at the brace.
        for (const auto& line : log.Lines())
            if (line.text.rfind("ReportAnalytics {", 0) == 0) out.push_back(line.text.substr(16));
        return out;
    }
};

TEST_F(AnalyticsTest, ALaunchIsCountedStoredAndReported) {
    // The two counters differ in the last case (2 and 40 become 3 and 41), which would fail if one
    // were derived from the other.
    const struct {
        const char* what;
        int storedPlays, storedTotal;  // -1: absent
        int plays, total;
    } cases[] = {
        {"the first launch", -1, -1, 1, 1},
        {"the tenth launch", 9, 9, 10, 10},
        {"counters that differ", 2, 40, 3, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's run ends first, so its hook is gone before the store is emptied and
        // the new counters are put in. The new run starts only when the stored values are in
        // place.
        runtime.reset();
        game::Partners::Clear();
        store->DeleteAll();
        if (c.storedPlays >= 0) store->SetInt("numberOfPlays", c.storedPlays);
        if (c.storedTotal >= 0) store->SetInt("totalNumberOfPlays", c.storedTotal);
        runtime.emplace();
        // Capturing has to begin before the launch, because both expected reports are logged while
        // the component is being added.
        LogCapture log;
        DataEmbeddingPointMgr* mgr = Launch();
        EXPECT_EQ(mgr->numberOfPlays(), c.plays);
        EXPECT_EQ(mgr->totalNumberOfPlays(), c.total);
        EXPECT_EQ(store->GetInt("numberOfPlays"), c.plays);
        EXPECT_EQ(store->GetInt("totalNumberOfPlays"), c.total);
        EXPECT_TRUE(log.Contains("打开游戏次数：" + std::to_string(c.plays)));
        // The whole list is compared, so an extra report, a missing one or a changed order fails.
        // The play time report of 0 comes with the launch itself, not 30 seconds later.
        EXPECT_EQ(Reports(log),
                  (std::vector<std::string>{R"({"type":"Entrance","id":40002,"number":1})",
                                            R"({"type":"Time","id":60002,"statu":"游玩时间0"})"}));
    }
}

TEST_F(AnalyticsTest, ASecondHookDestroysItselfAndCountsNothing) {
    DataEmbeddingPointMgr* first = Launch();
    engine::SceneManager::RegisterScene("AnalyticsNext", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("AnalyticsNext");
    // The loaded scene is empty, so the hook can be there afterwards only if it was carried over.
    runtime->StepFrames(2);
    ASSERT_EQ(DataEmbeddingPointMgr::instance(), first) << "the hook survives the scene change";
    // Begun after the first launch, so that the first hook's own reports do not count against the
    // second.
    LogCapture log;
    DataEmbeddingPointMgr* second = Launch();
    // A Ref reads as null once its object is destroyed, where the raw pointer would dangle. It has
    // to be taken now, while the second hook still exists.
    engine::Ref<engine::GameObject> secondObject = second->gameObject();
    // The destruction is checked after a frame, not straight after the launch.
    runtime->StepFrames(1);
    EXPECT_EQ(secondObject.Get(), nullptr);
    EXPECT_EQ(store->GetInt("numberOfPlays"), 1);
    EXPECT_EQ(store->GetInt("totalNumberOfPlays"), 1);
    EXPECT_TRUE(Reports(log).empty());
    // The second hook must not take over or remove the first one's registration.
    EXPECT_EQ(game::Partners::Find<game::IAnalyticsPartner>(), first);
}

TEST_F(AnalyticsTest, PlayTimeIsReportedEveryThirtySecondsOfPlay) {
    LogCapture log;
    Launch();
    // One second more than two full intervals, so the report at 60 seconds does not hang on how
    // the frame times add up.
    runtime->StepSeconds(61);
    const std::vector<std::string> reports = Reports(log);
    ASSERT_EQ(reports.size(), 4u);  // the launch, then 0, 30 and 60 seconds
    EXPECT_EQ(reports[1], R"({"type":"Time","id":60002,"statu":"游玩时间0"})");
    EXPECT_EQ(reports[2], R"({"type":"Time","id":60002,"statu":"游玩时间30"})");
    EXPECT_EQ(reports[3], R"({"type":"Time","id":60002,"statu":"游玩时间60"})");
    // The counter runs one interval ahead: it already holds the time of the next report, so after
    // those at 0, 30 and 60 it reads 90.
    EXPECT_EQ(DataEmbeddingPointMgr::instance()->currentPlayTime, 90);
}

TEST_F(AnalyticsTest, CoreReportsReachTheHookAsThePartnerAndScreensReportWithAType) {
    DataEmbeddingPointMgr* mgr = Launch();
    // Begun after the launch, so the list below holds just the four reports sent here.
    LogCapture log;
    game::IAnalyticsPartner* partner = game::Partners::Find<game::IAnalyticsPartner>();
    ASSERT_EQ(partner, mgr);
    // The partner call passes no type, yet the logged line has one: 40003 comes out as Entrance
    // and 60000 as Time. The calls on the hook name their type themselves.
    partner->Report(DataEmbeddingPointMgr::Number(40003));
    partner->Report(DataEmbeddingPointMgr::Statu(60000, "游玩时间30"));
    mgr->ReportAnalytics(game::AnalyticType::Video, DataEmbeddingPointMgr::Statu(20000, "点击"));
    mgr->ReportAnalytics(game::AnalyticType::Test, DataEmbeddingPointMgr::Number(50005));
    EXPECT_EQ(Reports(log), (std::vector<std::string>{R"({"type":"Entrance","id":40003,"number":1})",
                                                      R"({"type":"Time","id":60000,"statu":"游玩时间30"})",
                                                      R"({"type":"Video","id":20000,"statu":"点击"})",
                                                      R"({"type":"Test","id":50005,"number":1})"}));
}

TEST_F(AnalyticsTest, ReportsGoToTheFileBesideTheStoreOnlyWhenTheSettingsAskForIt) {
    const struct {
        const char* what;
        const char* settings;  // nullptr: no file
        bool written;
    } cases[] = {
        {"asked for", R"({"writeFile": true})", true},
        {"switched off", R"({"writeFile": false})", false},
        {"no settings file", nullptr, false},
        {"a broken settings file", R"({"writeFile": "yes"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.reset();
        game::Partners::Clear();
        // A file left by the case before would make a case that writes nothing look as if it had
        // written.
        std::filesystem::remove(data.Path() / "analytics.log");
        std::filesystem::remove(assets.Path() / "Analytics/Settings.json");
        // Written before the run and the launch, so the hook finds the settings of this case.
        if (c.settings) WriteAsset("Analytics/Settings.json", c.settings);
        runtime.emplace();
        // The launch adds two reports of its own, so a written file holds three lines, this one
        // last.
        Launch()->ReportAnalytics(game::AnalyticType::Main, DataEmbeddingPointMgr::Number(10000));
        ASSERT_EQ(DataEmbeddingPointMgr::ReportFile(), data.Path() / "analytics.log");
        // If the file is missing the stream fails to open, the loop reads nothing and lines stays
        // empty. An absent file and an empty one therefore both pass as not written.
        std::ifstream in(data.Path() / "analytics.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (c.written)
            EXPECT_EQ(lines, (std::vector<std::string>{R"({"type":"Entrance","id":40002,"number":1})",
                                                       R"({"type":"Time","id":60002,"statu":"游玩时间0"})",
                                                       R"({"type":"Main","id":10000,"number":1})"}));
        else
            EXPECT_TRUE(lines.empty());
    }
}

TEST_F(AnalyticsTest, AReportFileOnAFullDiskSaysSoOnce) {
    // The report file stands for a disk with no room: every line written to it fails.
    std::filesystem::create_symlink("/dev/full", data.Path() / "analytics.log");
    // The link is in place before the launch, so the first report already meets the failing file.
    WriteAsset("Analytics/Settings.json", R"({"writeFile": true})");
    LogCapture log;
    DataEmbeddingPointMgr* mgr = Launch();
    mgr->ReportAnalytics(game::AnalyticType::Main, DataEmbeddingPointMgr::Number(10000));
    // Three reports go out, two from the launch and one from the call above, but the failure is
    // logged a single time.
    EXPECT_EQ(log.Count("ReportAnalytics: cannot write"), 1u);
    EXPECT_EQ(Reports(log).size(), 3u) << "the reports are still logged";
    // Removes the link itself, not the device it points to.
    std::filesystem::remove(data.Path() / "analytics.log");
}

TEST_F(AnalyticsTest, AStoreInMemoryWritesNoReportFile) {
    auto memory = engine::CreateMemorySettingsStore();
    // Takes the place of the fixture's store until the end of the test. It is declared after the
    // memory store and so ends before that store is destroyed.
    engine::ScopedSettings inMemory(*memory);
    // Writing is asked for, so the missing file can only be due to the store having no place on
    // disk.
    WriteAsset("Analytics/Settings.json", R"({"writeFile": true})");
    LogCapture log;
    Launch();
    EXPECT_FALSE(DataEmbeddingPointMgr::ReportFile());
    EXPECT_EQ(log.Count("no report file"), 1u);
    // Counting still works and goes to the store in use, not to the fixture's.
    EXPECT_EQ(memory->GetInt("numberOfPlays"), 1);
}

}  // namespace
