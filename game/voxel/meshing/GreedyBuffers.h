#pragma once
// The persistent buffers behind one greedy job: its quad list, its layer colours and its row-bit scratch. A
// mesher allocates them once for its grid size and reuses them every rebuild.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/jobs/NativeArray.h"
#include "engine/jobs/NativeList.h"
#include "game/voxel/data/Voxel.h"
#include "game/voxel/meshing/GreedyMesherJob.h"
#include "game/voxel/meshing/MeshJob.h"

namespace game {

struct GreedyBuffers {
    engine::NativeList<PackedQuad> quads;          ///< the job's output
    engine::NativeList<PackedQuad> previousQuads;  ///< the output before, for incremental runs
    engine::NativeArray<uint32_t> planeStarts;     ///< GreedyMesherJob::PlaneStartsLength entries
    engine::NativeArray<uint8_t> colorPlanes;      ///< GreedyMesherJob::ColorPlanesLength bytes
    engine::NativeArray<uint64_t> rowBits;    ///< GreedyMesherJob::RowBitsLength(size, startD, endD) words
    engine::NativeArray<uint16_t> rowColors;  ///< one per x row of the grid

    /// (Re)allocates everything for a grid of `size` swept over startD..endD-1; the list starts empty.
    void Allocate(engine::Vector3Int size, int startD, int endD);
    /// Points `job` at these buffers.
    void Bind(GreedyMesherJob& job);
    void Dispose();
};

}  // namespace game
