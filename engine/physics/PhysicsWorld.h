#pragma once
// The physics service: one world of bodies, colliders and character movers, stepped at a fixed rate.
//
//   auto world = engine::physics::CreateBulletWorld();
//   ShapeHandle box = world->ShapeCreateBox({0.5f, 0.5f, 0.5f});
//   BodyDef def; def.type = BodyType::Dynamic; def.position = {0, 3, 0};
//   BodyHandle body = world->BodyCreate(def);
//   world->ColliderCreate({.shape = box, .body = body});
//   world->Step(0.02f);
//   for (const ContactEvent& e : world->ContactEvents()) { ... }   // valid until the next Step
//
// Thread: everything runs on the main thread except MeshBake, which is safe on any thread. Create and
// destroy calls made while Step runs are refused (a warning and a null handle). Destroying a body
// destroys its colliders. Destroying a collider or body whose pairs are touching queues their Exit
// events; they come back from TakeRemovalEvents() at once and never again from ContactEvents().

#include "engine/physics/PhysicsTypes.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine::physics {

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    virtual std::string_view BackendName() const = 0;

    // --- world -------------------------------------------------------------------------------
    /// Advances the simulation by `dt` seconds (one step) and refreshes the event arrays.
    virtual void Step(float dt) = 0;
    virtual void SetGravity(const Vector3& g) = 0;
    virtual Vector3 Gravity() const = 0;
    /// Whether layers a and b collide (symmetric; all pairs collide by default).
    virtual void SetLayerCollision(int a, int b, bool collide) = 0;
    virtual bool LayerCollision(int a, int b) const = 0;
    /// Pair events of the last step; the array is replaced by the next Step.
    virtual std::span<const ContactEvent> ContactEvents() const = 0;
    virtual std::span<const ContactPointData> ContactPoints() const = 0;
    /// Exit events queued by destroy and disable calls since the last take (points are empty).
    virtual std::vector<ContactEvent> TakeRemovalEvents() = 0;
    /// Awake dynamic bodies of the last step with their new poses.
    virtual std::span<const BodyMoved> MovedBodies() const = 0;
    /// Wireframe lines of every collider (for a debug overlay).
    virtual void DebugDraw(std::vector<DebugLine>& out) const = 0;

    // --- shapes (shared by any number of colliders; a collider keeps its shape alive) --------
    virtual ShapeHandle ShapeCreateBox(const Vector3& halfExtents) = 0;
    virtual ShapeHandle ShapeCreateSphere(float radius) = 0;
    /// Capsule along the local y axis; `height` includes both caps.
    virtual ShapeHandle ShapeCreateCapsule(float radius, float height) = 0;
    /// Bakes collision data for a mesh. Pure: touches no world state, safe on a worker thread. Returns
    /// null (and logs) for an empty or broken mesh. The result keeps the snapshot alive.
    virtual std::shared_ptr<const BakedMesh> MeshBake(std::shared_ptr<const MeshSnapshot> mesh,
                                                      bool convex) const = 0;
    /// A shape from baked data, scaled per axis. Main thread.
    virtual ShapeHandle ShapeCreateMesh(std::shared_ptr<const BakedMesh> baked, const Vector3& scale) = 0;
    virtual void ShapeDestroy(ShapeHandle shape) = 0;
    virtual bool ShapeIsValid(ShapeHandle shape) const = 0;

    // --- bodies ------------------------------------------------------------------------------
    virtual BodyHandle BodyCreate(const BodyDef& def) = 0;
    virtual void BodyDestroy(BodyHandle body) = 0;
    virtual bool BodyIsValid(BodyHandle body) const = 0;
    virtual BodyType BodyGetType(BodyHandle body) const = 0;
    virtual void BodySetType(BodyHandle body, BodyType type) = 0;
    /// Pose of the owner's origin.
    virtual Pose BodyGetPose(BodyHandle body) const = 0;
    /// Teleports the body (no velocity is derived from the jump).
    virtual void BodySetPose(BodyHandle body, const Pose& pose) = 0;
    /// Kinematic bodies: moves to `pose` during the next step, pushing dynamic bodies on the way.
    /// Dynamic bodies: same as BodySetPose.
    virtual void BodyMoveKinematic(BodyHandle body, const Pose& pose) = 0;
    virtual Vector3 BodyGetVelocity(BodyHandle body) const = 0;
    virtual void BodySetVelocity(BodyHandle body, const Vector3& v) = 0;
    /// Radians per second about world axes.
    virtual Vector3 BodyGetAngularVelocity(BodyHandle body) const = 0;
    virtual void BodySetAngularVelocity(BodyHandle body, const Vector3& w) = 0;
    /// Velocity of the body's material at world point `p`.
    virtual Vector3 BodyGetPointVelocity(BodyHandle body, const Vector3& p) const = 0;
    virtual void BodyAddForce(BodyHandle body, const Vector3& f, ForceMode mode) = 0;
    virtual void BodyAddForceAtPosition(BodyHandle body, const Vector3& f, const Vector3& p,
                                        ForceMode mode) = 0;
    virtual void BodyAddTorque(BodyHandle body, const Vector3& t, ForceMode mode) = 0;
    virtual float BodyGetMass(BodyHandle body) const = 0;
    virtual void BodySetMass(BodyHandle body, float mass) = 0;
    /// BodyDef::restTimeToSleep.
    virtual void BodySetRestTimeToSleep(BodyHandle body, float seconds) = 0;
    virtual void BodySetDrag(BodyHandle body, float drag, float angularDrag) = 0;
    virtual bool BodyGetUseGravity(BodyHandle body) const = 0;
    virtual void BodySetUseGravity(BodyHandle body, bool on) = 0;
    virtual uint32_t BodyGetConstraints(BodyHandle body) const = 0;
    virtual void BodySetConstraints(BodyHandle body, uint32_t constraints) = 0;
    /// In the owner's local frame.
    virtual Vector3 BodyGetCenterOfMass(BodyHandle body) const = 0;
    virtual void BodySetCenterOfMass(BodyHandle body, const Vector3& local) = 0;
    virtual void BodySetLayer(BodyHandle body, int layer) = 0;
    virtual void BodySetMaterial(BodyHandle body, float friction, float restitution) = 0;
    virtual bool BodyIsSleeping(BodyHandle body) const = 0;
    virtual void BodySleep(BodyHandle body) = 0;
    virtual void BodyWakeUp(BodyHandle body) = 0;

    // --- colliders ---------------------------------------------------------------------------
    virtual ColliderHandle ColliderCreate(const ColliderDef& def) = 0;
    virtual void ColliderDestroy(ColliderHandle collider) = 0;
    virtual bool ColliderIsValid(ColliderHandle collider) const = 0;
    virtual BodyHandle ColliderGetBody(ColliderHandle collider) const = 0;
    /// Swaps the collider's shape (the old one is released when nothing else holds it).
    virtual void ColliderSetShape(ColliderHandle collider, ShapeHandle shape) = 0;
    virtual void ColliderSetLocalPose(ColliderHandle collider, const Pose& local) = 0;
    virtual void ColliderSetTrigger(ColliderHandle collider, bool isTrigger) = 0;
    /// A disabled collider takes part in nothing; its touching pairs get Exit events.
    virtual void ColliderSetEnabled(ColliderHandle collider, bool enabled) = 0;

    // --- character movers --------------------------------------------------------------------
    virtual CharacterHandle CharacterCreate(const CharacterDef& def) = 0;
    virtual void CharacterDestroy(CharacterHandle character) = 0;
    virtual bool CharacterIsValid(CharacterHandle character) const = 0;
    /// Collide-and-slide move by `delta` (world units). Returns CollisionFlags bits. Does nothing while
    /// the character is disabled. Pushes no body and is pushed by none.
    virtual uint32_t CharacterMove(CharacterHandle character, const Vector3& delta) = 0;
    virtual Vector3 CharacterGetPosition(CharacterHandle character) const = 0;
    /// Teleports without collision.
    virtual void CharacterSetPosition(CharacterHandle character, const Vector3& position) = 0;
    virtual bool CharacterIsGrounded(CharacterHandle character) const = 0;
    virtual uint32_t CharacterGetFlags(CharacterHandle character) const = 0;
    /// Actual displacement of the last move (world units).
    virtual Vector3 CharacterGetLastMove(CharacterHandle character) const = 0;
    /// Switches the capsule's collider off (no queries, no triggers, no moves) and on.
    virtual void CharacterSetEnabled(CharacterHandle character, bool enabled) = 0;
    virtual void CharacterSetShape(CharacterHandle character, const CharacterDef& def) = 0;

    // --- queries (read the world as of the last step, plus any moves since) -----------------
    /// Closest hit along the ray within `maxDistance`, on layers in `layerMask`.
    virtual std::optional<QueryHit> QueryRay(const Vector3& origin, const Vector3& direction,
                                             float maxDistance, uint32_t layerMask,
                                             QueryTriggers triggers) const = 0;
    /// Every hit along the ray, nearest first.
    virtual std::vector<QueryHit> QueryRayAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance, uint32_t layerMask,
                                              QueryTriggers triggers) const = 0;
    /// Closest hit of a sphere swept along the ray; colliders the sphere starts in are not reported.
    virtual std::optional<QueryHit> QuerySphereCast(const Vector3& origin, float radius,
                                                    const Vector3& direction, float maxDistance,
                                                    uint32_t layerMask, QueryTriggers triggers) const = 0;
    /// Every collider touching or inside the sphere (each once).
    virtual std::vector<OverlapHit> QueryOverlapSphere(const Vector3& center, float radius,
                                                       uint32_t layerMask, QueryTriggers triggers) const = 0;
    /// Any one collider touching the sphere (stops at the first).
    virtual std::optional<OverlapHit> QueryOverlapSphereAny(const Vector3& center, float radius,
                                                            uint32_t layerMask,
                                                            QueryTriggers triggers) const = 0;
};

/// The Bullet backend.
std::unique_ptr<PhysicsWorld> CreateBulletWorld();
/// A backend that simulates nothing: bodies keep the poses they are given, queries find nothing.
std::unique_ptr<PhysicsWorld> CreateNullWorld();
/// A backend by name ("bullet" or "null"); unknown names log a warning and give the null backend.
std::unique_ptr<PhysicsWorld> CreateWorld(std::string_view backend);

/// The world the scene components use; null until the app (or a test) sets one. Not owned.
PhysicsWorld* ActiveWorld();
void SetActiveWorld(PhysicsWorld* world);

}  // namespace engine::physics
