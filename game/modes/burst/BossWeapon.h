#pragma once
// A boss's attack weapon: a fist, claw or blade that its boss shows for the striking phase of an
// attack. While shown it hurts the player once per strike when the player is on the ground under
// it: within `reach` metres of it across the ground, and below it or at most `reach` above it. A
// giant's fist never comes down to a person's height; its blow shakes the ground beneath it, and
// only jetting high above it keeps you out of it.
//
//   auto* fist = handObject->AddComponent<game::BossWeapon>();
//   fist->atkDamage = 20;
//   fist->reach = 6;
//   boss->weapons.push_back(fist);

#include "game/player/weapons/Weapon.h"

namespace game {

class BossWeapon final : public Weapon {
public:
    BossWeapon();

    /// Metres across the ground from the weapon's origin within which a strike lands.
    float reach = 6.0f;
    /// Strikes that landed since the weapon was made.
    int hits = 0;

    /// Shown for a new strike: it may land again.
    void Show() override;
    /// One landing per strike, checked every physics step while shown.
    void FixedUpdate() override;

private:
    bool landed = false;
};

}  // namespace game
