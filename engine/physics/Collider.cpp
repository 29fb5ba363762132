// Collider components: joining a rigid body or a static body of their own, following transforms,
// and the box, sphere, capsule and mesh shapes.
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

namespace {
// Puts the shapes of game objects into the physics world and keeps them in step with their
// transforms. Attach builds a shape through the subclass's CreateShape and hangs it on a live
// rigid body up the parent chain, or on a body of its own; Detach undoes that. Property setters go
// through ShapeChanged, while transform changes only queue the collider for a later Sync, which
// compares against the seen values and pushes what differs. A collider can be attached without a
// handle, as a mesh collider is until it has baked data.
bool Near(const physics::Pose& a, const physics::Pose& b) {
    // q and -q are the same rotation, hence the absolute dot product. For unit quaternions the
    // limit allows a turn of about 0.16 degrees.
    return Distance(a.position, b.position) < 1e-5f &&
           std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-6f;
}
float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}
}  // namespace

Collider::~Collider() {
    // The Transform is its object's last component to go, so it still exists here.
    if (system) transform()->RemoveListener(this);
    // The subclass part is already gone, so this runs Collider's own Detach, which must not reach
    // the pure virtual CreateShape. It does nothing if OnDisable has detached before.
    Detach();
}

void Collider::OnEnable() {
    system = &PhysicsSystem::Get();
    transform()->AddListener(this);
    Attach();
}

void Collider::OnDisable() {
    transform()->RemoveListener(this);
    system = nullptr;
    Detach();
}

// However often the transform moves between steps, syncQueued keeps the collider in the queue
// once.
void Collider::TransformChanged() {
    if (system && attached) system->QueueSync(this);
}

void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    // Without a handle the flag is just stored; Attach passes it on later.
    if (!handle) return;
    PhysicsSystem& s = PhysicsSystem::Get();
    s.World().ColliderSetTrigger(handle, value);
    s.DispatchRemovals();
}

Rigidbody* Collider::attachedRigidbody() const {
    return body.Get();
}

// Takes the shape's world pose into the body's frame using only the body's position and rotation,
// so the offset stays in world units. With the body at (10, 0, 0) turned 90 degrees about y and
// the shape centre at (12, 1, 0), the difference (2, 1, 0) becomes (0, 1, 2).
physics::Pose Collider::LocalPoseOnBody(const Transform* bodyTransform) const {
    const Transform* t = transform();
    Vector3 centerWorld = t->TransformPoint(ShapeCenter());
    Quaternion rotWorld = t->rotation() * ShapeRotation();
    Quaternion inv = glm::inverse(bodyTransform->rotation());
    return {inv * (centerWorld - bodyTransform->position()), glm::normalize(inv * rotWorld)};
}

void Collider::Attach() {
    if (attached) Detach();
    PhysicsSystem& s = PhysicsSystem::Get();
    physics::PhysicsWorld& w = s.World();
    Transform* t = transform();
    Rigidbody* rb = gameObject()->GetComponentInParent<Rigidbody>();
    // A rigid body that is not live yet takes this collider over when it comes alive.
    if (rb && (!rb->isActiveAndEnabled() || !rb->Handle())) rb = nullptr;
    seenScale = t->lossyScale();
    seenVersion = t->Version();
    seenLayer = gameObject()->layer();
    // Set before the shape is known: if CreateShape returns null, the collider stays attached
    // without a handle, and the next ShapeChanged tries Attach again.
    attached = true;
    physics::ShapeHandle shape = CreateShape(w, seenScale);
    if (!shape) return;  // nothing to collide with yet (a mesh collider without a mesh)
    physics::BodyHandle bh;
    if (rb) {
        body = rb;
        bh = rb->Handle();
        seenLocal = LocalPoseOnBody(rb->transform());
    } else {
        physics::BodyDef def;
        def.position = t->position();
        def.rotation = t->rotation();
        def.layer = gameObject()->layer();
        def.userData = PhysicsSystem::UserData(this);
        // The body takes the transform's pose, so Sync can follow a move by moving this body and
        // leave the local pose alone.
        ownBody = w.BodyCreate(def);
        bh = ownBody;
        seenLocal = LocalPoseOnBody(t);
    }
    physics::ColliderDef cd;
    cd.shape = shape;
    cd.body = bh;
    cd.localPosition = seenLocal.position;
    cd.localRotation = seenLocal.rotation;
    cd.isTrigger = trigger;
    cd.layer = gameObject()->layer();
    cd.userData = PhysicsSystem::UserData(this);
    handle = w.ColliderCreate(cd);
    // The shape handle is this method's to release once the collider is made from it; ShapeChanged
    // does the same.
    w.ShapeDestroy(shape);
}

void Collider::Detach() {
    if (!attached) return;
    // Cleared first, as are the handles below before DispatchRemovals: the callbacks it runs may
    // call back into this collider and must find it detached.
    attached = false;
    body.Reset();
    // Find rather than Get, which would add a system during teardown. With no system there is no
    // world to tell, so the handles are only forgotten.
    PhysicsSystem* s = PhysicsSystem::Find();
    if (!s) {
        handle = {};
        ownBody = {};
        return;
    }
    // The collider goes before the body it sits on.
    if (handle) s->World().ColliderDestroy(handle);
    if (ownBody) s->World().BodyDestroy(ownBody);
    handle = {};
    ownBody = {};
    s->DispatchRemovals();
}

// Swaps the shape in place, so the handle stays the same and pending events still match it.
void Collider::ShapeChanged() {
    if (!attached) return;
    if (!handle) return Attach();
    physics::PhysicsWorld& w = PhysicsSystem::Get().World();
    seenScale = transform()->lossyScale();
    physics::ShapeHandle shape = CreateShape(w, seenScale);
    if (!shape) return Attach();  // the shape went away: the collider leaves the world
    w.ColliderSetShape(handle, shape);
    w.ShapeDestroy(shape);
    Rigidbody* rb = body.Get();
    // A new centre or scale also shifts the offset, so the local pose is pushed along with the
    // shape.
    seenLocal = LocalPoseOnBody(rb ? rb->transform() : transform());
    w.ColliderSetLocalPose(handle, seenLocal);
}

void Collider::Sync() {
    // A collider may have been disabled between being queued and its turn.
    if (!attached) return;
    if (gameObject()->layer() != seenLayer) return Attach();  // layer filters are set at creation
    Transform* t = transform();
    if (t->Version() == seenVersion) return;
    seenVersion = t->Version();
    if (t->lossyScale() != seenScale) return ShapeChanged();
    if (!handle) return;
    physics::PhysicsWorld& w = PhysicsSystem::Get().World();
    if (ownBody) {
        w.BodySetPose(ownBody, {t->position(), t->rotation()});
    } else if (Rigidbody* rb = body.Get()) {
        // Moves of the body itself leave the local pose as it was; only a child that moved on its
        // own changes the compound.
        physics::Pose local = LocalPoseOnBody(rb->transform());
        if (!Near(local, seenLocal)) {
            seenLocal = local;
            w.ColliderSetLocalPose(handle, local);
        }
    }
}

// --- box, sphere, capsule --------------------------------------------------------------------

void BoxCollider::SetCenter(const Vector3& c) {
    boxCenter = c;
    ShapeChanged();
}
void BoxCollider::SetSize(const Vector3& s) {
    boxSize = s;
    ShapeChanged();
}
physics::ShapeHandle BoxCollider::CreateShape(physics::PhysicsWorld& world, const Vector3& scale) {
    // The world takes half extents, and abs keeps mirrored scales positive: size (2, 1, 2) at
    // scale (1, -3, 1) gives (1, 1.5, 1).
    return world.ShapeCreateBox(glm::abs(boxSize * scale) * 0.5f);
}

void SphereCollider::SetCenter(const Vector3& c) {
    sphereCenter = c;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    sphereRadius = r;
    ShapeChanged();
}
physics::ShapeHandle SphereCollider::CreateShape(physics::PhysicsWorld& world, const Vector3& scale) {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (-3, 1, 2) becomes
    // 1.5.
    float s = std::max(std::abs(scale.x), MaxAbs(scale.y, scale.z));
    return world.ShapeCreateSphere(sphereRadius * s);
}

void CapsuleCollider::SetCenter(const Vector3& c) {
    capsuleCenter = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    capsuleRadius = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    capsuleHeight = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // A bad axis leaves the old direction and shape in place.
    if (axis < 0 || axis > 2) {
        Debug::LogWarning("CapsuleCollider direction must be 0, 1 or 2", name());
        return;
    }
    capsuleDirection = axis;
    ShapeChanged();
}
Quaternion CapsuleCollider::ShapeRotation() const {
    // The physics capsule lies along y; turn it onto the chosen axis.
    if (capsuleDirection == 0) return AngleAxis(-90, {0, 0, 1});
    if (capsuleDirection == 2) return AngleAxis(90, {1, 0, 0});
    return kIdentity;
}
// Height follows the scale of the capsule's own axis, radius the larger of the other two.
// Direction 0, radius 0.5 and height 2 at scale (3, 1, 2) give radius 1 and height 6.
physics::ShapeHandle CapsuleCollider::CreateShape(physics::PhysicsWorld& world, const Vector3& scale) {
    Vector3 s = glm::abs(scale);
    float along = capsuleDirection == 0 ? s.x : capsuleDirection == 1 ? s.y : s.z;
    float across = capsuleDirection == 0   ? std::max(s.y, s.z)
                   : capsuleDirection == 1 ? std::max(s.x, s.z)
                                           : std::max(s.x, s.y);
    return world.ShapeCreateCapsule(capsuleRadius * across, capsuleHeight * along);
}

// --- mesh ------------------------------------------------------------------------------------

std::shared_ptr<const physics::MeshSnapshot> SnapshotOf(const Mesh& mesh,
                                                        std::shared_ptr<const physics::VoxelCells> cells) {
    auto snap = std::make_shared<physics::MeshSnapshot>();
    auto v = mesh.Vertices();
    // Copied, so a worker can read the snapshot while the mesh changes; the cells are shared
    // instead.
    snap->positions.assign(v.begin(), v.end());
    snap->indices = mesh.GetIndices(-1);
    snap->cells = std::move(cells);
    return snap;
}

struct MeshCollider::PendingBake {
    JobHandle job;
    // The job writes the inner pointer into a slot it owns jointly with the collider, so dropping
    // the PendingBake leaves the job a valid place to write.
    std::shared_ptr<std::shared_ptr<const physics::BakedMesh>> result;
    std::shared_ptr<Mesh> mesh;  ///< kept alive until the bake ends
};

MeshCollider::MeshCollider() = default;
// Defined here because destroying the unique_ptr needs PendingBake complete.
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> m) {
    // A running bake is dropped: its job owns its snapshot and result, so it finishes harmlessly.
    bake.reset();
    mesh = std::move(m);
    // Bakes even while disabled; ShapeChanged then does nothing, and the next Attach uses the
    // result.
    baked = mesh ? PhysicsSystem::Get().World().MeshBake(SnapshotOf(*mesh, cells), isConvex) : nullptr;
    ShapeChanged();
}

void MeshCollider::SetBakedMesh(std::shared_ptr<Mesh> m,
                                std::shared_ptr<const physics::BakedMesh> bakedData) {
    bake.reset();
    mesh = std::move(m);
    baked = std::move(bakedData);
    ShapeChanged();
}

void MeshCollider::BakeAsync(std::shared_ptr<Mesh> m) {
    if (!m) return SetSharedMesh(nullptr);
    PhysicsSystem& s = PhysicsSystem::Get();
    mesh = m;
    auto pending = std::make_unique<PendingBake>();
    pending->result = std::make_shared<std::shared_ptr<const physics::BakedMesh>>();
    pending->mesh = std::move(m);
    std::shared_ptr<const physics::MeshSnapshot> snapshot = SnapshotOf(*pending->mesh, cells);
    // A plain pointer is enough: AddBake registers the job with the system, whose destructor waits
    // for it before the world goes.
    const physics::PhysicsWorld* world = &s.World();
    pending->job =
        Jobs().Schedule("ColliderBakeJob", [world, snapshot, result = pending->result, convex = isConvex] {
            *result = world->MeshBake(snapshot, convex);
        });
    // Replaces any earlier pending bake, whose result is then never read.
    bake = std::move(pending);
    s.AddBake(this, bake->job);
}

// True tells PhysicsSystem::Update to drop its entry, also when the bake was replaced by a direct
// set or already swapped in.
bool MeshCollider::PollBake(bool wait) {
    if (!bake) return true;
    if (!wait && !bake->job.IsCompleted()) return false;
    bake->job.Complete();
    baked = *bake->result;
    // Cleared before ShapeChanged, whose removal callbacks may start a new bake that must not be
    // lost.
    bake.reset();
    ShapeChanged();
    return true;
}

void MeshCollider::CompleteBake() {
    PollBake(true);
}

void MeshCollider::SetConvex(bool value) {
    if (isConvex == value) return;
    isConvex = value;
    // Convexity is fixed at bake time, so the mesh is baked again at once, which also drops a
    // running bake.
    if (mesh) SetSharedMesh(mesh);
}

physics::ShapeHandle MeshCollider::CreateShape(physics::PhysicsWorld& world, const Vector3& scale) {
    // Scale is applied to the baked data here, so rescaling needs no new bake.
    return baked ? world.ShapeCreateMesh(baked, scale) : physics::ShapeHandle{};
}

}  // namespace engine
