// The menu bot started on the menu plays a mode until the mode's bot reaches its goal, then goes
// home the way a player does.

#include <gtest/gtest.h>

#include "content/boot/Content.h"
#include "content/scenes/main/MenuBot.h"
#include "content/scenes/main/ModeBotGoal.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/core/partners/Partners.h"

namespace {

// Stands in for the app's picture writer: which goals asked for a picture.
class RecordedPictures final : public engine::Component, public content::IGoalPictures {
public:
    void Awake() override {
        engine::DontDestroyOnLoad(gameObject());
        game::Partners::Register<content::IGoalPictures>(*this);
    }
    void TakeGoalPicture(const std::string& mode) override { modes.push_back(mode); }
    std::vector<std::string> modes;
};

}  // namespace

TEST(MenuGoals, StartedOnTheMenuTheBotPlaysAModeToItsGoalAndComesHome) {
    engine::InlineJobsScope jobs;
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
    content::LaunchOptions launch;
    launch.bot = true;
    launch.headless = true;
    content::RegisterContent(launch);
    engine::Random::InitState(5);
    engine::LogCapture log;
    engine::SceneManager::LoadScene("Main");
    runtime.StepFrames(2);
    auto* bot = engine::GameObject::FindObjectOfType<content::MenuBot>(true);
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(bot->playToGoal);
    // KnifeAndSword after another mode: its diamonds are laid out for its own mode, not the last one's.
    bot->visits = {{3, "FlyCar"}, {4, "KnifeAndSword"}};
    bot->quitWhenDone = false;
    auto* pictures = engine::GameObject::Create("Pictures")->AddComponent<RecordedPictures>();
    for (int i = 0; i < 60 * 420 && !log.Contains("MenuBot: every mode visited"); ++i)
        runtime.StepFrames(1);
    for (const char* mode : {"FlyCar", "KnifeAndSword"}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(log.Contains(std::string("MenuBot: ") + mode + " goal: "));
        EXPECT_TRUE(log.Contains(std::string("MenuBot: home from ") + mode));
    }
    EXPECT_TRUE(log.Contains("MenuBot: every mode visited"));
    // One picture at each goal, in the order the goals came.
    EXPECT_EQ(pictures->modes, (std::vector<std::string>{"FlyCar", "KnifeAndSword"}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Main");
}
