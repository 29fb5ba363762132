// The flying-car course as shipped: every giant kind is a carvable figure with a core and a relay
// on each body, the course lays out its cars on the deck, and the bot's cars strike the giant hard
// enough for the death view to pay a reward step.

#include <gtest/gtest.h>

#include "content/boot/Content.h"
#include "content/scenes/flycar/FlyCarBot.h"
#include "content/templates/flycar/FlyCarTemplates.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/modes/flycar/FlyCarBoss.h"
#include "game/modes/flycar/FlyCarCar.h"
#include "game/modes/flycar/FlyCarModeMgr.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace {

// Holds one headless run of the course. Members are built in declaration order before the
// constructor body runs, so the job scope, the settings and the runtime already exist when the
// scene loads. `store` must stay above `settings`, which is made from `*store`; teardown goes in
// reverse, the runtime first and the store after the settings that use it.
struct CourseRun {
    explicit CourseRun(bool bot) {
        content::LaunchOptions launch;
        launch.bot = bot;
        launch.headless = true;
        content::RegisterContent(launch);
        // Seeded before the load, so that random draws made while the scene is being set up repeat
        // as well.
        engine::Random::InitState(7);
        engine::SceneManager::LoadScene("FlyCar");
    }
    engine::InlineJobsScope jobs;  // jobs finish within their frame: the run repeats exactly
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
};

}  // namespace

TEST(FlyCarCourse, EveryGiantKindHasACoreAndARelayOnEachBody) {
    CourseRun run(false);
    run.runtime.StepFrames(2);
    ASSERT_GE(content::FlyCarGiantTemplates().size(), 3u);
    for (const std::string& kind : content::FlyCarGiantTemplates()) {
        SCOPED_TRACE(kind);
        engine::GameObject* giant = engine::Prefabs::Instantiate(kind, {200, 0, 200});
        ASSERT_NE(giant, nullptr);
        auto* boss = giant->GetComponent<game::FlyCarBoss>();
        ASSERT_NE(boss, nullptr);
        EXPECT_GE(boss->centerBodys.size(), 1u);
        EXPECT_GE(boss->otherBodys.size(), 1u);
        // The check lists must be as long as the body lists: a giant with 1 core body and 4 others
        // needs 1 and 4 checks.
        EXPECT_EQ(boss->centerCheckes.size(), boss->centerBodys.size());
        EXPECT_EQ(boss->otherCheckes.size(), boss->otherBodys.size());
        for (const auto& b : boss->centerBodys) {
            ASSERT_NE(b.Get(), nullptr);
            EXPECT_TRUE(b.Get()->activeCount) << "a core body goes whole at half its cells";
            ASSERT_TRUE(b.Get()->meshSettings);
            EXPECT_EQ(b.Get()->meshSettings->emptyAction, game::EmptyAction::Deactive)
                << "a gone body stays, so its residual count is read";
        }
        run.runtime.StepFrames(3);
        EXPECT_GT(boss->totalVoxelObjCount(), 0) << "the core's cells are counted once it is loaded";
        // Nothing has struck this giant yet, so its damage must start from zero.
        EXPECT_EQ(boss->degreeOfDamage(), 0);
        // The next kind is placed at the same spot, so this one is destroyed and a frame is run
        // before the loop goes on.
        engine::Destroy(giant);
        run.runtime.StepFrames(1);
    }
}

TEST(FlyCarCourse, TheBotsCarsTearIntoTheGiantAndADeathPaysAStep) {
    CourseRun run(true);
    run.runtime.StepFrames(5);
    game::FlyCarModeMgr* mode = game::FlyCarModeMgr::Instance();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->temporaryVehicles.size(), 3u) << "the first giant brings a set of cars";
    auto* bot = engine::GameObject::FindObjectOfType<content::FlyCarBot>();
    ASSERT_NE(bot, nullptr);
    // Payment is looked at once every 60 frames, for at most 40 rounds or 2400 frames. Running out
    // of rounds ends the loop quietly, and the expectations below then report the failure.
    for (int i = 0; i < 40 && bot->DiamondsPaid() == 0; ++i)
        run.runtime.StepFrames(60);
    EXPECT_GE(bot->Runs(), 1);
    EXPECT_GE(bot->DiamondsPaid(), 1) << "a death view paid for a step of the giant's damage";
    // Inactive cars are searched too, so a hidden car still marked in use raises the count: 4 in
    // use against a list of 3 fails.
    int inUse = 0;
    for (auto* car : engine::GameObject::FindObjectsOfType<game::FlyCarCar>(true))
        inUse += car->InUse();
    EXPECT_EQ(inUse, int(mode->temporaryVehicles.size())) << "no car in use outside the course's list";
}
