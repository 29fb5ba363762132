#pragma once
// The rigid body component: makes a game object (with the colliders on it and its children)
// move under the simulation, or under code when kinematic. Dynamic bodies write their transforms
// after each physics step; kinematic ones follow their transforms (and MovePosition), pushing
// dynamic bodies out of the way.
//
//   auto* rb = go->AddComponent<engine::Rigidbody>();
//   rb->SetMass(2);
//   rb->AddForce({0, 5, 0}, engine::ForceMode::VelocityChange);

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

using physics::ForceMode;
using RigidbodyConstraints = physics::Constraints;

class PhysicsSystem;

class Rigidbody final : public Component, public TransformListener {
public:
    ~Rigidbody() override;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    /// Radians per second about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    float mass() const { return def.mass; }
    void SetMass(float m);
    /// Seconds of rest before the body sleeps (0: the world's 2 s); debris sets it shorter.
    float restTimeToSleep() const { return def.restTimeToSleep; }
    void SetRestTimeToSleep(float seconds);
    float drag() const { return def.drag; }
    void SetDrag(float d);
    float angularDrag() const { return def.angularDrag; }
    void SetAngularDrag(float d);
    bool useGravity() const { return def.useGravity; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return def.type == physics::BodyType::Kinematic; }
    void SetIsKinematic(bool on);
    uint32_t constraints() const { return def.constraints; }
    void SetConstraints(uint32_t c);
    /// In the object's local frame.
    Vector3 centerOfMass() const { return def.centerOfMass; }
    void SetCenterOfMass(const Vector3& local);
    Vector3 worldCenterOfMass() const;

    /// The body's pose (as of the last step, or as last set).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Kinematic: moves there during the next step. Dynamic: teleports.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    /// A push away from `center` that falls off linearly to zero at `radius` (plus `upwards` lift
    /// applied as if the centre were that much lower).
    void AddExplosionForce(float force, const Vector3& center, float radius, float upwards = 0,
                           ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// Handle in the physics world while active (null otherwise).
    physics::BodyHandle Handle() const { return handle; }

    void OnEnable() override;
    void OnDisable() override;
    void TransformChanged() override;

private:
    friend class PhysicsSystem;
    friend class Collider;
    /// Each step before the world steps: push transform changes made by code.
    void Sync();
    /// After the step: take the simulated pose.
    void Moved(const physics::Pose& pose);
    void ReattachColliders();

    physics::BodyDef def{.type = physics::BodyType::Dynamic};
    physics::BodyHandle handle;
    PhysicsSystem* system = nullptr;  ///< the system it queues its syncs with, while enabled
    bool syncQueued = false;
    uint64_t seenVersion = 0;
    bool hasMoveTarget = false;
    physics::Pose moveTarget;
};

}  // namespace engine
