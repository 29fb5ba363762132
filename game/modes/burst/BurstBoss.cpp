/*
 * Runs a boss from two separate sets of inputs. Relays on its bodies report a loss to a check that
 * recounts the live ones: the outer check unlocks the core, the centre check announces the end,
 * scores it and destroys the object. Meanwhile the animation event, the game state and the trigger
 * zone each supply a condition, and the physics step shows or hides the weapons when the combined
 * result changes. Bodies must be added before Start, which wires the relays and protects the core.
 */
#include "game/modes/burst/BurstBoss.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/utilities/AnimationEvent.h"
#include "game/modes/burst/ActiveChecked.h"
#include "game/player/weapons/Weapon.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace game {

namespace {

bool IsPlayer(const engine::Collider* c) {
    return c && c->gameObject() && c->gameObject()->CompareTag("Player");
}

// Relays that are gone count as zero, so lost bodies need not be taken out of the lists.
int CountLive(const std::vector<engine::Ref<ActiveChecked>>& relays) {
    int live = 0;
    for (const auto& r : relays)
        if (const ActiveChecked* relay = r.Get(); relay && relay->IsLive()) ++live;
    return live;
}

// The lookup keeps one relay per object. A body belongs in one list only: Start wires the outer
// relays after the centre ones, so a shared relay would report just to OuterCheck.
ActiveChecked* RelayOf(DynamicVoxelObj* body) {
    if (!body) return nullptr;
    engine::GameObject* go = body->gameObject();
    if (auto* existing = go->GetComponent<ActiveChecked>()) return existing;
    return go->AddComponent<ActiveChecked>();
}

}  // namespace

ActiveChecked* BurstBoss::AddCenterBody(DynamicVoxelObj* body) {
    ActiveChecked* relay = RelayOf(body);
    if (!relay) return nullptr;
    centerBodys.emplace_back(body);
    centerCheckes.emplace_back(relay);
    return relay;
}

ActiveChecked* BurstBoss::AddOtherBody(DynamicVoxelObj* body) {
    ActiveChecked* relay = RelayOf(body);
    if (!relay) return nullptr;
    otherBodys.emplace_back(body);
    otherCheckes.emplace_back(relay);
    return relay;
}

void BurstBoss::Start() {
    canAttack = false;
    attacking = false;
    attackState = false;
    // The callbacks sit on other components and may outlive the boss, so they hold a Ref and look
    // it up at each call.
    const engine::Ref<BurstBoss> self(this);
    if (AnimationEvent* relay = animationEvent.Get()) {
        // Added to what the relay already calls, as a second listener.
        std::function<void()> before = relay->attackEvent;
        relay->attackEvent = [before, self] {
            if (before) before();
            if (BurstBoss* boss = self.Get()) boss->AttackEvent();
        };
    } else {
        engine::Debug::LogWarning("BurstBoss " + gameObject()->name() +
                                  ": no attack animation relay, it never strikes");
    }
    for (const auto& r : centerCheckes)
        if (ActiveChecked* relay = r.Get())
            relay->disabledEvent = [self] {
                if (BurstBoss* boss = self.Get()) boss->CenterCheck();
            };
    for (const auto& r : otherCheckes)
        if (ActiveChecked* relay = r.Get())
            relay->disabledEvent = [self] {
                if (BurstBoss* boss = self.Get()) boss->OuterCheck();
            };
    if (otherCheckes.empty())
        engine::Debug::LogWarning("BurstBoss " + gameObject()->name() +
                                  " has no outer relays: its core stays protected");
    for (const auto& b : centerBodys)
        if (DynamicVoxelObj* body = b.Get()) body->undestruction = true;
    for (const auto& w : weapons)
        if (Weapon* weapon = w.Get()) weapon->Hide();
}

void BurstBoss::FixedUpdate() {
    const bool wanted = attackState && GameMgr::CompareState(GameState::Gaming) && canAttack;
    // Acts on changes only. Show rearms a BossWeapon, so calling it every step would let one
    // strike hurt the player again and again.
    if (wanted == attacking) return;
    attacking = wanted;
    SetWeaponsShown(wanted);
}

void BurstBoss::SetWeaponsShown(bool shown) {
    for (const auto& w : weapons) {
        Weapon* weapon = w.Get();
        if (!weapon) continue;
        if (shown)
            weapon->Show();
        else
            weapon->Hide();
    }
}

void BurstBoss::OnTriggerEnter(engine::Collider* other) {
    if (IsPlayer(other)) canAttack = true;
}

void BurstBoss::OnTriggerExit(engine::Collider* other) {
    if (IsPlayer(other)) canAttack = false;
}

int BurstBoss::LiveOuterBodies() const {
    return CountLive(otherCheckes);
}

int BurstBoss::LiveCenterBodies() const {
    return CountLive(centerCheckes);
}

void BurstBoss::OuterCheck() {
    if (!listening || outerGone) return;
    // The relay reporting the loss already counts as not live: with two arms, the first loss
    // leaves 1 and returns, the second leaves 0 and unlocks the core.
    if (CountLive(otherCheckes) > 0) return;
    outerGone = true;
    for (const auto& b : centerBodys)
        if (DynamicVoxelObj* body = b.Get()) body->undestruction = false;
}

void BurstBoss::CenterCheck() {
    // Once only: the removal below disables the remaining relays, and a boss being removed (or
    // unloaded with its scene) stops listening before its bodies go.
    if (!listening || centerGone) return;
    if (CountLive(centerCheckes) > 0) return;
    // Both flags are set before the message and the score go out, so a handler that sets off this
    // check again cannot end the boss twice.
    centerGone = true;
    listening = false;
    GameMsg::Send(Msg::BURST_BOSSDESTROY);
    GameMgr::Game_DestroyScore(kDestroyScore);
    engine::Destroy(gameObject());
}

}  // namespace game
