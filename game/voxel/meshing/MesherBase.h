#pragma once
// Common part of the two greedy meshers: the empty-grid short cut and the mask size.

#include <memory>

#include "engine/core/Math.h"
#include "game/voxel/data/VoxelJob.h"
#include "game/voxel/meshing/IVoxMesher.h"

namespace game {

class MesherBase : public VoxelJob, public IVoxMesher {
public:
    bool isEmpty = false;

    /// A grid of size (0, 0, 0) sets isEmpty and schedules nothing; any other clears it and
    /// calls PrepareMesher.
    void Prepare(const VoxelData& data) override;
    /// Does the mesher's own preparation. Nothing in the base.
    virtual void PrepareMesher(const VoxelData& data);
    /// Nothing when isEmpty, else GetMeshFromJob().
    std::shared_ptr<engine::Mesh> CompleteMeshBuilding() override;
    /// The finished mesh. The base logs "Get Mesh method not implemented!" and returns nothing.
    virtual std::shared_ptr<engine::Mesh> GetMeshFromJob();
    void Dispose() override { VoxelJob::Dispose(); }

    /// Entries of one face mask: the square of the largest side.
    static int GetMaskLength(engine::Vector3Int length);
};

}  // namespace game
