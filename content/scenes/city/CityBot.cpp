/*
 * Runs a scripted play-through as a state machine that advances once per frame. Update adds the
 * frame time to stepTime, and the switch handles the current step until its condition holds and Go
 * moves on. Walking works indirectly: WalkTo turns the player's controller and sets stick, which
 * the controller can read back through Vertical. The steps hand data forward in goal, the point to
 * walk to, and target, the building picked at the end of the walk and used by the steps after it.
 */
#include "content/scenes/city/CityBot.h"

#include <cmath>
#include <cstdio>

#include "content/models/CityGenerator.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/modes/city/CityDynamicLoad.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/Weapon.h"
#include "game/vehicles/vehicle/StartHelicopter.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

constexpr float kArrived = 2.0f;         // metres
constexpr float kWalkTimeout = 20.0f;    // seconds before a blocked walk gives up
constexpr float kAboardTimeout = 90.0f;  // seconds: jump anyway after a lap and a bit
constexpr int kCutLines = 7;
constexpr float kCutRadius = 3.5f;  // cells

std::string At(const engine::Vector3& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
}

// False means there is nothing left worth aiming at: no mesh, an object no longer valid, or a box
// at most 1 m tall. The firing and tearing steps take that as the building being gone.
bool BoundsOf(game::DynamicVoxelObj& b, engine::Bounds& out) {
    engine::MeshFilter* filter = b.targetFilter.Get();
    if (!filter || !b.isValidObject) return false;
    auto* renderer = filter->gameObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer) return false;
    out = renderer->bounds();
    return out.size.y > 1.0f;
}

// Whether the ground straight below `p` is open street (not a roof, not the river).
bool StreetBelow(const engine::Vector3& p) {
    // A ray that hits nothing within 400 m counts as no street. The height band around zero is
    // what rejects roofs above it and the river bed below it.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(p, {0, -1, 0}, hit, 400)) return false;
    return hit.point.y > -0.5f && hit.point.y < 0.3f;
}

}  // namespace

// Clearing stepTime makes every timeout count from the start of its own step, and clearing stick
// stops the player walking on into the next one.
void CityBot::Go(Step next, const std::string& line) {
    step = next;
    stepTime = 0;
    stick = 0;
    char when[32];
    std::snprintf(when, sizeof when, " (%.1f s)", engine::Time::time());
    engine::Debug::Log("CityBot: " + line + when);
}

void CityBot::Aim(const engine::Vector3& at) {
    game::Player* p = player.Get();
    if (game::PlayerController* c = p ? p->controller.Get() : nullptr) c->LookAt(at);
}

bool CityBot::WalkTo(const engine::Vector3& to, float dt) {
    game::Player* p = player.Get();
    game::PlayerController* c = p ? p->controller.Get() : nullptr;
    // With no controller the walk counts as finished, so the step sequence cannot hang here.
    if (!c) return true;
    if (c->joy.Get() != gameObject()) c->joy = gameObject();  // the bot is the player's stick
    (void)dt;
    engine::Vector3 left = to - p->transform()->position();
    // Only the distance on the ground counts, since goals are set at height 0 whatever the player
    // stands on.
    left.y = 0;
    // Giving up also returns true, so callers go on from wherever the player got to.
    if (engine::Magnitude(left) < kArrived || stepTime > kWalkTimeout) {
        stick = 0;
        return true;
    }
    // Yaw 0 faces +z, hence x before z: a goal straight along +x gives 90 degrees. It is worked
    // out afresh each frame, so a player pushed aside turns back to the goal.
    c->angle_H = glm::degrees(std::atan2(left.x, left.z));
    c->angle_V = 0;
    stick = 1;
    return false;
}

void CityBot::Update() {
    const float dt = engine::Time::deltaTime();
    stepTime += dt;
    game::Player* p = player.Get();
    if (!p) return;
    switch (step) {
        case Step::Aboard: {
            game::StartHelicopter* heli = helicopter.Get();
            if (!heli || !heli->gameObject()->activeInHierarchy()) {
                Go(Step::Falling, "no helicopter; on foot at " + At(p->transform()->position()));
                return;
            }
            const game::CityDynamicLoad* load = loader.Get();
            const bool streamed = !load || load->Finished();
            // The timeout stands in for the street test only; unfinished streaming keeps the bot
            // aboard however long it takes.
            if (streamed && (StreetBelow(heli->transform()->position()) || stepTime > kAboardTimeout)) {
                heli->Leave();
                Go(Step::Falling, "jumps out of the helicopter at " + At(p->transform()->position()));
            }
            return;
        }
        case Step::Falling: {
            game::PlayerController* c = p->controller.Get();
            const bool grounded = c && c->controller.Get() && c->controller->isGrounded();
            if (grounded && stepTime > 0.5f) {
                // The nearest street line running north-south, then on down it away from the river.
                const engine::Vector3 at = p->transform()->position();
                // Rounds to a whole number of pitches: 1.4 pitches from the middle becomes 1, and
                // 1.6 becomes 2. Keeping z makes this first walk run purely along x.
                const float x = std::round(at.x / CityPlan::kPitch) * CityPlan::kPitch;
                goal = {x, 0, at.z};
                Go(Step::ToStreet,
                   "landed at " + At(at) + ", walks to the street at x = " + std::to_string(int(x)));
            }
            return;
        }
        case Step::ToStreet:
            if (WalkTo(goal, dt)) {
                const float outward = goal.z >= 0 ? 1.0f : -1.0f;
                const float limit = ShippedCityPlan().halfExtent - 4;
                // With the default 36 m, z = 10 leads to 46 and z = -10 to -46, held 4 m inside
                // the city's edge. x stays, so the walk follows the street.
                goal.z = std::clamp(goal.z + outward * walkLength, -limit, limit);
                Go(Step::Walk, "walks down the street to " + At(goal));
            }
            return;
        case Step::Walk:
            if (WalkTo(goal, dt)) {
                // The nearest building standing that is taller than a shop: its fall shows.
                float best = 1e9f;
                for (const auto& ref : buildings) {
                    game::DynamicVoxelObj* b = ref.Get();
                    engine::Bounds bounds;
                    if (!b || !BoundsOf(*b, bounds) || bounds.size.y < 25) continue;
                    const float d = glm::distance(bounds.center, p->transform()->position());
                    if (d < best) {
                        best = d;
                        target = b;
                    }
                }
                if (!target.Get()) {
                    Go(Step::Done, "no building in sight");
                    return;
                }
                p->SetWeapon(game::Weapons::Stinger);
                Go(Step::Fire, "fires the rocket launcher at " + target->gameObject()->name());
            }
            return;
        case Step::Fire: {
            game::DynamicVoxelObj* b = target.Get();
            engine::Bounds bounds;
            if (!b || !BoundsOf(*b, bounds)) {
                Go(Step::Done, "the target is gone");
                return;
            }
            // 30% of the height below the centre is a fifth of the way up: 6 m above the base of a
            // 30 m building.
            const engine::Vector3 aim = bounds.center - engine::Vector3{0, bounds.size.y * 0.3f, 0};
            Aim(aim);
            game::Weapon* w = p->currWeapon.Get();
            // The short wait applies to the first shot after the weapon change; later ones are
            // paced by the attacking flag.
            if (w && !w->attacking && stepTime > 0.4f) {
                w->transform()->LookAt(aim);
                w->Attack();
                ++shots;
            }
            // Shots counts attacks started, not hits, and more than four may go off before the
            // three seconds are up.
            if (shots >= 4 && stepTime > 3) Go(Step::Tear, "tears " + b->gameObject()->name() + " down");
            return;
        }
        case Step::Tear: {
            game::DynamicVoxelObj* b = target.Get();
            engine::Bounds bounds;
            if (!b || !BoundsOf(*b, bounds)) {
                Go(Step::Done, "the building is down");
                return;
            }
            Aim(bounds.center);
            // Tunnels along x at one storey, side by side across z: the part above comes loose.
            const float y = bounds.Min().y + std::min(bounds.size.y * 0.25f, 15.0f);
            // Each line runs through the middle of one of seven equal strips: in a building 28 m
            // deep they lie 2, 6, 10 and so on up to 26 m from the near side.
            const float z = bounds.Min().z + bounds.size.z * (float(cut) + 0.5f) / float(kCutLines);
            // The 2 m added at each end starts and finishes the tunnel outside the walls, so both
            // faces are opened.
            const engine::Vector3 from{bounds.Min().x - 2, y, z}, to{bounds.Max().x + 2, y, z};
            // At most one line is cut per frame, and cut advances only when the call succeeds; a
            // refused line is tried again next frame.
            if (cut < kCutLines && b->AddDestruction_Line(from, to, kCutRadius)) ++cut;
            if (cut >= kCutLines && stepTime > 4) Go(Step::Done, b->gameObject()->name() + " is cut through");
            return;
        }
        case Step::Done:
            // Looks at what is left of the building.
            if (game::DynamicVoxelObj* b = target.Get())
                Aim(b->transform()->position() + engine::Vector3{0, 6, 0});
            return;
    }
}

}  // namespace content
