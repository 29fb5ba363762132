#pragma once
// Records handed to components by the physics callbacks and queries. They are transient: valid
// during the callback (or until the next physics step for query results); keep Refs, not pointers.
//
//   void OnCollisionEnter(const engine::Collision& c) override {
//       if (c.relativeVelocity.length() > 5) Break(c.GetContact(0).point);
//   }

#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a contact, as seen from the receiving collider.
struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  ///< points away from the other collider, towards this one
    float separation = 0;     ///< negative while the colliders overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision as one side sees it; everything named here is the other side.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;  ///< the other side's rigid body transform, else its collider's
    Rigidbody* rigidbody = nullptr;  ///< null for a static collider
    Vector3 relativeVelocity{0, 0,
                             0};  ///< other's velocity minus this one's at the first contact, before the hit
    std::vector<ContactPoint> contacts;  ///< empty in exit calls

    int contactCount() const { return int(contacts.size()); }
    /// The contact `i`; a zeroed point when out of range.
    ContactPoint GetContact(int i) const {
        return i >= 0 && i < contactCount() ? contacts[size_t(i)] : ContactPoint{};
    }
};

/// A query hit. The pointers are valid until objects are destroyed; resolve them at once.
struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  ///< the rigid body's transform, else the collider's
};

/// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// Character move results (bits).
enum CollisionFlagBits : uint32_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4
};

}  // namespace engine
