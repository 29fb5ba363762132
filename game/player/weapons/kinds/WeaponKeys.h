#pragma once
// Picking a weapon without the HUD: the number keys 1..9 and 0 put the first ten weapons in hand,
// the controller's shoulder buttons step to the previous or next one. With a player in the scene it
// picks among the player's weapons (Player::SetWeapon, the player's own fire button fires); without
// one it keeps its own `arsenal` (shown one at a time) and fires the weapon in hand while F or the
// controller's right trigger is held.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class Weapon;

class WeaponKeys final : public engine::Component {
public:
    /// The weapons picked among when there is no player.
    std::vector<engine::Ref<Weapon>> arsenal;
    engine::Ref<Weapon> inHand;

    void Update() override;
    /// The weapon `step` places from the one in hand (wrapping), or null with none.
    Weapon* Cycle(int step) const;
    /// Puts `weapon` in hand: the player's, or shows it among the arsenal and hides the others.
    void Select(Weapon* weapon);
    /// The weapons picked among: the player's (weapons, then props), else the arsenal.
    std::vector<Weapon*> Choices() const;
    Weapon* Current() const;

private:
    bool leftHeld = false, rightHeld = false;
};

}  // namespace game
