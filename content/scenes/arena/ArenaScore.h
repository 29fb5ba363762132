#pragma once
// The arena's stand-in for the in-game HUD: it follows what the game tells the HUD on the bus (the
// destroy counter, the weapon in hand and its ammunition, the placing gun's state, the player's
// health, a TNT waiting to be set off and the notices), so each of those has its listener as in a
// game scene; it keeps the last of each and logs the score now and then.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/bus/GravityMoveState.h"

namespace game {
class HealthItem;
class Weapon;
}  // namespace game

namespace content {

class ArenaScore : public engine::Component {
public:
    int destroyScore = 0;              ///< the counter's last value
    engine::Ref<game::Weapon> inHand;  ///< the weapon the HUD would show as selected
    int ammoUpdates = 0;               ///< ammunition counts the HUD would have redrawn
    game::GravityMoveState placingGun;
    float health = -1;  ///< the player's health as the HUD bar would show it; -1 before the first
    bool tntWaiting = false;
    std::string lastNotice;

    void OnEnable() override;
    void OnDisable() override;
    void Update_DestroyInfo(int value);

private:
    void Update_WeaponSelectionStatus(const engine::Ref<game::Weapon>& weapon);
    void Update_WeaponInfo(const engine::Ref<game::Weapon>& weapon);
    void Update_AmmoInfo(const engine::Ref<game::Weapon>& weapon);
    void Update_GravityMove(const game::GravityMoveState& state);
    void Update_HealthInfo(const engine::Ref<game::HealthItem>& item);
    void Update_TNTExplosion(bool waiting);
    void Game_Message(const std::string& notice);
    int lastLogged = 0;
};

}  // namespace content
