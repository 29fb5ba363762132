#pragma once
// For pooled debris: every time the piece is enabled (also on each reuse from the pool) it schedules
// its own return to the pool after a random 1..destroyTime seconds of game time.
//
//   // in the fragment template
//   root.AddComponent<game::DestroyVoxelObj>()->destroyTime = 3;

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class VoxelObjBase;

class DestroyVoxelObj : public engine::Component {
public:
    float destroyTime = 2.0f;            ///< latest return to the pool, seconds after enabling
    engine::Ref<VoxelObjBase> voxelObj;  ///< scene data; not read by the code

    /// Schedules Recycle after a random time in [1, destroyTime].
    void OnEnable() override;
    /// Empties the piece's voxel object (mesh, collider, grid, work; it stays created, and its
    /// onVoxelDestroy is not called), stops its body and returns it to the object pool (which
    /// deactivates it).
    void Recycle();
};

}  // namespace game
