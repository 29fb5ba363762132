// The null physics backend: keeps what it is told (poses, velocities, flags) and simulates nothing.
// Headless tools and tests of code that only needs handles to be valid use it.
#include "engine/core/HandlePool.h"
#include "engine/physics/PhysicsWorld.h"

#include <array>

namespace engine::physics {

namespace {

// Stores bodies, colliders, characters and shape types in four handle pools, so handles are
// created, checked and destroyed as in a working world while stepping, contacts and queries give
// nothing back. Body getters and setters go through Read and Write, which turn an unknown handle
// into a zero value or a no-op. A collider remembers only its body, and destroying the body uses
// that link to take its colliders along. CreateWorld chooses a backend by name and ends up here
// for names it does not know; the active world is a separate global pointer that owns nothing.
struct NullBody {
    BodyDef def;
};
// Shape, pose and flags from the ColliderDef are not kept, so destroying a shape leaves the
// colliders made with it valid.
struct NullCollider {
    BodyHandle body;
};
// def.position doubles as the live position: moves and teleports write straight into it. The
// enabled flag gates CharacterMove only.
struct NullCharacter {
    CharacterDef def;
    bool enabled = true;
};

class NullWorld final : public PhysicsWorld {
public:
    // The array has no initializer of its own, so without this fill LayerCollision would read
    // indeterminate values.
    NullWorld() { matrix.fill(kAllLayers); }
    std::string_view BackendName() const override { return "null"; }
    void Step(float) override {}
    void SetGravity(const Vector3& g) override { gravity = g; }
    Vector3 Gravity() const override { return gravity; }
    void SetLayerCollision(int a, int b, bool collide) override {
        // The range check protects both the array index and the shift. Rows are 32 bits wide, so
        // kLayerCount must not exceed 32.
        if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
        auto set = [&](int x, int y) {
            // Turning off the pair 2 and 5 clears bit 5 of row 2, then bit 2 of row 5. Writing
            // both keeps the matrix symmetric, so LayerCollision may read either row.
            matrix[x] = collide ? matrix[x] | (1u << y) : matrix[x] & ~(1u << y);
        };
        set(a, b);
        set(b, a);
    }
    bool LayerCollision(int a, int b) const override {
        // The bounds tests must stay ahead of the lookup, since short-circuiting is what keeps a
        // bad index from reaching the array. Out-of-range layers report false.
        return a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && ((matrix[a] >> b) & 1u);
    }
    std::span<const ContactEvent> ContactEvents() const override { return {}; }
    std::span<const ContactPointData> ContactPoints() const override { return {}; }
    std::vector<ContactEvent> TakeRemovalEvents() override { return {}; }
    std::span<const BodyMoved> MovedBodies() const override { return {}; }
    void DebugDraw(std::vector<DebugLine>&) const override {}

    ShapeHandle ShapeCreateBox(const Vector3&) override { return shapes.Create(ShapeType::Box); }
    ShapeHandle ShapeCreateSphere(float) override { return shapes.Create(ShapeType::Sphere); }
    ShapeHandle ShapeCreateCapsule(float, float) override { return shapes.Create(ShapeType::Capsule); }
    // Callers get null even for a good mesh. ShapeCreateMesh ignores its arguments, so passing
    // that null on still yields a valid Mesh handle.
    std::shared_ptr<const BakedMesh> MeshBake(std::shared_ptr<const MeshSnapshot>, bool) const override {
        return nullptr;
    }
    ShapeHandle ShapeCreateMesh(std::shared_ptr<const BakedMesh>, const Vector3&) override {
        return shapes.Create(ShapeType::Mesh);
    }
    void ShapeDestroy(ShapeHandle s) override { shapes.Destroy(s); }
    bool ShapeIsValid(ShapeHandle s) const override { return shapes.Get(s) != nullptr; }

    BodyHandle BodyCreate(const BodyDef& def) override { return bodies.Create({def}); }
    void BodyDestroy(BodyHandle b) override {
        // Handles are gathered first and destroyed after the walk, so the collider pool is not
        // changed while ForEach is iterating over it. The walk visits the whole pool, so the cost
        // grows with all colliders in the world, not just this body's.
        std::vector<ColliderHandle> dead;
        colliders.ForEach([&](ColliderHandle h, NullCollider& c) {
            if (c.body == b) dead.push_back(h);
        });
        for (ColliderHandle h : dead)
            colliders.Destroy(h);
        bodies.Destroy(b);
    }
    bool BodyIsValid(BodyHandle b) const override { return bodies.Get(b) != nullptr; }
    BodyType BodyGetType(BodyHandle b) const override { return Read(b, &BodyDef::type); }
    void BodySetType(BodyHandle b, BodyType t) override { Write(b, &BodyDef::type, t); }
    Pose BodyGetPose(BodyHandle b) const override {
        const NullBody* n = bodies.Get(b);
        return n ? Pose{n->def.position, n->def.rotation} : Pose{};
    }
    void BodySetPose(BodyHandle b, const Pose& p) override {
        Write(b, &BodyDef::position, p.position);
        Write(b, &BodyDef::rotation, p.rotation);
    }
    // The pose jumps at once and no velocity is derived from the move; BodyGetVelocity keeps
    // returning the last value set.
    void BodyMoveKinematic(BodyHandle b, const Pose& p) override { BodySetPose(b, p); }
    Vector3 BodyGetVelocity(BodyHandle b) const override { return Read(b, &BodyDef::velocity); }
    void BodySetVelocity(BodyHandle b, const Vector3& v) override { Write(b, &BodyDef::velocity, v); }
    Vector3 BodyGetAngularVelocity(BodyHandle b) const override { return Read(b, &BodyDef::angularVelocity); }
    void BodySetAngularVelocity(BodyHandle b, const Vector3& w) override {
        Write(b, &BodyDef::angularVelocity, w);
    }
    // The point is ignored and so is spin: a body turning in place with zero linear velocity
    // reports zero at its rim too.
    Vector3 BodyGetPointVelocity(BodyHandle b, const Vector3&) const override { return BodyGetVelocity(b); }
    // Forces and torques are dropped, so velocities change only through the setters.
    void BodyAddForce(BodyHandle, const Vector3&, ForceMode) override {}
    void BodyAddForceAtPosition(BodyHandle, const Vector3&, const Vector3&, ForceMode) override {}
    void BodyAddTorque(BodyHandle, const Vector3&, ForceMode) override {}
    float BodyGetMass(BodyHandle b) const override { return Read(b, &BodyDef::mass); }
    void BodySetMass(BodyHandle b, float m) override { Write(b, &BodyDef::mass, m); }
    void BodySetRestTimeToSleep(BodyHandle b, float s) override { Write(b, &BodyDef::restTimeToSleep, s); }
    void BodySetDrag(BodyHandle b, float d, float a) override {
        Write(b, &BodyDef::drag, d);
        Write(b, &BodyDef::angularDrag, a);
    }
    bool BodyGetUseGravity(BodyHandle b) const override { return Read(b, &BodyDef::useGravity); }
    void BodySetUseGravity(BodyHandle b, bool on) override { Write(b, &BodyDef::useGravity, on); }
    uint32_t BodyGetConstraints(BodyHandle b) const override { return Read(b, &BodyDef::constraints); }
    void BodySetConstraints(BodyHandle b, uint32_t c) override { Write(b, &BodyDef::constraints, c); }
    Vector3 BodyGetCenterOfMass(BodyHandle b) const override { return Read(b, &BodyDef::centerOfMass); }
    void BodySetCenterOfMass(BodyHandle b, const Vector3& c) override { Write(b, &BodyDef::centerOfMass, c); }
    void BodySetLayer(BodyHandle b, int layer) override { Write(b, &BodyDef::layer, layer); }
    void BodySetMaterial(BodyHandle, float, float) override {}
    bool BodyIsSleeping(BodyHandle) const override { return false; }
    void BodySleep(BodyHandle) override {}
    void BodyWakeUp(BodyHandle) override {}

    ColliderHandle ColliderCreate(const ColliderDef& def) override {
        // Both handles must be live, or the caller gets a default handle. The shape is checked
        // here but not stored.
        if (!bodies.Get(def.body) || !shapes.Get(def.shape)) return {};
        return colliders.Create({def.body});
    }
    void ColliderDestroy(ColliderHandle c) override { colliders.Destroy(c); }
    bool ColliderIsValid(ColliderHandle c) const override { return colliders.Get(c) != nullptr; }
    BodyHandle ColliderGetBody(ColliderHandle c) const override {
        const NullCollider* n = colliders.Get(c);
        return n ? n->body : BodyHandle{};
    }
    void ColliderSetShape(ColliderHandle, ShapeHandle) override {}
    void ColliderSetLocalPose(ColliderHandle, const Pose&) override {}
    void ColliderSetTrigger(ColliderHandle, bool) override {}
    void ColliderSetEnabled(ColliderHandle, bool) override {}

    CharacterHandle CharacterCreate(const CharacterDef& def) override { return characters.Create({def}); }
    void CharacterDestroy(CharacterHandle c) override { characters.Destroy(c); }
    bool CharacterIsValid(CharacterHandle c) const override { return characters.Get(c) != nullptr; }
    uint32_t CharacterMove(CharacterHandle h, const Vector3& delta) override {
        // Free movement: nothing to collide with.
        if (NullCharacter* c = characters.Get(h); c && c->enabled) c->def.position += delta;
        return 0;
    }
    Vector3 CharacterGetPosition(CharacterHandle h) const override {
        const NullCharacter* c = characters.Get(h);
        return c ? c->def.position : Vector3{};
    }
    // Unlike CharacterMove, this also works while the character is disabled.
    void CharacterSetPosition(CharacterHandle h, const Vector3& p) override {
        if (NullCharacter* c = characters.Get(h)) c->def.position = p;
    }
    bool CharacterIsGrounded(CharacterHandle) const override { return false; }
    uint32_t CharacterGetFlags(CharacterHandle) const override { return 0; }
    // Stays zero even right after a successful CharacterMove.
    Vector3 CharacterGetLastMove(CharacterHandle) const override { return {}; }
    void CharacterSetEnabled(CharacterHandle h, bool on) override {
        if (NullCharacter* c = characters.Get(h)) c->enabled = on;
    }
    void CharacterSetShape(CharacterHandle h, const CharacterDef& def) override {
        if (NullCharacter* c = characters.Get(h)) {
            // The incoming def carries a position of its own, so the current one is saved before
            // the assignment and put back after. A character at (5, 0, 0) stays there whatever
            // def.position says; enabled lies outside def and is untouched.
            Vector3 p = c->def.position;
            c->def = def;
            c->def.position = p;
        }
    }

    std::optional<QueryHit> QueryRay(const Vector3&, const Vector3&, float, uint32_t,
                                     QueryTriggers) const override {
        return std::nullopt;
    }
    std::vector<QueryHit> QueryRayAll(const Vector3&, const Vector3&, float, uint32_t,
                                      QueryTriggers) const override {
        return {};
    }
    std::optional<QueryHit> QuerySphereCast(const Vector3&, float, const Vector3&, float, uint32_t,
                                            QueryTriggers) const override {
        return std::nullopt;
    }
    std::vector<OverlapHit> QueryOverlapSphere(const Vector3&, float, uint32_t,
                                               QueryTriggers) const override {
        return {};
    }
    std::optional<OverlapHit> QueryOverlapSphereAny(const Vector3&, float, uint32_t,
                                                    QueryTriggers) const override {
        return std::nullopt;
    }

private:
    // An unknown handle gives T{}, not the default BodyDef declares for that field: mass reads 0
    // and useGravity reads false.
    template <typename T>
    T Read(BodyHandle b, T BodyDef::*field) const {
        const NullBody* n = bodies.Get(b);
        return n ? n->def.*field : T{};
    }
    // T is deduced from both the field and the value, so their types must match exactly; an int
    // passed for a float field does not compile.
    template <typename T>
    void Write(BodyHandle b, T BodyDef::*field, const T& value) {
        if (NullBody* n = bodies.Get(b)) n->def.*field = value;
    }

    Vector3 gravity{0, -9.81f, 0};
    // Bit b of row a says whether layers a and b collide.
    std::array<uint32_t, kLayerCount> matrix;
    HandlePool<ShapeType, ShapeHandle> shapes{"ShapeHandle", LogLevel::Info};
    HandlePool<NullBody, BodyHandle> bodies{"BodyHandle", LogLevel::Info};
    HandlePool<NullCollider, ColliderHandle> colliders{"ColliderHandle", LogLevel::Info};
    HandlePool<NullCharacter, CharacterHandle> characters{"CharacterHandle", LogLevel::Info};
};

// Null until SetActiveWorld is called, and read and written without any locking.
PhysicsWorld* g_activeWorld = nullptr;

}  // namespace

std::unique_ptr<PhysicsWorld> CreateNullWorld() {
    return std::make_unique<NullWorld>();
}

std::unique_ptr<PhysicsWorld> CreateWorld(std::string_view backend) {
    // Names are matched exactly, so "Bullet" or an empty name logs the warning and gets the null
    // world.
    if (backend == "bullet") return CreateBulletWorld();
    if (backend != "null")
        Debug::LogWarning("Physics: unknown backend '" + std::string(backend) + "', using null");
    return CreateNullWorld();
}

PhysicsWorld* ActiveWorld() {
    return g_activeWorld;
}
// Ownership stays with the caller, who must keep the world alive while it is set; pass null to
// clear it before destroying the world.
void SetActiveWorld(PhysicsWorld* world) {
    g_activeWorld = world;
}

}  // namespace engine::physics
