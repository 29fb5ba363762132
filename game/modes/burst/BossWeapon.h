#pragma once
// A boss's attack weapon: a fist, claw or blade that its boss shows for the striking phase of an
// attack. While shown it hurts the player once per strike when the player comes within `reach`
// metres of it (the swing passes through the player, not the other way round: standing still
// in the zone is what gets you hit).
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

    /// Metres from the weapon's origin within which a strike lands on the player.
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
