#pragma once
// The shape tester of a carvable voxel object: turns a request in cell space into the list of cell
// indices inside its shape, on one worker job.
//
//   game::VoxelDestructor destructor(grid.length);
//   destructor.Prepare(request);                  // request.start/end already in cell space
//   ... once per frame: if (destructor.isFinished()) {
//       engine::NativeList<int>& cells = destructor.GetData();   // ascending, empty cells included
//   }
//   destructor.Dispose();                         // waits for the job, releases the list
//
// Main thread only, except the jobs themselves. The output list is reused by every request: what
// GetData returns is valid until the next Prepare.

#include "engine/core/Math.h"
#include "engine/jobs/JobHandle.h"
#include "engine/jobs/NativeList.h"
#include "game/voxel/data/DestructionData.h"
#include "game/voxel/data/VoxelJob.h"
#include "game/voxel/destruction/ShapeJobs.h"

namespace game {

/// What a carvable object needs of a shape tester.
class IDestructor {
public:
    virtual ~IDestructor() = default;
    /// Starts testing `data` (cell space); a test still running is completed first.
    virtual void Prepare(const DestructionData& data) = 0;
    /// Waits for the test and returns the cells inside the shape, ascending.
    virtual engine::NativeList<int>& GetData() = 0;
    /// True once the test has run (or when none was started). Never blocks.
    virtual bool isFinished() const = 0;
};

class VoxelDestructor : public VoxelJob, public IDestructor {
public:
    /// `length` = the grid's size; allocates the output list and points the three jobs at it.
    explicit VoxelDestructor(engine::Vector3Int length);
    ~VoxelDestructor() override;
    VoxelDestructor(VoxelDestructor&&) = delete;

    /// Clears the output and schedules the job of `data.destructionType` on one worker. An unknown
    /// type schedules nothing. Ignored after disposal.
    void Prepare(const DestructionData& data) override;
    engine::NativeList<int>& GetData() override;
    bool isFinished() const override { return handle.IsCompleted(); }

    /// Waits for the job, releases the output list.
    void DisposeAll() override;

    SphereDestructorJob sphereJob;
    CubeDestructorJob cubeJob;
    LineDestructorJob lineJob;
    int length = 0;                       ///< cells of the grid
    engine::NativeList<int> outputIndex;  ///< indices inside the last shape, ascending

private:
    engine::JobHandle handle;
};

}  // namespace game
