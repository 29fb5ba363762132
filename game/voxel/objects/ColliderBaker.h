#pragma once
// Bakes a voxel object's mesh collider off the main thread, one bake at a time.
//
//   baker.BakeCollider(meshCollider, mesh);     // starts the worker bake
//   ... once per frame:
//   if (baker.isCompleted()) baker.FinishBaking();   // the collider now collides with `mesh`
//
// The worker job itself is the engine's mesh-collider bake (MeshCollider::BakeAsync), which copies the
// mesh's positions and indices on the main thread and builds the collision tree on a worker. The
// baker keeps the mesh alive until FinishBaking, so a voxel object may drop a mesh it replaced while
// that mesh is still being baked.

#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "game/voxel/data/VoxelJob.h"

#include <cstdint>
#include <memory>

namespace game {

/// What a collider bake needs to know of the mesh and collider.
struct MeshBakeInformation {
    int InstanceID = 0;                             ///< identity of the mesh (Mesh::GetInstanceID)
    uint8_t Convex = 0;                             ///< 1 = convex
    uint32_t CookingOptions = engine::CookingNone;  ///< mesh-collider cooking flags
};

/// The worker bake of one mesh: bakes the collision data of the mesh `bakeInfo.InstanceID`, convex
/// when `bakeInfo.Convex` is 1.
struct ColliderBakeJob {
    MeshBakeInformation bakeInfo;
};

class ColliderBaker : public VoxelJob {
public:
    /// bakeInfo = (0, 0, no cooking flags).
    ColliderBaker();
    ~ColliderBaker() override;

    /// If either is missing nothing is scheduled (and nothing is remembered, so a later FinishBaking
    /// cannot hand an older mesh back). Otherwise remembers both, fills the bake information from
    /// the collider's cooking flags and convex flag and the mesh's identity, and starts the bake.
    void BakeCollider(engine::MeshCollider* mc, std::shared_ptr<engine::Mesh> m);
    /// True once the bake has finished and been swapped into the collider, or when there is no bake
    /// to wait for (none started, collider gone, or its mesh replaced since). Never blocks.
    bool isCompleted() const;
    /// Waits for the bake; if the remembered collider still exists and still holds the remembered
    /// mesh, its baked shape is in place when this returns. Then lets go of both.
    void FinishBaking();
    /// Waits for the bake and lets go of the collider and mesh. The baker stays usable.
    void DisposeAll() override;

    ColliderBakeJob bakeJob;
    engine::Ref<engine::MeshCollider> collider;
    std::shared_ptr<engine::Mesh> mesh;  ///< alive until the bake has finished
};

}  // namespace game
