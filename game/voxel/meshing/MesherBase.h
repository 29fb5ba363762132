#pragma once
// Common part of the two greedy meshers: the empty-grid short cut and the mask size.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/jobs/JobHandle.h"
#include "engine/jobs/NativeArray.h"
#include "game/voxel/data/SolidBits.h"
#include "game/voxel/data/Voxel.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/data/VoxelJob.h"
#include "game/voxel/meshing/IVoxMesher.h"

namespace game {

class MesherBase : public VoxelJob, public IVoxMesher {
public:
    bool isEmpty = false;
    /// Prepare copies the cells on a worker job instead of the calling thread; the caller promises to
    /// call CompleteCellCopy() before it changes the grid. Off by default. Grids below
    /// kWorkerCopyMinCells are copied at once all the same: that costs less than scheduling a job.
    bool copyCellsOnWorker = false;
    static constexpr size_t kWorkerCopyMinCells = size_t(1) << 15;
    /// A build after a successful one on the same grid rebuilds only the planes the cells written
    /// since touch (see GreedyMesherJob::incremental); the mesh is the same as a full build's. Off:
    /// every build is a full one.
    bool allowIncremental = true;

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
    bool LastBuildFailed() const override { return buildFailed; }

protected:
    /// When one of the build's jobs failed: marks the build failed and logs why, once; true then.
    /// A failed job's output is never made into a mesh.
    bool BuildFailed(std::initializer_list<const engine::JobHandle*> handles);
    bool buildFailed = false;

    /// Copies `data`'s cells into `into` (as many as both hold): at once, or with copyCellsOnWorker in
    /// a worker job whose handle is returned; `data` and `into` must then stay allocated, and the
    /// cells unchanged, until it has completed.
    engine::JobHandle CopyCells(std::string_view name, const VoxelData& data,
                                engine::NativeArray<Voxel>& into) const;
    /// Copies `data`'s solid bits into `into` (a 24th of the cells' bytes, so at once) and returns
    /// them for the greedy jobs; nothing when the grid has none of its size (the jobs then derive them).
    static std::span<const uint64_t> CopySolidBits(const VoxelData& data, SolidBits& into);

    /// Whether this build may rebuild only what changed since the last one (which succeeded, on the
    /// same grid, with its solid bits given), and where: `changed` is the box of every cell written
    /// since. Records the grid's state for the next build either way.
    bool TakeChanges(const VoxelData& data, bool bitsGiven, CellBox& changed);
    /// Copies the cells of `box` only (row by row) into `into`, on the calling thread.
    static void CopyCellsIn(const VoxelData& data, const CellBox& box, engine::NativeArray<Voxel>& into);
    /// The next build is a full one (new buffers).
    void ForgetLastBuild() { lastBuildUsable = false; }

private:
    uint64_t lastGridId = 0;
    uint64_t lastSerial = 0;
    bool lastBuildUsable = false;
};

}  // namespace game
