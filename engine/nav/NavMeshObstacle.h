#pragma once
// A box that carves a hole in the navigation mesh while it is enabled: agents plan round it and
// paths through it become partial. Centre and size are in the object's local frame and scale with
// it; only the object's turn about +y counts.
//
//   auto* obstacle = building->AddComponent<engine::NavMeshObstacle>();
//   obstacle->FitToBounds(mesh->bounds());     // voxel objects fit it to their mesh
//
// The hole follows the object once it has moved more than carvingMoveThreshold (checked when the
// object moves, so a resting obstacle costs nothing per frame); its tiles rebuild over the next
// frames (NavMesh::FlushObstacles() to apply at once).

#include "engine/mesh/Bounds.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Transform.h"

namespace engine {

class NavMeshObstacle final : public Component, public TransformListener {
public:
    ~NavMeshObstacle() override;

    const Vector3& center() const { return boxCenter; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return boxSize; }
    /// Full edge lengths; negative values count as their size.
    void SetSize(const Vector3& s);
    /// Centre and size from a box in the object's local frame (e.g. a mesh's bounds).
    void FitToBounds(const Bounds& localBounds);
    /// Whether the box carves (default true). A box that does not carve has no effect.
    bool carving() const { return carve; }
    void SetCarving(bool value);
    /// Metres the object must move (or turn by about that much at its edge) before the hole follows.
    float carvingMoveThreshold = 0.1f;

    /// The box as the mesh sees it (world space).
    nav::ObstacleDef WorldBox() const;

    void OnEnable() override;
    void OnDisable() override;
    void TransformChanged() override;

private:
    friend class NavMeshSystem;
    /// Before the world's update: follow transform changes.
    void Sync();
    void Place();
    void Unplace();
    void Changed();

    Vector3 boxCenter{0, 0, 0};
    Vector3 boxSize{1, 1, 1};
    bool carve = true;
    nav::ObstacleHandle handle;
    nav::ObstacleDef placed;
    NavMeshSystem* system = nullptr;  ///< the system it queues its syncs with, while enabled
    bool syncQueued = false;
};

}  // namespace engine
