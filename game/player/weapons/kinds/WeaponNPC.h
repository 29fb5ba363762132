#pragma once
// The gun an armed sandbox unit carries. The unit aims it: ShootAttack fires one bullet toward a
// point (aimed 2 m above it) with the range, damage and cool-down of the unit's catalogue record.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/player/weapons/Weapon.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

/// The unit carrying the gun (a component on the same object): its catalogue values.
class IWeaponCarrier {
public:
    virtual float CarrierAtkRange() const = 0;
    virtual float CarrierAtkDamage() const = 0;
    virtual float CarrierAtkTimer() const = 0;

protected:
    ~IWeaponCarrier() = default;
};

class WeaponNPC final : public Weapon {
public:
    std::string bullet;
    engine::Ref<engine::Transform> shootPoint;
    engine::Ref<engine::ParticleSystem> shootParticle;

    /// Finds the carrier; without one logs "未找到武器装备的对象" and uses the weapon's own values.
    void Awake() override;
    void ShootAttack(const engine::Vector3& targetPos);
    /// The direction a shot from `from` takes to `target`: toward 2 m above it, unit length; zero
    /// when the two points (so raised) are closer than 0.00001.
    static engine::Vector3 AimDirection(const engine::Vector3& from, const engine::Vector3& target);

private:
    const IWeaponCarrier* carrier = nullptr;
    engine::Ref<engine::Object> carrierObject;
};

}  // namespace game
