/*
 * Drives the arena's camera and carving on timers kept by Update. Each frame moves the camera
 * along its circle and runs the walker, then advances a storey cut or starts one when its interval
 * is up, and finally may shoot. A cut is spread over frames: cutStep holds the next tunnel, or -1
 * when idle, and Demolish moves it on. Shots and cuts step through the same building list with
 * separate counters.
 */
#include "content/scenes/arena/ArenaBot.h"

#include <cmath>

#include "content/scenes/arena/CarveTool.h"
#include "engine/core/Random.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/player/weapons/Weapon.h"
#include "game/player/weapons/kinds/WeaponKeys.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

constexpr int kCutLines = 7;        // parallel tunnels that together sever a storey
constexpr float kCutRadius = 3.5f;  // cells

}  // namespace

bool ArenaBot::BoundsOf(game::DynamicVoxelObj& building, engine::Bounds& out) {
    engine::MeshFilter* filter = building.targetFilter.Get();
    if (!filter || !building.isValidObject) return false;
    auto* renderer = filter->gameObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer) return false;
    out = renderer->bounds();
    // Boxes no more than 1 high are refused too; out has been written by then, so callers must go
    // by the result.
    return out.size.y > 1.0f;
}

void ArenaBot::Update() {
    const float dt = engine::Time::deltaTime();
    Orbit(dt);
    Walk(dt);
    sinceShot += dt;
    sinceDemolish += dt;
    // sinceDemolish keeps counting during a cut, so the interval runs from start to start. A cut
    // that outlasts it is followed by another on the next frame.
    if (cutStep >= 0) {
        Demolish();
    } else if (sinceDemolish >= demolishInterval) {
        sinceDemolish = 0;
        cutStep = 0;
        // Chosen once per cut, so its tunnels share one height fraction.
        cutHeight = engine::Random::Range(0.25f, 0.45f);
        ++nextBuilding;
    }
    if (sinceShot >= shotInterval) {
        sinceShot = 0;
        Shoot();
    }
}

void ArenaBot::Orbit(float dt) {
    angle += orbitSpeed * dt;
    const float rad = glm::radians(angle);
    // Angle 0 puts the camera on the +z side and 90 on the +x side; at 6 degrees per second a lap
    // takes 60 seconds.
    transform()->SetPosition({std::sin(rad) * orbitRadius, orbitHeight, std::cos(rad) * orbitRadius});
    transform()->LookAt(engine::Vector3{0, orbitHeight * 0.55f, 0});
}

void ArenaBot::Shoot() {
    CarveTool* carve = tool.Get();
    if (!carve || buildings.empty()) return;
    // The counter moves on before the checks, so a building that is gone costs one turn and cannot
    // hold up the rest.
    game::DynamicVoxelObj* target = buildings[nextShot++ % buildings.size()].Get();
    engine::Bounds b;
    if (!target || !BoundsOf(*target, b)) return;
    // A random point of the building, mostly its upper part, seen from the camera.
    const engine::Vector3 aim = b.Min() + b.size * engine::Vector3{engine::Random::Range(0.1f, 0.9f),
                                                                   engine::Random::Range(0.2f, 0.95f),
                                                                   engine::Random::Range(0.1f, 0.9f)};
    const engine::Vector3 eye = transform()->position();
    ++shots;
    if (game::WeaponKeys* keys = arsenal.Get(); keys && shots % 3 == 0) {
        FireWeapon(*keys, aim);
        return;
    }
    carve->radius = engine::Random::Range(3.0f, 6.0f);
    carve->CarveAlongRay(eye, engine::Normalized(aim - eye));
}

void ArenaBot::FireWeapon(game::WeaponKeys& keys, const engine::Vector3& aim) {
    static constexpr game::Weapons kUsed[] = {game::Weapons::Stinger, game::Weapons::Ak, game::Weapons::Bomb,
                                              game::Weapons::Hand, game::Weapons::LaserGun};
    // weaponShots grows only when an attack starts, so a weapon still busy keeps its turn until a
    // later weapon shot.
    const game::Weapons want = kUsed[size_t(weaponShots) % std::size(kUsed)];
    for (game::Weapon* w : keys.Choices()) {
        if (w->id != want) continue;
        keys.Select(w);
        w->transform()->LookAt(aim);
        if (!w->attacking) {
            w->Attack();
            ++weaponShots;
        }
        return;
    }
}

void ArenaBot::Demolish() {
    if (buildings.empty()) {
        cutStep = -1;
        return;
    }
    game::DynamicVoxelObj* target = buildings[nextBuilding % buildings.size()].Get();
    engine::Bounds b;
    if (!target || !BoundsOf(*target, b)) {
        cutStep = -1;
        return;
    }
    // Tunnels along x at one height, side by side across z: together they cut the storey through.
    const float y = b.Min().y + b.size.y * cutHeight;
    // The half step centres each tunnel in its strip: in a building 35 deep the seven lie at 2.5,
    // 7.5 and so on up to 32.5.
    const float z = b.Min().z + b.size.z * (float(cutStep) + 0.5f) / float(kCutLines);
    // Both ends reach 2 past the box, so the tunnel opens through the outer faces.
    const engine::Vector3 from{b.Min().x - 2.0f, y, z}, to{b.Max().x + 2.0f, y, z};
    // One request at a time per building: a refused line is simply tried again next frame.
    if (!target->AddDestruction_Line(from, to, kCutRadius)) return;
    if (++cutStep >= kCutLines) {
        cutStep = -1;
        ++cutsDone;
    }
}

}  // namespace content
