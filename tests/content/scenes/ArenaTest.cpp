// The arena as a player meets it: buildings stand, the bot tears them down, loose storeys fall and
// debris flies, without a window.

#include <gtest/gtest.h>

#include "content/boot/Content.h"
#include "content/scenes/arena/ArenaBot.h"
#include "content/scenes/arena/ArenaScore.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/player/weapons/kinds/HitMarker.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace {

// Runs the Arena headless with a fixed random seed, once as an idle scene and once with the bot,
// and judges the buildings by how many voxels they still hold. Each test builds its own run, steps
// it to a settled state, takes a baseline count and steps on to compare. The message bus is global
// and outlives a run, so the test that checks the log clears it before and after.
struct ArenaRun {
    explicit ArenaRun(bool bot) {
        content::LaunchOptions launch;
        launch.bot = bot;
        launch.headless = true;
        content::RegisterContent(launch);
        engine::Random::InitState(7);
        engine::SceneManager::LoadScene("Arena");
    }
    engine::InlineJobsScope jobs;  // jobs finish within their frame: the run repeats exactly
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
};

// Adds up the active voxels of the objects whose names begin with "Building": rfind from position
// 0 is a prefix test, so "Building6" counts, while an object named otherwise adds nothing.
int StandingCells() {
    int cells = 0;
    for (auto* b : engine::GameObject::FindObjectsOfType<game::DynamicVoxelObj>())
        if (b->name().rfind("Building", 0) == 0) cells += b->ActiveVoxelCount();
    return cells;
}

}  // namespace

TEST(Arena, ARunLogsNoWarningWithOnePartnerPerServiceAndTheHudsStandInListening) {
    // Both launches are covered in one test. The log capture is created before the run, so
    // warnings logged while the scene loads are caught as well.
    for (const bool bot : {false, true}) {
        game::GameMsg::Clear();  // as a fresh run: no listener of an earlier test remains
        engine::LogCapture log;
        ArenaRun run(bot);
        // The bot's run is longer because its player must have a weapon in hand by the time the
        // HUD is compared with it.
        run.runtime.StepFrames(bot ? 240 : 30);
        // The free camera and the player's hands are both armed; one hit marker serves them.
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<game::HitMarker>(true).size(), 1u) << "bot " << bot;
        for (const engine::LogLine& line : log.Lines())
            EXPECT_NE(line.level, engine::LogLevel::Warning) << "bot " << bot << ": " << line.text;
        auto* hud = engine::GameObject::FindObjectOfType<content::ArenaScore>();
        ASSERT_NE(hud, nullptr);
        if (bot) {
            // What the HUD would show: the weapon the bot's player holds.
            const game::Player* player = game::Player::Instance();
            ASSERT_NE(player, nullptr);
            EXPECT_NE(hud->inHand.Get(), nullptr);
            EXPECT_EQ(hud->inHand.Get(), player->currWeapon.Get());
        }
    }
    // Leaves the bus empty, so no listener of these finished runs is called by a later test.
    game::GameMsg::Clear();
}

TEST(Arena, BuildingsStandUntilSomeoneCarves) {
    ArenaRun run(false);
    run.runtime.StepFrames(90);
    const auto buildings = engine::GameObject::FindObjectsOfType<game::DynamicVoxelObj>();
    // The bot's test below relies on this number too: it subtracts 6 to count loose parts.
    ASSERT_EQ(buildings.size(), 6u);
    for (auto* b : buildings) {
        EXPECT_TRUE(b->isValidObject) << b->name();
        EXPECT_GT(b->ActiveVoxelCount(), 5000) << b->name();
        ASSERT_TRUE(b->cMesh) << b->name() << " has a mesh";
        EXPECT_GT(b->cMesh->VertexCount(), 0);
    }
    // The baseline is taken after the first 90 frames, and the count must then match exactly. A
    // single lost voxel fails the test.
    const int before = StandingCells();
    run.runtime.StepFrames(60);
    EXPECT_EQ(StandingCells(), before) << "nothing falls by itself";
    EXPECT_EQ(content::CountVoxelObjects().fragments, 0);
}

TEST(Arena, TheBotTearsBuildingsDownAndStoreysFall) {
    ArenaRun run(true);
    run.runtime.StepFrames(90);
    const int before = StandingCells();
    int mostFragments = 0, mostParts = 0;
    // Five rounds of 80 frames, with a sample after each. Debris may come and go, so the highest
    // sample is kept, not the last.
    for (int i = 0; i < 5; ++i) {
        run.runtime.StepFrames(80);
        mostFragments = std::max(mostFragments, content::CountVoxelObjects().fragments);
        // The six buildings are voxel objects themselves, so 8 objects mean 2 loose parts.
        mostParts = std::max(mostParts, content::CountVoxelObjects().voxelObjects - 6);
    }
    // Integer arithmetic, multiplied before dividing: with 50000 cells before, fewer than 45000
    // may remain.
    EXPECT_LT(StandingCells(), before * 9 / 10) << "a tenth of the buildings is gone";
    EXPECT_GT(mostFragments, 20) << "carving throws debris";
    EXPECT_GE(mostParts, 1) << "a cut storey comes loose as a part of its own";
    auto* bot = engine::GameObject::FindObjectOfType<content::ArenaBot>();
    ASSERT_NE(bot, nullptr);
    EXPECT_GE(bot->Cuts(), 1);
}
