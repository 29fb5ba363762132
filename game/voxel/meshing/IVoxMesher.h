#pragma once
// What a voxel object asks of a mesher. Calls come from the main thread, once per rebuild:
//
//   mesher->Prepare(grid);                              // copies the cells, schedules the greedy job
//   while (!mesher->IsGreedyJobFinished()) co_await NextFrame();
//   mesher->StartBuildMesh();                           // schedules the mesh job
//   while (!mesher->IsMeshJobFinished()) co_await NextFrame();
//   std::shared_ptr<engine::Mesh> mesh = mesher->CompleteMeshBuilding();
//   // or, after the greedy job: mesh = mesher->CreateMeshInstantly();
//   mesher->Dispose();                                  // when the object is cleared or gets a new grid
//
// A mesher is bound to the grid size it was made for. At most one build is in flight at a time.

#include <memory>

#include "engine/mesh/Mesh.h"

namespace game {

class VoxelData;

class IVoxMesher {
public:
    virtual ~IVoxMesher() = default;
    /// Copies the grid's cells and schedules the greedy job(s). The palette is read in place, so the
    /// grid must outlive the build.
    virtual void Prepare(const VoxelData& data) = 0;
    /// Waits for the greedy job(s) and schedules the mesh job.
    virtual void StartBuildMesh() = 0;
    /// Waits for the mesh job and returns the built mesh; nothing for a grid of size (0, 0, 0).
    virtual std::shared_ptr<engine::Mesh> CompleteMeshBuilding() = 0;
    /// Waits for the greedy job(s) and builds the mesh on the calling thread.
    virtual std::shared_ptr<engine::Mesh> CreateMeshInstantly() = 0;
    /// Polls without waiting.
    virtual bool IsGreedyJobFinished() const = 0;
    virtual bool IsMeshJobFinished() const = 0;
    /// Waits for running jobs and releases every buffer; later calls do nothing.
    virtual void Dispose() = 0;
};

}  // namespace game
