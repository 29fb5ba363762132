/*
 * Gives weapon kinds one way to reach ammunition, messages and pooled projectiles. The two counter
 * functions route a kind to its own DataMgr value and must stay matched case by case, or a weapon
 * would read one counter and spend another. The remaining helpers accept a missing partner,
 * particle system or muzzle transform and then do nothing or return null.
 */
#include "game/player/weapons/kinds/Arms.h"

#include "engine/core/Log.h"
#include "engine/render/components/Effects.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/WeaponNames.h"

namespace game {

int AmmoCount(WeaponBulletType kind) {
    switch (kind) {
        case WeaponBulletType::无:
            return 0;
        case WeaponBulletType::步枪子弹:
            return DataMgr::RifleBulletNum();
        case WeaponBulletType::重型弹药:
            return DataMgr::HeavyBulletNum();
        case WeaponBulletType::高爆炸药:
            return DataMgr::HighExplosiveNum();
        case WeaponBulletType::能源电池:
            return DataMgr::EnergyBulletNum();
        case WeaponBulletType::暗物质:
            return DataMgr::DarkMatterBulletNum();
        case WeaponBulletType::坦克弹药:
            return DataMgr::TankBulletNum();
        case WeaponBulletType::飞机弹药:
            return DataMgr::PlaneBulletNum();
    }
    // Reached only by a number outside the enumeration, which counts as having no ammunition.
    return 0;
}

void SetAmmoCount(WeaponBulletType kind, int value) {
    // Starts true so that a kind matching no case passes through without a warning; only a setter
    // that reports failure clears it.
    bool stored = true;
    switch (kind) {
        case WeaponBulletType::无:
            // No counter exists for this kind, so the value is dropped and no warning is logged.
            return;
        case WeaponBulletType::步枪子弹:
            stored = DataMgr::SetRifleBulletNum(value);
            break;
        case WeaponBulletType::重型弹药:
            stored = DataMgr::SetHeavyBulletNum(value);
            break;
        case WeaponBulletType::高爆炸药:
            stored = DataMgr::SetHighExplosiveNum(value);
            break;
        case WeaponBulletType::能源电池:
            stored = DataMgr::SetEnergyBulletNum(value);
            break;
        case WeaponBulletType::暗物质:
            stored = DataMgr::SetDarkMatterBulletNum(value);
            break;
        case WeaponBulletType::坦克弹药:
            stored = DataMgr::SetTankBulletNum(value);
            break;
        case WeaponBulletType::飞机弹药:
            stored = DataMgr::SetPlaneBulletNum(value);
            break;
    }
    // A failed store is only logged. The caller gets no result, so code that must know the real
    // count has to read it again with AmmoCount.
    if (!stored)
        engine::Debug::LogWarning("Weapons: the ammunition count was not stored: " +
                                  WeaponBulletTypeName(kind));
}

void ReportEmpty(WeaponBulletType kind) {
    // This overload has no position, so the notice is not tied to a place in the scene as an
    // explosion's sound is.
    PlayCombatSound(Sounds::InsufficientBullets);
    GameMsg::Send(Msg::GAME_MESSAGE, InsufficientText(kind));
}

void FightState() {
    if (ISandboxPartner* sandbox = Partners::Find<ISandboxPartner>()) sandbox->SetFighting(true);
}

void PlayParticle(const engine::Ref<engine::ParticleSystem>& particle) {
    if (engine::ParticleSystem* p = particle.Get()) p->Play();
}

engine::GameObject* TakeAt(std::string_view templatePath, const engine::Transform* at, bool turned) {
    // Callers must test the result: an unset template path or a missing transform gives null
    // before the pool is asked.
    if (templatePath.empty() || !at) return nullptr;
    // Without `turned` the pool receives no rotation from `at`, so a caller that needs the
    // projectile to face along the muzzle must pass true.
    return turned ? PoolMgr::Instance().Get(templatePath, at->position(), at->rotation())
                  : PoolMgr::Instance().Get(templatePath, at->position());
}

}  // namespace game
