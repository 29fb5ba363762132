// The arena bot's turn with the parked vehicles through the inputs a player uses: the jeep is driven
// at a building until it crashes, the tank's turret turns onto another and its gun fires, and the
// jet flies over the open ground; afterwards every vehicle stands empty where it can be found.

#include <gtest/gtest.h>

#include <cmath>

#include "content/boot/Content.h"
#include "content/scenes/arena/ArenaDriver.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/vehicles/vehicle/Vehicle.h"

TEST(ArenaVehicles, TheBotRamsTheJeepFiresTheTankAndFliesTheJet) {
    engine::InlineJobsScope jobs;  // jobs finish within their frame: the run repeats exactly
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
    content::LaunchOptions launch;
    launch.bot = true;
    launch.headless = true;
    content::RegisterContent(launch);
    engine::Random::InitState(7);
    engine::SceneManager::LoadScene("Arena");
    runtime.StepFrames(2);
    auto* driver = engine::GameObject::FindObjectOfType<content::ArenaDriver>();
    ASSERT_NE(driver, nullptr);
    driver->startAfter = 1;  // no walk first
    for (int i = 0; i < 60 && driver->CurrentGoal() != content::ArenaDriver::Goal::Done; ++i)
        runtime.StepFrames(60);
    ASSERT_EQ(driver->CurrentGoal(), content::ArenaDriver::Goal::Done);
    EXPECT_TRUE(driver->Crashed()) << "the jeep is driven until it crashes";
    EXPECT_GE(driver->Shots(), 1) << "the tank's gun fires once the turret points at the building";
    // Where it gets to depends on what the earlier rounds left about; that it moves under the stick
    // does not.
    EXPECT_GT(driver->Flown(), 5.0f) << "the jet flies under the stick";
    for (game::Vehicle* v : engine::GameObject::FindObjectsOfType<game::Vehicle>()) {
        const engine::Vector3 at = v->transform()->position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z))
            << v->gameObject()->name();
        EXPECT_LT(std::fabs(at.x) + std::fabs(at.z), 1000.0f)
            << v->gameObject()->name() << " stays in the arena";
        EXPECT_FALSE(v->driving) << "the player is out of every vehicle";
    }
}
