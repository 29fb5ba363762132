#pragma once
// Thrown charges: each throw spends one unit of high explosive, hides the charge in the hand for
// 0.2 s and takes a charge from the pool at the hand.

#include <string>

#include "engine/scene/Object.h"
#include "game/player/weapons/Weapon.h"

namespace engine {
class GameObject;
}

namespace game {

class WeaponThrown : public Weapon {
public:
    /// The charge in the hand.
    engine::Ref<engine::GameObject> body;
    /// Template of the thrown charge.
    std::string charge;
    static constexpr float kReshow = 0.2f;

    void Show() override;
    void Attack() override;

protected:
    WeaponThrown();
};

class WeaponBomb final : public WeaponThrown {};
class WeaponExplosive final : public WeaponThrown {};
class WeaponMine final : public WeaponThrown {};

}  // namespace game
