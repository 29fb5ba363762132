// Every placeable unit, vehicle and building of the catalogue has its template, and the Arena's
// placed soldiers and monsters find each other on the navigation mesh and fight until one side is gone.

#include <gtest/gtest.h>
#include <optional>

#include <set>
#include <string>

#include "content/boot/Content.h"
#include "content/templates/sandbox/SandboxTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/player/health/HealthItem.h"
#include "game/player/weapons/kinds/WeaponNPC.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/units/SandboxPeople.h"
#include "game/sandbox/units/SandboxProps.h"
#include "game/sandbox/units/SandboxUnitsHost.h"

namespace {

using game::SandboxType;

// Members are built in the order they are declared, before the constructor's body runs, so the
// settings and the runtime already exist when content is registered and the scene is loaded.
struct ArenaRun : ::testing::Test {
    engine::InlineJobsScope jobs;
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    // Refers to the store above, which must therefore be declared first and destroyed last.
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;

    ArenaRun() {
        content::LaunchOptions launch;
        launch.headless = true;
        content::RegisterContent(launch);
        // Seeded before the scene loads, so random draws made during loading already follow the
        // fixed sequence.
        engine::Random::InitState(11);
        engine::SceneManager::LoadScene("Arena");
        runtime.StepFrames(2);
    }
};

// Each entry is instantiated, initialised by hand, checked and recycled in turn. The casts decide
// which further checks apply to its kind.
TEST_F(ArenaRun, EveryPlaceableCatalogueEntryHasATemplateOfItsKind) {
    const auto catalogue = game::SandboxItemDataContainer::Load();
    for (SandboxType type : {SandboxType::Paper, SandboxType::Enemy, SandboxType::Allies,
                             SandboxType::Vehicle, SandboxType::Building}) {
        std::set<std::string> keys(content::SandboxTemplateKeys(type).begin(),
                                   content::SandboxTemplateKeys(type).end());
        for (const auto& entry : *catalogue->ItemsOf(type)) {
            const std::string& key = entry->data.prefabName;
            EXPECT_TRUE(keys.count(key)) << game::SandboxTypeName(type) << " " << key << " has no template";
            engine::GameObject* go = engine::Prefabs::Instantiate(content::SandboxTemplate(key), {0, 30, 0});
            ASSERT_NE(go, nullptr) << key;
            auto* unit = go->GetComponent<game::SandboxItem>();
            ASSERT_NE(unit, nullptr) << key;
            EXPECT_EQ(unit->type, type) << key;
            unit->Init(false);
            // Buildings are held to the template and type checks alone; the other kinds must also
            // find their catalogue record and carry health.
            if (type != SandboxType::Building) {
                ASSERT_TRUE(unit->sandboxItemData.has_value()) << key << " finds its record";
                EXPECT_EQ(unit->sandboxItemData->prefabName, key);
                ASSERT_TRUE(unit->healthItem) << key;
                // Health is capped at 9999: a record of 300 gives 300, one of 20000 gives 9999.
                EXPECT_FLOAT_EQ(unit->healthItem->value, float(std::min(entry->data.health, 9999)));
            }
            if (auto* fighter = dynamic_cast<game::SandboxFighter*>(unit)) {
                EXPECT_TRUE(fighter->navAgent) << key;
                EXPECT_TRUE(fighter->rigidbody) << key;
                EXPECT_NE(fighter->atk, game::SandboxAtk::None) << key << " can attack";
                if (auto* enemy = dynamic_cast<game::SandboxEnemy*>(fighter)) {
                    EXPECT_TRUE(engine::Prefabs::Exists(enemy->dropOutPrefab))
                        << key << " may leave ammunition";
                }
                // Paper units are exempt from needing an animator and six body parts.
                if (type != SandboxType::Paper) {
                    EXPECT_TRUE(fighter->animator) << key;
                    EXPECT_EQ(fighter->bodys.size(), 6u) << key << " breaks into its six parts";
                }
            }
            if (type == SandboxType::Vehicle) {
                auto* v = dynamic_cast<game::SandboxVehicle*>(unit);
                ASSERT_TRUE(v && v->vehicle) << key;
                // The link must run both ways, from unit to vehicle and back. The cast makes both
                // sides the same pointer type, since a base class pointer may differ in address
                // from the object's own.
                EXPECT_EQ(v->vehicle->Unit(), static_cast<game::IVehicleUnit*>(v)) << key;
            }
            // Hands the unit back before the next entry is placed at the same spot.
            unit->Recycle();
        }
    }
    // The raider shoots: its gun sits on the unit, where it finds the unit's catalogue values.
    engine::GameObject* raider = engine::Prefabs::Instantiate(content::SandboxTemplate("EnemyRaider"));
    EXPECT_NE(raider->GetComponent<game::WeaponNPC>(), nullptr);
}

TEST_F(ArenaRun, TenSoldiersAndTenMonstersFightOnTheMeshUntilOneSideIsGone) {
    auto* host = engine::GameObject::FindObjectOfType<game::SandboxUnitsHost>();
    ASSERT_NE(host, nullptr);
    game::GameMsg::Send(game::Msg::SANDBOX_CLEARITEM);  // the scene's own wave leaves
    EXPECT_EQ(host->LiveUnits().CountAlive(SandboxType::Allies), 0);
    // Fighting is held off until all twenty units are placed and the end handler is set, so no
    // early result can be missed.
    host->SetFighting(false);
    const char* allies[] = {"AlliesRifleman", "AlliesSwordsman", "AlliesSniper", "AlliesHeavy"};
    const char* enemies[] = {"EnemyImp", "EnemyBrute", "EnemyRaider", "EnemyGolem"};
    std::vector<game::SandboxFighter*> units;
    for (int i = 0; i < 10; ++i) {
        // Two rows of five, 3 apart. For i = 7, x is 0 and z is 3, which puts an ally at (-30, 1,
        // -35) and its opposite number at (30, 1, -35).
        const float x = float(i % 5) * 3 - 6, z = float(i / 5) * 3;
        for (auto [key, at] : {std::pair{allies[i % 4], engine::Vector3{x - 30, 1, z - 38}},
                               std::pair{enemies[i % 3], engine::Vector3{x + 30, 1, z - 38}}}) {
            auto* u = dynamic_cast<game::SandboxFighter*>(host->Place(content::SandboxTemplate(key), at));
            ASSERT_NE(u, nullptr) << key;
            units.push_back(u);
        }
    }
    engine::LogCapture log;
    int ended = 0;
    // Weapon is not a fighting side, so it serves as the mark for no winner, both before the end
    // and when the handler receives an empty value.
    SandboxType winner = SandboxType::Weapon;
    host->onFightEnded = [&](std::optional<SandboxType> w) {
        ++ended;
        winner = w.value_or(SandboxType::Weapon);
    };
    host->SetFighting(true);
    int frame = 0;
    // Runs at most 7200 frames, two minutes at 60 a second, and stops after the frame in which the
    // end is reported.
    for (; frame < 60 * 120 && ended == 0; ++frame) {
        runtime.StepFrames(1);
        if (frame == 120)
            for (game::SandboxFighter* u : units) {
                EXPECT_TRUE(u->Landed()) << u->name() << " landed";
            }
        // Once every 60 frames is enough to notice a unit leaving the mesh, and keeps the queries
        // few.
        if (frame % 60 == 0)
            for (game::SandboxFighter* u : units) {
                // A unit that is not initialised or is still in the air has no reason to be on the
                // mesh, so it is passed over.
                if (!u->inited || !u->Landed()) continue;
                // Walking or striking, a unit stands on the mesh (its agent is off while it strikes).
                engine::NavMeshHit hit;
                EXPECT_TRUE(engine::NavMesh::SamplePosition(u->transform()->position(), hit, 0.6f,
                                                            engine::NavMesh::kWalkableMask))
                    << u->name() << " off the mesh at frame " << frame;
            }
    }
    // Zero means time ran out; more than one would mean that the end was reported repeatedly
    // within a single frame.
    ASSERT_EQ(ended, 1) << "no side won within two minutes";
    const int alliesLeft = host->LiveUnits().CountAlive(SandboxType::Allies);
    const int enemiesLeft = host->LiveUnits().CountAlive(SandboxType::Enemy);
    // Also covers a draw: the winner is then Weapon, the left side is false, and no ally may be
    // left.
    EXPECT_EQ(winner == SandboxType::Allies, alliesLeft > 0);
    EXPECT_TRUE(alliesLeft == 0 || enemiesLeft == 0);
    // The nearest opponents start 48 units apart, at x = -24 and x = 24, so an end within the
    // first 60 frames could not come from units walking up to each other.
    EXPECT_GT(frame, 60) << "they had to walk to each other first";
}

// Unlike the test above, this one places nothing and leaves the host's fighting switch alone, so
// the scene has to run its own wave to the end and follow it with another.
TEST_F(ArenaRun, TheArenaSaysWhoWonAndSendsTheNextWave) {
    engine::LogCapture log;
    auto* host = engine::GameObject::FindObjectOfType<game::SandboxUnitsHost>();
    ASSERT_NE(host, nullptr);
    for (int frame = 0; frame < 60 * 120 && log.Count("the fight is over") == 0; ++frame)
        runtime.StepFrames(1);
    ASSERT_EQ(log.Count("the fight is over"), 1u);
    // The text goes on after "the ", where the winning side is named.
    EXPECT_TRUE(log.Contains("Arena: the fight is over, the "));
    // Allows 360 frames, six seconds at 60 a second, for the next wave to arrive.
    runtime.StepFrames(60 * 6);
    EXPECT_GT(host->LiveUnits().CountAlive(SandboxType::Allies), 0) << "a new wave came";
}

}  // namespace
