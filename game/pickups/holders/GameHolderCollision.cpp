/*
 * Turns bullet contact, by trigger, by collision or through a HealthItem, into one call of the
 * holder's GetHolderReward. Awake must find or add the HealthItem before OnEnable can hook Hit to
 * it.
 */
#include "game/pickups/holders/GameHolderCollision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/pickups/holders/GameHolder.h"
#include "game/player/health/HealthItem.h"

namespace game {

namespace {
bool IsBullet(const engine::GameObject* go) {
    return go && go->CompareTag("bullet");
}
}  // namespace

void GameHolderCollision::Awake() {
    if (!holder.Get())
        if (auto* h = gameObject()->GetComponentInParent<GameHolder>(true))
            holder = engine::Ref<GameHolder>(h);
    health = engine::Ref<HealthItem>(gameObject()->GetComponent<HealthItem>());
    if (!health.Get()) health = engine::Ref<HealthItem>(gameObject()->AddComponent<HealthItem>());
}

void GameHolderCollision::OnEnable() {
    // Armed afresh each time the holder shows itself (collecting hides it), never from inside the
    // health's own callback.
    if (HealthItem* h = health.Get()) h->Init(int(HealthItem::kMaxHealth), nullptr, [this] { Hit(); });
}

void GameHolderCollision::Hit() {
    // One bullet may be reported in more than one way. The first report hides the holder, and
    // GetHolderReward ignores the rest.
    if (GameHolder* h = holder.Get()) h->GetHolderReward();
}

void GameHolderCollision::OnTriggerEnter(engine::Collider* other) {
    if (other && IsBullet(other->gameObject())) Hit();
}

void GameHolderCollision::OnCollisionEnter(const engine::Collision& c) {
    if (IsBullet(c.gameObject)) Hit();
}

}  // namespace game
