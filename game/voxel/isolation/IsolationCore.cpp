#include "game/voxel/isolation/IsolationCore.h"

#include <utility>
#include <vector>

namespace game {

namespace {

template <typename T>
void Release(std::unique_ptr<T>& job) {
    if (job) job->Dispose();
    job.reset();
}

// The box around the loose runs (every cell the emptying may have changed); the whole grid when the
// runs are unknown.
CellBox LooseBox(const VoxelData& grid, std::span<const CellRun> runs) {
    if (runs.empty() || grid.length.x <= 0 || grid.length.y <= 0) return grid.WholeBox();
    CellBox box;
    const size_t lx = size_t(grid.length.x);
    const size_t ly = size_t(grid.length.y);
    for (const CellRun& r : runs) {
        if (r.begin >= r.end) continue;
        const size_t row = r.begin / lx;
        const int x0 = int(r.begin % lx);
        const engine::Vector3Int lo(x0, int(row % ly), int(row / ly));
        box = box.Union({lo, {x0 + int(r.end - r.begin) - 1, lo.y, lo.z}});
    }
    return box;
}

}  // namespace

void IsolationCore::CreateJobs(const VoxelData& data) {
    if (isolationMode == IsolationMode::None) return;
    // Never swap jobs under a running pass: its buffers would go away beneath it.
    if (!CanDestroyObject()) return;
    if (isolator && isolator->Length() != data.length) Release(isolator);
    if (!isolator) isolator = std::make_unique<CCL_Isolator>(isolationOrigin, data);
    if (isolationMode != IsolationMode::Fragment) return;
    if (isolationProcessor && isolationProcessor->Length() != data.length) Release(isolationProcessor);
    if (!isolationProcessor) isolationProcessor = std::make_unique<IsolationProcessor>(data);
}

bool IsolationCore::StartRequestedPass(const VoxelData& data) {
    if (!isolatorRequested || isolatorActive || isolationProcessorActive || lockIsolatorRun ||
        isolationMode == IsolationMode::None)
        return false;
    CreateJobs(data);
    isolatorRequested = false;
    isolatorActive = true;
    isolator->cclJob.originType = isolationOrigin;
    isolator->copyCellsOnWorker = copyCellsOnWorker;
    isolator->Begin(data);
    return true;
}

IsolationFrame IsolationCore::Update(VoxelData& data, const IsolationHooks& hooks) {
    return Run(data, &data, hooks);
}

IsolationFrame IsolationCore::Update(const VoxelData& data, const IsolationHooks& hooks) {
    return Run(data, nullptr, hooks);
}

void IsolationCore::FinishIsolation(VoxelData& data, const IsolationHooks& hooks, IsolationFrame& frame) {
    Finish(data, &data, hooks, frame);
}

void IsolationCore::FinishIsolation(const VoxelData& data, const IsolationHooks& hooks,
                                    IsolationFrame& frame) {
    Finish(data, nullptr, hooks, frame);
}

IsolationFrame IsolationCore::Run(const VoxelData& data, VoxelData* inPlace, const IsolationHooks& hooks) {
    IsolationFrame frame;
    frame.labellingStarted = StartRequestedPass(data);
    if (isolatorActive && isolator && isolator->IsFinished()) Finish(data, inPlace, hooks, frame);
    if (isolationProcessorActive && isolationProcessor && isolationProcessor->ProcessorCompleted()) {
        FinishFragmentProcessing(data, hooks, frame);
    }
    return frame;
}

void IsolationCore::Finish(const VoxelData& data, VoxelData* inPlace, const IsolationHooks& hooks,
                           IsolationFrame& frame) {
    frame.labellingFinished = true;
    isolatorActive = false;
    if (!isolator) return;
    const std::span<const IsolationLabel> labels = isolator->GetResults();
    // Labels of a copy of another size (the grid was replaced mid-pass) say nothing about this grid.
    if (labels.size() != data.voxels.size() || !data.voxels.IsCreated()) return;
    const bool cut = isolationMode == IsolationMode::Fragment;
    // The cutting reads the colours of loose cells from its own copy, so a processor that is missing
    // (the mode changed mid-pass) copies the grid before the loose cells are emptied.
    if (cut && (!isolationProcessor || isolationProcessor->Length() != data.length)) {
        Release(isolationProcessor);
        isolationProcessor = std::make_unique<IsolationProcessor>(data);
    }
    // A pass that found nothing loose leaves the grid alone: no scan of every cell on the main thread.
    if (isolator->LooseComponentCount() > 0) {
        // The labels come from a copy taken at Begin; a carve accepted since may have emptied loose
        // cells. The part is cut from the live cells, so such a cell falls nowhere (it is debris only).
        // Carving only empties cells, so the labels still hold for every cell that is left.
        if (cut) isolationProcessor->TakeLiveCells(data.voxels.AsSpan(), isolator->LooseRuns());
        VoxelData* target = hooks.writableGrid ? hooks.writableGrid() : inPlace;
        if (target != nullptr && target->voxels.size() == labels.size()) {
            frame.cellsEmptied =
                VoxelOverride{target->voxels.AsSpan(), labels, isolator->LooseRuns(), &target->solidBits}
                    .Execute();
            target->NoteChanged(LooseBox(*target, isolator->LooseRuns()));
        }
    }
    if (hooks.onIsolationDataReturned) hooks.onIsolationDataReturned(labels);
    if (cut) {
        isolationProcessor->ProcessIsolationData(labels, isolator->LooseComponentCount() == 0);
        isolationProcessorActive = true;
    }
    if (!lockIsolatorRebuild) frame.meshRegenerationRequested = true;
}

void IsolationCore::FinishFragmentProcessing(const VoxelData& data, const IsolationHooks& hooks,
                                             IsolationFrame& frame) {
    isolationProcessorActive = false;
    if (!isolationProcessor) return;
    std::vector<engine::Vector3> positions;
    std::vector<VoxelData> grids =
        isolationProcessor->CreateFragments(data, positions, minVoxelCount, &frame.fragmentsDropped);
    for (size_t f = 0; f < grids.size(); ++f) {
        if (hooks.spawnFragment) {
            hooks.spawnFragment(std::move(grids[f]), positions[f]);
            ++frame.fragmentsSpawned;
        }
    }
}

void IsolationCore::ClearFlags() {
    isolatorActive = false;
    isolationProcessorActive = false;
    isolatorRequested = false;
}

void IsolationCore::DisposeAll() {
    Release(isolationProcessor);
    Release(isolator);
}

}  // namespace game
