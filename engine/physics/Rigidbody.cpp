// The rigid body component: owns a body in the physics world while enabled and keeps it and its
// transform in step.
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

namespace {
// Null for a null handle or when no physics system exists; callers then fall back to def or do
// nothing.
physics::PhysicsWorld* WorldIfLive(physics::BodyHandle h) {
    PhysicsSystem* s = h ? PhysicsSystem::Find() : nullptr;
    return s ? &s->World() : nullptr;
}
}  // namespace

// OnDisable clears system and normally the handle, so both steps here act only when the component
// dies while still enabled.
Rigidbody::~Rigidbody() {
    // The Transform is its object's last component to go, so it still exists here.
    if (system) transform()->RemoveListener(this);
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodyDestroy(handle);
}

// Only queues; Sync later compares versions to decide whether there is anything to push.
void Rigidbody::TransformChanged() {
    if (system && handle) system->QueueSync(this);
}

// Builds the body from def, which holds every setting plus the velocities OnDisable saved, so a
// re-enabled body carries on with its old motion. Pose and layer are read afresh.
void Rigidbody::OnEnable() {
    PhysicsSystem& s = PhysicsSystem::Get();
    system = &s;
    transform()->AddListener(this);
    Transform* t = transform();
    def.position = t->position();
    def.rotation = t->rotation();
    def.layer = gameObject()->layer();
    def.userData = PhysicsSystem::UserData(this);
    handle = s.World().BodyCreate(def);
    // The body was just made at this pose, so Sync must not take it for an edit.
    seenVersion = t->Version();
    hasMoveTarget = false;
    ReattachColliders();
}

void Rigidbody::OnDisable() {
    transform()->RemoveListener(this);
    system = nullptr;
    PhysicsSystem* s = PhysicsSystem::Find();
    if (!s || !handle) return;
    // Keep what the body was doing, for when it comes back.
    def.velocity = s->World().BodyGetVelocity(handle);
    def.angularVelocity = s->World().BodyGetAngularVelocity(handle);
    // Gathered before any Detach, because the test reads the attachment state and the last loop
    // needs the same colliders after the body is gone.
    std::vector<Collider*> mine;
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->attached && c->body.Get() == this) mine.push_back(c);
    for (Collider* c : mine)
        c->Detach();
    s->World().BodyDestroy(handle);
    // Cleared before the colliders attach again, so Handle() no longer gives out the destroyed
    // body.
    handle = {};
    // Colliders that stay active become static (or join a rigid body further up).
    for (Collider* c : mine)
        if (c->isActiveAndEnabled()) c->Attach();
}

// Skips colliders whose nearest rigid body up the hierarchy is a different one; those belong to
// that body.
void Rigidbody::ReattachColliders() {
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>())
        if (c->isActiveAndEnabled() && c->gameObject()->GetComponentInParent<Rigidbody>() == this)
            c->Attach();
}

void Rigidbody::Sync() {
    if (!handle) return;
    physics::PhysicsWorld& w = PhysicsSystem::Get().World();
    Transform* t = transform();
    // A pending move target wins: a transform edit made in the same interval is overwritten by the
    // target pose.
    if (hasMoveTarget) {
        hasMoveTarget = false;
        w.BodyMoveKinematic(handle, moveTarget);
        // The transform shows where the body is going; the step takes it there.
        t->SetPositionAndRotation(moveTarget.position, moveTarget.rotation);
    } else if (t->Version() != seenVersion) {
        physics::Pose p{t->position(), t->rotation()};
        // A kinematic body is moved through the step, while a dynamic one is placed at the new
        // pose directly.
        if (isKinematic())
            w.BodyMoveKinematic(handle, p);
        else
            w.BodySetPose(handle, p);
    }
    // Read last, because the target branch writes the transform itself. If seenVersion is 7 and an
    // edit makes Version() 8, the pose is pushed once and 8 is stored, so the next Sync does
    // nothing.
    seenVersion = t->Version();
}

// The version must be read after the write; otherwise the next Sync would see the simulated pose
// as an edit and push it back into the world.
void Rigidbody::Moved(const physics::Pose& pose) {
    transform()->SetPositionAndRotation(pose.position, pose.rotation);
    seenVersion = transform()->Version();
}

Vector3 Rigidbody::velocity() const {
    physics::PhysicsWorld* w = WorldIfLive(handle);
    return w ? w->BodyGetVelocity(handle) : def.velocity;
}
// Also kept in def, so a value set while disabled takes effect when OnEnable creates the body.
void Rigidbody::SetVelocity(const Vector3& v) {
    def.velocity = v;
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodySetVelocity(handle, v);
}
Vector3 Rigidbody::angularVelocity() const {
    physics::PhysicsWorld* w = WorldIfLive(handle);
    return w ? w->BodyGetAngularVelocity(handle) : def.angularVelocity;
}
void Rigidbody::SetAngularVelocity(const Vector3& v) {
    def.angularVelocity = v;
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodySetAngularVelocity(handle, v);
}
void Rigidbody::SetMass(float m) {
    // Written as a negation so that NaN is refused too; the old mass stays.
    if (!(m > 0)) {
        Debug::LogWarning("Rigidbody mass must be above zero", name());
        return;
    }
    def.mass = m;
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodySetMass(handle, m);
}
void Rigidbody::SetRestTimeToSleep(float seconds) {
    def.restTimeToSleep = std::max(seconds, 0.0f);
    if (physics::PhysicsWorld* w = WorldIfLive(handle))
        w->BodySetRestTimeToSleep(handle, def.restTimeToSleep);
}
void Rigidbody::SetDrag(float d) {
    // With 0 as the first argument, std::max turns NaN into 0 as well as negatives. The world
    // takes both drags together, so the angular one is resent unchanged.
    def.drag = std::max(0.0f, d);
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodySetDrag(handle, def.drag, def.angularDrag);
}
void Rigidbody::SetAngularDrag(float d) {
    def.angularDrag = std::max(0.0f, d);
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodySetDrag(handle, def.drag, def.angularDrag);
}
void Rigidbody::SetUseGravity(bool on) {
    def.useGravity = on;
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodySetUseGravity(handle, on);
}
void Rigidbody::SetIsKinematic(bool on) {
    // isKinematic() reads this field, so Sync changes its path even if no body exists yet.
    def.type = on ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) {
        w->BodySetType(handle, def.type);
        PhysicsSystem::Get().DispatchRemovals();
    }
}
void Rigidbody::SetConstraints(uint32_t c) {
    def.constraints = c;
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodySetConstraints(handle, c);
}
void Rigidbody::SetCenterOfMass(const Vector3& local) {
    def.centerOfMass = local;
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodySetCenterOfMass(handle, local);
}
// Turns the local offset by the body's rotation; scale plays no part. At position (0, 1, 0) with
// offset (0, -0.5, 0), an unrotated body gives (0, 0.5, 0), and one rolled 180 degrees about z
// gives (0, 1.5, 0).
Vector3 Rigidbody::worldCenterOfMass() const {
    return position() + rotation() * def.centerOfMass;
}

Vector3 Rigidbody::position() const {
    // A queued move reads back at once, before Sync has applied it.
    if (hasMoveTarget) return moveTarget.position;
    physics::PhysicsWorld* w = WorldIfLive(handle);
    return w ? w->BodyGetPose(handle).position : transform()->position();
}
Quaternion Rigidbody::rotation() const {
    if (hasMoveTarget) return moveTarget.rotation;
    physics::PhysicsWorld* w = WorldIfLive(handle);
    return w ? w->BodyGetPose(handle).rotation : transform()->rotation();
}
void Rigidbody::MovePosition(const Vector3& p) {
    // The first move since the last Sync fills in the other half from the current pose; a later
    // MoveRotation then keeps this position, so the two combine. This must come before
    // hasMoveTarget is set, or rotation() would return the stale target.
    if (!hasMoveTarget) moveTarget.rotation = rotation();
    moveTarget.position = p;
    hasMoveTarget = true;
    if (system && handle) system->QueueSync(this);
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!hasMoveTarget) moveTarget.position = position();
    moveTarget.rotation = q;
    hasMoveTarget = true;
    if (system && handle) system->QueueSync(this);
}

// Without a live body the force is dropped, not saved for later as velocities are.
void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodyAddForce(handle, f, mode);
}
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    AddForce(rotation() * f, mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodyAddForceAtPosition(handle, f, p, mode);
}
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodyAddTorque(handle, t, mode);
}
void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}

// Strength comes from the distance to the real centre, direction from the lowered one. With force
// 100, radius 10, upwards 4, centre at the origin and the centre of mass at (3, 0, 0), falloff is
// 0.7 and the direction (0.6, 0.8, 0), giving (42, 56, 0).
void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius, float upwards,
                                  ForceMode mode) {
    Vector3 c = worldCenterOfMass();
    Vector3 from = center - Vector3(0, upwards, 0);
    float d = Distance(c, center);
    // A radius of zero or less means no limit and no falloff.
    if (radius > 0 && d > radius) return;
    float falloff = radius > 0 ? 1.0f - d / radius : 1.0f;
    Vector3 dir = Normalized(c - from);
    // A centre of mass exactly on the lowered centre has no direction away from it, so it is
    // pushed straight up.
    if (dir == Vector3{0, 0, 0}) dir = Vec3::up;
    AddForceAtPosition(dir * force * falloff, c, mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    physics::PhysicsWorld* w = WorldIfLive(handle);
    // Without a body the saved linear velocity stands for every point; spin is left out.
    return w ? w->BodyGetPointVelocity(handle, p) : def.velocity;
}

bool Rigidbody::IsSleeping() const {
    physics::PhysicsWorld* w = WorldIfLive(handle);
    return w && w->BodyIsSleeping(handle);
}
void Rigidbody::Sleep() {
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodySleep(handle);
}
void Rigidbody::WakeUp() {
    if (physics::PhysicsWorld* w = WorldIfLive(handle)) w->BodyWakeUp(handle);
}

}  // namespace engine
