/*
 * Runs one giant from set-up to removal. Start wires the animation and body relays to callbacks
 * that flip attackState or check whether a group still has a live body. FixedUpdate combines
 * attackState, canAttack and the game state into weapons shown or hidden. The damage degree is
 * worked out on demand from the centre bodies' cell counts, and CheckAndClaimRewards turns it into
 * diamonds, remembering the claimed steps for this giant alone.
 */
#include "game/modes/flycar/FlyCarBoss.h"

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

// A disabled or dying body can still resolve through its reference, so its live cells count only
// if it passes all three tests.
bool Standing(const DynamicVoxelObj* body) {
    return body && body->isActiveAndEnabled() && !body->gameObject()->IsDestroyPending();
}

bool AnyLive(const std::vector<engine::Ref<ActiveChecked>>& relays) {
    for (const auto& r : relays)
        if (const ActiveChecked* relay = r.Get(); relay && relay->IsLive()) return true;
    return false;
}

}  // namespace

// Refreshes the cached counts of bodies that still resolve and leaves the others at the values
// last read. The result has one entry per centre body, in the same order.
std::vector<FlyCarBoss::BodyCount> FlyCarBoss::KnownCounts() const {
    known.resize(centerBodys.size());
    for (size_t i = 0; i < centerBodys.size(); ++i)
        if (const DynamicVoxelObj* body = centerBodys[i].Get())
            known[i] = {body->startVoxelCount, body->miniActiveCount};
    return known;
}

float FlyCarBoss::totalVoxelObjCount() const {
    float total = 0;
    for (const BodyCount& c : KnownCounts())
        total += float(c.start);
    return total;
}

// A body that no longer stands counts its residual: with 400 cells at the start and a residual of
// 200, losing it leaves 200 active, a degree of 200 * (400 - 200) / 400 = 100.
float FlyCarBoss::activeVoxelObjCount() const {
    const std::vector<BodyCount> counts = KnownCounts();
    float active = 0;
    for (size_t i = 0; i < centerBodys.size(); ++i) {
        const DynamicVoxelObj* body = centerBodys[i].Get();
        active += float(Standing(body) ? body->currentActiveVoxelCount : counts[i].residual);
    }
    return active;
}

int32_t FlyCarBoss::degreeOfDamage() const {
    return DegreeOfDamage(totalVoxelObjCount(), activeVoxelObjCount());
}

std::string FlyCarBoss::CheckAndClaimRewards() {
    const int32_t degree = degreeOfDamage();
    const RewardClaim claim = ClaimRewards(thresholds, claimedRewards, degree);
    if (claim.Paid() > 0) {
        GameMgr::Game_DiamondNum(claim.Paid());
        GameMsg::Send(Msg::GAME_MESSAGE, FormatFirst("获得钻石x{0}", std::to_string(claim.Paid())));
    } else if (claim.kind == RewardClaim::Kind::Short) {
        // Logs the next step, then the current degree: 6 points short at degree 34 gives "40-34".
        engine::Debug::Log(std::to_string(claim.value + degree) + "-" + std::to_string(degree));
    }
    return claim.Text();
}

void FlyCarBoss::DeathTest() {
    engine::Destroy(gameObject());
}

void FlyCarBoss::Start() {
    canAttack = false;
    attacking = false;
    attackState = false;
    if (AnimationEvent* relay = animationEvent.Get()) {
        engine::Ref<FlyCarBoss> self(this);
        relay->attackEvent = [self] {
            if (FlyCarBoss* boss = self.Get()) boss->AttackPhase();
        };
    }
    // The callbacks hold a reference instead of a bare pointer, so a relay that fires after the
    // giant has gone finds null and does nothing.
    engine::Ref<FlyCarBoss> self(this);
    for (const auto& r : centerCheckes)
        if (ActiveChecked* relay = r.Get())
            relay->disabledEvent = [self] {
                if (FlyCarBoss* boss = self.Get()) boss->CenterCheck();
            };
    for (const auto& r : otherCheckes)
        if (ActiveChecked* relay = r.Get())
            relay->disabledEvent = [self] {
                if (FlyCarBoss* boss = self.Get()) boss->OuterCheck();
            };
    // The core can be carved from the start here.
    for (const auto& b : centerBodys)
        if (DynamicVoxelObj* body = b.Get()) body->undestruction = false;
    for (const auto& w : weapons)
        if (Weapon* weapon = w.Get()) weapon->Hide();
    // Appended, so steps already in the list stay; a step listed twice still pays once, because
    // claims are kept by value.
    const std::vector<int32_t> steps = DefaultThresholds();
    thresholds.insert(thresholds.end(), steps.begin(), steps.end());
}

void FlyCarBoss::FixedUpdate() {
    const bool wanted = attackState && GameMgr::CompareState(GameState::Gaming) && canAttack;
    // Show and Hide are called only when the wanted state changes, not on every physics step.
    if (wanted == attacking) return;
    attacking = wanted;
    for (const auto& w : weapons)
        if (Weapon* weapon = w.Get()) wanted ? weapon->Show() : weapon->Hide();
}

void FlyCarBoss::OnDisable() {
    // The giant's own teardown disables every relay below it: those are not bodies destroyed.
    removed = true;
}

void FlyCarBoss::OnTriggerEnter(engine::Collider* other) {
    if (other && other->gameObject() && other->gameObject()->CompareTag("Player")) canAttack = true;
}

void FlyCarBoss::OnTriggerExit(engine::Collider* other) {
    if (other && other->gameObject() && other->gameObject()->CompareTag("Player")) canAttack = false;
}

bool FlyCarBoss::Removed() const {
    return removed || gameObject()->IsDestroyPending();
}

void FlyCarBoss::OuterCheck() {
    if (Removed() || AnyLive(otherCheckes)) return;
    // Every outer body is gone; the core was open all along, so nothing changes for it.
    for (const auto& b : centerBodys)
        if (DynamicVoxelObj* body = b.Get()) body->undestruction = false;
}

void FlyCarBoss::CenterCheck() {
    if (Removed() || AnyLive(centerCheckes)) return;
    // Set before the message and the destroy, so relay callbacks that either of them sets off
    // return early and the destruction is announced once.
    removed = true;
    GameMsg::Send(Msg::FLYCAR_BOSSDESTROY);
    engine::Destroy(gameObject());
}

}  // namespace game
