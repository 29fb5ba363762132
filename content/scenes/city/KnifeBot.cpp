#include "content/scenes/city/KnifeBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/core/data/DataMgr.h"
#include "game/hud/DeadView.h"
#include "game/pickups/diamonds/Diamond.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/Weapon.h"
#include "game/sandbox/units/SandboxItem.h"

namespace content {
namespace {

constexpr float kArmTimeout = 15;    // seconds to reach the blade holder before going without
constexpr float kSeekTimeout = 120;  // seconds on the way to one diamond before choosing again
constexpr float kReach = 5.0f;       // metres: the blade's cut (6 m) with a margin for turning
constexpr float kCloseIn = 4.5f;     // metres: a walk toward a guardian ends here
constexpr float kHoldNear = 4.3f;    // metres: the band held from the guardian being cut (a monster
constexpr float kHoldFar = 5.2f;     //   strikes once 3 to 4 m from its target; the blade reaches 6)
constexpr float kCrowd = 5.5f;       // metres: a second guardian coming this near is run from
constexpr float kMeet = 14.0f;       // metres: far enough to turn and meet the first again
constexpr float kBackOff = 2.0f;     // seconds of running away at the most
constexpr float kFleeRun = 12.0f;    // metres: where a back-off runs to
constexpr float kOnStreet = 2.0f;    // metres from the walkable mesh a back-off may end
constexpr float kOffStreet = 0.8f;   // metres from the walkable mesh that still count as on it
constexpr float kStuck = 0.8f;       // seconds walking without getting on before a jump
constexpr float kStepBack = 0.15f;   // seconds stepping back once stuck
constexpr float kAside = 0.35f;      // seconds stepping aside after it
constexpr float kReviveWait = 1.5f;  // seconds dead before the revive press

float Flat(const engine::Vector3& a, const engine::Vector3& b) {
    return glm::length(engine::Vector3{a.x - b.x, 0, a.z - b.z});
}

engine::GameObject* Shown(const engine::Ref<engine::ui::Button>& b) {
    engine::ui::Button* button = b.Get();
    return button && button->gameObject()->activeInHierarchy() ? button->gameObject() : nullptr;
}

}  // namespace

std::string KnifeBot::GoalSummary() const {
    return "a guarded diamond taken with the blade (" + std::to_string(cut) +
           " guardians cut down, diamonds " + std::to_string(taken) + ")";
}

void KnifeBot::Go(Step next, const std::string& line) {
    step = next;
    stepTime = 0;
    stick = strafe = 0;
    walk.Forget();
    char when[32];
    std::snprintf(when, sizeof when, " (%.1f s)", engine::Time::time());
    engine::Debug::Log("KnifeBot: " + line + when);
}

game::Diamond* KnifeBot::NearestDiamond() const {
    const game::Player* p = player.Get();
    if (!p) return nullptr;
    const engine::Vector3 at = p->transform()->position();
    game::Diamond* best = nullptr;
    float bestD = 1e9f;
    for (game::Diamond* d : engine::GameObject::FindObjectsOfType<game::Diamond>(false)) {
        if (d->enemiesSpawned) continue;
        const float dist = Flat(d->transform()->position(), at);
        if (dist < bestD) {
            bestD = dist;
            best = d;
        }
    }
    return best;
}

void KnifeBot::Update() {
    const float dt = engine::Time::deltaTime();
    stepTime += dt;
    finger.Update();
    stick = strafe = 0;
    game::Player* p = player.Get();
    if (!p || !p->controller.Get()) return;
    bot::TakeStick(*p, *gameObject());
    walk.offMeshRescue = kFleeRun;
    switch (step) {
        case Step::Arm: {
            game::Weapon* w = p->currWeapon.Get();
            if (w && w->id == game::Weapons::Sword_2) {
                startDiamonds = game::DataMgr::DiamondNum();
                Go(Step::Seek, "takes up the white-sheathed blade");
                return;
            }
            if (stepTime > kArmTimeout) {
                startDiamonds = game::DataMgr::DiamondNum();
                Go(Step::Seek, "goes on with the blade in hand");
                return;
            }
            walk.arrived = 0.4f;
            if (!walk.Toward(*p, bladeAt, dt)) stick = 1;
            return;
        }
        case Step::Seek: {
            game::Diamond* d = diamond.Get();
            if (!d || !d->gameObject()->activeInHierarchy() || stepTime > kSeekTimeout) {
                d = NearestDiamond();
                diamond = engine::Ref<game::Diamond>(d);
                stepTime = 0;
                if (!d) return;
                engine::Debug::Log("KnifeBot: walks to " + d->gameObject()->name() + " at " +
                                   bot::At(d->transform()->position()));
            }
            if (d->enemiesSpawned) {
                guardians = d->remainingEnemies;
                Go(Step::Fight, "touches " + d->gameObject()->name() + ": " + std::to_string(guardians) +
                                    " guardians come");
                return;
            }
            walk.arrived = 0.3f;
            if (!walk.Toward(*p, d->transform()->position(), dt)) stick = 1;
            Unstick(*p, dt);
            return;
        }
        case Step::Fight:
            Fight(dt);
            Unstick(*p, dt);
            return;
        case Step::Done:
            game::Player::SetAttacking(false);
            return;
    }
}

void KnifeBot::Unstick(game::Player& p, float dt) {
    // Walking and getting nowhere (a bench, a kerb, a parked car): jump, and step aside while in
    // the air; the other way next time.
    const engine::Vector3 at = p.transform()->position();
    if (sideStep > 0) {
        // A step back, then aside: round the end of what stood in the way.
        sideStep -= dt;
        stick = sideStep > kAside ? -1.0f : 0.0f;
        strafe = side;
        return;
    }
    if (stick == 0 || Flat(at, stuckAt) > 0.6f) {
        stuckAt = at;
        stuckTime = 0;
        return;
    }
    stuckTime += dt;
    if (stuckTime < kStuck) return;
    stuckTime = 0;
    side = -side;
    sideStep = kAside + kStepBack;
    p.Jump();
}

void KnifeBot::Fight(float dt) {
    game::Player* p = player.Get();
    game::Diamond* d = diamond.Get();
    if (!d || !d->enemiesSpawned || !d->gameObject()->activeInHierarchy()) {
        game::Player::SetAttacking(false);
        if (game::DataMgr::DiamondNum() > startDiamonds) {
            ++taken;
            cut = guardians;  // the last one's death paid before it could be counted here
            Go(Step::Done, "the diamond is taken: " + std::to_string(cut) + " guardians cut down, " +
                               std::to_string(deaths) + " deaths, diamonds " +
                               std::to_string(game::DataMgr::DiamondNum()));
        } else {
            Go(Step::Seek, "the diamond is lost; looks for another");
        }
        return;
    }
    cut = guardians - d->remainingEnemies;
    if (p->death) {
        game::Player::SetAttacking(false);
        deadTime += dt;
        if (deadTime < kReviveWait) return;
        auto* view = engine::GameObject::FindObjectOfType<game::DeadView>(false);
        if (!view) return;
        engine::GameObject* btn = Shown(view->freeReviveBtn);
        if (!btn) btn = Shown(view->reviveBtn);
        if (btn && finger.Press(btn)) {
            ++deaths;
            deadTime = 0;
            engine::Debug::Log("KnifeBot: revives (" + btn->name() + ")");
        }
        return;
    }
    deadTime = 0;
    const engine::Vector3 me = p->transform()->position();
    // The guardian nearest, and whether another one is closing in too.
    game::SandboxItem* first = nullptr;
    float d1 = 1e9f;
    for (engine::GameObject* g : d->Guardians()) {
        auto* unit = g->GetComponent<game::SandboxItem>();
        const float dist = Flat(g->transform()->position(), me);
        if (unit && dist < d1) {
            d1 = dist;
            first = unit;
        }
    }
    engine::Vector3 crowd{0, 0, 0};
    int others = 0;
    for (engine::GameObject* g : d->Guardians()) {
        if (first && g == first->gameObject()) continue;
        const engine::Vector3 at = g->transform()->position();
        auto* unit = g->GetComponent<game::SandboxItem>();
        const bool coming =
            unit && (unit->state == game::SandboxState::Move || unit->state == game::SandboxState::Attack);
        if (coming && Flat(at, me) < kCrowd) {
            crowd += at;
            ++others;
        }
    }
    const game::HealthItem* health = p->healthItem.Get();
    statusTime += dt;
    if (statusTime >= 10) {
        statusTime = 0;
        engine::Debug::Log("KnifeBot: status, guardians left " + std::to_string(d->remainingEnemies) +
                           ", nearest " + std::to_string(int(d1)) + " m, health " +
                           std::to_string(health ? int(health->value) : 0) + ", at " + bot::At(me) + " (" +
                           std::to_string(int(engine::Time::time())) + " s)");
    }
    if (cut != lastCut) {
        lastCut = cut;
        engine::Debug::Log("KnifeBot: a guardian is cut down (" + std::to_string(cut) + " of " +
                           std::to_string(guardians) + "), health " +
                           std::to_string(health ? int(health->value) : 0));
    }
    if (!first) {
        // Out but not one standing near: back to the diamond, where they come.
        game::Player::SetAttacking(false);
        walk.arrived = 1.0f;
        if (!walk.Toward(*p, d->transform()->position(), dt)) stick = 1;
        return;
    }
    const engine::Vector3 at = first->CenterPoint();
    // A monster only starts its blow once it has walked right up to its target, and keeps striking
    // while the target stays within its reach: one that has started is left until it walks again,
    // and a second one near is run from, so that they come one at a time.
    if (!retreating && (others > 0 || first->state == game::SandboxState::Attack)) {
        const engine::Vector3 from = others > 0 ? (crowd + first->transform()->position()) / float(others + 1)
                                                : first->transform()->position();
        // Away along the streets: open ground beyond, not a building's wall nor the world's edge.
        engine::Vector3 away = me - from;
        away.y = 0;
        const float len = engine::Magnitude(away);
        away = len > 1e-3f ? away / len : engine::Vector3{0, 0, 1};
        for (float turn : {0.0f, 50.0f, -50.0f, 100.0f, -100.0f}) {
            const float r = glm::radians(turn);
            const engine::Vector3 dir{away.x * std::cos(r) + away.z * std::sin(r), 0,
                                      -away.x * std::sin(r) + away.z * std::cos(r)};
            engine::NavMeshHit hit;
            if (engine::NavMesh::SamplePosition(me + dir * kFleeRun, hit, kOnStreet,
                                                engine::NavMesh::kWalkableMask)) {
                fleeTo = hit.position;
                retreating = true;
                stepTime = 0;
                walk.Forget();
                break;
            }
        }
    }
    if (retreating) {
        game::Player::SetAttacking(false);
        walk.arrived = 1.0f;
        if (!walk.Toward(*p, fleeTo, dt)) stick = 1;
        // Far enough from all of them (or running into a wall for too long): turn and meet the first.
        if ((d1 > kMeet && others == 0) || stepTime > kBackOff) retreating = false;
        if (stepTime > kBackOff * 0.5f && others == 0 && first->state != game::SandboxState::Attack &&
            d1 > kReach + 1)
            retreating = false;
        return;
    }
    if (first->state == game::SandboxState::Idle) {
        // It stands and waits: it cannot find a way to the player (who stands off the streets, on a
        // ledge or in a yard). Back onto the street, whence it will come again.
        engine::NavMeshHit hit;
        if (!engine::NavMesh::SamplePosition(me, hit, kOffStreet, engine::NavMesh::kWalkableMask) &&
            engine::NavMesh::SamplePosition(me, hit, kFleeRun, engine::NavMesh::kWalkableMask)) {
            game::Player::SetAttacking(false);
            if (bot::HeadFor(*p, hit.position) > 0.3f) stick = 1;
            return;
        }
    }
    if (d1 > kReach + 2) {
        // Far yet: along the streets toward it, the blade down.
        game::Player::SetAttacking(false);
        walk.arrived = kCloseIn;
        if (!walk.Toward(*p, first->transform()->position(), dt)) stick = 1;
        return;
    }
    bot::Aim(p, at);
    game::Player::SetAttacking(d1 < kReach + 0.5f);
    // Just out of its reach to start a blow, within the blade's: it walks on into the cuts.
    if (d1 > kHoldFar)
        stick = 1;
    else if (d1 < kHoldNear)
        stick = -1;
}

}  // namespace content
