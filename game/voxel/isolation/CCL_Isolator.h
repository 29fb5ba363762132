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
#include <vector>

#include "engine/jobs/JobHandle.h"
#include "engine/jobs/NativeArray.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/data/VoxelJob.h"
#include "game/voxel/isolation/CarveRelabel.h"
#include "game/voxel/isolation/CclLabeling.h"
#include "game/voxel/isolation/IsolationTypes.h"

namespace game {

/// What the isolator keeps of its last pass so that the next one may only patch it (CarveRelabeler).
struct LastLabelling {
    SolidBits solid;                 ///< the bits that pass labelled
    std::vector<CellRun> looseRuns;  ///< its loose cells
    IsolationOrigin origin = IsolationOrigin::None;
    bool valid = false;  ///< the labels buffer holds that pass's labels
};

/// The labelling job: labels the grid's solid bits (`inputSolid`, or `inputVoxels` when that is not
/// set) into `labeling` (see ComponentLabeler). Given `last` and `relabeler`, a pass after cells were
/// only carved away patches the last labels instead, when that gives the same labels.
struct CCL_Job {
    engine::Vector3Int length{0};
    std::span<const Voxel> inputVoxels;
    const SolidBits* inputSolid = nullptr;  ///< the isolator's copy of the grid's solid bits
    std::span<IsolationLabel> labeling;
    IsolationOrigin originType = IsolationOrigin::YNeg;
    ComponentLabeler* labeler = nullptr;  ///< scratch of the owning isolator; one job at a time uses it
    size_t* looseComponents = nullptr;    ///< when set, receives the number of loose components found
    LastLabelling* last = nullptr;        ///< the isolator's record of its last pass (read, then rewritten)
    CarveRelabeler* relabeler = nullptr;
    bool* patched = nullptr;  ///< when set, receives whether the last labels were patched

    /// Worker thread. On shapes that cannot be labelled every label becomes 0 (nothing is loose).
    void Execute() const;
};

class CCL_Isolator : public VoxelJob {
public:
    /// Allocates both buffers with the grid's cell count and configures the job.
    CCL_Isolator(IsolationOrigin originType, const VoxelData& data);
    ~CCL_Isolator() override;

    /// Copies `data`'s solid bits (all the labelling reads of a grid) and schedules the labelling. Ignored
    /// after disposal or for a grid that is not allocated (logged). A grid of another size than before
    /// gets new buffers; a job still running is completed first, so its buffers are never rewritten
    /// under it. The copy is made before Begin returns, so the grid may change at once.
    void Begin(const VoxelData& data);
    /// Waits until the pass holds its own copy of the grid (it always does once Begin has returned).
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
    /// True when the last finished pass patched the labels before it instead of labelling the whole
    /// grid. Waits for it.
    bool LastPassPatched();
    /// The grid size of the buffers.
    engine::Vector3Int Length() const { return cclJob.length; }

    /// Waits for the job, then releases both buffers.
    void DisposeAll() override;

    CCL_Job cclJob;
    /// Asked for by owners that would rather not copy on the main thread. The bits Begin copies are a
    /// 24th of the cells' bytes and copied at once all the same, so it changes nothing today.
    bool copyCellsOnWorker = false;
    static constexpr size_t kWorkerCopyMinCells = size_t(1) << 15;

private:
    void Allocate(const VoxelData& data);

    engine::JobHandle copyHandle;
    engine::JobHandle handle;
    size_t looseComponents = 0;  // written by the job
    bool patched = false;        // written by the job
    SolidBits solidCopy;         ///< the grid's solid bits as they were at Begin
    LastLabelling last;          ///< the job's; read and written by it only
    std::unique_ptr<CarveRelabeler> relabeler = std::make_unique<CarveRelabeler>();
    engine::NativeArray<IsolationLabel> labelingNative;
    std::unique_ptr<ComponentLabeler> labeler = std::make_unique<ComponentLabeler>();
};

}  // namespace game
