/*
 * Builds a voxel mesh with one greedy job per axis and a final job that joins their quads.
 * PrepareMesher waits out the previous build, refreshes the copied input and queues the whole
 * chain: cell copy, three greedy jobs, mesh job. GetMeshFromJob then waits for the chain and turns
 * the mesh data into a mesh, or gives up if a stage failed. The jobs work on buffers owned here,
 * so these may be replaced or released only once the handles have completed.
 */
#include "game/voxel/meshing/TripleGreedyMesher.h"

#include "engine/jobs/JobSystem.h"
#include "game/voxel/data/VoxelData.h"

namespace game {

TripleGreedyMesher::TripleGreedyMesher(float objScale, const VoxelData& data) {
    GreedyMesherJob* jobs[3] = {&greedyJobD0, &greedyJobD1, &greedyJobD2};
    for (int d = 0; d < 3; ++d) {
        // Each job covers the half-open axis range [d, d + 1), so the three never handle the same
        // axis. The scale must be set before Allocate, which passes it on to the mesh job.
        jobs[d]->startD = d;
        jobs[d]->endD = d + 1;
        jobs[d]->inputTargetSize = objScale;
    }
    Allocate(data.length);
}

TripleGreedyMesher::~TripleGreedyMesher() {
    Finalize();
}

void TripleGreedyMesher::Allocate(engine::Vector3Int length) {
    GreedyMesherJob* jobs[3] = {&greedyJobD0, &greedyJobD1, &greedyJobD2};
    for (int d = 0; d < 3; ++d) {
        jobs[d]->inputSize = length;
        buffers[d].Allocate(length, d, d + 1);
        buffers[d].Bind(*jobs[d]);
    }
    // Each side is clamped and widened before multiplying, so a negative side gives no cells and
    // the product is not computed in int.
    const size_t cells =
        size_t(std::max(length.x, 0)) * size_t(std::max(length.y, 0)) * size_t(std::max(length.z, 0));
    voxels = engine::NativeArray<Voxel>(cells);
    // The new buffers hold nothing from an earlier build, so there is nothing an incremental build
    // could start from.
    ForgetLastBuild();
    boundValues = engine::NativeArray<engine::Vector3>(2);
    meshJob.quads1 = &buffers[0].quads;
    meshJob.quads2 = &buffers[1].quads;
    meshJob.quads3 = &buffers[2].quads;
    meshJob.cellSize = greedyJobD0.inputTargetSize;
    meshJob.boundsValues = boundValues.AsSpan();
}

void TripleGreedyMesher::CompleteGreedyJobs() {
    handleD0.Complete();
    handleD1.Complete();
    handleD2.Complete();
}

bool TripleGreedyMesher::IsGreedyJobFinished() const {
    return handleD0.IsCompleted() && handleD1.IsCompleted() && handleD2.IsCompleted();
}

void TripleGreedyMesher::PrepareMesher(const VoxelData& data) {
    if (dataDisposed) return;
    // A build still in flight reads the cell copy: let it finish before overwriting it.
    copyHandle.Complete();
    CompleteGreedyJobs();
    meshHandle.Complete();
    // Reallocation has to follow the waits above, because running jobs still use the old buffers,
    // and precede TakeChanges, which must see that the last build was forgotten.
    if (data.length != greedyJobD0.inputSize || size_t(data.Size()) != voxels.size()) Allocate(data.length);
    GreedyMesherJob* jobs[3] = {&greedyJobD0, &greedyJobD1, &greedyJobD2};
    const std::span<const uint64_t> solidRows = CopySolidBits(data, solidCopy);
    CellBox changed;
    const bool incremental = TakeChanges(data, !solidRows.empty(), changed);
    for (GreedyMesherJob* job : jobs) {
        job->inputVoxels = voxels.AsSpan();
        // The palette is a view of the grid's own storage, not a copy like the cells, so it has to
        // stay in place until the jobs are done.
        job->inputPalette = data.palette.AsSpan();
        job->inputSolidRows = solidRows;
        job->incremental = incremental;
        job->changedBox = changed;
    }
    meshJob.palette = data.palette.AsSpan();
    if (incremental) {
        CopyCellsIn(data, changed, voxels);  // the rest of the copy is still the grid's
        // Drops the previous build's handle, so that neither the greedy jobs nor the later failure
        // check refers to an old copy job.
        copyHandle = {};
    } else {
        copyHandle = CopyCells("MesherCopyJob", data, voxels);
    }
    // The lambda captures the job by value, so every input must be set before this point. Changes
    // Execute makes to the job's own fields stay in that copy; quads come back through the bound
    // buffers.
    handleD0 = engine::Jobs().Schedule(
        "GreedyMesherJob D0", [job = greedyJobD0]() mutable { job.Execute(); }, copyHandle);
    handleD1 = engine::Jobs().Schedule(
        "GreedyMesherJob D1", [job = greedyJobD1]() mutable { job.Execute(); }, copyHandle);
    handleD2 = engine::Jobs().Schedule(
        "GreedyMesherJob D2", [job = greedyJobD2]() mutable { job.Execute(); }, copyHandle);
    ScheduleMeshJob();
}

void TripleGreedyMesher::ScheduleMeshJob() {
    meshData = engine::WritableMeshDataArray(1);
    // Has to be set before meshJob is copied into the lambda, or the job would write to the
    // previous array.
    meshJob.dataArray = &meshData[0];
    meshHandle = engine::Jobs().Schedule("TripleMeshJob", [job = meshJob] { job.Execute(); },
                                         {handleD0, handleD1, handleD2});
}

void TripleGreedyMesher::StartBuildMesh() {
    if (dataDisposed) return;
    CompleteGreedyJobs();
    // Existing mesh data is the sign that a mesh job has already been queued for these lists.
    if (!meshData.IsCreated()) ScheduleMeshJob();
}

// Call only after meshHandle has completed without failure: both the mesh data and the two bounds
// values are the mesh job's output.
std::shared_ptr<engine::Mesh> TripleGreedyMesher::FinishMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    meshData.ApplyAndDispose(*mesh, noUpdateFlags);
    mesh->SetBounds({boundValues[0], boundValues[1]});
    return mesh;
}

std::shared_ptr<engine::Mesh> TripleGreedyMesher::GetMeshFromJob() {
    // A disposed mesher gives an empty mesh, whereas a failed build gives null, so callers can
    // tell the two apart.
    if (dataDisposed) return std::make_shared<engine::Mesh>();
    meshHandle.Complete();
    if (!meshData.IsCreated()) return CreateMeshInstantly();
    // The handles are listed in running order, so the failure that gets logged is that of the
    // earliest stage.
    if (BuildFailed({&copyHandle, &handleD0, &handleD1, &handleD2, &meshHandle})) {
        meshData.Dispose();
        return nullptr;
    }
    return FinishMesh();
}

std::shared_ptr<engine::Mesh> TripleGreedyMesher::CreateMeshInstantly() {
    if (dataDisposed) return std::make_shared<engine::Mesh>();
    CompleteGreedyJobs();
    meshHandle.Complete();
    // The failure check comes first, so no mesh job is run over the lists of a failed greedy job.
    if (!BuildFailed({&copyHandle, &handleD0, &handleD1, &handleD2}) && !meshData.IsCreated()) {
        meshData = engine::WritableMeshDataArray(1);  // no mesh job queued for these lists: run it now
        meshJob.dataArray = &meshData[0];
        // As a job completed at once, so that running out of memory here fails the build like
        // anywhere else instead of ending the program.
        meshHandle = engine::Jobs().Schedule("TripleMeshJob", [job = meshJob] { job.Execute(); });
        meshHandle.Complete();
    }
    // If the check above already found a failure, the latched flag makes this true at once, and
    // the mesh data is dropped here too.
    if (BuildFailed({&meshHandle})) {
        meshData.Dispose();
        return nullptr;
    }
    return FinishMesh();
}

void TripleGreedyMesher::DisposeAll() {
    // All waits come before the first release, since the jobs hold plain views into these buffers.
    copyHandle.Complete();
    CompleteGreedyJobs();
    meshHandle.Complete();
    voxels.Dispose();
    solidCopy.Release();
    for (auto& b : buffers)
        b.Dispose();
    boundValues.Dispose();
    meshData.Dispose();
}

}  // namespace game
