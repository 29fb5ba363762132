/*
 * Runs one shape test at a time on a worker and collects the matching cell indices in a single
 * reused list. Prepare waits for the previous job, clears the list, fills in the job for the
 * requested shape and schedules it. GetData waits on the same handle before handing the list out.
 */
#include "game/voxel/destruction/VoxelDestructor.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"

namespace game {

VoxelDestructor::VoxelDestructor(engine::Vector3Int size) : outputIndex(256) {
    const int64_t cells =
        int64_t(std::max(0, size.x)) * int64_t(std::max(0, size.y)) * int64_t(std::max(0, size.z));
    // Cell indices are int: a 1290-cube grid (2,146,689,000 cells) fits, a 1300-cube one
    // (2,197,000,000) does not and is treated as having no cells.
    if (cells > INT32_MAX) {
        engine::Debug::LogError("VoxelDestructor: grid too large to index");
        size = engine::Vector3Int(0);
    }
    length = size.x > 0 && size.y > 0 && size.z > 0 ? static_cast<int>(cells) : 0;
    for (DestructorJobBase* job :
         {static_cast<DestructorJobBase*>(&sphereJob), static_cast<DestructorJobBase*>(&cubeJob),
          static_cast<DestructorJobBase*>(&lineJob)}) {
        // The jobs keep a pointer to this object's own member, so the object must stay at its
        // address.
        job->outputIndex = &outputIndex;
        job->indexLength = engine::Vector2Int(size.x, size.y);
        job->length = length;
    }
}

VoxelDestructor::~VoxelDestructor() {
    Finalize();
}

void VoxelDestructor::Prepare(const DestructionData& data) {
    if (dataDisposed) return;
    handle.Complete();  // one writer of the output list at a time
    outputIndex.Clear();
    switch (data.destructionType) {
        case DestructionType::Cube:
            cubeJob.cubeHalfExtend = data.range;
            cubeJob.targetPoint = data.start;
            // The lambda holds a copy of the job's fields, yet the copied pointer still leads to
            // the shared list.
            handle = engine::Jobs().Schedule("CubeDestructorJob", [job = cubeJob] { job.Execute(); });
            break;
        case DestructionType::Line:
            lineJob.radiusSqr = data.range * data.range;
            lineJob.startPoint = data.start;
            lineJob.endPoint = data.end;
            handle = engine::Jobs().Schedule("LineDestructorJob", [job = lineJob] { job.Execute(); });
            break;
        case DestructionType::Sphere:
            sphereJob.getRadiusSqr = data.range * data.range;
            sphereJob.targetPoint = data.start;
            handle = engine::Jobs().Schedule("SphereDestructorJob", [job = sphereJob] { job.Execute(); });
            break;
        // The list stays cleared and the handle completed, so the request yields no cells.
        default:
            break;
    }
}

engine::NativeList<int>& VoxelDestructor::GetData() {
    handle.Complete();
    return outputIndex;
}

void VoxelDestructor::DisposeAll() {
    // A running job may still append to the list, so the wait must precede its release.
    handle.Complete();
    handle.Reset();
    outputIndex.Dispose();
}

}  // namespace game
