/*
 * Stages an endless fight between two sides on the arena. BuildArenaUnits registers the templates,
 * lays the floor, builds the navigation mesh from it, makes the buildings obstacles and then
 * places the first wave through the units' host. When the host reports the end of a fight, its
 * callback logs the winner and schedules PlaceWave again, which closes the loop. The templates
 * have to be registered before PlaceWave looks them up, and the floor has to exist before the mesh
 * is built.
 */
#include "content/scenes/arena/ArenaUnits.h"

#include <optional>
#include <string>

#include "content/launch/Launch.h"
#include "content/templates/sandbox/SandboxTemplates.h"
#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/sandbox/units/SandboxProps.h"
#include "game/sandbox/units/SandboxUnitsHost.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

using engine::Vector3;

constexpr float kFloorSize = 150;  // the walkable square round the arena's centre, metres
constexpr float kNextWave = 5;     // seconds between the end of a fight and the next wave

struct Placement {
    const char* key;
    Vector3 at;
};

// Soldiers come from the west, monsters from the east, in the open ground in front of the camera.
constexpr Placement kWave[] = {
    {"AlliesRifleman", {-22, 0, -36}}, {"AlliesSwordsman", {-18, 0, -40}}, {"AlliesSniper", {-26, 0, -42}},
    {"AlliesHeavy", {-20, 0, -32}},    {"AlliesSwordsman", {-16, 0, -35}}, {"EnemyImp", {18, 0, -36}},
    {"EnemyBrute", {22, 0, -40}},      {"EnemyRaider", {26, 0, -34}},      {"EnemyImp", {16, 0, -42}},
    {"PaperBoy", {20, 0, -30}},
};

void PlaceWave(game::SandboxUnitsHost& host) {
    for (const Placement& p : kWave)
        host.Place(SandboxTemplate(p.key), p.at + Vector3{0, 0.5f, 0});  // dropped from a little above
    // Fighting is switched on after the whole wave stands, so that neither side starts against a
    // half-placed enemy.
    host.SetFighting(true);
}

void BuildFloor() {
    engine::GameObject* floor = engine::GameObject::Create("NavFloor");
    auto* source = floor->AddComponent<engine::NavMeshSource>();
    source->includeColliders = false;  // the ground's box is far larger than the part walked on
    source->mesh = engine::MeshFromData(engine::BuildPlane(kFloorSize, kFloorSize, 1), "NavFloor");
}

}  // namespace

game::SandboxUnitsHost* BuildArenaUnits(const std::vector<engine::Ref<game::DynamicVoxelObj>>& buildings) {
    RegisterSandboxTemplates();
    BuildFloor();
    // A failed build is logged and not fatal: the obstacles, the host and the first wave are still
    // made.
    if (!engine::NavMesh::Build())
        engine::Debug::LogError("Arena: no navigation mesh; the units stand still");
    for (const engine::Ref<game::DynamicVoxelObj>& b : buildings)
        if (game::DynamicVoxelObj* building = b.Get())
            building->gameObject()->AddComponent<game::DynamicObstacle>();

    auto* host = engine::GameObject::Create("ArenaUnits")->AddComponent<game::SandboxUnitsHost>();
    // The callback and the timer hold this reference and resolve it when they run, because the
    // host may be gone by then.
    engine::Ref<game::SandboxUnitsHost> self(host);
    const char* who = Launch().bot ? "ArenaBot" : "Arena";
    host->onFightEnded = [self, who](std::optional<game::SandboxType> winner) {
        // No winner gives a null side and the "no side is left" text; a winner other than Allies
        // is reported as the monsters.
        const char* side = !winner ? nullptr : *winner == game::SandboxType::Allies ? "soldiers" : "monsters";
        engine::Debug::Log(std::string(who) + ": the fight is over, " +
                           (side ? std::string("the ") + side + " won" : std::string("no side is left")));
        game::GlobalTool::DelayInvoke(kNextWave, engine::Ref<engine::Object>(self.Get()), [self] {
            if (game::SandboxUnitsHost* h = self.Get()) PlaceWave(*h);
        });
    };
    PlaceWave(*host);
    return host;
}

}  // namespace content
