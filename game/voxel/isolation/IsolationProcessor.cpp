/*
 * Cuts the loose parts of a labelled grid on a worker and turns them into grids on the caller's
 * side. The job reads a private copy of the cells, which TakeLiveCells brings up to date before
 * ProcessIsolationData schedules the cut; CreateFragments then collects the result. The copy, the
 * scratch and the output are shared with the worker, so the methods that touch them complete the
 * handle first, and two cuts never overlap.
 */
#include "game/voxel/isolation/IsolationProcessor.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"

namespace game {

void IsolationProcessorJob::Execute() const {
    if (output == nullptr) return;
    if (cutter != nullptr) {
        cutter->Cut(isolationData, voxels, length, *output);
    } else {
        // Without a lent cutter the job still works, at the price of fresh scratch for each run.
        FragmentCutter local;
        local.Cut(isolationData, voxels, length, *output);
    }
}

IsolationProcessor::IsolationProcessor(const VoxelData& data) {
    if (data.voxels.IsCreated()) voxels = engine::NativeArray<Voxel>(data.voxels.AsSpan());
    // The job holds views and raw pointers into this object's own members, so it can only be
    // filled in once they all exist.
    processorJob.voxels = voxels.AsSpan();
    processorJob.length = data.voxels.IsCreated() ? data.length : engine::Vector3Int(0);
    processorJob.output = output.get();
    processorJob.cutter = cutter.get();
}

IsolationProcessor::~IsolationProcessor() {
    Finalize();
}

void IsolationProcessor::ProcessIsolationData(std::span<const IsolationLabel> labels) {
    if (dataDisposed) return;
    handle.Complete();
    processorJob.isolationData = labels;
    // The job is captured by value: later edits to processorJob do not reach a scheduled run,
    // though the buffers it points to are still shared.
    handle = engine::Jobs().Schedule("IsolationProcessorJob", [job = processorJob] { job.Execute(); });
}

void IsolationProcessor::ProcessIsolationData(std::span<const IsolationLabel> labels, bool nothingLoose) {
    if (!nothingLoose) {
        ProcessIsolationData(labels);
        return;
    }
    if (dataDisposed) return;
    handle.Complete();
    processorJob.isolationData = labels;
    // Without this, CreateFragments would hand out the parts of the previous pass again.
    output->Clear();
}

void IsolationProcessor::TakeLiveCells(std::span<const Voxel> live, std::span<const CellRun> runs) {
    if (dataDisposed || live.size() != voxels.size()) return;
    handle.Complete();
    std::span<Voxel> copy = voxels.AsSpan();
    for (const CellRun& run : runs) {
        // Runs are half-open, so {5, 8} copies cells 5, 6 and 7; empty, reversed or overlong runs
        // are skipped.
        if (run.begin >= run.end || run.end > live.size()) continue;
        std::copy(live.begin() + std::ptrdiff_t(run.begin), live.begin() + std::ptrdiff_t(run.end),
                  copy.begin() + std::ptrdiff_t(run.begin));
    }
}

const IsolationCut& IsolationProcessor::Output() {
    handle.Complete();
    return *output;
}

std::vector<VoxelData> IsolationProcessor::CreateFragments(const VoxelData& data,
                                                           std::vector<engine::Vector3>& positions,
                                                           int minVoxelCount, size_t* dropped) {
    handle.Complete();
    positions.clear();
    if (dropped != nullptr) *dropped = 0;
    std::vector<VoxelData> grids;
    if (dataDisposed) return grids;
    const std::span<const engine::Color> palette =
        data.palette.IsCreated() ? data.palette.AsSpan() : std::span<const engine::Color>();
    // Zero is tested apart because a minimum of 0 keeps every count, even an empty part. With a
    // minimum of 8, a part of 8 cells is dropped and one of 9 is kept.
    for (const IsolationFragmentBox& f : output->fragments) {
        // The part is judged by the solid cells its grid would hold, before the grid is built.
        // A part carved away entirely while it was labelled has nothing left to fall.
        if (f.solidCount == 0 || !KeepsIsolationFragment(static_cast<int64_t>(f.solidCount), minVoxelCount)) {
            if (dropped != nullptr) ++*dropped;
            continue;
        }
        grids.emplace_back(output->CellsOf(f), palette, f.size);
        // Added in step with the grid, so both lists share an index and dropped parts leave no
        // gap.
        positions.emplace_back(f.lowest);
    }
    return grids;
}

void IsolationProcessor::DisposeAll() {
    handle.Complete();
    handle.Reset();
    voxels.Dispose();
    output->Clear();
    output->cells.shrink_to_fit();
    output->fragments.shrink_to_fit();
    // These views would otherwise point at released cells.
    processorJob.voxels = {};
    processorJob.isolationData = {};
}

}  // namespace game
