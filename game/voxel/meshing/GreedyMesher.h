#pragma once
// The single-job greedy mesher: one greedy job sweeps x, y and z, then one mesh job writes the
// mesh data. See IVoxMesher.h for the calling order.
//
//   auto mesher = std::make_unique<game::GreedyMesher>(cellSize, grid);
//   mesher->Prepare(grid);
//   ...
//   mesher->Dispose();

#include <memory>

#include "engine/jobs/JobHandle.h"
#include "engine/jobs/NativeArray.h"
#include "engine/mesh/WritableMeshData.h"
#include "game/voxel/meshing/GreedyBuffers.h"
#include "game/voxel/meshing/GreedyMesherJob.h"
#include "game/voxel/meshing/MeshJob.h"
#include "game/voxel/meshing/MesherBase.h"

namespace game {

class GreedyMesher final : public MesherBase {
public:
    /// Sizes every buffer for `data`'s grid; `objScale` is the cell size in the object's units.
    GreedyMesher(float objScale, const VoxelData& data);
    ~GreedyMesher() override;

    /// Ignored after disposal. Copies the cells (see copyCellsOnWorker), then schedules the greedy job, then
    /// the mesh job, each after the one before, so the whole build runs on workers without a poll between its
    /// stages.
    void PrepareMesher(const VoxelData& data) override;
    void CompleteCellCopy() override { copyHandle.Complete(); }
    /// Ignored after disposal. Waits for the greedy job; the mesh job is already queued behind it
    /// (scheduled here only when it is not, and never for a build without vertices).
    void StartBuildMesh() override;
    /// A fresh empty mesh when the greedy job gave no vertex; else the mesh with the job's bounds.
    std::shared_ptr<engine::Mesh> GetMeshFromJob() override;
    std::shared_ptr<engine::Mesh> CreateMeshInstantly() override;
    bool IsGreedyJobFinished() const override { return greedyHandle.IsCompleted(); }
    bool IsMeshJobFinished() const override { return meshHandle.IsCompleted(); }
    /// Waits for both jobs, then releases every buffer.
    void DisposeAll() override;

    GreedyMesherJob greedyJob;  ///< startD 0, endD 3
    MeshJob meshJob;
    const engine::MeshUpdateFlags noUpdateFlags = kMesherUpdateFlags;

private:
    void Allocate(engine::Vector3Int length);
    std::shared_ptr<engine::Mesh> FinishMesh();

    engine::JobHandle copyHandle;
    engine::JobHandle greedyHandle;
    engine::JobHandle meshHandle;
    GreedyBuffers buffers;
    engine::NativeArray<Voxel> inputVoxels;
    SolidBits solidCopy;  ///< the grid's solid bits at Prepare
    engine::NativeArray<engine::Vector3> boundValues;
    engine::WritableMeshDataArray meshData;
};

}  // namespace game
