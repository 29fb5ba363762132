#include "game/voxel/isolation/CCL_Isolator.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"

namespace game {

void CCL_Job::Execute() const {
    ComponentLabeler local;  // scratch for a job run without an isolator's labeler
    ComponentLabeler& l = labeler != nullptr ? *labeler : local;
    const bool ok = inputSolid != nullptr ? l.Label(*inputSolid, originType, labeling)
                                          : l.Label(inputVoxels, length, originType, labeling);
    if (!ok) std::fill(labeling.begin(), labeling.end(), kEmptyLabel);
    if (looseComponents != nullptr) *looseComponents = ok ? l.LooseComponentCount() : 0;
}

CCL_Isolator::CCL_Isolator(IsolationOrigin originType, const VoxelData& data) {
    cclJob.originType = originType;
    cclJob.labeler = labeler.get();
    cclJob.looseComponents = &looseComponents;
    Allocate(data);
}

CCL_Isolator::~CCL_Isolator() {
    Finalize();
}

void CCL_Isolator::Allocate(const VoxelData& data) {
    const size_t cells = data.voxels.IsCreated() ? data.voxels.size() : 0;
    labelingNative = engine::NativeArray<IsolationLabel>(cells);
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
    copyHandle.Complete();
    handle.Complete();
    if (data.length != cclJob.length || data.voxels.size() != labelingNative.size()) Allocate(data);
    looseComponents = 0;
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

size_t CCL_Isolator::LooseComponentCount() {
    handle.Complete();
    return looseComponents;
}

std::span<const CellRun> CCL_Isolator::LooseRuns() {
    handle.Complete();
    if (looseComponents == 0 || dataDisposed) return {};
    return labeler->LooseRuns();
}

void CCL_Isolator::DisposeAll() {
    copyHandle.Complete();
    copyHandle.Reset();
    handle.Complete();
    handle.Reset();
    solidCopy.Release();
    labelingNative.Dispose();
    cclJob.inputVoxels = {};
    cclJob.labeling = {};
}

}  // namespace game
