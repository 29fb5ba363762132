// The publisher bridge: videos succeed at once without a host and wait for the host's report with
// one, a newer request replaces the pending one, each request rewards at most once, notices and the
// channel reach the host only outside test mode, and the settings come from the data file.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/publisher/Constant.h"
#include "game/core/publisher/RewardNode.h"
#include "tests/game/core/publisher/PublisherFixture.h"

using engine::LogCapture;
using game::Constant;
using game::RewardNode;
using publishertest::RecordingHost;

namespace {

class ConstantTest : public publishertest::ServiceFixture {
protected:
    // Sets the mode and the host directly on the shared instance, so a test's outcome does not
    // depend on what the settings file gave. The host is borrowed from the fixture, not owned.
    Constant& Make(bool isTest, bool withHost) {
        Constant& c = Constant::Instance();
        c.isTest = isTest;
        c.host = withHost ? &host : nullptr;
        return c;
    }
    RecordingHost host;
};

TEST_F(ConstantTest, AVideoSucceedsAtOnceUnlessAHostOutsideTestModeShowsIt) {
    const struct {
        bool isTest, withHost, rewardedAtOnce;
    } cases[] = {
        {true, false, true},
        {false, false, true},  // desktop: no host service
        {true, true, true},    // test mode never calls the host
        {false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "isTest " << c.isTest << ", host " << c.withHost);
        // The host and the Constant serve all four rows, so calls recorded for an earlier row have
        // to go first.
        host.calls.clear();
        Constant& constant = Make(c.isTest, c.withHost);
        LogCapture log;
        int rewards = 0;
        constant.openVideo([&] { ++rewards; });
        EXPECT_TRUE(log.Contains("openVideo"));
        EXPECT_EQ(rewards, c.rewardedAtOnce ? 1 : 0);
        EXPECT_EQ(host.calls,
                  c.rewardedAtOnce ? std::vector<std::string>{} : std::vector<std::string>{"openVideo"});
        // Only the last row gets here: the host was asked, nothing was paid yet, and calling
        // RewardSuccess plays the part of the host's report.
        if (!c.rewardedAtOnce) {
            RewardNode::Existing()->RewardSuccess();
            EXPECT_TRUE(log.Contains("RewardSuccess"));
            EXPECT_EQ(rewards, 1);
        }
    }
}

TEST_F(ConstantTest, ANewerRequestReplacesThePendingOneAndEachRewardsOnce) {
    Constant& constant = Make(false, true);
    std::vector<std::string> paid;
    constant.openVideo([&] { paid.push_back("first"); });
    constant.openVideo([&] { paid.push_back("second"); });  // the first video was closed unwatched
    RewardNode::Existing()->RewardSuccess();
    RewardNode::Existing()->RewardSuccess();  // a repeated report pays nothing more
    EXPECT_EQ(paid, std::vector<std::string>{"second"});
    // Replacing concerns the reward only; the host is still asked to show a video for each
    // request.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"openVideo", "openVideo"}));
}

TEST_F(ConstantTest, ACancelledVideoNeverCallsBack) {
    Constant& constant = Make(false, true);
    int rewards = 0;
    constant.openVideo([&] { ++rewards; });
    runtime->StepFrames(120);  // no timeout: nothing happens without a report
    EXPECT_EQ(rewards, 0);
    // The request stays pending for as long as no report or newer request comes, so a late report
    // would still pay.
    EXPECT_EQ(constant.rewardEvent.size(), 1u);
}

TEST_F(ConstantTest, ARewardThatOpensTheNextVideoKeepsThatOnePending) {
    Constant& constant = Make(false, true);
    std::vector<std::string> paid;
    // The callback opens another video while RewardSuccess is still running. Emptying rewardEvent
    // after the callback would throw away the request just made, so the old one has to be taken
    // out before it is called.
    constant.openVideo([&] {
        paid.push_back("first");
        Constant::Instance().openVideo([&] { paid.push_back("second"); });
    });
    RewardNode::Existing()->RewardSuccess();
    // One report pays one request: the second was queued during this report and must wait for the
    // next.
    EXPECT_EQ(paid, std::vector<std::string>{"first"});
    RewardNode::Existing()->RewardSuccess();
    EXPECT_EQ(paid, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ConstantTest, AnEmptyCallbackIsHarmless) {
    Constant& constant = Make(true, false);
    // Calling an empty std::function throws, so the immediate reward of test mode has to check it
    // first. The request must not stay behind as pending either.
    constant.openVideo({});
    EXPECT_TRUE(constant.rewardEvent.empty());
}

TEST_F(ConstantTest, ScreenStatesReachTheHostOnlyOutsideTestMode) {
    const struct {
        bool isTest, withHost;
        std::vector<std::string> calls;
    } cases[] = {
        {true, true, {}},
        {false, false, {}},
        {false, true, {"changeState 3", "changeState 12"}},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        Constant& constant = Make(c.isTest, c.withHost);
        LogCapture log;
        // The enum value goes out as a number, 3 here and 12 below. The log joins it directly to
        // the method name, while the recording host puts a space between them.
        constant.changeState(game::ScreenState::DeathView);
        constant.changeState(game::ScreenState::FactionPanel);
        EXPECT_TRUE(log.Contains("changeState3"));
        EXPECT_TRUE(log.Contains("changeState12"));
        EXPECT_EQ(host.calls, c.calls) << "isTest " << c.isTest << ", host " << c.withHost;
    }
}

TEST_F(ConstantTest, ChannelAndRightsHolderByModeAndHost) {
    // Must be written before the first Make below, because the settings are read when the Constant
    // is first created. The third row depends on the "Holder" given here.
    WriteAsset("Publisher/Constant.json", R"({"isTest": true, "channel": "overseas", "ruanZhu": "Holder"})");
    host.answers = {{"getChannel", "hwedu"}, {"getRuanZhu", "Host Holder"}};
    const struct {
        bool isTest, withHost;
        const char* channel;
        const char* holder;
        // The stored sChannel after the call, which can differ from the returned channel: test
        // mode returns "none" but leaves "overseas" stored, while the host's answer replaces it.
        const char* keptChannel;
    } cases[] = {
        {true, false, "none", "", "overseas"},
        {true, true, "none", "", "overseas"},
        {false, false, "overseas", "Holder", "overseas"},
        {false, true, "hwedu", "Host Holder", "hwedu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "isTest " << c.isTest << ", host " << c.withHost);
        Constant& constant = Make(c.isTest, c.withHost);
        // getChannel can overwrite this field with the host's answer, so each row starts from the
        // same value.
        constant.sChannel = "overseas";
        LogCapture log;
        EXPECT_EQ(constant.getChannel(), c.channel);
        // The line is logged before the host is asked, so it shows "overseas" even in the row that
        // returns "hwedu".
        EXPECT_TRUE(log.Contains("getChannel：overseas"));
        EXPECT_EQ(constant.sChannel, c.keptChannel);
        EXPECT_EQ(constant.getRuanZhu(), c.holder);
        EXPECT_TRUE(log.Contains("getRuanZhu"));
    }
}

TEST_F(ConstantTest, SettingsComeFromTheDataFileAndBadOnesKeepTheDefaults) {
    const struct {
        const char* what;
        const char* file;  // nullptr: no file
        bool isTest;
        const char* channel;
        const char* holder;
        const char* warning;  // nullptr: none expected
    } cases[] = {
        {"a full file", R"({"isTest": false, "channel": "overseas", "ruanZhu": "Holder"})", false, "overseas",
         "Holder", nullptr},
        {"no file", nullptr, true, "none", "", "no settings file"},
        {"not JSON", "isTest = false", true, "none", "", "not a JSON object"},
        {"a wrong type", R"({"isTest": "no", "channel": "hwedu"})", true, "hwedu", "",
         "\"isTest\" has the wrong type"},
    };
    // Each setting falls back by itself. In the last row isTest has the wrong type and keeps its
    // default of true, while the channel beside it is still taken as "hwedu".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.reset();  // a fresh run: the first Constant reads the file
        // The file of the previous row would otherwise be read by the "no file" row. Removing a
        // file that does not exist is not an error.
        std::filesystem::remove(assets.Path() / "Publisher/Constant.json");
        if (c.file) WriteAsset("Publisher/Constant.json", c.file);
        runtime.emplace();
        LogCapture log;
        // Uses Instance() and not Make, which would overwrite the isTest value under test.
        const Constant& constant = Constant::Instance();
        EXPECT_EQ(constant.isTest, c.isTest);
        EXPECT_EQ(constant.sChannel, c.channel);
        EXPECT_EQ(constant.ruanZhu, c.holder);
        if (c.warning)
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        else
            EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Constant"));
    }
}

TEST_F(ConstantTest, TheBridgeAndItsReceiverOutliveSceneChanges) {
    Constant& first = Make(false, true);
    // A second component is added by hand while the first lives; it must not take over the
    // instance, or the pending reward below would be looked up in the wrong one.
    auto* later = engine::GameObject::Create("Constant")->AddComponent<Constant>();
    EXPECT_EQ(Constant::Existing(), &first) << "the first one stays the instance";
    (void)later;
    int rewards = 0;
    first.openVideo([&] { ++rewards; });
    engine::SceneManager::RegisterScene("PublisherNext", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("PublisherNext");
    // The load takes effect while frames are stepped, so both objects are looked up again only
    // after the old scene has gone.
    runtime->StepFrames(2);
    ASSERT_EQ(Constant::Existing(), &first);
    ASSERT_NE(RewardNode::Existing(), nullptr);
    RewardNode::Existing()->RewardSuccess();  // the video was watched while the scene changed
    EXPECT_EQ(rewards, 1);
}

TEST_F(ConstantTest, ASuccessReportWithoutTheBridgeIsLoggedAndHarmless) {
    // Builds the receiver alone. No Constant has been created in this run, so the report finds no
    // request to pay and may only warn.
    auto* node = engine::GameObject::Create("RewardNode")->AddComponent<RewardNode>();
    LogCapture log;
    node->RewardSuccess();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no Constant"));
}

}  // namespace
