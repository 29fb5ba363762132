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
    if (engine::Distance(transform()->position(), Player::Position()) > reach) return;
    landed = true;
    ++hits;
    health->Hurt(atkDamage);
}

}  // namespace game
