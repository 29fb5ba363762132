// Bullet backend: ray, sweep and overlap queries, mesh baking and the debug drawing of colliders.
#include "engine/physics/PhysicsWorldBullet.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace engine::physics::bullet {

namespace {

/// What every query callback shares: the broadphase test (layer mask, triggers, bodies without
/// solids) and the per-part test of a hit on a compound or mesh shape.
struct QueryFilter {
    const BulletWorld& world;
    uint32_t layerMask;
    QueryTriggers triggers;

    // Broad test, run before any shape is touched. An object without an ObjInfo is skipped because
    // nothing could be reported for it, and a trigger passes unless the caller asked for Ignore.
    bool Accepts(const btBroadphaseProxy* proxy) const {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* info = static_cast<const ObjInfo*>(obj->getUserPointer());
        if (!info || info->noCollide) return false;
        // One shared bit is enough here. Which collider of a compound will be hit is not known
        // yet, so rays and sweeps test the layer of that part again through PartInMask.
        if (!(layerMask & info->queryBits)) return false;
        return !(info->trigger && triggers == QueryTriggers::Ignore);
    }
    /// Reads the part and triangle a hit names (-1 when the shape has none) into `part` and `tri`;
    /// false when that part's layer is outside the mask.
    bool PartInMask(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* shapeInfo,
                    int& part, int& tri) const {
        // Without shape info both stay -1, and Resolve then falls back to the body's direct
        // collider or its best guess among the compound's children.
        part = shapeInfo ? shapeInfo->m_shapePart : -1;
        tri = shapeInfo ? shapeInfo->m_triangleIndex : -1;
        // InMask looks at the layer of the one collider or character behind the hit: with mask 5
        // (binary 101) a part on layer 2 passes and one on layer 1 does not. A hit that resolves
        // to neither counts as outside the mask.
        return world.InMask(obj, part, tri, layerMask);
    }
};

// Rays against convex shapes use the exact GJK cast: Bullet's default one is off by up to a few
// per cent of the shape's size, centimetres on a floor box (wheels and feet rest on these hits).
constexpr unsigned kRayFlags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

// Keeps the nearest accepted hit. Bullet's own callback does not remember which part and triangle
// it hit, so they are stored beside it for Resolve.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const QueryFilter& f, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), filter(f) {
        m_flags = kRayFlags;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int part, tri;
        // A rejected part must hand back the current closest fraction unchanged; returning its own
        // would clip the ray there and hide whatever lies behind it.
        if (!filter.PartInMask(r.m_collisionObject, r.m_localShapeInfo, part, tri))
            return m_closestHitFraction;
        // Plain overwriting is right because Bullet only reports hits nearer than the closest so
        // far, so the last accepted one is the result.
        partId = part;
        index = tri;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    QueryFilter filter;
    int partId = -1, index = -1;
};

// Collects every accepted hit in the order Bullet finds them, which is not the order along the
// ray; QueryRayAll sorts them. A triangle mesh can contribute one hit for each triangle the ray
// crosses.
struct AllRay : btCollisionWorld::RayResultCallback {
    explicit AllRay(const QueryFilter& f) : filter(f) { m_flags = kRayFlags; }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Hit h;
        h.object = r.m_collisionObject;
        h.fraction = r.m_hitFraction;
        // A local normal is a direction, so only the object's rotation is applied, not its
        // position.
        h.normal = normalInWorld ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!filter.PartInMask(h.object, r.m_localShapeInfo, h.partId, h.index)) return m_closestHitFraction;
        hits.push_back(h);
        // The base class's hasHit() looks at this pointer, so it is kept up to date although the
        // results are read from `hits`.
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep looking along the whole ray
    }
    struct Hit {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;
        int partId, index;
    };
    QueryFilter filter;
    std::vector<Hit> hits;
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const QueryFilter& f, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // Leaving the fraction untouched lets the sweep go on to things ahead. A sphere that
        // starts inside a trigger and then meets a wall at fraction 0.4 reports the wall.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // started inside: not a hit
        int part, tri;
        if (!filter.PartInMask(r.m_hitCollisionObject, r.m_localShapeInfo, part, tri))
            return m_closestHitFraction;
        partId = part;
        index = tri;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    QueryFilter filter;
    int partId = -1, index = -1;
};

// Gathers the objects that touch a probe. One object may be listed several times, once per contact
// point, so the queries that use it sort out the duplicates.
struct Overlap : btCollisionWorld::ContactResultCallback {
    Overlap(const QueryFilter& f, bool any) : filter(f), stopAtFirst(any) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Turns away further objects once something is found. The object being tested at that
        // moment may still add more points, so `found` can hold more than one entry even then.
        if (stopAtFirst && !found.empty()) return false;
        return filter.Accepts(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        // Bullet also reports points that are close but still apart; a positive distance is a gap.
        // Exactly 0 is touching and counts.
        if (pt.getDistance() > 0) return 0;
        // The query sphere is object 0; the world object is 1.
        bool queryIsFirst = w0->getCollisionObject() == query;
        // Either order of the two objects is handled. Object, part and index must come from the
        // same side, or Resolve would look up a child of the wrong body.
        const btCollisionObjectWrapper* other = queryIsFirst ? w1 : w0;
        found.push_back(
            {other->getCollisionObject(), queryIsFirst ? part1 : part0, queryIsFirst ? index1 : index0});
        return 0;
    }
    struct Found {
        const btCollisionObject* object;
        int partId, index;
    };
    QueryFilter filter;
    bool stopAtFirst;
    // Borrowed, and to be set before contactTest runs: while it is null the comparison in
    // addSingleResult fails and the probe itself can be recorded as the thing found.
    const btCollisionObject* query = nullptr;
    std::vector<Found> found;
};

}  // namespace

// Turns a raw Bullet hit into handles and user data through Resolve. If the owner cannot be
// resolved, the geometry is still filled in and the handles stay empty.
static QueryHit MakeHit(const BulletWorld& w, const btCollisionObject* obj, int partId, int index,
                        const btVector3& point, const btVector3& normal, float distance) {
    Participant p = w.Resolve(obj, partId, index);
    QueryHit hit;
    hit.point = FromBt(point);
    hit.normal = Normalized(FromBt(normal));
    hit.distance = distance;
    hit.collider = p.collider;
    hit.body = p.body;
    hit.character = p.character;
    hit.userData = p.userData;
    return hit;
}

std::optional<QueryHit> BulletWorld::QueryRay(const Vector3& origin, const Vector3& direction,
                                              float maxDistance, uint32_t layerMask,
                                              QueryTriggers triggers) const {
    Vector3 dir = Normalized(direction);
    // Written as a negated comparison so that a NaN distance is refused as well as zero and
    // negative ones.
    if (dir == Vector3{0, 0, 0} || !(maxDistance > 0)) return std::nullopt;
    // The cap also keeps the end point finite: infinity times a zero component of the direction
    // would be NaN.
    maxDistance = std::min(maxDistance, 1e6f);  // "infinity" from callers
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    ClosestRay cb({*this, layerMask, triggers}, from, to);
    dynamics->rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    // The direction has unit length, so the fraction scales straight to a distance: 0.25 of a 40
    // unit ray is 10 units.
    return MakeHit(*this, cb.m_collisionObject, cb.partId, cb.index, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                   cb.m_closestHitFraction * maxDistance);
}

std::vector<QueryHit> BulletWorld::QueryRayAll(const Vector3& origin, const Vector3& direction,
                                               float maxDistance, uint32_t layerMask,
                                               QueryTriggers triggers) const {
    std::vector<QueryHit> out;
    Vector3 dir = Normalized(direction);
    if (dir == Vector3{0, 0, 0} || !(maxDistance > 0)) return out;
    maxDistance = std::min(maxDistance, 1e6f);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    AllRay cb({*this, layerMask, triggers});
    dynamics->rayTest(from, to, cb);
    // Nearest first. Hits at the same fraction keep the order in which Bullet reported them.
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](auto& a, auto& b) { return a.fraction < b.fraction; });
    // AllRay stores no hit points, so each is rebuilt from its fraction: from y = 10 straight down
    // over 20 units, a fraction of 0.5 gives y = 0 and a distance of 10.
    for (const auto& h : cb.hits)
        out.push_back(MakeHit(*this, h.object, h.partId, h.index, from.lerp(to, h.fraction), h.normal,
                              h.fraction * maxDistance));
    return out;
}

std::optional<QueryHit> BulletWorld::QuerySphereCast(const Vector3& origin, float radius,
                                                     const Vector3& direction, float maxDistance,
                                                     uint32_t layerMask, QueryTriggers triggers) const {
    Vector3 dir = Normalized(direction);
    if (dir == Vector3{0, 0, 0} || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
    maxDistance = std::min(maxDistance, 1e6f);
    btSphereShape sphere(radius);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    ClosestSweep cb({*this, layerMask, triggers}, from, to);
    btTransform t0(btQuaternion::getIdentity(), from), t1(btQuaternion::getIdentity(), to);
    dynamics->convexSweepTest(&sphere, t0, t1, cb);
    if (!cb.hasHit()) return std::nullopt;
    // The distance is how far the sphere's centre travels, not how far away the contact point is.
    // A sphere of radius 0.5 cast down from height 3 onto a floor at 0 reports about 2.5, with the
    // hit point on the floor.
    return MakeHit(*this, cb.m_hitCollisionObject, cb.partId, cb.index, cb.m_hitPointWorld,
                   cb.m_hitNormalWorld, cb.m_closestHitFraction * maxDistance);
}

std::vector<OverlapHit> BulletWorld::QueryOverlapSphere(const Vector3& center, float radius,
                                                        uint32_t layerMask, QueryTriggers triggers) const {
    std::vector<OverlapHit> out;
    if (!(radius > 0)) return out;
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world; contactTest only needs its shape and
    // transform. Both it and the sphere live on the stack, which is enough because nothing keeps
    // them after the call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlap cb({*this, layerMask, triggers}, false);
    cb.query = &probe;
    dynamics->contactTest(&probe, cb);
    // Used only to drop repeats: a mesh touched on five triangles gives five entries with one key
    // and a single result. The output keeps the order of first contact.
    std::set<uint64_t> seen;
    for (const auto& f : cb.found) {
        Participant p = Resolve(f.object, f.partId, f.index);
        if ((!p.collider && !p.character) || !seen.insert(p.Key()).second) continue;
        out.push_back({p.collider, p.character, p.userData});
    }
    return out;
}

std::optional<OverlapHit> BulletWorld::QueryOverlapSphereAny(const Vector3& center, float radius,
                                                             uint32_t layerMask,
                                                             QueryTriggers triggers) const {
    if (!(radius > 0)) return std::nullopt;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlap cb({*this, layerMask, triggers}, true);
    cb.query = &probe;
    dynamics->contactTest(&probe, cb);
    // Takes the first entry that still resolves to a collider or character, not simply the first
    // entry.
    for (const auto& f : cb.found) {
        Participant p = Resolve(f.object, f.partId, f.index);
        if (p.collider || p.character) return OverlapHit{p.collider, p.character, p.userData};
    }
    return std::nullopt;
}

// --- mesh baking -----------------------------------------------------------------------------

std::shared_ptr<const BakedMesh> BulletWorld::MeshBake(std::shared_ptr<const MeshSnapshot> mesh,
                                                       bool convex) const {
    // An index count that is no multiple of 3 would leave a partial triangle at the end, so the
    // whole mesh is refused.
    if (!mesh || mesh->positions.empty() || mesh->indices.size() < 3 || mesh->indices.size() % 3 != 0) {
        Debug::LogWarning("Physics: mesh bake skipped: the mesh has no triangles");
        return nullptr;
    }
    const size_t vertexCount = mesh->positions.size();
    // Checked up front because Bullet follows the indices into the vertex array without a bounds
    // check. With 8 vertices, 7 is the last index accepted.
    for (uint32_t i : mesh->indices)
        if (i >= vertexCount) {
            Debug::LogWarning("Physics: mesh bake skipped: an index is out of range");
            return nullptr;
        }
    auto baked = std::make_shared<BakedMesh>();
    baked->mesh = mesh;
    baked->convex = convex;
    if (convex) {
        // The hull is built from the vertices alone. Optimizing drops points that do not lie on
        // it, so shapes made from the bake carry fewer points.
        btConvexHullShape hull(&mesh->positions[0].x, int(vertexCount), sizeof(Vector3));
        hull.optimizeConvexHull();
        for (int i = 0; i < hull.getNumPoints(); ++i)
            baked->hull.push_back(hull.getUnscaledPoints()[i]);
        return baked;
    }
    // Bullet reads the arrays in place (it never writes them); the snapshot outlives the shape
    // because the baked record owns both.
    static_assert(sizeof(Vector3) == 3 * sizeof(btScalar));
    // 36 indices make 12 triangles, each 3 indices (12 bytes) apart. The casts only satisfy
    // Bullet's non-const signature.
    baked->vertexArray = std::make_unique<btTriangleIndexVertexArray>(
        int(mesh->indices.size() / 3), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())),
        int(3 * sizeof(uint32_t)), int(vertexCount), const_cast<btScalar*>(&mesh->positions[0].x),
        int(sizeof(Vector3)));
    // The tree is built now, with quantized bounds, so that the shapes made from this bake can
    // share it. It keeps a plain pointer to the vertex array, which must therefore live as long.
    baked->bvh = std::make_unique<btBvhTriangleMeshShape>(baked->vertexArray.get(), true, true);
    // The voxel box collision finds the cells through the shape.
    if (mesh->cells && !mesh->cells->Valid()) {
        Debug::LogWarning("Physics: a mesh's voxel cells do not match their size; it collides as triangles");
    } else if (mesh->cells) {
        // A plain pointer is enough, since the record owns the shape; an owning one would make the
        // record keep itself alive.
        baked->bvh->setUserPointer(baked.get());
    }
    return baked;
}

ShapeHandle BulletWorld::ShapeCreateMesh(std::shared_ptr<const BakedMesh> baked, const Vector3& scale) {
    if (!baked) {
        Debug::LogWarning("Physics: ShapeCreateMesh without baked data");
        return {};
    }
    std::shared_ptr<btCollisionShape> shape;
    // The convex case has to come first: such a bake has points only, and its `bvh` is null.
    if (baked->convex) {
        auto hull = std::make_shared<btConvexHullShape>();
        // Passing false skips the bounds update for each point, so recalcLocalAabb has to follow
        // once all are in.
        for (const btVector3& p : baked->hull)
            hull->addPoint(p, false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(ToBt(scale));
        shape = hull;
    } else if (scale == Vector3{1, 1, 1}) {
        // Points at the tree shape but counts references on the baked record. Unscaled shapes from
        // one bake are therefore the same Bullet object, and changing it through one of them would
        // change them all.
        shape = std::shared_ptr<btCollisionShape>(baked, baked->bvh.get());  // shares the baked record's life
    } else {
        // The deleter holds the baked record, so the scaled view never outlives the mesh it reads.
        shape =
            std::shared_ptr<btCollisionShape>(new btScaledBvhTriangleMeshShape(baked->bvh.get(), ToBt(scale)),
                                              [baked](btCollisionShape* s) { delete s; });
    }
    return shapes.Create({baked->convex ? ShapeType::ConvexMesh : ShapeType::Mesh, shape, baked});
}

// --- debug drawing ---------------------------------------------------------------------------

namespace {
// Receives Bullet's debug lines and appends them to the caller's list, which it only refers to and
// never clears.
class LineCollector : public btIDebugDraw {
public:
    explicit LineCollector(std::vector<DebugLine>& out) : out(out) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out.push_back({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z())});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char* text) override { Debug::LogWarning(std::string("Physics: ") + text); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    // Fixed, since setDebugMode is ignored. Bullet asks for this mode to decide what to draw, and
    // wireframe alone leaves out contact points and constraints.
    int getDebugMode() const override { return DBG_DrawWireframe; }

private:
    std::vector<DebugLine>& out;
};
}  // namespace

void BulletWorld::DebugDraw(std::vector<DebugLine>& out) const {
    LineCollector drawer(out);
    dynamics->setDebugDrawer(&drawer);
    dynamics->debugDrawWorld();
    // The drawer lives on the stack, so Bullet must let go of it before this returns.
    dynamics->setDebugDrawer(nullptr);
}

}  // namespace engine::physics::bullet
