#pragma once
// Cutting the loose parts of a labelled grid into grids of their own, on a worker job.
//
//   game::IsolationProcessor processor(grid);          // copies the grid's cells once
//   processor.ProcessIsolationData(isolator.GetResults());
//   if (processor.ProcessorCompleted()) {
//       std::vector<engine::Vector3> positions;
//       auto grids = processor.CreateFragments(grid, positions);   // grid f starts at positions[f]
//   }
//
// Main thread only, except IsolationProcessorJob::Execute, which runs on a worker. The label buffer
// handed to ProcessIsolationData must stay untouched until the job has finished (the isolation pass
// starts no new labelling before then).

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/jobs/JobHandle.h"
#include "engine/jobs/NativeArray.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/data/VoxelJob.h"
#include "game/voxel/isolation/CclLabeling.h"
#include "game/voxel/isolation/FragmentCutting.h"

namespace game {

/// The cutting job: cuts every loose component of `isolationData` out of `voxels`.
struct IsolationProcessorJob {
    std::span<const IsolationLabel> isolationData;
    std::span<const Voxel> voxels;
    engine::Vector3Int length{0};
    IsolationCut* output = nullptr;    ///< the processor's output, written only by this job
    FragmentCutter* cutter = nullptr;  ///< the processor's scratch

    /// Worker thread. Labels that do not fit the grid leave the output empty (logged).
    void Execute() const;
};

class IsolationProcessor : public VoxelJob {
public:
    /// Copies `data`'s cells and configures the job. Only the loose cells of a pass are read later,
    /// and TakeLiveCells refreshes those from the grid before each cut.
    explicit IsolationProcessor(const VoxelData& data);
    ~IsolationProcessor() override;

    /// Points the job at `labels` (one per cell of the copied grid) and schedules it; a job still
    /// running is completed first. Ignored after disposal.
    void ProcessIsolationData(std::span<const IsolationLabel> labels);
    /// The same for a labelling known to have found nothing loose: the cut is empty, so no job scans
    /// the labels.
    void ProcessIsolationData(std::span<const IsolationLabel> labels, bool nothingLoose);
    /// Takes the cells of `runs` (the labelling's loose runs) from the live grid `live`, of the copy's
    /// size: a cell emptied after the labelling copied the grid (a carve taken during the pass) stays
    /// out of its part. Waits for a running job first; ignored after disposal or for another size.
    void TakeLiveCells(std::span<const Voxel> live, std::span<const CellRun> runs);
    /// True once the job has run (or when none was scheduled). Never blocks.
    bool ProcessorCompleted() const { return handle.IsCompleted(); }
    /// Waits for the job. Returns one grid per loose part with more than `minVoxelCount` solid cells
    /// (all of them for 0), in the order of the first cell of each part, each with its own copy of
    /// `data`'s palette; `positions[f]` is grid f's lowest corner in the parent's cells. Parts left out
    /// are counted in `dropped` when given. No parts: no grids.
    std::vector<VoxelData> CreateFragments(const VoxelData& data, std::vector<engine::Vector3>& positions,
                                           int minVoxelCount = 0, size_t* dropped = nullptr);
    /// Waits for the job and gives its raw output.
    const IsolationCut& Output();
    /// The grid size of the copy.
    engine::Vector3Int Length() const { return processorJob.length; }

    /// Waits for the job, then releases the copy and the output.
    void DisposeAll() override;

    IsolationProcessorJob processorJob;

private:
    engine::JobHandle handle;
    engine::NativeArray<Voxel> voxels;
    std::unique_ptr<IsolationCut> output = std::make_unique<IsolationCut>();
    std::unique_ptr<FragmentCutter> cutter = std::make_unique<FragmentCutter>();
};

}  // namespace game
