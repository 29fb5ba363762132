#pragma once
// What a voxel object asks of a mesher. Calls come from the main thread, once per rebuild:
//
//   mesher->Prepare(grid);                              // copies the cells, schedules greedy + mesh jobs
//   while (!mesher->IsGreedyJobFinished()) co_await NextFrame();
//   mesher->StartBuildMesh();                           // the mesh job (already queued behind the greedy
//   job) while (!mesher->IsMeshJobFinished()) co_await NextFrame(); std::shared_ptr<engine::Mesh> mesh =
//   mesher->CompleteMeshBuilding();
//   // or, after the greedy job: mesh = mesher->CreateMeshInstantly();
//   mesher->Dispose();                                  // when the object is cleared or gets a new grid
//
// A mesher is bound to the grid size it was made for. At most one build is in flight at a time.
// With `copyCellsOnWorker` set (MesherBase; the voxel objects set it) the copy is made by a worker job
// instead, so the main thread spends no time on the cells; the caller then must not change the grid
// (nor let it go) before CompleteCellCopy() or any other wait on the build has returned. A voxel object
// does that for its writers in VoxelObjBase::WritableVoxelData().

#include <memory>

#include "engine/mesh/Mesh.h"

namespace game {

class VoxelData;

class IVoxMesher {
public:
    virtual ~IVoxMesher() = default;
    /// Copies the grid's cells (or schedules the copy, see above), then schedules the greedy job(s)
    /// and the mesh job after those. The palette is read in place, so the grid must outlive the build.
    virtual void Prepare(const VoxelData& data) = 0;
    /// Waits until the build holds its own copy of the cells (at once when it does already); the grid
    /// may change after this.
    virtual void CompleteCellCopy() = 0;
    /// Waits for the greedy job(s); the mesh job is scheduled if it is not queued already.
    virtual void StartBuildMesh() = 0;
    /// Waits for the mesh job and returns the built mesh; nothing for a grid of size (0, 0, 0).
    virtual std::shared_ptr<engine::Mesh> CompleteMeshBuilding() = 0;
    /// Waits for the greedy job(s) and builds the mesh on the calling thread.
    virtual std::shared_ptr<engine::Mesh> CreateMeshInstantly() = 0;
    /// True when the last build's jobs failed (out of memory, say; logged): CompleteMeshBuilding and
    /// CreateMeshInstantly then gave nothing, and the object keeps the mesh it shows. Prepare clears it.
    virtual bool LastBuildFailed() const = 0;
    /// Polls without waiting.
    virtual bool IsGreedyJobFinished() const = 0;
    virtual bool IsMeshJobFinished() const = 0;
    /// Waits for running jobs and releases every buffer; later calls do nothing.
    virtual void Dispose() = 0;
};

}  // namespace game
