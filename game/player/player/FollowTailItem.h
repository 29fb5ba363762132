#pragma once
// A marker that trails its target (the laser eyes aim along it): each physics step it turns to the
// target's position plus `offset` and moves forward at `speed`. While the target is inactive and
// has a parent (a weapon put away in the hand), it chases the parent at twice the speed.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class FollowTailItem final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset{0, 0, 0};
    float speed = 1;

    /// Its own world position.
    engine::Vector3 Position() const;

    void Start() override;
    void FixedUpdate() override;
};

/// Turns its object about the vertical only, after all frame updates, to face the player at the
/// object's own height (billboards, name plates).
class LookAtPlayer final : public engine::Component {
public:
    void LateUpdate() override;
};

}  // namespace game
