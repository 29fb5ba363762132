#pragma once
// Scene-level physics: the static query functions game code calls, and the system that steps the
// world in the frame loop's fixed step and calls the components back.
//
//   engine::RaycastHit hit;
//   if (engine::Physics::Raycast(origin, dir, hit, 100, mask)) Hurt(hit.collider);
//   for (engine::Collider* c : engine::Physics::OverlapSphere(p, 2, mask)) ...
//
// Queries see the world as of the last physics step (plus transforms of static colliders pushed
// at that step); a frame's Update therefore sees what FixedUpdate saw.

#include "engine/jobs/JobHandle.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"

#include <limits>
#include <span>
#include <vector>

namespace engine {

class CharacterController;
class Collider;
class MeshCollider;
class Rigidbody;
class WheelCollider;

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kIgnoreRaycastLayer = 2;
    /// Every layer but "Ignore Raycast".
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    /// Closest hit along the ray; `hit` is filled on success.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// A sphere of `radius` swept along the ray; colliders it starts inside are not hit.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Every collider touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// As OverlapSphere into `results`; returns how many were stored (at most its size).
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = kAllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// True when any collider touches the sphere (stops at the first).
    static bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    /// Layers a and b stop colliding (or collide again with ignore = false).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    /// Whether UseGlobal queries report triggers (default true).
    static bool queriesHitTriggers;
};

/// Steps the physics world at each fixed step and dispatches its events to components. The app
/// installs it at start (engine/systems); elsewhere the first physics component creates one with
/// the Bullet backend.
class PhysicsSystem final : public ISystem {
public:
    PhysicsSystem();
    explicit PhysicsSystem(std::unique_ptr<physics::PhysicsWorld> world);
    ~PhysicsSystem() override;

    /// The current runtime's system, created when missing. Needs a Runtime.
    static PhysicsSystem& Get();
    /// The current runtime's system, or null (no creation).
    static PhysicsSystem* Find();
    physics::PhysicsWorld& World() { return *world; }

    std::string_view Name() const override { return "physics"; }
    void FixedStep(float dt) override;
    void Update() override;

    // ---- used by the components ----
    /// Syncs the collider (the body) with its transform before the next step. Components queue
    /// themselves when their transform or layer changes, so a step costs nothing per idle object.
    void QueueSync(Collider* c);
    void QueueSync(Rigidbody* rb);
    /// Tracks a running bake: swapped in by Update, waited for when the system goes away.
    void AddBake(MeshCollider* m, JobHandle job);
    /// Wheels step in this order, before the world steps (engine/physics/WheelCollider.h).
    void AddWheel(WheelCollider* w);
    void RemoveWheel(WheelCollider* w);
    /// Delivers the Exit events of pairs ended by a destroy or disable (deferred while dispatching).
    void DispatchRemovals();
    /// userData of an object, and back (Ref encoding: slot and generation).
    static uint64_t UserData(const Object* o);
    static Object* FromUserData(uint64_t userData);

private:
    void Dispatch(const physics::ContactEvent& e, std::span<const physics::ContactPointData> points,
                  bool checkCurrent);
    void DispatchSide(Collider* self, Collider* other, const physics::ContactEvent& e, bool selfIsA,
                      std::span<const physics::ContactPointData> points);
    void SyncQueued();

    void StepWheels(float dt);

    std::unique_ptr<physics::PhysicsWorld> world;
    std::vector<Ref<WheelCollider>> wheels;
    std::vector<Ref<Collider>> queuedColliders;
    std::vector<Ref<Rigidbody>> queuedBodies;
    std::vector<Ref<Collider>> syncingColliders;  ///< kept between steps for their capacity
    std::vector<Ref<Rigidbody>> syncingBodies;
    std::vector<Ref<MeshCollider>> bakes;
    std::vector<JobHandle> inflight;      ///< every bake job started, until it completes
    std::vector<Ref<Component>> scratch;  ///< receivers of one callback
    bool dispatching = false;
};

}  // namespace engine
