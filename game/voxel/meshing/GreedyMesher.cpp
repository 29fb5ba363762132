#include "game/voxel/meshing/GreedyMesher.h"

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "game/voxel/data/VoxelData.h"

namespace game {

GreedyMesher::GreedyMesher(float objScale, const VoxelData& data) {
    greedyJob.startD = 0;
    greedyJob.endD = 3;
    greedyJob.inputTargetSize = objScale;
    Allocate(data.length);
}

GreedyMesher::~GreedyMesher() {
    Finalize();
}

void GreedyMesher::Allocate(engine::Vector3Int length) {
    greedyJob.inputSize = length;
    buffers.Allocate(length, greedyJob.startD, greedyJob.endD);
    buffers.Bind(greedyJob);
    const size_t cells =
        size_t(std::max(length.x, 0)) * size_t(std::max(length.y, 0)) * size_t(std::max(length.z, 0));
    inputVoxels = engine::NativeArray<Voxel>(cells);
    ForgetLastBuild();
    boundValues = engine::NativeArray<engine::Vector3>(2);
    meshJob.quads = &buffers.quads;
    meshJob.cellSize = greedyJob.inputTargetSize;
    meshJob.boundsValues = boundValues.AsSpan();
}

void GreedyMesher::PrepareMesher(const VoxelData& data) {
    if (dataDisposed) return;
    // A build still in flight reads the cell copy: let it finish before overwriting it.
    copyHandle.Complete();
    greedyHandle.Complete();
    meshHandle.Complete();
    if (data.length != greedyJob.inputSize || size_t(data.Size()) != inputVoxels.size()) {
        // Bound to one size by contract; a caller that breaks it still gets a correct mesh.
        Allocate(data.length);
    }
    greedyJob.inputVoxels = inputVoxels.AsSpan();
    greedyJob.inputPalette = data.palette.AsSpan();
    greedyJob.inputSolidRows = CopySolidBits(data, solidCopy);
    greedyJob.incremental = TakeChanges(data, !greedyJob.inputSolidRows.empty(), greedyJob.changedBox);
    meshJob.palette = data.palette.AsSpan();
    if (greedyJob.incremental) {
        CopyCellsIn(data, greedyJob.changedBox, inputVoxels);  // the rest of the copy is still the grid's
        copyHandle = {};
    } else {
        copyHandle = CopyCells("MesherCopyJob", data, inputVoxels);
    }
    // The mesh stage is queued behind the greedy stage: the mesh data is ready as soon as the lists
    // are. Without vertices its output is simply not used (GetMeshFromJob gives an empty mesh).
    meshData = engine::WritableMeshDataArray(1);
    meshJob.dataArray = &meshData[0];
    if (inputVoxels.size() < kWorkerCopyMinCells) {
        // A small grid (a fragment, often many at once): both stages in one job, one schedule.
        greedyHandle =
            engine::Jobs().Schedule("GreedyMesherJob", [job = greedyJob, mesh = meshJob]() mutable {
                job.Execute();
                mesh.Execute();
            });
        meshHandle = greedyHandle;
        return;
    }
    greedyHandle = engine::Jobs().Schedule(
        "GreedyMesherJob", [job = greedyJob]() mutable { job.Execute(); }, copyHandle);
    meshHandle = engine::Jobs().Schedule(
        "MeshJob", [job = meshJob] { job.Execute(); }, greedyHandle);
}

void GreedyMesher::StartBuildMesh() {
    if (dataDisposed) return;
    greedyHandle.Complete();
    if (buffers.quads.empty() || meshData.IsCreated()) return;
    meshData = engine::WritableMeshDataArray(1);
    meshJob.dataArray = &meshData[0];
    meshHandle = engine::Jobs().Schedule("MeshJob", [job = meshJob] { job.Execute(); });
}

std::shared_ptr<engine::Mesh> GreedyMesher::FinishMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    meshData.ApplyAndDispose(*mesh, noUpdateFlags);
    mesh->SetBounds({boundValues[0], boundValues[1]});
    return mesh;
}

std::shared_ptr<engine::Mesh> GreedyMesher::GetMeshFromJob() {
    if (dataDisposed) return std::make_shared<engine::Mesh>();
    greedyHandle.Complete();
    meshHandle.Complete();
    if (BuildFailed({&copyHandle, &greedyHandle, &meshHandle})) {
        meshData.Dispose();
        return nullptr;
    }
    if (buffers.quads.empty()) {
        meshData.Dispose();  // the queued mesh job wrote an empty mesh nobody needs
        return std::make_shared<engine::Mesh>();
    }
    if (!meshData.IsCreated()) {
        engine::Debug::LogWarning("GreedyMesher: mesh requested before StartBuildMesh; building it now");
        return CreateMeshInstantly();
    }
    return FinishMesh();
}

std::shared_ptr<engine::Mesh> GreedyMesher::CreateMeshInstantly() {
    if (dataDisposed) return std::make_shared<engine::Mesh>();
    greedyHandle.Complete();
    meshHandle.Complete();
    if (!BuildFailed({&copyHandle, &greedyHandle, &meshHandle}) && buffers.quads.empty()) {
        meshData.Dispose();
        return std::make_shared<engine::Mesh>();
    }
    if (!buildFailed && !meshData.IsCreated()) {  // no mesh job queued for these lists: write it now
        meshData = engine::WritableMeshDataArray(1);
        meshJob.dataArray = &meshData[0];
        // As a job completed at once, so that running out of memory here fails the build like
        // anywhere else instead of ending the program.
        meshHandle = engine::Jobs().Schedule("MeshJob", [job = meshJob] { job.Execute(); });
        meshHandle.Complete();
    }
    if (BuildFailed({&meshHandle})) {
        meshData.Dispose();
        return nullptr;
    }
    return FinishMesh();
}

void GreedyMesher::DisposeAll() {
    copyHandle.Complete();
    greedyHandle.Complete();
    meshHandle.Complete();
    inputVoxels.Dispose();
    solidCopy.Release();
    buffers.Dispose();
    boundValues.Dispose();
    meshData.Dispose();
}

}  // namespace game
