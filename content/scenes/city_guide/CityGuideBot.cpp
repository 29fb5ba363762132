/*
 * Plays the City tutorial without a person. Each frame Update compares the guide's group and step
 * with the ones it last saw, logs a change and resets its timers, then lets Act do what the
 * current step asks: press, walk, fight or place. Presses go through `finger` and are spaced by
 * `sinceTap`; walking works by steering the player's heading while `stick` holds forward. When the
 * guide ends, the bot lets go of everything and enables `next`. Groups and steps count from 0 in
 * the code and from 1 in the log.
 */
#include "content/scenes/city_guide/CityGuideBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/modes/city/CityDynamicLoad.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/Weapon.h"
#include "game/progression/tasks/TaskView.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/sandbox/units/SandboxItem.h"
#include "game/tutorial/guide/GuideManager.h"
#include "game/vehicles/vehicle/StartHelicopter.h"

namespace content {
namespace {

constexpr float kTapEvery = 1.2f;    // real seconds between two tries of the same press
constexpr float kArrived = 2.5f;     // metres from a guide point's middle (its trigger is 6 m wide)
constexpr float kNearJump = 115;     // metres from the first guide point worth jumping at
constexpr float kBoardTimeout = 60;  // seconds aboard before any street will do

// A cell of the item box for `type`: a shown one first, else one on a hidden tab.
game::SandboxSelect* CellOf(game::SandboxType type) {
    // Keeps the first match on a hidden tab in reserve while the search goes on for a visible one.
    // The result is null when no cell has the type, and cells that are for display only don't
    // count.
    game::SandboxSelect* hidden = nullptr;
    for (game::SandboxSelect* c : engine::GameObject::FindObjectsOfType<game::SandboxSelect>(true)) {
        if (c->type != type || c->displayOnly) continue;
        if (c->gameObject()->activeInHierarchy()) return c;
        if (!hidden) hidden = c;
    }
    return hidden;
}

}  // namespace

// Stamps the message with unscaled time, so the log shows real seconds even where the game was
// slowed or paused.
void CityGuideBot::Done(const std::string& what) {
    char when[32];
    std::snprintf(when, sizeof when, " (%.1f s)", engine::Time::unscaledTime());
    engine::Debug::Log("CityGuideBot: " + what + when);
}

// The tap timer restarts only when the finger accepted the press. A refused press leaves it
// running, so the next frame may try again instead of waiting out another kTapEvery.
bool CityGuideBot::Press(engine::GameObject* go) {
    if (!finger.Press(go)) return false;
    sinceTap = 0;
    return true;
}

bool CityGuideBot::PressNamed(const std::string& name) {
    return Press(engine::GameObject::Find(name));
}

void CityGuideBot::Aim(const engine::Vector3& at) {
    game::Player* p = player.Get();
    if (game::PlayerController* c = p ? p->controller.Get() : nullptr) c->LookAt(at);
}

// Sets the pitch alone and leaves the heading as it is. Larger values look further down.
void CityGuideBot::LookDown(float pitch) {
    game::Player* p = player.Get();
    if (game::PlayerController* c = p ? p->controller.Get() : nullptr) c->angle_V = pitch;
}

// Meant to be called every frame while walking: each call sets heading and stick for that frame
// and returns false until the goal is reached. Without a controller it returns true, so a caller
// isn't held up by a player who can't move.
bool CityGuideBot::WalkTo(const engine::Vector3& to) {
    game::Player* p = player.Get();
    game::PlayerController* c = p ? p->controller.Get() : nullptr;
    if (!c) return true;
    if (c->joy.Get() != gameObject()) c->joy = gameObject();  // the bot is the player's stick
    const engine::Vector3 at = p->transform()->position();
    // Measured on the ground, ignoring height. At 2.5 m the player is already inside the guide
    // point's trigger, which reaches 3 m from its middle.
    if (glm::length(engine::Vector3{to.x - at.x, 0, to.z - at.z}) < kArrived) {
        stick = 0;
        return true;
    }
    // The way along the streets, planned again when the goal changes or every few seconds.
    if (glm::length(to - pathTo) > 0.5f || corner >= path.size() ||
        std::fmod(inStep, 4.0f) < engine::Time::unscaledDeltaTime()) {
        // The test on `inStep` holds for about one frame in every four seconds: at 0.02 s a frame,
        // 4.01 leaves 0.01 and passes, 4.03 leaves 0.03 and doesn't. An empty path also leads
        // here, which covers the first call.
        engine::NavMeshPath route;
        path.clear();
        if (engine::NavMesh::CalculatePath(at, to, engine::NavMesh::AllAreas, route) &&
            !route.corners.empty())
            path = route.corners;
        else
            path = {to};
        // Without a route the goal itself became the only corner, so the path is never empty here
        // and the indexing below stays in range.
        pathTo = to;
        corner = 0;
    }
    engine::Vector3 next = path[corner];
    // Passes over corners closer than 1 m, such as one at the player's own feet, whose direction
    // would be meaningless. The last corner is never passed, and `corner` keeps its place between
    // frames.
    while (corner + 1 < path.size() && glm::length(engine::Vector3{next.x - at.x, 0, next.z - at.z}) < 1.0f)
        next = path[++corner];
    // The stick only pushes forward, so the heading does the steering. It is measured from +z: a
    // corner due +x gives 90 degrees.
    c->angle_H = glm::degrees(std::atan2(next.x - at.x, next.z - at.z));
    c->angle_V = 0;
    stick = 1;
    return false;
}

void CityGuideBot::Fire(bool on) {
    game::Player::SetAttacking(on);
}

bool CityGuideBot::HoldsPlacingGun() const {
    return game::Player::CheckWeapon(game::Weapons::GravityGun);
}

// Returns true as long as there is a living enemy to deal with. When none is left it stops firing,
// so the trigger isn't held after the last one falls.
bool CityGuideBot::FightNearest() {
    game::SandboxMgr* sandbox = game::SandboxMgr::Instance();
    game::Player* p = player.Get();
    if (!sandbox || !p) return false;
    const engine::Vector3 at = p->transform()->position();
    game::SandboxItem* best = sandbox->LiveUnits().NearestAlive(game::SandboxType::Enemy, at);
    if (!best) {
        Fire(false);
        return false;
    }
    const float bestDistance = glm::length(best->transform()->position() - at);
    // A target that takes no damage for a while is out of the line of fire (behind a car, a
    // corner): close in on it.
    const float hp = best->healthItem ? best->healthItem->value : 0;
    // The clock restarts for a new target or when health falls below the last value noted.
    // Otherwise it adds up real time during which the shots did nothing.
    if (best != lastTarget.Get() || hp < lastHealth) {
        lastTarget = best;
        lastHealth = hp;
        unharmed = 0;
    } else {
        unharmed += engine::Time::unscaledDeltaTime();
    }
    // Walks in from beyond 25 m, or after 3 s without effect until 4 m away. An enemy at 15 m is
    // shot from where the player stands, and approached only once those 3 s have passed.
    const bool closeIn = bestDistance > 25 || (unharmed > 3 && bestDistance > 4);
    if (closeIn)
        WalkTo(best->transform()->position());
    else
        stick = 0;
    // Has to follow WalkTo, which sets the heading along the path and levels the view; the enemy
    // gets the last word. The 0.8 m lifts the aim from the unit's origin.
    Aim(best->transform()->position() + engine::Vector3{0, 0.8f, 0});
    Fire(true);
    return true;
}

void CityGuideBot::Update() {
    // Runs ahead of the `finished` test, so that even the bot's last press is released.
    finger.Update();  // a press made last frame comes up
    game::GuideManager* g = guide.Get();
    if (finished) return;
    if (!g) {
        finished = true;
        return;
    }
    const float dt = engine::Time::unscaledDeltaTime();
    sinceTap += dt;
    // A negative `group` means that no step has been seen yet. That tells a tutorial still to
    // begin, which is waited for, from one that is over.
    if (!game::GuideManager::guideing && group >= 0) {
        Fire(false);
        stick = 0;
        finished = true;
        // The last step opened the task panel: a player closes it and plays on.
        if (game::TaskView* tasks = game::TaskView::Instance()) tasks->OpenOrCloseTaskPanel(false);
        Done("the tutorial is over");
        if (engine::Component* n = next.Get()) n->SetEnabled(true);
        return;
    }
    if (!game::GuideManager::guideing) return;
    if (g->currentGroupIndex != group || g->currentStepIndex != step) {
        // Skipped for the first step seen, as there is no earlier one to report. The indices are
        // raised by one for the log: group 0, step 2 reads "step 1-3 done".
        if (group >= 0) {
            const engine::Vector3 at =
                player.Get() ? player.Get()->transform()->position() : engine::Vector3{};
            char where[64];
            std::snprintf(where, sizeof where, " at (%.0f, %.0f, %.0f)", at.x, at.y, at.z);
            Done("step " + std::to_string(group + 1) + "-" + std::to_string(step + 1) + " done" + where);
        }
        group = g->currentGroupIndex;
        step = g->currentStepIndex;
        inStep = 0;
        // Far above kTapEvery, so the first press of a new step needs no wait.
        sinceTap = 99;
        // A step may change in the middle of a fight or a walk; letting go here keeps the old
        // action from running on into the new step.
        Fire(false);
        stick = 0;
    }
    // While a step is still appearing or closing the bot holds back. `inStep` stands still too, so
    // the timeouts and rhythms built on it count only time in which the step can be answered.
    if (g->isStepShowing || g->isStepEnding) return;
    inStep += dt;
    Act(dt);
}

void CityGuideBot::Act(float) {
    game::GuideManager& g = *guide.Get();
    game::PositionGuidance* points = game::PositionGuidance::Instance();
    // Read once per call, so every press helper below works from the same answer.
    const bool tap = sinceTap > kTapEvery;
    auto pressPart = [this, tap](const engine::Ref<engine::GameObject>& part) {
        if (tap) Press(part.Get());
    };
    // Fires during the first half of each second: on at 3.2, off at 3.7. This gives separate pulls
    // of the trigger instead of one long one.
    auto pulse = [this] { Fire(std::fmod(inStep, 1.0f) < 0.5f); };
    auto place = [this, &g, tap, pulse] {
        // The gun comes first: until it is in hand, this only asks for it and keeps the trigger
        // released, so that no other weapon goes off.
        if (!HoldsPlacingGun()) {
            Fire(false);
            if (tap) Press(g.hud.gravityItem.Get());
            return;
        }
        LookDown(8);  // the ground about 12 m ahead: beyond the gun's safe distance
        // A refused spot (a wall, a car in the way): look round a little and try again.
        if (std::fmod(inStep, 2.5f) < engine::Time::unscaledDeltaTime()) {
            // Happens about once every 2.5 s. At 40 degrees a time, nine turns bring the player
            // full circle.
            game::Player* p = player.Get();
            if (game::PlayerController* c = p ? p->controller.Get() : nullptr) c->angle_H += 40;
        }
        pulse();
    };
    auto boxClose = [this, tap] {
        if (!tap) return;
        if (auto* box = engine::GameObject::FindObjectOfType<game::BoxView>())
            if (engine::ui::Button* close = box->closeBtn.Get()) Press(close->gameObject());
    };
    // Calls the cell directly instead of using the finger, so a cell on a hidden tab can be chosen
    // too. For the same reason it has to restart the tap timer itself.
    auto choose = [this, tap](game::SandboxType type, bool info) {
        if (!tap) return;
        if (game::SandboxSelect* cell = CellOf(type)) {
            sinceTap = 0;
            if (info)
                cell->LookInfo();
            else
                cell->Selected();
        }
    };
    switch (group) {
        case 0:
            if (step == 0) {
                // Out over an open street, once the city stands, near where the tutorial leads.
                const game::CityDynamicLoad* load = loader.Get();
                const game::StartHelicopter* heli = helicopter.Get();
                // Waits for the city to finish loading, where there is a loader, and for the
                // helicopter to exist.
                if ((load && !load->Finished()) || !heli) return;
                const engine::Vector3 at = heli->transform()->position();
                const bool near = !points || !points->guideGroup2TargetPoint ||
                                  glm::length(engine::Vector3{at.x, 0, at.z} -
                                              points->guideGroup2TargetPoint->position()) < kNearJump ||
                                  inStep > kBoardTimeout;
                // A street below is required in any case: kBoardTimeout lifts the demand to be
                // near the guide point, not this one.
                if (near && bot::StreetBelow(at)) pressPart(g.hud.helicopterLeaveBtn);
            }
            if (step == 1 && tap) Press(g.maskImage.Get() ? g.maskImage.Get()->gameObject() : nullptr);
            if (step == 2 && tap)
                Press(g.taskTargetBtn.Get() ? g.taskTargetBtn.Get()->gameObject() : nullptr);
            return;
        case 1:
            if (step == 0 && points && points->guideGroup2TargetPoint)
                WalkTo(points->guideGroup2TargetPoint->position());
            if (step == 3 || step == 4) FightNearest();
            return;
        case 2:
            switch (step) {
                case 0:
                    if (points && points->guideGroup3TargetPoint)
                        WalkTo(points->guideGroup3TargetPoint->position());
                    return;
                case 2:
                case 3:
                    if (tap) Press(g.maskImage.Get() ? g.maskImage.Get()->gameObject() : nullptr);
                    return;
                case 5:
                case 22:
                    pressPart(g.hud.weaponItem);
                    return;
                case 6:
                    FightNearest();
                    return;
                case 9:
                case 17:
                    pressPart(g.hud.itemBoxBtn);
                    return;
                case 10:
                    // Step 10 selects the ally's cell, and step 11 opens the information on it,
                    // which step 12 closes again.
                    choose(game::SandboxType::Allies, false);
                    return;
                case 11:
                    choose(game::SandboxType::Allies, true);
                    return;
                case 12:
                    if (tap)
                        if (auto* view = engine::GameObject::FindObjectOfType<game::SandboxItemView>())
                            if (engine::ui::Button* close = view->closeBtn.Get()) Press(close->gameObject());
                    return;
                case 13:
                case 20:
                    boxClose();
                    return;
                case 14:
                case 15:
                case 21:
                    place();
                    return;
                case 18:
                    if (tap)
                        if (auto* box = engine::GameObject::FindObjectOfType<game::BoxView>())
                            if (engine::ui::Toggle* t = box->toggleEnemys.Get()) Press(t->gameObject());
                    return;
                case 19:
                    choose(game::SandboxType::Enemy, false);
                    return;
                case 23:
                    // A flatter view than the 8 degrees used for placing, with the trigger pulled
                    // in pulses. The weapon was asked for in step 22.
                    LookDown(5);
                    pulse();
                    return;
                case 26:
                    pressPart(g.hud.taskBar);
                    return;
                // Steps without a case get no action. The bot just waits for the guide to move on,
                // with trigger and stick released since the step began.
                default:
                    return;
            }
        default:
            return;
    }
}

}  // namespace content
