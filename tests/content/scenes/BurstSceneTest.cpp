// The Burst scene as a player meets it: a giant stands with its core protected, carving every
// outer body away exposes the core, carving the core destroys the boss and pays for it, and the
// next boss comes after the countdown; the bot walks up and breaks bodies with the player's rockets.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/boot/Content.h"
#include "content/scenes/burst/BurstBot.h"
#include "content/templates/bosses/BossTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/mesh/Bounds.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/modes/burst/ActiveChecked.h"
#include "game/modes/burst/BurstBoss.h"
#include "game/modes/burst/BurstBossMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/tutorial/modeguide/GuideMgr.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace {

struct BurstRun {
    explicit BurstRun(bool bot, uint64_t seed = 7) {
        content::LaunchOptions launch;
        launch.bot = bot;
        launch.headless = true;
        content::RegisterContent(launch);
        engine::Random::InitState(seed);
        engine::SceneManager::LoadScene("Burst");
    }
    game::BurstBoss* Boss() const {
        game::BurstBossMgr* mgr = game::BurstBossMgr::Instance();
        engine::GameObject* go = mgr ? mgr->CurrentBoss() : nullptr;
        return go ? go->GetComponent<game::BurstBoss>() : nullptr;
    }
    engine::InlineJobsScope jobs;  // jobs finish within their frame: the run repeats exactly
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
};

// Carves `body` away whole with one sphere over its box, and waits until it is gone. The cells are
// removed without fragments (the test is about the boss, not the debris, and stays quick).
void CarveAway(BurstRun& run, game::DynamicVoxelObj* body) {
    const engine::Ref<game::DynamicVoxelObj> ref(body);
    auto quick = std::make_shared<game::DynSettings>(*body->dynamicSettings);
    quick->destructionMode = game::DestructionMode::Remove;
    body->dynamicSettings = quick;
    for (int frame = 0; frame < 60 && ref.Get() && ref->isActiveAndEnabled(); ++frame) {
        engine::MeshFilter* filter = ref->targetFilter.Get();
        auto* renderer = filter ? filter->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        if (renderer) {
            const engine::Bounds b = renderer->bounds();
            // The radius is in cells: half the box's diagonal and a cell more.
            ref->AddDestruction_Sphere(b.center,
                                       0.5f * engine::Magnitude(b.size) / ref->GetSingleVoxelSize() + 1.0f);
        }
        run.runtime.StepFrames(1);
    }
}

}  // namespace

TEST(BurstScene, EveryBossKindStandsProtectedAndFallsOnlyInOrder) {
    // Seeds that pick each of the four kinds first.
    std::set<std::string> kinds;
    for (uint64_t seed = 1; kinds.size() < 4 && seed < 40; ++seed) {
        BurstRun run(false, seed);
        run.runtime.StepFrames(5);
        game::BurstBoss* boss = run.Boss();
        ASSERT_NE(boss, nullptr);
        const std::string kind = boss->gameObject()->name();
        if (!kinds.insert(kind).second) continue;
        SCOPED_TRACE(kind);
        ASSERT_EQ(boss->centerBodys.size(), 1u);
        EXPECT_GE(boss->otherBodys.size(), 10u);
        EXPECT_EQ(boss->weapons.size(), 2u);
        EXPECT_EQ(boss->LiveOuterBodies(), int(boss->otherBodys.size())) << "every outer body has its relay";

        // The core refuses carving while armour stands, with the hint.
        game::DynamicVoxelObj* core = boss->centerBodys[0].Get();
        ASSERT_NE(core, nullptr);
        EXPECT_TRUE(core->undestruction);
        EXPECT_FALSE(core->AddDestruction_Sphere(core->transform()->position(), 3.0f));

        const int diamonds = game::DataMgr::DiamondNum();
        for (size_t i = 0; i < boss->otherBodys.size(); ++i) {
            EXPECT_TRUE(core->undestruction) << "outer bodies left: " << boss->otherBodys.size() - i;
            CarveAway(run, boss->otherBodys[i].Get());
        }
        EXPECT_EQ(boss->LiveOuterBodies(), 0);
        for (const auto& r : boss->otherCheckes)
            if (r.Get() && r->IsLive())
                ADD_FAILURE() << "still standing: " << r->transform()->parent()->name();
        EXPECT_FALSE(core->undestruction);
        EXPECT_EQ(game::DataMgr::DiamondNum(), diamonds) << "not paid before the core goes";
        const int score = game::GameMgr::DestroyScore;
        CarveAway(run, core);
        run.runtime.StepFrames(2);
        EXPECT_EQ(run.Boss(), nullptr) << "the boss removed itself";
        EXPECT_EQ(game::DataMgr::DiamondNum(), diamonds + 3);
        EXPECT_GE(game::GameMgr::DestroyScore, score + game::BurstBoss::kDestroyScore);
        // The countdown runs on game time; then the next boss stands.
        EXPECT_TRUE(game::BurstBossMgr::Instance()->CountingDown());
        run.runtime.StepSeconds(11.0f);
        EXPECT_NE(run.Boss(), nullptr);
        EXPECT_EQ(game::BurstBossMgr::Instance()->BossesCreated(), 2);
    }
    EXPECT_EQ(kinds.size(), 4u);
}

TEST(BurstScene, TheBotWalksUpAndBreaksOuterBodiesWithTheRockets) {
    BurstRun run(true);
    engine::LogCapture log;
    run.runtime.StepFrames(5);
    game::BurstBoss* boss = run.Boss();
    ASSERT_NE(boss, nullptr);
    const int outer = boss->LiveOuterBodies();
    const int rockets = game::DataMgr::HeavyBulletNum();
    run.runtime.StepSeconds(25.0f);
    EXPECT_TRUE(log.Contains("BurstBot: approach"));
    EXPECT_TRUE(log.Contains("BurstBot: break"));
    EXPECT_LT(game::DataMgr::HeavyBulletNum(), rockets);
    ASSERT_EQ(run.Boss(), boss);
    EXPECT_LT(boss->LiveOuterBodies(), outer) << "rockets broke at least one body";
    EXPECT_TRUE(boss->centerBodys[0]->undestruction) << "the core stays protected meanwhile";
}

TEST(BurstScene, EveryGiantStrikesAPlayerStandingInFrontOfItAndSparesOneFarAway) {
    std::set<std::string> kinds;
    for (uint64_t seed = 1; kinds.size() < 4 && seed < 40; ++seed) {
        BurstRun run(false, seed);
        run.runtime.StepFrames(5);
        game::BurstBoss* boss = run.Boss();
        game::Player* player = game::Player::Instance();
        ASSERT_TRUE(boss && player && player->healthItem.Get());
        if (!kinds.insert(boss->gameObject()->name()).second) continue;
        SCOPED_TRACE(boss->gameObject()->name());
        game::GuideMgr::Guided = false;  // the guide's panels are not what this is about
        struct Case {
            const char* what;
            float metres;  ///< in front of the boss
            bool hurt;
        };
        const Case cases[] = {{"far outside the zone", 60, false}, {"in front, under its strikes", 14, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            player->healthItem->Init(100, {}, {});
            const engine::Transform* t = boss->transform();
            engine::Vector3 at = t->position() + t->forward() * c.metres;
            at.y = 0.1f;
            player->transform()->SetPosition(at);
            run.runtime.StepSeconds(2 * content::kBossAttackCycle);
            EXPECT_EQ(boss->canAttack, c.metres < content::kBossZoneRadius);
            EXPECT_EQ(player->healthItem->value < 100, c.hurt) << "health " << player->healthItem->value;
        }
    }
    EXPECT_EQ(kinds.size(), 4u);
}
