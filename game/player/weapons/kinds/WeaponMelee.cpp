/*
 * Plays swings and places hit volumes, either at once or through delayed steps. The attacks share
 * the same parts: Swing or its two-handed counterpart starts the animation and the base attack,
 * Strike places a volume, and After schedules what comes later. Delays count from the moment they
 * are scheduled, not from the previous step.
 */
#include "game/player/weapons/kinds/WeaponMelee.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/projectiles/BulletItem.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/kinds/Arms.h"

namespace game {

namespace {
void Trigger(const engine::Ref<engine::Animator>& animator, std::string_view name) {
    if (engine::Animator* a = animator.Get()) a->SetTrigger(name);
}
}  // namespace

// The template parameter W hands the step its concrete weapon type, so it can reach that class's
// own fields. The body is in this source file, so code elsewhere cannot instantiate it.
template <class W, class F>
void WeaponMeleeBase::After(W* weapon, float delay, F step) {
    // Not tied to the weapon's object (a hidden weapon still finishes its swing), only to the
    // weapon existing at all.
    GlobalTool::DelayInvoke(delay, [self = engine::Ref<W>(weapon), step] {
        // Steps receive the weapon as an argument instead of capturing this, which keeps them
        // behind this existence check.
        if (W* w = self.Get()) step(*w);
    });
}

void WeaponMeleeBase::Strike(const engine::Ref<engine::Transform>& exit) {
    if (engine::GameObject* b = TakeAt(bullet, exit.Get(), false))
        if (auto* item = b->GetComponent<BulletItem>()) item->Init(atkRange, atkDamage);
}

void WeaponOneHand::OnDisable() {
    if (idleWhenDisabled) Trigger(animator, "Idle");
}

void WeaponOneHand::Swing() {
    Weapon::Attack();
    Trigger(animator, "Attack");
    FightState();
}

void WeaponHammer::Attack() {
    PlayCombatSound(Sounds::WeaponHammer);
    Swing();
    if (IModeGuidePartner* guide = Partners::Find<IModeGuidePartner>(); guide && guide->IsGuided())
        GameMsg::Send(Msg::GUIDE_NEXTSTEP);
    // The volume and the particle come 0.1 s after the swing starts, in the same step, so they
    // cannot drift apart.
    After(this, kHit, [](WeaponHammer& w) {
        PlayParticle(w.hitParticle);
        w.Strike(w.bulletExit);
    });
}

void WeaponDrill::Attack() {
    PlayCombatSound(Sounds::WeaponHammer);
    Swing();
    // The drill's volume is placed at once; only its particle waits, for 0.15 s.
    Strike(bulletExit);
    After(this, kParticle, [](WeaponDrill& w) { PlayParticle(w.hitParticle); });
}

void WeaponSword::Attack() {
    PlayCombatSound(Sounds::WeaponSword);
    Swing();
    After(this, kFirstCut, [](WeaponSword& w) { w.Strike(w.bulletExit); });
    // Both cuts are scheduled now, so the second lands 0.98 - 0.16 = 0.82 s after the first.
    After(this, kSecondCut, [](WeaponSword& w) { w.Strike(w.bulletExit); });
}

void WeaponFiretipSpear::Attack() {
    PlayCombatSound(Sounds::WeaponFiretipSpear);
    Swing();
    After(this, kThrust, [](WeaponFiretipSpear& w) { w.Strike(w.bulletExit); });
    // The particle follows the thrust by 0.35 - 0.2 = 0.15 s.
    After(this, kParticle, [](WeaponFiretipSpear& w) { PlayParticle(w.hitParticle); });
}

void WeaponTwoHands::Attack() {
    PlayCombatSound(swingSound);
    Weapon::Attack();
    Trigger(leftAnimator, "Attack");
    FightState();
    Strike(leftBulletExit);
    After(this, kParticle, [](WeaponTwoHands& w) { PlayParticle(w.leftHitParticle); });
    After(this, kRight, [](WeaponTwoHands& w) {
        Trigger(w.rightAnimator, "Attack");
        w.Strike(w.rightBulletExit);
    });
    // The delay is a sum because it starts at the attack: left strike at 0 s, left particle at 0.1
    // s, right strike at 0.19 s, right particle at 0.29 s.
    After(this, kRight + kParticle, [](WeaponTwoHands& w) { PlayParticle(w.rightHitParticle); });
}

void WeaponTwoHands::OnDisable() {
    Trigger(leftAnimator, "Idle");
    Trigger(rightAnimator, "Idle");
}

WeaponAirClaw::WeaponAirClaw() : WeaponTwoHands(Sounds::WeaponAirClaw) {}
WeaponBoxingGloves::WeaponBoxingGloves() : WeaponTwoHands(Sounds::WeaponBoxingGloves) {}

}  // namespace game
