#pragma once
// Guns: each shot spends one unit of the gun's stored ammunition counter and takes a bullet from the
// pool at the muzzle; an empty counter gives the "<kind>不足" notice and its sound instead. Either
// way the cool-down starts.
//
//   rifle->Attack();   // sound, muzzle flash, one round spent (none in the city tutorial), bullet

#include <string>
#include <string_view>

#include "engine/scene/Object.h"
#include "game/player/weapons/Weapon.h"

namespace engine {
class Animator;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class WeaponGun : public Weapon {
public:
    /// Template of the bullet.
    std::string bullet;
    engine::Ref<engine::Transform> shootPoint;
    engine::Ref<engine::ParticleSystem> shootParticle;

    void Attack() override;

protected:
    /// The stored counter a shot spends.
    WeaponBulletType counter = WeaponBulletType::无;
    std::string_view sound;
    /// Every gun but the syringe gun starts the fight of the placed units.
    bool fights = true;
    /// Vehicle guns tell the vehicle HUD's ammunition line instead of the weapon HUD.
    bool vehicleLine = false;

    WeaponGun(WeaponBulletType kind, std::string_view shotSound);
    /// Runs before the counter is read (the rifle's tutorial exemption).
    virtual void BeforeShot() {}
    virtual void Shot();
    /// Spends one unit unless `cheat` and tells the HUD.
    void Spend();
};

/// The rifle; spends nothing while the city tutorial runs its first groups.
class WeaponAk final : public WeaponGun {
public:
    WeaponAk();

protected:
    void BeforeShot() override;
};

class WeaponStinger final : public WeaponGun {
public:
    WeaponStinger();
};

/// The finger cannon: also plays its "Attack" animation.
class WeaponHand final : public WeaponGun {
public:
    engine::Ref<engine::Animator> animator;
    WeaponHand();

protected:
    void Shot() override;
};

class WeaponLaserGun final : public WeaponGun {
public:
    WeaponLaserGun();
};

/// The enlarging and shrinking guns (their dart templates decide which); they start no fight.
class WeaponSyringer final : public WeaponGun {
public:
    WeaponSyringer();
};

/// The tank's gun.
class WeaponTank final : public WeaponGun {
public:
    WeaponTank();
};

/// The aircraft's guns: two shots, the right one 0.15 s after the left; each spends a round, and the
/// second is skipped when the counter ran out in between.
class WeaponPlane final : public Weapon {
public:
    std::string bullet;
    engine::Ref<engine::Transform> leftBulletExit, rightBulletExit;
    engine::Ref<engine::ParticleSystem> leftHitParticle, rightHitParticle;
    static constexpr float kSecondShot = 0.15f;

    WeaponPlane();
    void Attack() override;

private:
    void Shoot(const engine::Ref<engine::Transform>& exit, const engine::Ref<engine::ParticleSystem>& flash);
};

/// The vehicle HUD's ammunition line: the kind's name, ":" and the count.
std::string VehicleAmmoLine(WeaponBulletType kind);

}  // namespace game
