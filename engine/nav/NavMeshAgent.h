#pragma once
// A game object that walks the navigation mesh: give it a destination and it plans a path,
// steers round corners and other agents, and brakes to a halt within its stopping distance.
//
//   auto* agent = unit->AddComponent<engine::NavMeshAgent>();
//   agent->SetSpeed(5);
//   agent->SetStoppingDistance(1.5f);
//   agent->SetDestination(target->transform()->position());
//   if (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance()) Attack();
//
// The agent owns the object's position while it is on the mesh (updatePosition) and turns it to
// face its velocity at angularSpeed (updateRotation). Move it by Warp, not by its transform.
// Everything reads the state of the last frame's update.

#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshAgent final : public Component {
public:
    ~NavMeshAgent() override;

    float speed() const { return params.speed; }
    void SetSpeed(float value);
    /// Degrees per second.
    float angularSpeed() const { return turnSpeed; }
    void SetAngularSpeed(float value) { turnSpeed = value; }
    float acceleration() const { return params.acceleration; }
    void SetAcceleration(float value);
    float stoppingDistance() const { return params.stoppingDistance; }
    void SetStoppingDistance(float value);
    float radius() const { return params.radius; }
    void SetRadius(float value);
    float height() const { return params.height; }
    void SetHeight(float value);
    uint32_t areaMask() const { return params.areaMask; }
    void SetAreaMask(uint32_t mask);
    /// Whether other agents are steered around.
    bool avoidOthers() const { return params.avoidOthers; }
    void SetAvoidOthers(bool value);

    /// Whether the agent writes the object's position and rotation each frame.
    bool updatePosition = true;
    bool updateRotation = true;

    /// The destination as snapped onto the mesh (the last one asked for while pending).
    Vector3 destination() const;
    /// Plans a path to `target`. False when the agent is not on the mesh or no mesh lies near the
    /// target (the old path, if any, stays).
    bool SetDestination(const Vector3& target);
    /// A stopped agent brakes and waits, keeping its path; releasing it walks on.
    bool isStopped() const { return stopped; }
    void SetIsStopped(bool value);
    /// Drops the path; the agent brakes to a halt.
    void ResetPath();
    /// Moves to the mesh point nearest `position` at once and drops the path. False when no mesh lies near.
    bool Warp(const Vector3& position);

    bool isOnNavMesh() const;
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    /// Along the path to the destination; 0 without a path.
    float remainingDistance() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    /// The next corner the agent heads for.
    Vector3 steeringTarget() const;
    /// A path from the agent's position to `target` (its own areas), without following it.
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

    nav::AgentHandle Handle() const { return handle; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSystem;
    /// After the world's update: pose of the object from the agent.
    void Sync(float dt);
    void PushParams();
    nav::AgentState State() const;

    nav::AgentParams params;
    float turnSpeed = 120.0f;
    bool stopped = false;
    nav::AgentHandle handle;
};

}  // namespace engine
