/*
 * Turns an attack into spent ammunition and a bullet from the pool. WeaponGun::Attack fixes the
 * order: hook, counter check, shot or empty notice, then the base class's attack. Its subclasses
 * choose the ammunition kind, sound and flags, and override a hook where they differ. The
 * aircraft's gun stands apart, with two muzzles and a delayed second shot. Counters are changed
 * before the HUD is told, so the HUD gets the new count.
 */
#include "game/player/weapons/kinds/WeaponGuns.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/projectiles/BulletItem.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/kinds/Arms.h"

namespace game {

std::string VehicleAmmoLine(WeaponBulletType kind) {
    return WeaponBulletTypeName(kind) + ":" + std::to_string(AmmoCount(kind));
}

WeaponGun::WeaponGun(WeaponBulletType kind, std::string_view shotSound) : counter(kind), sound(shotSound) {
    weaponBulletType = kind;
    atk = WeaponAtk::Shoot;
}

void WeaponGun::Spend() {
    if (!cheat) SetAmmoCount(counter, AmmoCount(counter) - 1);
}

void WeaponGun::Attack() {
    // The hook has to come first: it may set cheat, which Spend reads later in the same attack.
    BeforeShot();
    if (AmmoCount(counter) <= 0)
        ReportEmpty(weaponBulletType);
    else
        Shot();
    Weapon::Attack();
}

void WeaponGun::Shot() {
    PlayCombatSound(sound);
    PlayParticle(shootParticle);
    Spend();
    if (fights) FightState();
    // The vehicle line is built after Spend, so a shot fired at a count of 30 reports 29.
    if (vehicleLine)
        GameMsg::Send(Msg::UPDATE_VEHICLEBOTTOMBARINFO, VehicleAmmoLine(weaponBulletType));
    else
        GameMsg::Send(Msg::UPDATE_AMMOINFO, engine::Ref<Weapon>(this));
    if (engine::GameObject* b = TakeAt(bullet, shootPoint.Get(), true))
        if (auto* item = b->GetComponent<BulletItem>()) item->Init(atkRange, atkDamage);
}

WeaponAk::WeaponAk() : WeaponGun(WeaponBulletType::步枪子弹, Sounds::WeaponAk) {}

void WeaponAk::BeforeShot() {
    IGuidePartner* guide = Partners::Find<IGuidePartner>();
    // Worked out again for each attack, so the exemption ends by itself once the guide stops or
    // the group is done.
    cheat = guide && guide->IsGuiding() && !DataMgr::CityGuidedGroup3();
    // A true cheat implies that guide is not null, so the calls after it need no further check.
    if (cheat && guide->GroupIndex() == 2 && guide->StepIndex() == 23) guide->NextStep();
}

WeaponStinger::WeaponStinger() : WeaponGun(WeaponBulletType::重型弹药, Sounds::WeaponStinger) {}

WeaponHand::WeaponHand() : WeaponGun(WeaponBulletType::能源电池, Sounds::WeaponHand) {}

// Attack calls this only with ammunition left, so an empty counter triggers no animation.
void WeaponHand::Shot() {
    WeaponGun::Shot();
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Attack");
}

WeaponLaserGun::WeaponLaserGun() : WeaponGun(WeaponBulletType::能源电池, Sounds::WeaponLaser) {}

WeaponSyringer::WeaponSyringer() : WeaponGun(WeaponBulletType::暗物质, Sounds::WeaponAk) {
    fights = false;
}

WeaponTank::WeaponTank() : WeaponGun(WeaponBulletType::坦克弹药, Sounds::WeaponStinger) {
    vehicleLine = true;
}

WeaponPlane::WeaponPlane() {
    weaponBulletType = WeaponBulletType::飞机弹药;
    atk = WeaponAtk::Shoot;
}

// Fires one barrel without looking at the counter; Attack tests it before each of the two calls.
void WeaponPlane::Shoot(const engine::Ref<engine::Transform>& exit,
                        const engine::Ref<engine::ParticleSystem>& flash) {
    PlayCombatSound(Sounds::WeaponStinger);
    PlayParticle(flash);
    if (!cheat) SetAmmoCount(WeaponBulletType::飞机弹药, AmmoCount(WeaponBulletType::飞机弹药) - 1);
    FightState();
    GameMsg::Send(Msg::UPDATE_VEHICLEBOTTOMBARINFO, VehicleAmmoLine(weaponBulletType));
    if (engine::GameObject* b = TakeAt(bullet, exit.Get(), false))
        if (auto* item = b->GetComponent<BulletItem>()) item->Init(atkRange, atkDamage);
}

void WeaponPlane::Attack() {
    if (AmmoCount(WeaponBulletType::飞机弹药) <= 0) {
        ReportEmpty(weaponBulletType);
    } else {
        Shoot(leftBulletExit, leftHitParticle);
        // The delayed call holds a Ref instead of the raw pointer, because the aircraft may be
        // gone when it runs.
        GlobalTool::DelayInvoke(kSecondShot, [self = engine::Ref<WeaponPlane>(this)] {
            WeaponPlane* plane = self.Get();
            // The count is read again here because the left shot has changed it: with one round
            // left, that shot takes it to 0 and the right barrel stays silent.
            if (!plane || AmmoCount(WeaponBulletType::飞机弹药) <= 0) return;
            plane->Shoot(plane->rightBulletExit, plane->rightHitParticle);
        });
    }
    Weapon::Attack();
}

}  // namespace game
