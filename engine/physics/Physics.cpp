// Scene-level physics: the static queries and the system that steps the world and calls the
// components' collision and trigger callbacks.
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {

// Answers scene queries and drives the simulation for the components. Colliders and bodies pass
// through the world as 64-bit user data and are resolved back to objects when a hit or event
// returns, with null results skipped. FixedStep pushes queued transform changes, steps the world,
// hands moved poses to rigid bodies and then delivers contact events to both sides. The
// dispatching flag, shared with DispatchRemovals, holds back removals raised inside a callback
// until the running dispatch ends. Update swaps finished mesh bakes into their colliders.
bool Physics::queriesHitTriggers = true;

namespace {

// UseGlobal is resolved at each query, so a change to queriesHitTriggers affects the next call.
physics::QueryTriggers Triggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal)
        return Physics::queriesHitTriggers ? physics::QueryTriggers::Collide : physics::QueryTriggers::Ignore;
    return q == QueryTriggerInteraction::Collide ? physics::QueryTriggers::Collide
                                                 : physics::QueryTriggers::Ignore;
}

// Null for zero user data, for an object that no longer resolves and for one that is not a
// collider; callers must check.
Collider* ColliderOf(uint64_t userData) {
    return dynamic_cast<Collider*>(PhysicsSystem::FromUserData(userData));
}

// Leaves `out` untouched when the collider cannot be resolved.
bool ToHit(const physics::QueryHit& h, RaycastHit& out) {
    Collider* c = ColliderOf(h.userData);
    if (!c) return false;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.collider = c;
    out.rigidbody = c->attachedRigidbody();
    out.transform = out.rigidbody ? out.rigidbody->transform() : c->transform();
    return true;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction q) {
    auto h = PhysicsSystem::Get().World().QueryRay(origin, direction, maxDistance, layerMask, Triggers(q));
    // `hit` is written only when this returns true. If the reported collider no longer resolves,
    // the ray counts as a miss; no farther hit is tried.
    return h && ToHit(*h, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    // Hits keep the order the world returns them in; those without a live collider are left out.
    for (const auto& h :
         PhysicsSystem::Get().World().QueryRayAll(origin, direction, maxDistance, layerMask, Triggers(q)))
        if (RaycastHit hit; ToHit(h, hit)) out.push_back(hit);
    return out;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction q) {
    auto h = PhysicsSystem::Get().World().QuerySphereCast(origin, radius, direction, maxDistance, layerMask,
                                                          Triggers(q));
    return h && ToHit(*h, hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    for (const auto& o :
         PhysicsSystem::Get().World().QueryOverlapSphere(center, radius, layerMask, Triggers(q)))
        if (Collider* c = ColliderOf(o.userData)) out.push_back(c);
    return out;
}

// Collects into a temporary vector through OverlapSphere, then copies what fits. With 5 colliders
// found and room for 3, it returns 3 and drops the rest; with room for 8, it returns 5 and leaves
// the last 3 slots as they were.
int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                   uint32_t layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> all = OverlapSphere(center, radius, layerMask, q);
    size_t n = std::min(all.size(), results.size());
    std::copy_n(all.begin(), n, results.begin());
    return int(n);
}

// Asks the world for any one overlap and resolves no collider, which makes it cheaper than
// OverlapSphere when only yes or no matters.
bool Physics::CheckSphere(const Vector3& center, float radius, uint32_t layerMask,
                          QueryTriggerInteraction q) {
    return PhysicsSystem::Get()
        .World()
        .QueryOverlapSphereAny(center, radius, layerMask, Triggers(q))
        .has_value();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The world stores whether two layers collide, the opposite of ignoring, so the value is
    // negated here and in GetIgnoreLayerCollision.
    PhysicsSystem::Get().World().SetLayerCollision(a, b, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !PhysicsSystem::Get().World().LayerCollision(a, b);
}
Vector3 Physics::gravity() {
    return PhysicsSystem::Get().World().Gravity();
}
void Physics::SetGravity(const Vector3& g) {
    PhysicsSystem::Get().World().SetGravity(g);
}

// --- the system ------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : PhysicsSystem(physics::CreateBulletWorld()) {}

PhysicsSystem::PhysicsSystem(std::unique_ptr<physics::PhysicsWorld> w) : world(std::move(w)) {
    physics::SetActiveWorld(world.get());
}

PhysicsSystem::~PhysicsSystem() {
    // Bake jobs call into the world: none may outlive it.
    for (JobHandle& j : inflight)
        j.Complete();
    // Another system may have made its own world active since; that one must stay.
    if (physics::ActiveWorld() == world.get()) physics::SetActiveWorld(nullptr);
}

PhysicsSystem& PhysicsSystem::Get() {
    Runtime* r = Runtime::Current();
    if (!r) {
        // Without a frame loop there is nothing to step; a process-wide fallback keeps calls safe.
        static PhysicsSystem fallback(physics::CreateNullWorld());
        Debug::LogError("Physics used without a Runtime");
        return fallback;
    }
    return r->GetOrAddSystem<PhysicsSystem>();
}

// Unlike Get, creates and logs nothing and may return null, which suits teardown code such as
// Collider::Detach.
PhysicsSystem* PhysicsSystem::Find() {
    Runtime* r = Runtime::Current();
    return r ? r->GetSystem<PhysicsSystem>() : nullptr;
}

// Packs the slot into the high 32 bits and the generation into the low 32: slot 3, generation 7
// gives 0x0000000300000007. Zero stands for no object. The generation lets Resolve tell a reused
// slot from the object first stored there.
uint64_t PhysicsSystem::UserData(const Object* o) {
    return o ? (uint64_t(o->Slot()) << 32) | o->Generation() : 0;
}

Object* PhysicsSystem::FromUserData(uint64_t userData) {
    return userData ? Object::Resolve(uint32_t(userData >> 32), uint32_t(userData)) : nullptr;
}

// The flag on the collider keeps it in the queue once; SyncQueued clears it just before calling
// Sync.
void PhysicsSystem::QueueSync(Collider* c) {
    if (c->syncQueued) return;
    c->syncQueued = true;
    queuedColliders.emplace_back(c);
}
void PhysicsSystem::QueueSync(Rigidbody* rb) {
    if (rb->syncQueued) return;
    rb->syncQueued = true;
    queuedBodies.emplace_back(rb);
}
// Two lists with different lifetimes: `bakes` names colliders to poll and loses an entry once its
// bake is swapped in or dropped, while `inflight` keeps the job until it has completed, even if
// the collider is gone.
void PhysicsSystem::AddBake(MeshCollider* m, JobHandle job) {
    bakes.push_back(m);
    inflight.push_back(job);
}

void PhysicsSystem::SyncQueued() {
    // Bodies first: a kinematic body taking its MovePosition target moves its transform, and the
    // colliders that queues are served in the same step. What a sync queues of its own kind waits
    // for the next step (and finds nothing left to do there).
    syncingBodies.swap(queuedBodies);
    for (const Ref<Rigidbody>& ref : syncingBodies)
        if (Rigidbody* rb = ref.Get()) {
            // Cleared before Sync, so a change made during it can queue the body again.
            rb->syncQueued = false;
            rb->Sync();
        }
    syncingBodies.clear();
    syncingColliders.swap(queuedColliders);
    for (const Ref<Collider>& ref : syncingColliders)
        if (Collider* c = ref.Get()) {
            c->syncQueued = false;
            c->Sync();
        }
    syncingColliders.clear();
}

void PhysicsSystem::FixedStep(float dt) {
    // Must come before the world steps, or the simulation would run on last step's transforms.
    SyncQueued();
    StepWheels(dt);
    world->Step(dt);
    for (const physics::BodyMoved& m : world->MovedBodies()) {
        auto* rb = dynamic_cast<Rigidbody*>(FromUserData(m.userData));
        // The handle must still match: a body that was recreated must not take the pose of its old
        // one.
        if (rb && rb->Handle() == m.body) rb->Moved(m.pose);
    }
    // Callbacks may create, destroy or disable anything: work on copies of the step's arrays.
    std::vector<physics::ContactEvent> events(world->ContactEvents().begin(), world->ContactEvents().end());
    std::vector<physics::ContactPointData> points(world->ContactPoints().begin(),
                                                  world->ContactPoints().end());
    // While this is set, a callback that detaches a collider leaves its removal events in the
    // world; the DispatchRemovals call below delivers them.
    dispatching = true;
    for (const physics::ContactEvent& e : events)
        Dispatch(e, points, true);
    dispatching = false;
    DispatchRemovals();
}

void PhysicsSystem::Update() {
    // Goes by index because PollBake can run callbacks that start another bake and grow the
    // vector. A finished entry is overwritten by the last one, and `i` stays put so that the moved
    // entry is polled too.
    for (size_t i = 0; i < bakes.size();) {
        MeshCollider* m = bakes[i].Get();
        if (!m || m->PollBake(false)) {
            bakes[i] = bakes.back();
            bakes.pop_back();
        } else {
            ++i;
        }
    }
    std::erase_if(inflight, [](const JobHandle& j) { return j.IsCompleted(); });
}

void PhysicsSystem::DispatchRemovals() {
    if (dispatching) return;  // delivered when the running dispatch ends
    dispatching = true;
    // Callbacks may detach further colliders, so it takes batches until none is left. These events
    // come from colliders already leaving the world, so Dispatch skips the current-handle check,
    // which would reject them.
    for (std::vector<physics::ContactEvent> evs = world->TakeRemovalEvents(); !evs.empty();
         evs = world->TakeRemovalEvents())
        for (const physics::ContactEvent& e : evs)
            Dispatch(e, {}, false);
    dispatching = false;
}

namespace {
/// The event still refers to the collider as it is now (not one detached during this dispatch).
bool IsCurrent(const Collider* c, physics::ColliderHandle h) {
    // Detach clears the handle, so events of a collider detached by an earlier callback no longer
    // match. An event without a handle has nothing to compare, and being active and enabled is
    // enough.
    return h ? c->Handle() == h : c->isActiveAndEnabled();
}
}  // namespace

void PhysicsSystem::Dispatch(const physics::ContactEvent& e,
                             std::span<const physics::ContactPointData> points, bool checkCurrent) {
    Collider* a = ColliderOf(e.userDataA);
    Collider* b = ColliderOf(e.userDataB);
    if (!a || !b) return;
    if (checkCurrent && (!IsCurrent(a, e.colliderA) || !IsCurrent(b, e.colliderB))) return;
    // Side A hears first. Both colliders are then looked up again from the user data, since the
    // pointers may be stale after its callbacks.
    DispatchSide(a, b, e, true, points);
    // The first side's callback may have destroyed or switched off either collider.
    a = ColliderOf(e.userDataA);
    b = ColliderOf(e.userDataB);
    if (!a || !b) return;
    if (checkCurrent && (!IsCurrent(a, e.colliderA) || !IsCurrent(b, e.colliderB))) return;
    DispatchSide(b, a, e, false, points);
}

void PhysicsSystem::DispatchSide(Collider* self, Collider* other, const physics::ContactEvent& e,
                                 bool selfIsA, std::span<const physics::ContactPointData> points) {
    // The collider's own object is told, and the rigid body's object too when it is another one. A
    // collider on a child of a rigid body thus reaches both; one on the body's own object is told
    // once.
    GameObject* targets[2] = {self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0])
        targets[1] = rb->gameObject();
    Collision col;
    if (!e.trigger) {
        col.collider = other;
        col.gameObject = other->gameObject();
        col.rigidbody = other->attachedRigidbody();
        col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
        // The event's velocity and normals are stated from side A's view, so side B gets them
        // negated.
        col.relativeVelocity = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
        // Removal events arrive with an empty span, so the range check keeps the contacts empty
        // instead of reading past the end.
        if (e.phase != physics::ContactPhase::Exit && e.firstPoint + e.pointCount <= points.size())
            for (uint32_t i = 0; i < e.pointCount; ++i) {
                const physics::ContactPointData& p = points[e.firstPoint + i];
                col.contacts.push_back({p.point, selfIsA ? p.normal : -p.normal, p.separation, self, other});
            }
    }
    // A callback may destroy the other collider, so trigger calls resolve it afresh each time and
    // stop once it is gone.
    Ref<Collider> otherRef = other;
    for (GameObject* go : targets) {
        // An object on its way out (destroyed or deactivated) hears nothing more.
        if (!go || !go->activeInHierarchy() || go->IsDestroyPending()) continue;
        // Callbacks may add or remove components, so the loop runs over Refs gathered beforehand
        // and skips those that died or were disabled. The vector is shared by all dispatches; the
        // dispatching flag keeps a removal raised in a callback from refilling it halfway through.
        scratch.clear();
        for (const auto& c : go->AllComponents())
            scratch.push_back(c.get());
        for (const Ref<Component>& ref : scratch) {
            Component* c = ref.Get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (e.trigger) {
                Collider* o = otherRef.Get();
                if (!o) return;
                if (e.phase == physics::ContactPhase::Enter)
                    c->OnTriggerEnter(o);
                else if (e.phase == physics::ContactPhase::Stay)
                    c->OnTriggerStay(o);
                else
                    c->OnTriggerExit(o);
            } else {
                if (e.phase == physics::ContactPhase::Enter)
                    c->OnCollisionEnter(col);
                else if (e.phase == physics::ContactPhase::Stay)
                    c->OnCollisionStay(col);
                else
                    c->OnCollisionExit(col);
            }
        }
    }
}

}  // namespace engine
