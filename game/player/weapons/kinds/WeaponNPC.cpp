/*
 * Fires a unit's gun at a given point, using the values of the carrier that Awake looks up on the
 * same object. ShootAttack does not test the cool-down; it sets attacking and timer itself, so the
 * caller decides when a shot is due.
 */
#include "game/player/weapons/kinds/WeaponNPC.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/sound/Sounds.h"
#include "game/player/projectiles/BulletItem.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/kinds/Arms.h"

namespace game {

void WeaponNPC::Awake() {
    // The interface is not a component type, hence the cast on each component; the first match is
    // kept.
    for (const auto& c : gameObject()->AllComponents())
        if (auto* found = dynamic_cast<const IWeaponCarrier*>(c.get())) {
            carrier = found;
            carrierObject = engine::Ref<engine::Object>(c.get());
            return;
        }
    engine::Debug::LogWarning("未找到武器装备的对象", name());
}

engine::Vector3 WeaponNPC::AimDirection(const engine::Vector3& from, const engine::Vector3& target) {
    // From (0, 1, 0) to a target at (0, 0, 3) the raised difference is (0, 1, 3), which normalizes
    // to about (0, 0.32, 0.95).
    const engine::Vector3 d = target + engine::Vector3(0, 2, 0) - from;
    const float len = glm::length(d);
    return len < 0.00001f ? engine::Vec3::zero : d / len;
}

void WeaponNPC::ShootAttack(const engine::Vector3& targetPos) {
    // The raw interface pointer is used only while the Ref to the same component is still alive;
    // otherwise the weapon's own values apply.
    const IWeaponCarrier* unit = carrierObject.Get() ? carrier : nullptr;
    if (id == Weapons::Stinger)
        PlayCombatSound(Sounds::WeaponStinger, transform()->position(), 1, 200);
    else if (id == Weapons::Ak)
        PlayCombatSound(Sounds::WeaponAk, transform()->position(), 1, 200);
    PlayParticle(shootParticle);
    FightState();
    if (engine::GameObject* b = TakeAt(bullet, shootPoint.Get(), true))
        if (auto* item = b->GetComponent<NpcBulletItem>())
            item->Init(unit ? unit->CarrierAtkRange() : atkRange, unit ? unit->CarrierAtkDamage() : atkDamage,
                       AimDirection(b->transform()->position(), targetPos));
    attacking = true;
    timer = unit ? unit->CarrierAtkTimer() : atkTimer;
}

}  // namespace game
