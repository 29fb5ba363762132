/*
 * Lands at most one hit per showing: Show clears the landed flag, and each physics step then tests
 * the player until one step hurts them and sets the flag again.
 */
#include "game/modes/burst/BossWeapon.h"

#include "engine/scene/GameObject.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"

namespace game {

BossWeapon::BossWeapon() {
    atkDamage = 20;
    atkTimer = 0;  // the boss's animation paces its strikes, not a cool-down
}

void BossWeapon::Show() {
    landed = false;
    Weapon::Show();
}

void BossWeapon::FixedUpdate() {
    if (landed) return;
    Player* player = Player::Instance();
    if (!player || !Player::IsActive() || player->death) return;
    HealthItem* health = player->healthItem.Get();
    if (!health || health->Dead()) return;
    const engine::Vector3 at = transform()->position(), to = Player::Position() - at;
    // Height counts one way: with reach 6, a player 5 across and 50 below is hit, one 7 above is
    // not.
    if (to.x * to.x + to.z * to.z > reach * reach || to.y > reach) return;
    landed = true;
    ++hits;
    health->Hurt(atkDamage);
}

}  // namespace game
