/*
 * Shared groundwork for building a mesh from a voxel grid in jobs. Prepare clears the failure
 * flag, sets empty grids apart and hands the others to the derived mesher, which copies its input
 * through the helpers here; CompleteMeshBuilding later collects the result. TakeChanges remembers
 * which grid state the last build saw, so that the next can copy and remesh only a box of cells,
 * and BuildFailed withdraws that permission.
 */
#include "game/voxel/meshing/MesherBase.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "game/voxel/data/VoxelData.h"

namespace game {

void MesherBase::Prepare(const VoxelData& data) {
    buildFailed = false;
    // Only a grid with all three sides zero takes the short cut; one of size (0, 4, 4) still
    // reaches PrepareMesher.
    if (data.length.x == 0 && data.length.y == 0 && data.length.z == 0) {
        isEmpty = true;
        return;
    }
    isEmpty = false;
    PrepareMesher(data);
}

void MesherBase::PrepareMesher(const VoxelData&) {}

std::shared_ptr<engine::Mesh> MesherBase::CompleteMeshBuilding() {
    if (isEmpty) return nullptr;
    return GetMeshFromJob();
}

std::shared_ptr<engine::Mesh> MesherBase::GetMeshFromJob() {
    engine::Debug::LogError("Get Mesh method not implemented!");
    return nullptr;
}

bool MesherBase::BuildFailed(std::initializer_list<const engine::JobHandle*> handles) {
    // The flag latches until the next Prepare, so asking again about the same build returns true
    // without a second log entry.
    if (buildFailed) return true;
    for (const engine::JobHandle* h : handles) {
        if (!h->Failed()) continue;
        buildFailed = true;
        lastBuildUsable = false;  // its output is not a base to build on
        engine::Debug::LogError("Mesher: the mesh build failed (" + h->Failure() +
                                "); no mesh is made of it");
        return true;
    }
    return false;
}

int MesherBase::GetMaskLength(engine::Vector3Int length) {
    // A (4, 9, 2) grid gives 9 * 9 = 81. The 0 in the list keeps negative sides from squaring into
    // a positive length.
    const int side = std::max({length.x, length.y, length.z, 0});
    return side * side;
}

engine::JobHandle MesherBase::CopyCells(std::string_view name, const VoxelData& data,
                                        engine::NativeArray<Voxel>& into) const {
    const size_t n = std::min(into.size(), data.voxels.size());
    if (n == 0) return {};
    // With the flag set, a 32 x 32 x 32 grid (32768 cells) just reaches the worker, while 31 x 31
    // x 31 (29791) is copied here.
    if (!copyCellsOnWorker || n < kWorkerCopyMinCells) {
        std::memcpy(static_cast<void*>(into.data()), data.voxels.data(), n * sizeof(Voxel));
        return {};
    }
    return engine::Jobs().Schedule(name, [to = into.data(), from = data.voxels.data(), n] {
        std::memcpy(static_cast<void*>(to), from, n * sizeof(Voxel));
    });
}

std::span<const uint64_t> MesherBase::CopySolidBits(const VoxelData& data, SolidBits& into) {
    if (data.solidBits.Length() != data.length || data.solidBits.Words().empty()) {
        into.Release();
        return {};
    }
    into.CopyFrom(data.solidBits);
    return into.Words();
}

bool MesherBase::TakeChanges(const VoxelData& data, bool bitsGiven, CellBox& changed) {
    // Since comes last, so `changed` is filled only when every other condition holds; ignore it
    // when the result is false.
    const bool usable = allowIncremental && bitsGiven && lastBuildUsable &&
                        lastGridId == data.changes.GridId() && data.changes.Since(lastSerial, changed);
    // Recorded after the comparison above, which needs the previous build's values. The build
    // counts as usable before its jobs have run; BuildFailed takes that back.
    lastGridId = data.changes.GridId();
    lastSerial = data.changes.Serial();
    lastBuildUsable = bitsGiven;
    return usable;
}

void MesherBase::CopyCellsIn(const VoxelData& data, const CellBox& box, engine::NativeArray<Voxel>& into) {
    const engine::Vector3Int l = data.length;
    if (into.size() != data.voxels.size() || box.Empty()) return;
    const engine::Vector3Int lo = glm::max(box.lo, engine::Vector3Int(0));
    const engine::Vector3Int hi = glm::min(box.hi, l - engine::Vector3Int(1));
    // Only x needs this check: a negative width would wrap to a huge size_t below, whereas an
    // empty y or z range just skips its loop.
    if (hi.x < lo.x) return;
    // `hi` is inclusive: x from 2 to 5 is 4 cells, contiguous in memory because x is the
    // fastest-running index.
    const size_t n = size_t(hi.x - lo.x + 1);
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y) {
            const size_t at = size_t(VoxelData::To1D(lo.x, y, z, l));
            std::memcpy(static_cast<void*>(into.data() + at), data.voxels.data() + at, n * sizeof(Voxel));
        }
}

}  // namespace game
