/*
 * Labels a grid's connected solid cells on a worker and holds the result until it is asked for.
 * Begin copies the solid bits and schedules the job by value; that copy still points at the
 * isolator's buffers, counters and last-pass record, so the result getters complete the handle
 * before they read. The job first tries to patch the previous labels and otherwise labels the
 * whole grid.
 */
#include "game/voxel/isolation/CCL_Isolator.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"

namespace game {

void CCL_Job::Execute() const {
    if (patched != nullptr) *patched = false;
    const bool canPatch = last != nullptr && relabeler != nullptr && inputSolid != nullptr && last->valid &&
                          last->origin == originType;
    if (last != nullptr) last->valid = false;  // until this pass has written its labels
    if (canPatch && relabeler->TryPatch(last->solid, last->looseRuns, *inputSolid, originType, labeling)) {
        if (looseComponents != nullptr) *looseComponents = 0;
        if (patched != nullptr) *patched = true;
        // TryPatch compares against the old bits, so they are replaced only once it has succeeded.
        // A patch leaves nothing loose, hence the cleared runs.
        last->solid.CopyFrom(*inputSolid);
        last->looseRuns.clear();
        last->valid = true;
        return;
    }
    ComponentLabeler local;  // scratch for a job run without an isolator's labeler
    ComponentLabeler& l = labeler != nullptr ? *labeler : local;
    const bool ok = inputSolid != nullptr ? l.Label(*inputSolid, originType, labeling)
                                          : l.Label(inputVoxels, length, originType, labeling);
    // The record stays invalid after a failure, so the next pass cannot patch these zeros.
    if (!ok) std::fill(labeling.begin(), labeling.end(), kEmptyLabel);
    if (looseComponents != nullptr) *looseComponents = ok ? l.LooseComponentCount() : 0;
    if (last != nullptr && ok && inputSolid != nullptr) {
        last->solid.CopyFrom(*inputSolid);
        last->looseRuns.assign(l.LooseRuns().begin(), l.LooseRuns().end());
        last->origin = originType;
        last->valid = true;
    }
}

CCL_Isolator::CCL_Isolator(IsolationOrigin originType, const VoxelData& data) {
    cclJob.originType = originType;
    cclJob.labeler = labeler.get();
    cclJob.looseComponents = &looseComponents;
    cclJob.last = &last;
    cclJob.relabeler = relabeler.get();
    cclJob.patched = &patched;
    Allocate(data);
}

CCL_Isolator::~CCL_Isolator() {
    Finalize();
}

void CCL_Isolator::Allocate(const VoxelData& data) {
    const size_t cells = data.voxels.IsCreated() ? data.voxels.size() : 0;
    labelingNative = engine::NativeArray<IsolationLabel>(cells);
    last.valid = false;  // new buffers hold no labels
    cclJob.length = data.voxels.IsCreated() ? data.length : engine::Vector3Int(0);
    cclJob.inputVoxels = {};
    cclJob.inputSolid = &solidCopy;
    cclJob.labeling = labelingNative.AsSpan();
}

void CCL_Isolator::Begin(const VoxelData& data) {
    if (dataDisposed) return;
    if (!data.voxels.IsCreated()) {
        engine::Debug::LogWarning("CCL_Isolator: the grid has no cells; no labelling started");
        return;
    }
    // The previous job must end first, because the lines below reset counters and bits it may
    // still be using.
    copyHandle.Complete();
    handle.Complete();
    // The cell count alone is not enough: grids of 2x3x4 and 4x3x2 both hold 24 cells but order
    // them differently.
    if (data.length != cclJob.length || data.voxels.size() != labelingNative.size()) Allocate(data);
    looseComponents = 0;
    patched = false;
    // A copy of the bits (a 24th of the cells' bytes) is all the labelling needs, so it is made at once;
    // copyCellsOnWorker has nothing left to move.
    solidCopy.CopyFrom(data.solidBits);
    handle = engine::Jobs().Schedule("CCL_Job", [job = cclJob] { job.Execute(); });
}

std::span<const IsolationLabel> CCL_Isolator::GetResults() {
    handle.Complete();
    if (dataDisposed) return {};
    return labelingNative.AsSpan();
}

bool CCL_Isolator::LastPassPatched() {
    handle.Complete();
    return patched;
}

size_t CCL_Isolator::LooseComponentCount() {
    handle.Complete();
    return looseComponents;
}

std::span<const CellRun> CCL_Isolator::LooseRuns() {
    handle.Complete();
    // A patched pass does not run this labeler, which then still holds the runs of an older pass,
    // so the zero count has to be tested first.
    if (looseComponents == 0 || dataDisposed) return {};
    return labeler->LooseRuns();
}

void CCL_Isolator::DisposeAll() {
    copyHandle.Complete();
    copyHandle.Reset();
    handle.Complete();
    handle.Reset();
    solidCopy.Release();
    last = LastLabelling{};
    labelingNative.Dispose();
    cclJob.inputVoxels = {};
    cclJob.labeling = {};
}

}  // namespace game
