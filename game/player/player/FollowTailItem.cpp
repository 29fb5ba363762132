/*
 * Holds two independent followers: one starts on its target and then trails it by turning and
 * stepping forward at a set pace, the other only turns towards the player.
 */
#include "game/player/player/FollowTailItem.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/player/player/Player.h"

namespace game {

engine::Vector3 FollowTailItem::Position() const {
    return transform()->position();
}

void FollowTailItem::Start() {
    if (engine::Transform* t = target.Get()) transform()->SetPosition(t->position());
}

void FollowTailItem::FixedUpdate() {
    engine::Transform* t = target.Get();
    if (t == nullptr) return;
    engine::Transform* chase = t;
    float pace = speed;
    if (!t->gameObject()->activeInHierarchy() && t->parent() != nullptr) {
        chase = t->parent();
        pace = 2 * speed;
    }
    const engine::Vector3 aim = chase->position() + offset;
    // With the aim at the marker's own position there is no direction to face, so the last one is
    // kept.
    if (engine::Distance(aim, transform()->position()) > 1e-5f) transform()->LookAt(aim);
    // The step is not cut to the distance left, so the marker can pass its aim and turn back on
    // the next step.
    transform()->Translate(engine::Vec3::forward * pace * engine::Time::deltaTime());
}

void LookAtPlayer::LateUpdate() {
    if (Player::Instance() == nullptr) return;
    engine::Vector3 at = Player::Position();
    at.y = transform()->position().y;
    if (engine::Distance(at, transform()->position()) > 1e-5f) transform()->LookAt(at);
}

}  // namespace game
