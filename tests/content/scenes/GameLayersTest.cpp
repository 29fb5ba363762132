// The layer table against what the templates and the Arena actually build: every ray mask must see
// what it is meant to see and nothing of the player. A template that picks its own layer number
// shows up here as an object in the wrong place.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/boot/Content.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/jobs/JobSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/layers/GameLayers.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/vehicles/vehicle/Vehicle.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace {

namespace layers = game::layers;

bool In(uint32_t mask, int layer) {
    return (mask >> layer) & 1u;
}

struct ArenaLayers : ::testing::Test {
    ArenaLayers() {
        content::LaunchOptions launch;
        launch.headless = true;
        content::RegisterContent(launch);
        engine::SceneManager::LoadScene("Arena");
        runtime.StepFrames(10);
    }
    engine::InlineJobsScope jobs;
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
};

/// The layers of every collider under `root`.
std::vector<int> ColliderLayers(engine::GameObject& root) {
    std::vector<int> out;
    for (engine::Collider* c : root.GetComponentsInChildren<engine::Collider>(true))
        out.push_back(c->gameObject()->layer());
    return out;
}

}  // namespace

TEST(GameLayers, MasksAreMadeOfTheTableAndKeepTheirKnownValues) {
    // Weapons written before the table name their masks by number (the laser eyes, the bullets);
    // the table must agree with them.
    const struct {
        const char* name;
        uint32_t mask, value;
    } rows[] = {
        {"grab", layers::kGrabMask, 66560u},
        {"placing", layers::kPlacingMask, 71168u},
        {"portal ground", layers::kPortalGroundMask, 512u},
        {"bullet damage", layers::kBulletDamageMask, 66624u},
        {"explosion damage", layers::kExplosionDamageMask, 70720u},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.mask, r.value) << r.name;
    for (int skipped :
         {layers::kPlayer, layers::kUnit, layers::kVehicle, layers::kViewModel, layers::kCarried})
        EXPECT_FALSE(In(layers::kDragMask, skipped)) << "the drag ray passes layer " << skipped;
    EXPECT_TRUE(In(layers::kDragMask, layers::kGround));
    EXPECT_TRUE(In(layers::kDragMask, layers::kBuilding));
}

TEST_F(ArenaLayers, EveryThingTheRaysLookForStandsOnItsLayer) {
    game::Player* player = game::Player::Instance();
    ASSERT_NE(player, nullptr);
    const int own = player->gameObject()->layer();
    EXPECT_EQ(own, layers::kPlayer);
    for (uint32_t mask :
         {layers::kGrabMask, layers::kPlacingMask, layers::kDragMask, layers::kPortalGroundMask})
        EXPECT_FALSE(In(mask, own)) << "a ray from the eye would stop at the player himself";
    EXPECT_TRUE(In(layers::kBulletDamageMask, own));
    for (int l : ColliderLayers(*player->gameObject())) {
        EXPECT_FALSE(In(layers::kPlacingMask, l)) << "a collider of the player's on layer " << l;
        EXPECT_FALSE(In(layers::kDragMask, l)) << "a collider of the player's on layer " << l;
    }

    engine::GameObject* ground = engine::GameObject::Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->CompareTag("ground"));
    EXPECT_TRUE(In(layers::kPortalGroundMask, ground->layer()));
    EXPECT_TRUE(In(layers::kPlacingMask, ground->layer()));

    // The head camera draws the ground and the units, though not the player's own copies.
    engine::Transform* head = player->controller->camera.Get();
    engine::Camera* eye = head ? head->gameObject()->GetComponent<engine::Camera>() : nullptr;
    ASSERT_NE(eye, nullptr);
    for (int drawn : {layers::kGround, layers::kUnit, layers::kBuilding, layers::kVehicle, layers::kPortal})
        EXPECT_TRUE(In(eye->cullingMask, drawn)) << "layer " << drawn;

    int buildings = 0;
    for (game::DynamicVoxelObj* b : engine::GameObject::FindObjectsOfType<game::DynamicVoxelObj>())
        for (int l : ColliderLayers(*b->gameObject())) {
            ++buildings;
            EXPECT_EQ(l, layers::kBuilding) << b->gameObject()->name();
        }
    EXPECT_GT(buildings, 0) << "the buildings have colliders";

    int vehicles = 0;
    for (game::Vehicle* v : engine::GameObject::FindObjectsOfType<game::Vehicle>()) {
        ++vehicles;
        EXPECT_TRUE(In(layers::kGrabMask, v->gameObject()->layer())) << v->gameObject()->name();
        EXPECT_TRUE(In(layers::kBulletDamageMask, v->gameObject()->layer())) << v->gameObject()->name();
    }
    EXPECT_GT(vehicles, 0);

    engine::GameObject* tnt = engine::Prefabs::Instantiate(content::kBlockTnt, {0, 0, 0}, {});
    ASSERT_NE(tnt, nullptr);
    EXPECT_TRUE(In(layers::kPlacingMask, tnt->layer()));
    EXPECT_TRUE(In(layers::kExplosionDamageMask, tnt->layer()));
}

TEST(GameLayersScenes, TheFightingScenesGroundIsWhatPortalsAndTntStandOn) {
    // A ray straight down on the portal gun's mask, at open ground of each scene: it must meet the
    // ground, tagged as such (the TNT gun lays only there, and it is free in Burst).
    const struct {
        const char* scene;
        engine::Vector3 at;
    } rows[] = {{"Arena", {0, 30, -60}}, {"Burst", {0, 30, -60}}};
    for (const auto& r : rows) {
        engine::InlineJobsScope jobs;
        std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
        engine::ScopedSettings settings{*store};
        engine::Runtime runtime;
        content::LaunchOptions launch;
        launch.headless = true;
        content::RegisterContent(launch);
        engine::SceneManager::LoadScene(r.scene);
        runtime.StepFrames(3);
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(r.at, {0, -1, 0}, hit, 60, layers::kPortalGroundMask,
                                             engine::QueryTriggerInteraction::Ignore))
            << r.scene;
        ASSERT_NE(hit.collider, nullptr) << r.scene;
        EXPECT_TRUE(hit.collider->gameObject()->CompareTag("ground")) << r.scene;
        EXPECT_NEAR(hit.point.y, 0, 0.05f) << r.scene;
    }
}
