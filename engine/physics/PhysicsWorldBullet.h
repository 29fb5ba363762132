#pragma once
// The Bullet backend of PhysicsWorld (internal: only the backend's .cpp files include this header).
//
// Mapping: a body is one btRigidBody whose shape is its one solid collider, or a btCompoundShape of
// several (shifted by the centre of mass). Trigger colliders are separate btCollisionObjects without
// contact response that follow their body. A character is a kinematic capsule moved by sweeps.
// Every btCollisionObject's user pointer is the ObjInfo of its owner; an overlap filter applies the
// layer matrix and skips pairs that can never matter (static with static, kinematic with static).

#include "engine/core/HandlePool.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <unordered_map>
#include <utility>

namespace engine::physics {

/// Baked collision data: owns the snapshot that a triangle mesh shape reads without copying.
class BakedMesh {
public:
    std::shared_ptr<const MeshSnapshot> mesh;
    bool convex = false;
    std::unique_ptr<btTriangleIndexVertexArray> vertexArray;  ///< over `mesh`'s arrays
    std::unique_ptr<btBvhTriangleMeshShape> bvh;              ///< non-convex
    std::vector<btVector3> hull;                              ///< convex: the hull's points
};

namespace bullet {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

/// Lets boxes collide with mesh colliders that know their voxel cells cell by cell (the other
/// pairs keep Bullet's algorithms); the create functions go to `owned`, which must outlive the
/// dispatcher's use of them.
void RegisterVoxelCollision(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                            std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& owned);

/// Gap within which a new pair counts as touching (touching pairs stay so while Bullet keeps a point).
inline constexpr float kContactOffset = 0.01f;

enum class ObjKind : uint8_t { Body, Trigger, Character };

/// What the filters and queries need to know about a btCollisionObject.
struct ObjInfo {
    ObjKind kind = ObjKind::Body;
    BodyType motion = BodyType::Static;  ///< of the owning body (characters: Kinematic)
    bool trigger = false;
    bool noCollide = false;  ///< a body without solid colliders
    int layer = 0;
    BodyHandle body;
    ColliderHandle collider;  ///< triggers
    CharacterHandle character;
    uint32_t queryBits = 0;  ///< layers of the object's colliders, for query masks
};

struct ShapeRec {
    ShapeType type = ShapeType::Box;
    std::shared_ptr<btCollisionShape> shape;
    std::shared_ptr<const BakedMesh> baked;  ///< mesh shapes read it
};

struct ColliderRec {
    BodyHandle body;
    ShapeHandle shapeHandle;
    std::shared_ptr<btCollisionShape> shape;  ///< keeps the shape alive after ShapeDestroy
    Pose local;
    bool trigger = false;
    bool enabled = true;
    int layer = 0;
    uint64_t userData = 0;
    std::unique_ptr<btCollisionObject> sensor;  ///< triggers only
    ObjInfo info;
};

class KinematicMotionState : public btMotionState {
public:
    btTransform target;
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodyRec {
    BodyType type = BodyType::Static;
    float mass = 1;
    float drag = 0, angularDrag = 0.05f;
    bool useGravity = true;
    bool allowSleep = true;
    float restTimeToSleep = 0;  ///< 0: the world's deactivation time
    uint32_t constraints = 0;
    Vector3 com{0, 0, 0};
    int layer = 0;
    uint64_t userData = 0;
    std::vector<ColliderHandle> colliders;
    std::unique_ptr<KinematicMotionState> motion;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderHandle> compoundChildren;  ///< child index -> collider
    ColliderHandle directCollider;                 ///< when the body uses one collider's shape as is
    btVector3 prevLinear{0, 0, 0}, prevAngular{0, 0, 0};
    bool activeBefore = false;
    bool inWorld = false;
    ObjInfo info;
};

struct CharacterRec {
    CharacterDef def;
    std::unique_ptr<btCapsuleShape> capsule;
    std::unique_ptr<btCollisionObject> object;
    Vector3 position{0, 0, 0};
    bool enabled = true;
    uint32_t flags = 0;
    Vector3 lastMove{0, 0, 0};
    ObjInfo info;
};

/// One side of a touching pair: a collider or a character.
struct Participant {
    ColliderHandle collider;
    CharacterHandle character;
    uint64_t userData = 0;
    BodyHandle body;
    uint64_t Key() const { return collider ? collider.Key() : (character.Key() | (1ull << 63)); }
};

struct PairKeyHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& k) const {
        return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
};

struct PairState {
    Participant a, b;
    bool trigger = false;
    uint32_t step = 0;  ///< last step in which the pair touched
};

/// A touching pair as one step's manifolds show it (internal to CollectContacts).
struct Touch {
    Participant a, b;
    bool trigger = false;
    float minDistance = 1e30f;
    uint32_t pointCount = 0;
};

class BulletWorld;

class OverlapFilter : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(const BulletWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    const BulletWorld& world;
};

class BulletWorld final : public PhysicsWorld {
public:
    BulletWorld();
    ~BulletWorld() override;

    std::string_view BackendName() const override { return "bullet"; }
    void Step(float dt) override;
    void SetGravity(const Vector3& g) override;
    Vector3 Gravity() const override;
    void SetLayerCollision(int a, int b, bool collide) override;
    bool LayerCollision(int a, int b) const override;
    std::span<const ContactEvent> ContactEvents() const override { return events; }
    std::span<const ContactPointData> ContactPoints() const override { return points; }
    std::vector<ContactEvent> TakeRemovalEvents() override { return std::exchange(removalEvents, {}); }
    std::span<const BodyMoved> MovedBodies() const override { return moved; }
    void DebugDraw(std::vector<DebugLine>& out) const override;

    ShapeHandle ShapeCreateBox(const Vector3& halfExtents) override;
    ShapeHandle ShapeCreateSphere(float radius) override;
    ShapeHandle ShapeCreateCapsule(float radius, float height) override;
    std::shared_ptr<const BakedMesh> MeshBake(std::shared_ptr<const MeshSnapshot> mesh,
                                              bool convex) const override;
    ShapeHandle ShapeCreateMesh(std::shared_ptr<const BakedMesh> baked, const Vector3& scale) override;
    void ShapeDestroy(ShapeHandle shape) override;
    bool ShapeIsValid(ShapeHandle shape) const override { return shapes.Get(shape) != nullptr; }

    BodyHandle BodyCreate(const BodyDef& def) override;
    void BodyDestroy(BodyHandle body) override;
    bool BodyIsValid(BodyHandle body) const override { return bodies.Get(body) != nullptr; }
    BodyType BodyGetType(BodyHandle body) const override;
    void BodySetType(BodyHandle body, BodyType type) override;
    Pose BodyGetPose(BodyHandle body) const override;
    void BodySetPose(BodyHandle body, const Pose& pose) override;
    void BodyMoveKinematic(BodyHandle body, const Pose& pose) override;
    Vector3 BodyGetVelocity(BodyHandle body) const override;
    void BodySetVelocity(BodyHandle body, const Vector3& v) override;
    Vector3 BodyGetAngularVelocity(BodyHandle body) const override;
    void BodySetAngularVelocity(BodyHandle body, const Vector3& w) override;
    Vector3 BodyGetPointVelocity(BodyHandle body, const Vector3& p) const override;
    void BodyAddForce(BodyHandle body, const Vector3& f, ForceMode mode) override;
    void BodyAddForceAtPosition(BodyHandle body, const Vector3& f, const Vector3& p, ForceMode mode) override;
    void BodyAddTorque(BodyHandle body, const Vector3& t, ForceMode mode) override;
    float BodyGetMass(BodyHandle body) const override;
    void BodySetMass(BodyHandle body, float mass) override;
    void BodySetRestTimeToSleep(BodyHandle body, float seconds) override;
    void BodySetDrag(BodyHandle body, float drag, float angularDrag) override;
    bool BodyGetUseGravity(BodyHandle body) const override;
    void BodySetUseGravity(BodyHandle body, bool on) override;
    uint32_t BodyGetConstraints(BodyHandle body) const override;
    void BodySetConstraints(BodyHandle body, uint32_t constraints) override;
    Vector3 BodyGetCenterOfMass(BodyHandle body) const override;
    void BodySetCenterOfMass(BodyHandle body, const Vector3& local) override;
    void BodySetLayer(BodyHandle body, int layer) override;
    void BodySetMaterial(BodyHandle body, float friction, float restitution) override;
    bool BodyIsSleeping(BodyHandle body) const override;
    void BodySleep(BodyHandle body) override;
    void BodyWakeUp(BodyHandle body) override;

    ColliderHandle ColliderCreate(const ColliderDef& def) override;
    void ColliderDestroy(ColliderHandle collider) override;
    bool ColliderIsValid(ColliderHandle collider) const override {
        return colliders.Get(collider) != nullptr;
    }
    BodyHandle ColliderGetBody(ColliderHandle collider) const override;
    void ColliderSetShape(ColliderHandle collider, ShapeHandle shape) override;
    void ColliderSetLocalPose(ColliderHandle collider, const Pose& local) override;
    void ColliderSetTrigger(ColliderHandle collider, bool isTrigger) override;
    void ColliderSetEnabled(ColliderHandle collider, bool enabled) override;

    CharacterHandle CharacterCreate(const CharacterDef& def) override;
    void CharacterDestroy(CharacterHandle character) override;
    bool CharacterIsValid(CharacterHandle character) const override {
        return characters.Get(character) != nullptr;
    }
    uint32_t CharacterMove(CharacterHandle character, const Vector3& delta) override;
    Vector3 CharacterGetPosition(CharacterHandle character) const override;
    void CharacterSetPosition(CharacterHandle character, const Vector3& position) override;
    bool CharacterIsGrounded(CharacterHandle character) const override;
    uint32_t CharacterGetFlags(CharacterHandle character) const override;
    Vector3 CharacterGetLastMove(CharacterHandle character) const override;
    void CharacterSetEnabled(CharacterHandle character, bool enabled) override;
    void CharacterSetShape(CharacterHandle character, const CharacterDef& def) override;

    std::optional<QueryHit> QueryRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     uint32_t layerMask, QueryTriggers triggers) const override;
    std::vector<QueryHit> QueryRayAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      uint32_t layerMask, QueryTriggers triggers) const override;
    std::optional<QueryHit> QuerySphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggers triggers) const override;
    std::vector<OverlapHit> QueryOverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                               QueryTriggers triggers) const override;
    std::optional<OverlapHit> QueryOverlapSphereAny(const Vector3& center, float radius, uint32_t layerMask,
                                                    QueryTriggers triggers) const override;

    // --- shared by the backend's files ---
    bool Collides(int a, int b) const { return (layerMatrix[a & 31] >> (b & 31)) & 1u; }
    /// The collider (or character) an object part belongs to; `partId`/`index` as Bullet reports them.
    Participant Resolve(const btCollisionObject* obj, int partId, int index) const;
    /// Whether the collider behind a query hit is on a layer in `mask` (children of one body may
    /// be on different layers).
    bool InMask(const btCollisionObject* obj, int partId, int index, uint32_t mask) const;
    /// Pose in world of a collider's shape.
    btTransform ColliderWorldTransform(const ColliderRec& c) const;
    btCollisionWorld& CollisionWorld() const { return *dynamics; }

private:
    friend class OverlapFilter;
    bool Locked(const char* what) const;
    BodyRec* GetBody(BodyHandle h, const char* what);
    const BodyRec* GetBody(BodyHandle h, const char* what) const;
    void AddToWorld(BodyRec& b);
    void RemoveFromWorld(BodyRec& b);
    void RebuildBody(BodyHandle h, BodyRec& b);
    void ApplyMassAndFlags(BodyRec& b);
    void ReaddAll();
    btTransform BodyOriginTransform(const BodyRec& b) const;
    void RefreshSensor(ColliderRec& c);
    void SyncSensors(const BodyRec& b);
    void RemoveSensor(ColliderRec& c);
    void EndPairsOf(uint64_t participantKey);
    void CollectMoved();
    void CollectContacts();
    void RecordPreStepVelocities();
    Vector3 PreStepPointVelocity(const Participant& p, const btVector3& point) const;
    bool CharacterSweep(const CharacterRec& c, const btVector3& from, const btVector3& to, btVector3& normal,
                        float& fraction, btVector3* point = nullptr) const;
    btVector3 CharacterSlide(CharacterRec& c, btVector3 pos, btVector3 move, bool stepping,
                             uint32_t& flags) const;
    btVector3 CharacterRecover(const CharacterRec& c, btVector3 pos) const;
    btTransform CharacterTransform(const CharacterRec& c, const btVector3& pos) const;

    OverlapFilter filter{*this};
    btSphereShape placeholder{0.01f};  ///< shape of a body without solid colliders (collides with nothing)
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>
        voxelCollision;  ///< see RegisterVoxelCollision
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::array<uint32_t, kLayerCount> layerMatrix;
    bool locked = false;
    uint32_t stepIndex = 0;

    HandlePool<ShapeRec, ShapeHandle> shapes{"ShapeHandle", LogLevel::Info};
    HandlePool<BodyRec, BodyHandle> bodies{"BodyHandle", LogLevel::Info};
    HandlePool<ColliderRec, ColliderHandle> colliders{"ColliderHandle", LogLevel::Info};
    HandlePool<CharacterRec, CharacterHandle> characters{"CharacterHandle", LogLevel::Info};

    std::unordered_map<std::pair<uint64_t, uint64_t>, PairState, PairKeyHash> pairs;
    std::vector<ContactEvent> events;
    std::vector<ContactPointData> points;
    std::vector<ContactEvent> removalEvents;
    // Scratch of CollectContacts, kept so that steady steps allocate nothing.
    std::vector<Touch> touchList;
    std::unordered_map<std::pair<uint64_t, uint64_t>, uint32_t, PairKeyHash> touchIndex;
    std::vector<std::pair<uint32_t, ContactPointData>> touchPoints;
    std::vector<BodyMoved> moved;
    std::vector<BodyHandle> nonStatic;  ///< rebuilt lazily when bodies change
    bool nonStaticDirty = true;
};

}  // namespace bullet
}  // namespace engine::physics
