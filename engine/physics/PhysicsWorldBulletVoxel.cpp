// Bullet backend: a box against a mesh collider that knows its voxel cells (VoxelCells). Bullet's
// own path for a box against a triangle mesh runs a convex test per triangle under the box, and a
// greedy voxel mesh is long thin triangles that make those tests slow and their normals jitter.
// Here the box meets the few solid cells under its bounds instead, each as a box of its own through
// Bullet's box-box detector, into one persistent manifold per pair. Only the faces a cell shows to
// the air push: a contact whose normal points into a solid neighbour is the seam between two cells
// and is passed over (a box sliding across a flat roof does not catch on it), and a box pushed
// deeper into a cell than its exposed faces allow is pushed out through the nearest open face.
#include "engine/physics/PhysicsWorldBullet.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <cmath>

namespace engine::physics::bullet {
namespace {

/// A box much larger than the cells (a loose part of a building) would meet hundreds of them; it
/// keeps Bullet's triangle path. Measured along the box's diagonal, in cells.
constexpr float kMaxBoxCells = 12.0f;

/// The baked record behind a mesh shape and the scale it is seen at, or null when the shape has
/// no usable cells.
const VoxelCells* CellsOf(const btCollisionShape* shape, btVector3& scale) {
    const btCollisionShape* inner = shape;
    scale = btVector3(1, 1, 1);
    if (shape->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        const auto* scaled = static_cast<const btScaledBvhTriangleMeshShape*>(shape);
        inner = scaled->getChildShape();
        scale = scaled->getLocalScaling();
    }
    if (inner->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
    const auto* baked = static_cast<const BakedMesh*>(inner->getUserPointer());
    if (!baked || !baked->mesh || !baked->mesh->cells) return nullptr;
    // Mirrored or flattened scales turn the cells inside out; those keep the triangles.
    if (!(scale.x() > 0 && scale.y() > 0 && scale.z() > 0)) return nullptr;
    return baked->mesh->cells.get();
}

/// Forwards the box-box detector's points that push along a face the cell shows to the air.
class ExposedFaceFilter : public btDiscreteCollisionDetectorInterface::Result {
public:
    ExposedFaceFilter(btManifoldResult& out, const btMatrix3x3& meshBasis, bool cellIsA)
        : out(out), meshBasis(meshBasis), cellIsA(cellIsA) {}
    uint8_t open = 0;  ///< bit 2 * axis + (positive side): the cell's faces that show
    int seen = 0, passed = 0;

    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normalOnBInWorld, const btVector3& pointInWorld,
                         btScalar depth) override {
        ++seen;
        // The normal points from B to A; from the cell out towards the box it is:
        const btVector3 outward = cellIsA ? -normalOnBInWorld : normalOnBInWorld;
        const btVector3 local = outward * meshBasis;  // the transpose: world to mesh axes
        const int axis = local.absolute().maxAxis();
        const int bit = 2 * axis + (local[axis] > 0 ? 1 : 0);
        if (!((open >> bit) & 1u)) return;
        ++passed;
        out.addContactPoint(normalOnBInWorld, pointInWorld, depth);
    }

private:
    btManifoldResult& out;
    const btMatrix3x3& meshBasis;
    bool cellIsA;
};

class VoxelBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    VoxelBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                      const btCollisionObjectWrapper* w1, bool boxFirst)
        : btActivatingCollisionAlgorithm(ci, w0, w1), boxFirst(boxFirst) {}
    ~VoxelBoxAlgorithm() override {
        if (manifold) m_dispatcher->releaseManifold(manifold);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        if (!manifold)
            manifold = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        result->setPersistentManifold(manifold);
        const btCollisionObjectWrapper* boxW = boxFirst ? w0 : w1;
        const btCollisionObjectWrapper* meshW = boxFirst ? w1 : w0;
        btVector3 scale;
        const VoxelCells* cells = CellsOf(meshW->getCollisionShape(), scale);
        if (cells) Collide(*cells, scale, *boxW, *meshW, *result);
        if (manifold->getNumContacts() > 0) result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold) out.push_back(manifold);
    }

private:
    void Collide(const VoxelCells& cells, const btVector3& scale, const btCollisionObjectWrapper& boxW,
                 const btCollisionObjectWrapper& meshW, btManifoldResult& result) const {
        const auto* box = static_cast<const btBoxShape*>(boxW.getCollisionShape());
        const btTransform& meshT = meshW.getWorldTransform();
        const btTransform& boxT = boxW.getWorldTransform();
        const btTransform rel = meshT.inverseTimes(boxT);  // the box in the mesh's (scaled) space
        const btVector3 half = box->getHalfExtentsWithMargin();
        const btMatrix3x3 absBasis = rel.getBasis().absolute();
        const btScalar reach = manifold->getContactBreakingThreshold();
        const btVector3 extent = absBasis * half + btVector3(reach, reach, reach);
        const btVector3 cell = scale * cells.cellSize;  // one cell's size in the scaled space
        const btVector3 lo = (rel.getOrigin() - extent) / cell, hi = (rel.getOrigin() + extent) / cell;
        int from[3], to[3];
        for (int a = 0; a < 3; ++a) {
            from[a] = std::max(0, int(std::floor(lo[a])));
            to[a] = std::min(cells.length[a] - 1, int(std::floor(hi[a])));
            if (from[a] > to[a]) return;
        }
        btBoxShape cellBox(cell * 0.5f);  // its margin sits inside it: it is exactly one cell
        const btBoxShape* shapeA = boxFirst ? box : &cellBox;
        const btBoxShape* shapeB = boxFirst ? &cellBox : box;
        btBoxBoxDetector detector(shapeA, shapeB);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
        ExposedFaceFilter filter(result, meshT.getBasis(), !boxFirst);
        for (int z = from[2]; z <= to[2]; ++z)
            for (int y = from[1]; y <= to[1]; ++y)
                for (int x = from[0]; x <= to[0]; ++x) {
                    if (!cells.Solid(x, y, z)) continue;
                    uint8_t open = 0;
                    open |= cells.Solid(x - 1, y, z) ? 0 : 1;
                    open |= cells.Solid(x + 1, y, z) ? 0 : 2;
                    open |= cells.Solid(x, y - 1, z) ? 0 : 4;
                    open |= cells.Solid(x, y + 1, z) ? 0 : 8;
                    open |= cells.Solid(x, y, z - 1) ? 0 : 16;
                    open |= cells.Solid(x, y, z + 1) ? 0 : 32;
                    if (!open) continue;  // buried: its neighbours answer for it
                    const btVector3 centreLocal =
                        (btVector3(btScalar(x), btScalar(y), btScalar(z)) + btVector3(0.5f, 0.5f, 0.5f)) *
                        cell;
                    const btTransform cellT(meshT.getBasis(), meshT * centreLocal);
                    input.m_transformA = boxFirst ? boxT : cellT;
                    input.m_transformB = boxFirst ? cellT : boxT;
                    filter.open = open;
                    filter.seen = filter.passed = 0;
                    detector.getClosestPoints(input, filter, nullptr);
                    if (filter.seen > 0 && filter.passed == 0)
                        PushOut(rel, half, centreLocal, cell * 0.5f, open, meshT, result);
                }
    }

    /// The box overlaps the cell only across faces it shares with solid neighbours: it went in
    /// deeper than a step's contact would let it. One point pushes it out through the open face
    /// it is least deep behind.
    void PushOut(const btTransform& rel, const btVector3& half, const btVector3& centre,
                 const btVector3& cellHalf, uint8_t open, const btTransform& meshT,
                 btManifoldResult& result) const {
        const btMatrix3x3& r = rel.getBasis();
        btScalar best = BT_LARGE_FLOAT;
        btVector3 bestDir(0, 1, 0);
        for (int bit = 0; bit < 6; ++bit) {
            if (!((open >> bit) & 1u)) continue;
            const int axis = bit >> 1;
            const btScalar sign = (bit & 1) ? 1 : -1;
            // Depth of the box behind this face: the face's height along the outward direction
            // less the box's lowest point along it.
            const btScalar boxExtent = half.x() * std::abs(r[axis].x()) + half.y() * std::abs(r[axis].y()) +
                                       half.z() * std::abs(r[axis].z());
            const btScalar depth =
                (sign * centre[axis] + cellHalf[axis]) - (sign * rel.getOrigin()[axis] - boxExtent);
            if (depth < best) {
                best = depth;
                bestDir = btVector3(0, 0, 0);
                bestDir[axis] = sign;
            }
        }
        if (!(best > 0) || best == BT_LARGE_FLOAT) return;
        // The box's corner deepest along the direction, in the mesh's space.
        btVector3 corner = rel.getOrigin();
        for (int i = 0; i < 3; ++i) {
            const btVector3 axisI = r.getColumn(i);
            corner -= axisI * (half[i] * (axisI.dot(bestDir) > 0 ? 1 : -1));
        }
        const btVector3 dirWorld = meshT.getBasis() * bestDir;
        const btVector3 cornerWorld = meshT * corner;
        if (boxFirst)  // B is the cell: its point is on the face, the normal points out of it
            result.addContactPoint(dirWorld, cornerWorld + dirWorld * best, -best);
        else  // B is the box: its point is the corner, the normal points from the box into the cell
            result.addContactPoint(-dirWorld, cornerWorld, -best);
    }

    btPersistentManifold* manifold = nullptr;
    bool boxFirst;
};

/// Makes the cell algorithm for a box against a mesh with cells, Bullet's own otherwise.
class VoxelBoxCreateFunc : public btCollisionAlgorithmCreateFunc {
public:
    VoxelBoxCreateFunc(btCollisionAlgorithmCreateFunc* fallback, bool boxFirst)
        : fallback(fallback), boxFirst(boxFirst) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        const btCollisionObjectWrapper* boxW = boxFirst ? w0 : w1;
        const btCollisionObjectWrapper* meshW = boxFirst ? w1 : w0;
        btVector3 scale;
        const VoxelCells* cells = CellsOf(meshW->getCollisionShape(), scale);
        if (cells) {
            const btVector3 half =
                static_cast<const btBoxShape*>(boxW->getCollisionShape())->getHalfExtentsWithMargin();
            const btVector3 cell = scale * cells->cellSize;
            if ((half * 2 / cell).length() > kMaxBoxCells) cells = nullptr;
        }
        if (!cells) return fallback->CreateCollisionAlgorithm(ci, w0, w1);
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(VoxelBoxAlgorithm));
        return new (mem) VoxelBoxAlgorithm(ci, w0, w1, boxFirst);
    }

private:
    btCollisionAlgorithmCreateFunc* fallback;
    bool boxFirst;
};

}  // namespace

void RegisterVoxelCollision(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                            std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& owned) {
    for (int mesh : {int(TRIANGLE_MESH_SHAPE_PROXYTYPE), int(SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)}) {
        auto boxFirst = std::make_unique<VoxelBoxCreateFunc>(
            config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, mesh), true);
        auto meshFirst = std::make_unique<VoxelBoxCreateFunc>(
            config.getCollisionAlgorithmCreateFunc(mesh, BOX_SHAPE_PROXYTYPE), false);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, mesh, boxFirst.get());
        dispatcher.registerCollisionCreateFunc(mesh, BOX_SHAPE_PROXYTYPE, meshFirst.get());
        owned.push_back(std::move(boxFirst));
        owned.push_back(std::move(meshFirst));
    }
}

}  // namespace engine::physics::bullet
