#pragma once
// A kill zone of the flying-car course: a car that lands on it explodes (and its driver dies with
// it), and the player on foot stepping into its trigger dies. Its stay calls repeat every physics
// step; a car already dead and a player already dead are left alone.

#include "engine/scene/Component.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class FlyCarDeathCollider final : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

    /// What a contact with `go` does (a car's death, the player's).
    static void Strike(engine::GameObject* go);
    /// What the trigger does to a collider on `go`.
    static void Touch(engine::GameObject* go);
};

}  // namespace game
