/*
 * Plays a bot's turn with three parked vehicles as a state machine that Update steps once a frame:
 * ram a building with a car, shell another with a tank, then fly a jet. TakeUp makes each change
 * of goal: it gets out of the last vehicle, clears the per-goal state, picks a vehicle and target
 * and boards, or moves on when one is missing. Ram, Shell and Fly then read positions, write the
 * shared inputs in GameInput, Player and VehicleControls, and call TakeUp when finished or when
 * the ride is lost.
 */
#include "content/scenes/arena/ArenaDriver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/scenes/arena/ArenaBot.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/player/input/GameInput.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/vehicles/vehicle/VehicleControls.h"
#include "game/vehicles/vehicle/VehicleTank.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

// Seconds on goalTime, which TakeUp sets back to 0. The aim limit holds only until firing starts,
// and the flying time includes the turn about, leaving 7.0 - 0.9 = 6.1 s of flight ahead.
constexpr float kRamTimeout = 20.0f;
constexpr float kAimTimeout = 10.0f;
constexpr float kFireSeconds = 5.0f;
constexpr float kFlySeconds = 7.0f;
constexpr float kTurnAbout = 0.9f;  // seconds of a full pad: about 180 degrees

void Say(const std::string& line) {
    engine::Debug::Log("ArenaBot: " + line);
}

/// Signed angle in radians from `forward` to `to` about up (positive: `to` is to the right).
float TurnTo(const engine::Vector3& forward, const engine::Vector3& to) {
    // Height is ignored and neither vector needs unit length, as atan2 works from the ratio and
    // the signs. With forward (0, 0, 1) and to (1, 0, 0), side is 1 and the other term 0, giving
    // +pi/2: a right turn.
    const float side = forward.z * to.x - forward.x * to.z;
    return std::atan2(side, forward.x * to.x + forward.z * to.z);
}

void Pedals(bool accelerate, bool nitro, float steer) {
    // The nitro flag sets the throttle with it: nitro first, then the throttle.
    game::GameInput::SetNitrogenAccelerationing(nitro);
    game::GameInput::SetAccelerate(accelerate);
    game::GameInput::SetTurnRight(steer > 0.05f);
    game::GameInput::SetTurnLeft(steer < -0.05f);
}

}  // namespace

void ArenaDriver::Update() {
    const float dt = engine::Time::deltaTime();
    time += dt;
    goalTime += dt;
    game::Player* p = player.Get();
    if (!p) return;
    switch (goal) {
        case Goal::None:
            // Holding time at 0 makes startAfter count from the moment the walking bot gets its
            // player, not from the start of the scene.
            if (const ArenaBot* bot = onFoot.Get(); bot && !bot->walker.Get()) time = 0;  // not walking yet
            if (time >= startAfter && !p->death && !p->currentRideVehicle.Get()) TakeUp(Goal::Ram);
            break;
        case Goal::Ram:
            Ram(dt);
            break;
        case Goal::Shell:
            Shell(dt);
            break;
        case Goal::Fly:
            Fly(dt);
            break;
        case Goal::Done:
            break;
    }
}

// Takes the first match in search order, not the nearest; null when no vehicle of the type is
// ready and free.
game::Vehicle* ArenaDriver::Parked(int type) const {
    for (game::Vehicle* v : engine::GameObject::FindObjectsOfType<game::Vehicle>())
        if (int(v->type) == type && v->inited && v->canDrive && !v->driving) return v;
    return nullptr;
}

game::DynamicVoxelObj* ArenaDriver::ClearRun(const engine::Vector3& from,
                                             const game::DynamicVoxelObj* besides, float radius,
                                             float height) const {
    // The nearest standing building (but `besides`) with nothing else in the way: a sphere of
    // `radius` swept from `height` above `from` meets the building first.
    std::vector<std::pair<float, game::DynamicVoxelObj*>> byDistance;
    for (const auto& b : buildings)
        if (game::DynamicVoxelObj* obj = b.Get();
            obj && obj != besides && obj->isActiveAndEnabled() && obj->GetActiveVoxelObjCount() > 0)
            byDistance.emplace_back(engine::Magnitude(obj->transform()->position() - from), obj);
    std::sort(byDistance.begin(), byDistance.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const engine::Vector3 start = from + engine::Vector3(0, height, 0);
    for (const auto& [distance, obj] : byDistance) {
        engine::Vector3 to = obj->transform()->position() - from;
        to.y = 0;
        engine::RaycastHit hit;
        if (!engine::Physics::SphereCast(start, radius, engine::Normalized(to), hit, distance)) continue;
        const engine::GameObject* struck = hit.collider ? hit.collider->gameObject() : nullptr;
        // The collider struck may sit on a child object, so its owner is looked up through the
        // parents before comparing. Another first hit means the way is blocked, and the next
        // building is tried.
        if (struck && struck->GetComponentInParent<game::DynamicVoxelObj>(true) == obj) return obj;
    }
    return nullptr;
}

// The fallback when ClearRun finds nothing: plain distance, whatever stands between. Null when no
// other building is left standing.
game::DynamicVoxelObj* ArenaDriver::NearestBuilding(const engine::Vector3& from,
                                                    const game::DynamicVoxelObj* besides) const {
    game::DynamicVoxelObj* best = nullptr;
    float bestD = 1e9f;
    for (const auto& b : buildings) {
        game::DynamicVoxelObj* obj = b.Get();
        if (!obj || obj == besides || !obj->isActiveAndEnabled() || obj->GetActiveVoxelObjCount() <= 0)
            continue;
        const float d = engine::Magnitude(obj->transform()->position() - from);
        if (d < bestD) {
            bestD = d;
            best = obj;
        }
    }
    return best;
}

bool ArenaDriver::Enter(game::Vehicle* v) {
    game::Player* p = player.Get();
    if (!v || !p) return false;
    p->GetVehicle(engine::Ref<game::Vehicle>(v));
    p->InVehicle();
    // The outcome is read from the player's current ride; ride is set only once that matches, so a
    // failed boarding leaves it empty.
    if (p->currentRideVehicle.Get() != v) return false;
    ride = v;
    // The pads are the bot's while it drives.
    if (game::VehicleControls* pads = game::VehicleControls::Instance()) pads->useDesktop = false;
    return true;
}

// Lets go of the inputs the goals hold before getting out, since these are shared and would
// otherwise keep their last values. Also runs with no ride, as on the first TakeUp.
void ArenaDriver::Leave() {
    Pedals(false, false, 0);
    game::GameInput::SetBrake(false);
    game::Player::SetAttacking(false);
    if (game::VehicleControls* pads = game::VehicleControls::Instance())
        pads->look = pads->joy = engine::Vector2(0);
    game::Player* p = player.Get();
    if (p && p->currentRideVehicle.Get()) p->OutVehicle();
    ride.Reset();
}

void ArenaDriver::TakeUp(Goal next) {
    Leave();
    goal = next;
    goalTime = 0;
    firing = 0;
    hit = false;
    lastSpeed = 0;
    stuck = backing = 0;
    wedged = 0;
    game::Vehicle* v = nullptr;
    switch (next) {
        case Goal::Ram:
            v = Parked(int(game::VehicleType::Car));
            if (v) {
                target = ClearRun(v->transform()->position(), nullptr, 1.2f, 1.0f);
                if (!target.Get()) target = NearestBuilding(v->transform()->position(), nullptr);
            }
            break;
        case Goal::Shell:
            // The rammed building is left out so that the two cell counts come from different
            // buildings. If Ram never ran to its end, rammedBuilding is empty and nothing is left
            // out.
            v = Parked(int(game::VehicleType::Tank));
            if (v) {
                // A line of fire clear of the other vehicles, else the nearest other building.
                target = ClearRun(v->transform()->position(), rammedBuilding.Get(), 0.4f, 2.5f);
                if (!target.Get()) target = NearestBuilding(v->transform()->position(), rammedBuilding.Get());
            }
            break;
        case Goal::Fly:
            v = Parked(int(game::VehicleType::FighterJet));
            break;
        case Goal::None:
        case Goal::Done:
            if (game::VehicleControls* pads = game::VehicleControls::Instance()) pads->useDesktop = true;
            Say("out of the vehicles, on foot again");
            return;
    }
    const bool hasTarget = next == Goal::Fly || target.Get();
    if (!hasTarget || !Enter(v)) {
        Say("no vehicle or target for the next goal; skipped");
        // Skipping recurses from Ram to Shell to Fly to Done, and ends there because Done returns
        // before the vehicle check.
        TakeUp(next == Goal::Ram ? Goal::Shell : next == Goal::Shell ? Goal::Fly : Goal::Done);
        return;
    }
    lastAt = v->transform()->position();
    if (game::DynamicVoxelObj* b = target.Get()) cellsBefore = b->GetActiveVoxelObjCount();
    if (next == Goal::Ram)
        Say("drive the " + v->gameObject()->name() + " into " + target.Get()->gameObject()->name());
    if (next == Goal::Shell)
        Say("fire the " + v->gameObject()->name() + " at " + target.Get()->gameObject()->name());
    if (next == Goal::Fly) Say("fly the " + v->gameObject()->name() + " round the arena");
}

void ArenaDriver::Ram(float dt) {
    game::Vehicle* v = ride.Get();
    game::DynamicVoxelObj* b = target.Get();
    if (!v || !b || player.Get()->currentRideVehicle.Get() != v) {
        TakeUp(Goal::Shell);
        return;
    }
    // The crash: the car, fast a moment ago, all but stops against the building.
    const engine::Vector3 at = v->transform()->position();
    // Speed comes from the distance moved since the last frame; with dt at 0 it is taken as 0
    // instead of dividing.
    const float speed = dt > 0 ? engine::Magnitude(at - lastAt) / dt : 0;
    lastAt = at;
    // A crash is losing more than half the speed between two frames from above 8 m/s: 12 to 5
    // counts (5 < 6), 12 to 7 does not. The first is logged as int(12 * 3.6) = 43 km/h.
    if (!hit && lastSpeed > 8.0f && speed < lastSpeed * 0.5f) {
        hit = true;
        crashed = true;
        cellsBefore = b->GetActiveVoxelObjCount();
        goalTime = kRamTimeout - 1.5f;  // a moment for the carve to finish, then out
        Say("the " + v->gameObject()->name() + " crashes on its way into " + b->gameObject()->name() +
            " at " + std::to_string(int(lastSpeed * 3.6f)) + " km/h");
    }
    lastSpeed = speed;
    if (goalTime >= kRamTimeout) {
        rammed = hit ? std::max(cellsBefore - b->GetActiveVoxelObjCount(), 0) : 0;
        rammedBuilding = b;
        Say(hit ? b->gameObject()->name() + " lost " + std::to_string(rammed) + " cells from the crash on"

                : "the " + v->gameObject()->name() + " never reached " + b->gameObject()->name());
        TakeUp(Goal::Shell);
        return;
    }
    const float turn = TurnTo(v->transform()->forward(), b->transform()->position() - at);
    // Wedged against something on the way (another vehicle, a placed unit): back off a moment,
    // steering the other way, then go again.
    stuck = (!hit && speed < 0.5f && backing <= 0) ? stuck + dt : 0;
    if (stuck > 1.0f) {
        backing = 1.2f;
        stuck = 0;
        // Wedged a second time on the way to the same building: try the next nearest one.
        if (++wedged % 2 == 0)
            if (game::DynamicVoxelObj* other = NearestBuilding(at, b)) {
                target = other;
                // The baseline moves with the target, or the loss would compare two different
                // buildings.
                cellsBefore = other->GetActiveVoxelObjCount();
                Say("the way to " + b->gameObject()->name() + " is blocked; drive into " +
                    other->gameObject()->name() + " instead");
            }
    }
    if (backing > 0) {
        backing -= dt;
        Pedals(false, false, -turn);
        game::GameInput::SetBrake(true);
        return;
    }
    game::GameInput::SetBrake(false);
    // Nitro is used only within 0.3 rad, about 17 degrees, of the line to the building. After the
    // crash the pedals stay released until the timeout.
    Pedals(!hit, !hit && std::fabs(turn) < 0.3f, hit ? 0 : turn);
}

void ArenaDriver::Shell(float dt) {
    auto* tank = dynamic_cast<game::VehicleTank*>(ride.Get());
    game::DynamicVoxelObj* b = target.Get();
    game::VehicleControls* pads = game::VehicleControls::Instance();
    if (!tank || !b || !pads || player.Get()->currentRideVehicle.Get() != tank) {
        TakeUp(Goal::Fly);
        return;
    }
    const engine::Transform* head = tank->tankHead.Get();
    const engine::Vector3 forward = head ? head->forward() : tank->transform()->forward();
    const float turn = TurnTo(forward, b->transform()->position() - tank->transform()->position());
    // Turn the turret with the look pad; fire once it points at the building.
    pads->look = {std::clamp(turn * 2.0f, -1.0f, 1.0f), 0};
    const bool aimed = std::fabs(turn) < 0.06f;
    // Once started, firing runs on even if the aim drifts, so this timer is also the trigger's
    // latch.
    if (aimed || firing > 0) firing += dt;
    game::Player::SetAttacking(firing > 0);
    // A shot is the gun going into its cool-down.
    const game::Weapon* gun = tank->currentVehicleWeapon.Get();
    const bool cooling = gun && gun->attacking;
    // Counts only the step from ready to cooling; a cool-down lasting many frames is one shell.
    if (cooling && !gunCooling) ++shots;
    gunCooling = cooling;
    // Ends after 5 s of firing, or after 10 s if the gun has not lined up. Aim found at 9 s still
    // gets its full 5 s.
    if (firing >= kFireSeconds || (firing <= 0 && goalTime > kAimTimeout)) {
        shelled = std::max(cellsBefore - b->GetActiveVoxelObjCount(), 0);
        Say("the " + tank->gameObject()->name() + " fired " + std::to_string(shots) + " shells; " +
            b->gameObject()->name() + " lost " + std::to_string(shelled) + " cells meanwhile");
        TakeUp(Goal::Fly);
    }
}

void ArenaDriver::Fly(float) {
    game::Vehicle* v = ride.Get();
    game::VehicleControls* pads = game::VehicleControls::Instance();
    if (!v || !pads || player.Get()->currentRideVehicle.Get() != v) {
        TakeUp(Goal::Done);
        return;
    }
    const engine::Vector3 at = v->transform()->position();
    // Adds up the path frame by frame, climb included, so an arc counts its full length and not
    // the gap between its ends.
    flown += engine::Magnitude(at - lastAt);
    lastAt = at;
    // First about on the spot, away from the buildings it is parked facing; then full stick ahead
    // with a gentle turn on the look pad: a wide arc over the open ground behind the start.
    const bool turning = goalTime < kTurnAbout;
    pads->joy = turning ? engine::Vector2(0) : engine::Vector2(0, 1);
    pads->look = {turning ? 1.0f : 0.1f, 0};
    if (goalTime >= kFlySeconds) {
        Say("the " + v->gameObject()->name() + " flew " + std::to_string(int(flown)) + " m, " +
            std::to_string(int(at.y)) + " m up");
        TakeUp(Goal::Done);
    }
}

}  // namespace content
