#pragma once
// Picking a weapon without the HUD: the number keys 1..9 and 0 put the first ten carried weapons in
// hand, the controller's shoulder buttons step to the previous or next one. Sits on
// the player's object next to Player.

#include "engine/scene/Component.h"

namespace game {

class Weapon;

class WeaponKeys final : public engine::Component {
public:
    void Update() override;
    /// The carried weapon `step` places from the one in hand (wrapping), or null with none carried.
    static Weapon* Cycle(int step);

private:
    bool leftHeld = false, rightHeld = false;
};

}  // namespace game
