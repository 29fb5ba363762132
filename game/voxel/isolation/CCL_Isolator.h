#pragma once
// The labelling pass on a worker job: a copy of the grid's cells taken at Begin is labelled while the
// game goes on carving the grid itself.
//
//   game::CCL_Isolator isolator(game::IsolationOrigin::YNeg, grid);
//   isolator.Begin(grid);                              // main thread: copy the cells, schedule
//   if (isolator.IsFinished()) {                       // poll once per frame
//       auto labels = isolator.GetResults();           // valid until the next Begin
//       if (isolator.LooseComponentCount() > 0) game::VoxelOverride{grid.voxels.AsSpan(), labels}.Execute();
//   }
//   isolator.Dispose();                                // waits for the job, releases both buffers
//
// Main thread only, except CCL_Job::Execute, which runs on a worker.

#include <cstddef>
#include <memory>
#include <span>

#include "engine/jobs/JobHandle.h"
#include "engine/jobs/NativeArray.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/data/VoxelJob.h"
#include "game/voxel/isolation/CclLabeling.h"
#include "game/voxel/isolation/IsolationTypes.h"

namespace game {

/// The labelling job: labels `inputVoxels` into `labeling` (see ComponentLabeler).
struct CCL_Job {
    engine::Vector3Int length{0};
    std::span<const Voxel> inputVoxels;
    std::span<IsolationLabel> labeling;
    IsolationOrigin originType = IsolationOrigin::YNeg;
    ComponentLabeler* labeler = nullptr;  ///< scratch of the owning isolator; one job at a time uses it
    size_t* looseComponents = nullptr;    ///< when set, receives the number of loose components found

    /// Worker thread. On shapes that cannot be labelled every label becomes 0 (nothing is loose).
    void Execute() const;
};

class CCL_Isolator : public VoxelJob {
public:
    /// Allocates both buffers with the grid's cell count and configures the job.
    CCL_Isolator(IsolationOrigin originType, const VoxelData& data);
    ~CCL_Isolator() override;

    /// Copies `data`'s cells and schedules the labelling. Ignored after disposal or for a grid that is
    /// not allocated (logged). A grid of another size than before gets new buffers; a job still running
    /// is completed first, so its buffers are never rewritten under it. With copyCellsOnWorker the copy
    /// is a worker job the labelling waits for, and `data` must not change (nor go away) until
    /// CompleteCellCopy() or any wait on the pass has returned.
    void Begin(const VoxelData& data);
    /// Waits until the pass holds its own copy of the cells (at once when it does already).
    void CompleteCellCopy() { copyHandle.Complete(); }
    /// True once the job has run (or when none was scheduled). Never blocks.
    bool IsFinished() const { return handle.IsCompleted(); }
    /// Waits for the job and returns the labels, one per cell of the grid given to Begin. Valid until the
    /// next Begin or disposal; empty after disposal.
    std::span<const IsolationLabel> GetResults();
    /// Loose components of the last finished pass (0 when it could not label the grid). Waits for it.
    size_t LooseComponentCount();
    /// The loose cells of the last finished pass as runs (see ComponentLabeler::LooseRuns); empty when
    /// nothing is loose. Waits for it; valid until the next Begin.
    std::span<const CellRun> LooseRuns();
    /// The grid size of the buffers.
    engine::Vector3Int Length() const { return cclJob.length; }

    /// Waits for the job, then releases both buffers.
    void DisposeAll() override;

    CCL_Job cclJob;
    /// Begin leaves the copy to a worker job (off by default; the isolation pass of a voxel object,
    /// which waits for the copy before it changes the grid, turns it on). Grids below
    /// kWorkerCopyMinCells are copied at once all the same: that costs less than scheduling a job.
    bool copyCellsOnWorker = false;
    static constexpr size_t kWorkerCopyMinCells = size_t(1) << 15;

private:
    void Allocate(const VoxelData& data);

    engine::JobHandle copyHandle;
    engine::JobHandle handle;
    size_t looseComponents = 0;  // written by the job
    engine::NativeArray<Voxel> voxelNative;
    engine::NativeArray<IsolationLabel> labelingNative;
    std::unique_ptr<ComponentLabeler> labeler = std::make_unique<ComponentLabeler>();
};

}  // namespace game
