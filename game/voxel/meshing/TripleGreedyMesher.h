#pragma once
// The three-job greedy mesher: each axis gets its own greedy job (they run in parallel on one
// shared copy of the cells), and one triple mesh job concatenates their lists in x, y, z order.
// Gives exactly the arrays GreedyMesher gives. See IVoxMesher.h for the calling order.

#include <array>
#include <memory>

#include "engine/jobs/JobHandle.h"
#include "engine/jobs/NativeArray.h"
#include "engine/mesh/WritableMeshData.h"
#include "game/voxel/meshing/GreedyBuffers.h"
#include "game/voxel/meshing/GreedyMesherJob.h"
#include "game/voxel/meshing/MeshJob.h"
#include "game/voxel/meshing/MesherBase.h"

namespace game {

class TripleGreedyMesher final : public MesherBase {
public:
    /// Sizes every buffer for `data`'s grid; `objScale` is the cell size in the object's units.
    TripleGreedyMesher(float objScale, const VoxelData& data);
    ~TripleGreedyMesher() override;

    /// Ignored after disposal. Copies the cells once (see copyCellsOnWorker), then schedules the three greedy
    /// jobs (independent of each other) and the triple mesh job after all three.
    void PrepareMesher(const VoxelData& data) override;
    void CompleteCellCopy() override { copyHandle.Complete(); }
    /// Ignored after disposal. Waits for the greedy jobs; the triple mesh job is already queued behind
    /// them (scheduled here only when it is not; also when they gave no vertex).
    void StartBuildMesh() override;
    std::shared_ptr<engine::Mesh> GetMeshFromJob() override;
    std::shared_ptr<engine::Mesh> CreateMeshInstantly() override;
    /// True when all three greedy jobs are complete.
    bool IsGreedyJobFinished() const override;
    bool IsMeshJobFinished() const override { return meshHandle.IsCompleted(); }
    /// Waits for all four jobs, then releases every buffer.
    void DisposeAll() override;

    GreedyMesherJob greedyJobD0, greedyJobD1, greedyJobD2;  ///< axes x, y and z
    TripleMeshJob meshJob;
    const engine::MeshUpdateFlags noUpdateFlags = kMesherUpdateFlags;

private:
    void Allocate(engine::Vector3Int length);
    void CompleteGreedyJobs();
    void ScheduleMeshJob();
    std::shared_ptr<engine::Mesh> FinishMesh();

    engine::JobHandle copyHandle;
    engine::JobHandle handleD0, handleD1, handleD2;
    engine::JobHandle meshHandle;
    std::array<GreedyBuffers, 3> buffers;  // lists 1, 2, 3 and masks 1, 2, 3
    engine::NativeArray<Voxel> voxels;
    SolidBits solidCopy;  ///< the grid's solid bits at Prepare, read by all three jobs
    engine::NativeArray<engine::Vector3> boundValues;
    engine::WritableMeshDataArray meshData;
};

}  // namespace game
