// Bullet backend: world set-up, shapes, bodies and colliders. Queries, contacts and the character
// mover live in the sibling PhysicsWorldBullet*.cpp files.
#include "engine/physics/PhysicsWorldBullet.h"

#include <cmath>

namespace engine::physics {
namespace bullet {

namespace {
// The rotation is left at identity, so multiplying by this on the right shifts along the other
// transform's own axes. The centre-of-mass conversions below rely on that.
btTransform Translation(const Vector3& v) {
    return btTransform(btQuaternion::getIdentity(), ToBt(v));
}
// Unrotated and at `centre` to within a hundredth of a millimetre (the centre of mass a caller
// derives from a collider's world pose carries rounding).
bool IsCentredOn(const Pose& p, const Vector3& centre) {
    const Vector3 d = p.position - centre;
    // The distance test is squared: 1e-10 stands for 1e-5 units. The absolute value of w is
    // compared because q and -q are the same rotation, so w = -1 counts as unrotated too.
    return glm::dot(d, d) < 1e-10f && std::abs(std::abs(p.rotation.w) - 1.0f) < 1e-6f;
}
// Damping per second as the game's data states it (v' = v / (1 + drag dt) for small steps),
// mapped to Bullet's damping factor, which scales velocity by (1 - d)^dt.
float ToBulletDamping(float drag) {
    // Bullet's factor (1 - d)^dt then equals exp(-drag * dt). With drag 1, d is about 0.632, and a
    // 0.02 s step scales velocity by about 0.980, close to 1 / 1.02. Zero and negative drag both
    // mean no damping.
    return drag <= 0 ? 0.0f : 1.0f - std::exp(-drag);
}
}  // namespace

// Bullet asks this once, when the bounds of two objects start to overlap, and keeps the answer
// while the pair lasts. A change to anything read here (layer, motion, trigger, noCollide)
// therefore takes effect on existing pairs only after the object is taken out and added again.
bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    auto* a = static_cast<const ObjInfo*>(o0->getUserPointer());
    auto* b = static_cast<const ObjInfo*>(o1->getUserPointer());
    // Objects without an ObjInfo have no layer or motion to judge by, so they are let through.
    if (!a || !b) return true;
    if (a->noCollide || b->noCollide) return false;
    if (a->body && a->body == b->body) return false;  // a body's own triggers
    if (!world.Collides(a->layer, b->layer)) return false;
    bool aFixed = a->motion != BodyType::Dynamic, bFixed = b->motion != BodyType::Dynamic;
    if (aFixed && bFixed) {
        // Nothing moves the pair apart or together by simulation: only trigger overlaps of a
        // moving (kinematic or character) object matter.
        if (!a->trigger && !b->trigger) return false;
        // A kinematic platform entering a static trigger passes, while a static trigger over a
        // static wall is dropped here and a kinematic body against a solid static wall was already
        // dropped above.
        if (a->motion == BodyType::Static && b->motion == BodyType::Static) return false;
    }
    return true;
}

// Builds the Bullet objects in dependency order: each one takes raw pointers to those made before
// it, so they must all stay alive as long as the dynamics world does.
BulletWorld::BulletWorld() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    RegisterVoxelCollision(*dispatcher, *config, voxelCollision);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         config.get());
    // Bullet keeps the address of the filter member and asks it instead of comparing the group and
    // mask bits given when objects are added.
    dynamics->getPairCache()->setOverlapFilterCallback(&filter);
    dynamics->setGravity(btVector3(0, -9.81f, 0));
    // Only awake objects get their bounds refreshed in a step; static and sleeping ones would
    // otherwise cost a bounds update each step however long they rest. Every call here that moves
    // or reshapes a resting object refreshes its bounds itself (BodySetPose, RebuildBody's re-add,
    // the sensors' and characters' updates).
    dynamics->setForceUpdateAllAabbs(false);
    // Each row is the bit mask of the layers that row's layer collides with, so every pair
    // collides until SetLayerCollision clears a bit.
    layerMatrix.fill(kAllLayers);
}

// Bullet holds raw pointers to every object added to it, so all of them are taken out while the
// records that own them still exist. Disabled characters are skipped because they are not in the
// world.
BulletWorld::~BulletWorld() {
    characters.ForEach([&](CharacterHandle, CharacterRec& c) {
        if (c.enabled) dynamics->removeCollisionObject(c.object.get());
    });
    colliders.ForEach([&](ColliderHandle, ColliderRec& c) { RemoveSensor(c); });
    bodies.ForEach([&](BodyHandle, BodyRec& b) { RemoveFromWorld(b); });
}

// Returns true when the caller must give up, having logged which call was refused. Callers ask
// before they touch a record, since adding or removing objects in mid-step would change lists
// Bullet is walking.
bool BulletWorld::Locked(const char* what) const {
    if (locked) Debug::LogWarning(std::string("Physics: ") + what + " refused during a physics step");
    return locked;
}

// Returns null after logging the name of the calling method, so each caller has to check the
// result before using it.
BodyRec* BulletWorld::GetBody(BodyHandle h, const char* what) {
    BodyRec* b = bodies.Get(h);
    if (!b) Debug::LogWarning(std::string("Physics: ") + what + " on a stale body handle");
    return b;
}
const BodyRec* BulletWorld::GetBody(BodyHandle h, const char* what) const {
    // The cast is sound because the non-const version only looks up and logs; the result becomes
    // const again on return.
    return const_cast<BulletWorld*>(this)->GetBody(h, what);
}

void BulletWorld::SetGravity(const Vector3& g) {
    dynamics->setGravity(ToBt(g));
    // Bullet passes new world gravity on to active bodies only, so sleeping ones are set here and
    // woken. Otherwise a crate at rest would stay put after gravity was turned upside down.
    bodies.ForEach([&](BodyHandle, BodyRec& b) {
        if (b.type == BodyType::Dynamic && b.useGravity) {
            b.rb->setGravity(ToBt(g));
            b.rb->activate();
        }
    });
}
Vector3 BulletWorld::Gravity() const {
    return FromBt(dynamics->getGravity());
}

// The matrix is kept symmetric: clearing 3 against 5 removes bit 5 from row 3 and bit 3 from row
// 5, so the filter may look up the pair in either order. Out-of-range layers are logged and change
// nothing.
void BulletWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Debug::LogWarning("Physics: layer out of range in SetLayerCollision");
        return;
    }
    auto set = [&](int x, int y) {
        if (collide)
            layerMatrix[x] |= 1u << y;
        else
            layerMatrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    ReaddAll();  // the broadphase only asks the filter when pairs first appear
}

bool BulletWorld::LayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return Collides(a, b);
}

// Taking an object out drops its broadphase pairs, and adding it back makes Bullet find them anew
// and ask the filter again. The cost grows with everything in the world, so layer rules are best
// set up before a scene is filled.
void BulletWorld::ReaddAll() {
    bodies.ForEach([&](BodyHandle, BodyRec& b) {
        RemoveFromWorld(b);
        AddToWorld(b);
    });
    colliders.ForEach([&](ColliderHandle, ColliderRec& c) { RefreshSensor(c); });
    characters.ForEach([&](CharacterHandle, CharacterRec& c) {
        if (!c.enabled) return;
        dynamics->removeCollisionObject(c.object.get());
        dynamics->addCollisionObject(c.object.get(), btBroadphaseProxy::CharacterFilter, -1);
    });
}

// --- shapes ----------------------------------------------------------------------------------

ShapeHandle BulletWorld::ShapeCreateBox(const Vector3& halfExtents) {
    // A zero-size box is legal (an emptied voxel object); Bullet needs a margin below the extents.
    Vector3 h = glm::max(glm::abs(halfExtents), Vector3(0.001f));
    auto box = std::make_shared<btBoxShape>(ToBt(h));
    // The margin never exceeds the smallest half extent: a box of 0.5 x 0.5 x 0.01 gets 0.01 and a
    // 0.5 cube gets the full 0.04. Bullet counts the margin inside a box, so the outer size does
    // not change.
    box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z))));
    return shapes.Create({ShapeType::Box, box, nullptr});
}

// A negative radius is taken by its size, and zero becomes 0.001 so that Bullet never gets an
// empty sphere.
ShapeHandle BulletWorld::ShapeCreateSphere(float radius) {
    return shapes.Create(
        {ShapeType::Sphere, std::make_shared<btSphereShape>(std::max(std::abs(radius), 0.001f)), nullptr});
}

ShapeHandle BulletWorld::ShapeCreateCapsule(float radius, float height) {
    radius = std::max(std::abs(radius), 0.001f);
    // Bullet wants the height between the two cap centres, not the total. Radius 0.5 and height 2
    // give 1, while a height below the diameter gives 0, which leaves a sphere.
    float cylinder = std::max(0.0f, height - 2 * radius);
    return shapes.Create({ShapeType::Capsule, std::make_shared<btCapsuleShape>(radius, cylinder), nullptr});
}

void BulletWorld::ShapeDestroy(ShapeHandle shape) {
    // Colliders that use the shape keep their own reference.
    if (!shapes.Destroy(shape)) Debug::LogWarning("Physics: ShapeDestroy on a stale shape handle");
}

// --- bodies ----------------------------------------------------------------------------------

btTransform BulletWorld::BodyOriginTransform(const BodyRec& b) const {
    // Bullet's transform sits at the centre of mass, so stepping back by com in the body's own
    // axes gives the owner's origin. With com (0, 1, 0) and no rotation, a Bullet position of (0,
    // 6, 0) means an owner at (0, 5, 0).
    return b.rb->getWorldTransform() * Translation(-b.com);
}

btTransform BulletWorld::ColliderWorldTransform(const ColliderRec& c) const {
    const BodyRec* b = bodies.Get(c.body);
    // When the body is gone, the collider's local pose is read as a world pose.
    btTransform origin = b ? BodyOriginTransform(*b) : btTransform::getIdentity();
    return origin * ToBt(c.local);
}

// Fills a record from the def, makes a Bullet body with a placeholder shape, places it, then lets
// RebuildBody set type, mass and flags and add it to the world. Colliders are attached afterwards,
// so a new body collides with nothing yet.
BodyHandle BulletWorld::BodyCreate(const BodyDef& def) {
    if (Locked("BodyCreate")) return {};
    BodyRec rec;
    rec.type = def.type;
    rec.mass = def.mass;
    // Written as a negated comparison so that a NaN mass is caught as well as zero and negative
    // ones.
    if (def.type == BodyType::Dynamic && !(def.mass > 0)) {
        Debug::LogWarning("Physics: a dynamic body needs a mass above zero; using 1");
        rec.mass = 1;
    }
    rec.drag = def.drag;
    rec.angularDrag = def.angularDrag;
    rec.useGravity = def.useGravity;
    rec.allowSleep = def.allowSleep;
    rec.restTimeToSleep = std::max(def.restTimeToSleep, 0.0f);
    rec.constraints = def.constraints;
    rec.com = def.centerOfMass;
    rec.layer = def.layer & 31;
    rec.userData = def.userData;
    BodyHandle h = bodies.Create(std::move(rec));
    BodyRec& b = *bodies.Get(h);
    b.info = ObjInfo{ObjKind::Body, b.type, false, true, b.layer, h, {}, {}, 0};
    b.motion = std::make_unique<KinematicMotionState>();
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, &placeholder);
    ci.m_friction = def.friction;
    ci.m_restitution = def.restitution;
    b.rb = std::make_unique<btRigidBody>(ci);
    // Bullet stores this raw pointer and the overlap filter reads through it, so the record must
    // keep its address for as long as the body lives.
    b.rb->setUserPointer(&b.info);
    // The transform has to be set before RebuildBody, which copies it into a kinematic body's
    // target and adds the body to the broadphase at that place.
    btTransform t = ToBt(Pose{def.position, def.rotation}) * Translation(b.com);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    b.motion->target = t;
    RebuildBody(h, b);
    // Velocities come after RebuildBody because ApplyMassAndFlags zeroes them for bodies that are
    // not dynamic.
    if (b.type != BodyType::Static) {
        b.rb->setLinearVelocity(ToBt(def.velocity));
        b.rb->setAngularVelocity(ToBt(def.angularVelocity));
    }
    nonStaticDirty = true;
    return h;
}

// Teardown order matters: pairs are ended and sensors removed while the collider records still
// exist, then the body leaves the world, and only then are the colliders destroyed. They hold the
// references to the shapes that the Bullet body points to.
void BulletWorld::BodyDestroy(BodyHandle h) {
    if (Locked("BodyDestroy")) return;
    BodyRec* b = GetBody(h, "BodyDestroy");
    if (!b) return;
    for (ColliderHandle c : std::vector<ColliderHandle>(b->colliders)) {
        ColliderRec* rec = colliders.Get(c);
        if (!rec) continue;
        EndPairsOf(c.Key());
        RemoveSensor(*rec);
    }
    RemoveFromWorld(*b);
    for (ColliderHandle c : b->colliders)
        colliders.Destroy(c);
    bodies.Destroy(h);
    nonStaticDirty = true;
}

void BulletWorld::AddToWorld(BodyRec& b) {
    if (b.inWorld) return;
    // Bullet files a body as static or non-static at this moment from its collision flags, and
    // computes its bounds from its shape, so both must be final before the add.
    dynamics->addRigidBody(b.rb.get(), int(1u << b.layer), -1);
    b.inWorld = true;
}

void BulletWorld::RemoveFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    dynamics->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

// Derives the Bullet shape from the enabled, non-trigger colliders and re-adds the body, which
// also makes the filter look at its pairs again. Called after a change of type, layer or centre of
// mass. The shape is the placeholder for no solids, the collider's own shape for a single centred
// one, and a compound otherwise.
void BulletWorld::RebuildBody(BodyHandle h, BodyRec& b) {
    // Bodies resting on this one would sleep on through its new shape (a carved building's floor
    // gone from under them): whatever touches it wakes and finds out.
    if (b.inWorld) {
        const btCollisionObject* self = b.rb.get();
        for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const btCollisionObject* other = m->getBody0() == self   ? m->getBody1()
                                             : m->getBody1() == self ? m->getBody0()
                                                                     : nullptr;
            // The activation is forced because Bullet otherwise ignores the request for kinematic
            // objects. Manifolds without contact points are skipped: their bounds overlap but
            // nothing touches.
            if (other && m->getNumContacts() > 0) const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
    // The body leaves the world before its shape or flags change, so that Bullet removes it from
    // the same lists it was added to.
    RemoveFromWorld(b);
    std::vector<ColliderHandle> solids;
    for (ColliderHandle ch : b.colliders) {
        const ColliderRec* c = colliders.Get(ch);
        if (c && c->enabled && !c->trigger) solids.push_back(ch);
    }
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);  // freed after the body lets go
    b.compoundChildren.clear();
    b.directCollider = {};
    btCollisionShape* shape = &placeholder;
    // A lone collider centred on the centre of mass is the body's shape itself: a compound of one
    // child would cost every contact of the body a second dispatch and a tree of its own.
    const ColliderRec* lone = solids.size() == 1 ? colliders.Get(solids[0]) : nullptr;
    if (lone && IsCentredOn(lone->local, b.com)) {
        b.directCollider = solids[0];
        shape = colliders.Get(solids[0])->shape.get();
    } else if (!solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, int(solids.size()));
        for (ColliderHandle ch : solids) {
            const ColliderRec* c = colliders.Get(ch);
            // Children are placed relative to the centre of mass, the origin of the Bullet body.
            // With com (0, 1, 0), a collider at local (0, 1.5, 0) ends up at (0, 0.5, 0) in the
            // compound.
            b.compound->addChildShape(Translation(-b.com) * ToBt(c->local), c->shape.get());
            // Pushed in step with addChildShape, so entry i is the collider behind the compound's
            // child i.
            b.compoundChildren.push_back(ch);
        }
        shape = b.compound.get();
    }
    // Bullet needs a shape even for a body without solids, so this flag makes the filter reject
    // every pair the placeholder would cause.
    b.info.noCollide = solids.empty();
    // Collects the layers of the solid colliders themselves, which may differ from the single body
    // layer used for collision.
    b.info.queryBits = 0;
    for (ColliderHandle ch : solids)
        b.info.queryBits |= 1u << colliders.Get(ch)->layer;
    b.info.motion = b.type;
    b.info.layer = b.layer;
    b.rb->setCollisionShape(shape);
    // Inertia is computed from the shape just set, so this must follow setCollisionShape and
    // precede the add.
    ApplyMassAndFlags(b);
    AddToWorld(b);
    for (ColliderHandle ch : b.colliders)
        if (ColliderRec* c = colliders.Get(ch)) {
            // Each sensor carries its own copy of the motion type for the filter, so it is updated
            // before the sensor is refreshed.
            c->info.motion = b.type;
            RefreshSensor(*c);
        }
    (void)h;
}

// Writes everything Bullet derives from the record: mass, inertia, static or kinematic flags,
// activation, axis locks, damping and gravity. Safe to repeat, since it starts from the record
// each time, but it also wakes dynamic and kinematic bodies.
void BulletWorld::ApplyMassAndFlags(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMotionState(nullptr);
    if (b.type == BodyType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        rb.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        rb.setMassProps(b.mass, inertia);
        // Forced because Bullet's plain setter will not leave DISABLE_DEACTIVATION once it is set.
        rb.forceActivationState(b.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        rb.activate(true);
    } else {
        // Zero mass makes the body immovable to the solver. The record keeps its own mass, which
        // is used again if the body turns dynamic.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        if (b.type == BodyType::Kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            // Bullet reads the transform from a motion state as soon as it is attached, so the
            // target must hold the current pose first or the body would jump to an old one.
            b.motion->target = rb.getWorldTransform();
            rb.setMotionState(b.motion.get());
            // Bullet derives a kinematic body's velocity, and takes it to its target, only while it
            // is awake: every move wakes it (BodyMoveKinematic), and one left alone falls asleep
            // like a dynamic body, so that resting platforms and parts cost a step nothing.
            rb.forceActivationState(b.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            rb.activate(true);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        }
    }
    // Set after setMassProps, which changes the static flag by itself: mass zero would leave a
    // kinematic body marked static.
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    uint32_t k = b.constraints;
    // A factor of 0 locks a world axis. Constraints of 116 (4 + 112) give linear (1, 0, 1) and
    // angular (0, 0, 0): the body slides in the horizontal plane and never turns.
    rb.setLinearFactor(
        btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    rb.setAngularFactor(
        btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
    rb.setDamping(ToBulletDamping(b.drag), ToBulletDamping(b.angularDrag));
    rb.setFlags(b.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // Bullet stores gravity as a force scaled by the mass, so this has to come after setMassProps.
    rb.setGravity(b.useGravity && b.type == BodyType::Dynamic ? dynamics->getGravity() : btVector3(0, 0, 0));
}

BodyType BulletWorld::BodyGetType(BodyHandle h) const {
    const BodyRec* b = GetBody(h, "BodyGetType");
    return b ? b->type : BodyType::Static;
}

// Setting the type a body already has returns early and so neither wakes nor re-adds it.
void BulletWorld::BodySetType(BodyHandle h, BodyType type) {
    if (Locked("BodySetType")) return;
    BodyRec* b = GetBody(h, "BodySetType");
    if (!b || b->type == type) return;
    b->type = type;
    RebuildBody(h, *b);
    nonStaticDirty = true;
}

Pose BulletWorld::BodyGetPose(BodyHandle h) const {
    const BodyRec* b = GetBody(h, "BodyGetPose");
    return b ? FromBt(BodyOriginTransform(*b)) : Pose{};
}

void BulletWorld::BodySetPose(BodyHandle h, const Pose& pose) {
    BodyRec* b = GetBody(h, "BodySetPose");
    if (!b) return;
    btTransform t = ToBt(pose) * Translation(b->com);
    b->rb->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // both are moved together to make this a jump without speed. The target follows as well, or
    // the next step would carry the body back.
    b->rb->setInterpolationWorldTransform(t);
    b->motion->target = t;
    if (b->type == BodyType::Dynamic) b->rb->activate(true);
    // Bounds of resting objects are not refreshed by the step, so without this a teleported static
    // body would still be found at its old place.
    if (b->inWorld) dynamics->updateSingleAabb(b->rb.get());
    SyncSensors(*b);
}

void BulletWorld::BodyMoveKinematic(BodyHandle h, const Pose& pose) {
    BodyRec* b = GetBody(h, "BodyMoveKinematic");
    if (!b) return;
    if (b->type != BodyType::Kinematic) return BodySetPose(h, pose);
    // Only the target changes here; the pose stays as it was until a step reads it through the
    // motion state.
    b->motion->target = ToBt(pose) * Translation(b->com);
    b->rb->activate(true);
}

Vector3 BulletWorld::BodyGetVelocity(BodyHandle h) const {
    const BodyRec* b = GetBody(h, "BodyGetVelocity");
    return b ? FromBt(b->rb->getLinearVelocity()) : Vector3{};
}

void BulletWorld::BodySetVelocity(BodyHandle h, const Vector3& v) {
    BodyRec* b = GetBody(h, "BodySetVelocity");
    if (!b || b->type != BodyType::Dynamic) return;
    // Frozen axes are masked out: with FreezePositionY, (1, 2, 3) becomes (1, 0, 3). Bodies that
    // are not dynamic ignore the call silently.
    b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
    b->rb->activate(true);
}

Vector3 BulletWorld::BodyGetAngularVelocity(BodyHandle h) const {
    const BodyRec* b = GetBody(h, "BodyGetAngularVelocity");
    return b ? FromBt(b->rb->getAngularVelocity()) : Vector3{};
}

void BulletWorld::BodySetAngularVelocity(BodyHandle h, const Vector3& w) {
    BodyRec* b = GetBody(h, "BodySetAngularVelocity");
    if (!b || b->type != BodyType::Dynamic) return;
    b->rb->setAngularVelocity(ToBt(w) * b->rb->getAngularFactor());
    b->rb->activate(true);
}

Vector3 BulletWorld::BodyGetPointVelocity(BodyHandle h, const Vector3& p) const {
    const BodyRec* b = GetBody(h, "BodyGetPointVelocity");
    if (!b) return {};
    // Bullet takes the offset from the centre of mass in world axes and returns v + w x r.
    // Spinning at (0, 2, 0), a point 1 unit along x moves at (0, 0, -2).
    return FromBt(b->rb->getVelocityInLocalPoint(ToBt(p) - b->rb->getCenterOfMassPosition()));
}

// Forces add up until the step uses them, while impulses change velocity at once. The mass-free
// modes multiply by the mass to cancel Bullet's division: acceleration 3 on mass 2 is a force of
// 6, and over 0.02 s adds 0.06 to the speed.
void BulletWorld::BodyAddForce(BodyHandle h, const Vector3& f, ForceMode mode) {
    BodyRec* b = GetBody(h, "BodyAddForce");
    if (!b || b->type != BodyType::Dynamic) return;
    btRigidBody& rb = *b->rb;
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            rb.applyCentralForce(v * b->mass);
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            rb.applyCentralImpulse(v * b->mass);
            break;
    }
    rb.activate(true);
}

void BulletWorld::BodyAddForceAtPosition(BodyHandle h, const Vector3& f, const Vector3& p, ForceMode mode) {
    BodyRec* b = GetBody(h, "BodyAddForceAtPosition");
    if (!b || b->type != BodyType::Dynamic) return;
    btRigidBody& rb = *b->rb;
    // The lever arm runs from the centre of mass, not the owner's origin, in world axes. A push
    // through the centre of mass therefore causes no spin.
    btVector3 rel = ToBt(p) - rb.getCenterOfMassPosition();
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            rb.applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            rb.applyForce(v * b->mass, rel);
            break;
        case ForceMode::Impulse:
            rb.applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            rb.applyImpulse(v * b->mass, rel);
            break;
    }
    rb.activate(true);
}

void BulletWorld::BodyAddTorque(BodyHandle h, const Vector3& t, ForceMode mode) {
    BodyRec* b = GetBody(h, "BodyAddTorque");
    if (!b || b->type != BodyType::Dynamic) return;
    btRigidBody& rb = *b->rb;
    btVector3 v = ToBt(t);
    // The mass-independent modes scale by the world inertia tensor, so they change the angular
    // acceleration or velocity by exactly `t` whatever the body's shape.
    btMatrix3x3 inertia = rb.getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(v);
            break;
        case ForceMode::Acceleration:
            rb.applyTorque(inertia * v);
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(v);
            break;
        case ForceMode::VelocityChange:
            // Adds straight to the angular velocity, so no inertia is needed, but the frozen
            // rotation axes have to be masked by hand.
            rb.setAngularVelocity(rb.getAngularVelocity() + v * rb.getAngularFactor());
            break;
    }
    rb.activate(true);
}

float BulletWorld::BodyGetMass(BodyHandle h) const {
    const BodyRec* b = GetBody(h, "BodyGetMass");
    return b ? b->mass : 0.0f;
}

void BulletWorld::BodySetMass(BodyHandle h, float mass) {
    BodyRec* b = GetBody(h, "BodySetMass");
    if (!b) return;
    if (!(mass > 0)) {
        Debug::LogWarning("Physics: mass must be above zero");
        return;
    }
    b->mass = mass;
    // Inertia scales with mass, so the whole set is derived again, which also wakes a dynamic
    // body.
    ApplyMassAndFlags(*b);
}

void BulletWorld::BodySetDrag(BodyHandle h, float drag, float angularDrag) {
    BodyRec* b = GetBody(h, "BodySetDrag");
    if (!b) return;
    b->drag = std::max(0.0f, drag);
    b->angularDrag = std::max(0.0f, angularDrag);
    b->rb->setDamping(ToBulletDamping(b->drag), ToBulletDamping(b->angularDrag));
}

bool BulletWorld::BodyGetUseGravity(BodyHandle h) const {
    const BodyRec* b = GetBody(h, "BodyGetUseGravity");
    return b && b->useGravity;
}

void BulletWorld::BodySetUseGravity(BodyHandle h, bool on) {
    BodyRec* b = GetBody(h, "BodySetUseGravity");
    if (!b || b->useGravity == on) return;
    b->useGravity = on;
    // The flag stops Bullet from writing world gravity into the body when it is next added, and
    // the call after it replaces the value already stored.
    b->rb->setFlags(on ? 0 : BT_DISABLE_WORLD_GRAVITY);
    b->rb->setGravity(on && b->type == BodyType::Dynamic ? dynamics->getGravity() : btVector3(0, 0, 0));
    if (b->type == BodyType::Dynamic) b->rb->activate(true);
}

uint32_t BulletWorld::BodyGetConstraints(BodyHandle h) const {
    const BodyRec* b = GetBody(h, "BodyGetConstraints");
    return b ? b->constraints : 0;
}

void BulletWorld::BodySetConstraints(BodyHandle h, uint32_t constraints) {
    BodyRec* b = GetBody(h, "BodySetConstraints");
    if (!b) return;
    b->constraints = constraints;
    ApplyMassAndFlags(*b);
}

void BulletWorld::BodySetRestTimeToSleep(BodyHandle h, float seconds) {
    // Negative times become 0, which stands for the world's default rest time.
    if (BodyRec* b = GetBody(h, "BodySetRestTimeToSleep")) b->restTimeToSleep = std::max(seconds, 0.0f);
}

Vector3 BulletWorld::BodyGetCenterOfMass(BodyHandle h) const {
    const BodyRec* b = GetBody(h, "BodyGetCenterOfMass");
    return b ? b->com : Vector3{};
}

// Moves the Bullet transform to the new centre while the owner's origin stays where it is. The
// origin is read before com changes because BodyOriginTransform uses com.
void BulletWorld::BodySetCenterOfMass(BodyHandle h, const Vector3& local) {
    if (Locked("BodySetCenterOfMass")) return;
    BodyRec* b = GetBody(h, "BodySetCenterOfMass");
    if (!b) return;
    btTransform origin = BodyOriginTransform(*b);
    btVector3 v = b->rb->getLinearVelocity(), w = b->rb->getAngularVelocity();
    b->com = local;
    btTransform t = origin * Translation(local);
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    // Child offsets and the lone-collider shortcut both depend on com, so the shape is built anew.
    // The velocities saved above are put back afterwards, as the rebuild zeroes them for a
    // kinematic body.
    RebuildBody(h, *b);
    b->rb->setLinearVelocity(v);
    b->rb->setAngularVelocity(w);
}

void BulletWorld::BodySetLayer(BodyHandle h, int layer) {
    if (Locked("BodySetLayer")) return;
    BodyRec* b = GetBody(h, "BodySetLayer");
    if (!b || b->layer == (layer & 31)) return;
    // Only the low five bits count, so layer 33 becomes 1. The rebuild re-adds the body, which
    // makes the filter judge its pairs by the new layer.
    b->layer = layer & 31;
    RebuildBody(h, *b);
}

void BulletWorld::BodySetMaterial(BodyHandle h, float friction, float restitution) {
    BodyRec* b = GetBody(h, "BodySetMaterial");
    if (!b) return;
    b->rb->setFriction(friction);
    b->rb->setRestitution(restitution);
}

bool BulletWorld::BodyIsSleeping(BodyHandle h) const {
    const BodyRec* b = GetBody(h, "BodyIsSleeping");
    // Static and kinematic bodies report false even when Bullet has put them to rest.
    return b && b->type == BodyType::Dynamic && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void BulletWorld::BodySleep(BodyHandle h) {
    BodyRec* b = GetBody(h, "BodySleep");
    if (!b || b->type != BodyType::Dynamic) return;
    // Velocities are cleared first so that the body does not resume its old motion when something
    // wakes it.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->forceActivationState(ISLAND_SLEEPING);
}

void BulletWorld::BodyWakeUp(BodyHandle h) {
    BodyRec* b = GetBody(h, "BodyWakeUp");
    if (!b || b->type != BodyType::Dynamic) return;
    // Restores DISABLE_DEACTIVATION for a body that may not sleep, which BodySleep has
    // overwritten; activate alone would leave it merely active and free to doze off again.
    b->rb->forceActivationState(b->allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    b->rb->activate(true);
}

}  // namespace bullet

std::unique_ptr<PhysicsWorld> CreateBulletWorld() {
    return std::make_unique<bullet::BulletWorld>();
}

}  // namespace engine::physics
