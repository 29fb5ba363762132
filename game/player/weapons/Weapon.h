#pragma once
// The base of every weapon: its identity and kind, its ammunition counters and its cool-down. The
// weapons of the player all exist all the time; Player shows the one in hand and hides the rest.
//
//   class WeaponAk final : public Weapon {
//   public:
//       void Attack() override { /* fire */ Weapon::Attack(); }   // ends by starting the cool-down
//   };
//
// Cool-down (every frame, only with atkTimer > 0 while attacking): the timer runs down by the frame
// time; at 0 the weapon may attack again, except one with a magazine (ammoBase > 0) that is empty.

#include "engine/scene/Component.h"
#include "game/player/weapons/WeaponNames.h"
#include "game/player/weapons/WeaponTypes.h"

namespace game {

class Weapon : public engine::Component {
public:
    Weapons id = Weapons::GravityGun;
    /// HUD label.
    WeaponName weaponName = WeaponName::放置枪;
    WeaponType type = WeaponType::放置枪;
    WeaponAtk atk = WeaponAtk::None;
    WeaponBulletType weaponBulletType = WeaponBulletType::无;
    /// Shots spend no ammunition.
    bool cheat = false;
    float atkRange = 100;
    float atkDamage = 50;
    /// Cool-down after each attack, seconds.
    float atkTimer = 0.3f;
    int ammoBase = 0;
    int ammo = 0;
    /// An attack is in progress (its cool-down runs).
    bool attacking = false;
    /// Cool-down left, seconds.
    float timer = 0;

    /// Ready to attack, cool-down full, object active.
    virtual void Show();
    /// Object inactive.
    virtual void Hide();
    /// The base starts the cool-down; every weapon's own attack ends with it.
    virtual void Attack();
    /// The placing gun's grab and release; nothing for other weapons.
    virtual void Take() {}
    virtual void Put() {}

    void Update() override;
};

}  // namespace game
