/*
 * Spends one explosive per throw and swaps the charge in the hand for one from the pool. Attack
 * checks the counter first, and a throw with none left gives the notice but still goes on to the
 * base attack.
 */
#include "game/player/weapons/kinds/WeaponThrown.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/projectiles/Charges.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/kinds/Arms.h"

namespace game {

WeaponThrown::WeaponThrown() {
    weaponBulletType = WeaponBulletType::高爆炸药;
}

void WeaponThrown::Show() {
    // Drawing the weapon brings the charge in the hand back, whatever state a throw left it in.
    if (engine::GameObject* b = body.Get()) b->SetActive(true);
    Weapon::Show();
}

void WeaponThrown::Attack() {
    if (AmmoCount(WeaponBulletType::高爆炸药) <= 0) {
        ReportEmpty(weaponBulletType);
    } else {
        if (!cheat) SetAmmoCount(WeaponBulletType::高爆炸药, AmmoCount(WeaponBulletType::高爆炸药) - 1);
        GameMsg::Send(Msg::UPDATE_AMMOINFO, engine::Ref<Weapon>(this));
        if (engine::GameObject* b = body.Get()) b->SetActive(false);
        FightState();
        PlayCombatSound(Sounds::WeaponThrow);
        // Captures the body's Ref instead of the weapon, since the delayed call needs nothing else
        // and can check that the body still exists.
        GlobalTool::DelayInvoke(kReshow, [held = body] {
            if (engine::GameObject* b = held.Get()) b->SetActive(true);
        });
        if (engine::GameObject* c = TakeAt(charge, transform(), true))
            if (auto* item = c->GetComponent<ChargeBase>()) item->Init(atkRange, atkDamage);
    }
    Weapon::Attack();
}

}  // namespace game
