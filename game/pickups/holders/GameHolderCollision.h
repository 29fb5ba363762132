#pragma once
// A child collider of a holder that shooting collects: an object tagged "bullet" touching it gives
// the holder's content without a video. Bullets that fly by ray strike it without touching it, so
// the collider also carries a HealthItem whose every hit collects the holder.
//
//   GameObject* shot = GameObject::Create("Shot", holder->transform());
//   shot->AddComponent<BoxCollider>();
//   shot->AddComponent<GameHolderCollision>()->holder = holder;

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class GameHolder;
class HealthItem;

class GameHolderCollision final : public engine::Component {
public:
    /// The holder collected; the nearest one among the parents when empty at wake.
    engine::Ref<GameHolder> holder;

    /// A hit: collects the holder (without a video).
    void Hit();

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    engine::Ref<HealthItem> health;
};

}  // namespace game
