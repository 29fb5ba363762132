/*
 * Owns the memory a greedy meshing job works in. Allocate sizes it, Bind lends it to a job, and
 * Dispose releases it; after another Allocate the job has to be bound again, since its spans still
 * refer to the old arrays.
 */
#include "game/voxel/meshing/GreedyBuffers.h"

#include <algorithm>

namespace game {

void GreedyBuffers::Allocate(engine::Vector3Int size, int startD, int endD) {
    // A first guess that spares most grids a regrowth: a few quads per layer and axis.
    const size_t quads = size_t(std::max({size.x, size.y, size.z, 1})) * 8;
    // A 32 x 16 x 8 grid starts with room for 32 * 8 = 256 quads; the 1 in the maximum keeps at
    // least 8 for an empty size.
    this->quads = engine::NativeList<PackedQuad>(quads);
    previousQuads = engine::NativeList<PackedQuad>(quads);
    planeStarts = engine::NativeArray<uint32_t>(GreedyMesherJob::PlaneStartsLength(size, startD, endD));
    colorPlanes = engine::NativeArray<uint8_t>(GreedyMesherJob::ColorPlanesLength(size, startD, endD));
    rowBits = engine::NativeArray<uint64_t>(GreedyMesherJob::RowBitsLength(size, startD, endD));
    rowColors = engine::NativeArray<uint16_t>(GreedyMesherJob::RowColorsLength(size));
}

void GreedyBuffers::Bind(GreedyMesherJob& job) {
    // The lists go by pointer because the job may grow them; the fixed arrays go as spans.
    job.quads = &quads;
    job.previousQuads = &previousQuads;
    job.planeStarts = planeStarts.AsSpan();
    job.colorPlanes = colorPlanes.AsSpan();
    job.rowBits = rowBits.AsSpan();
    job.rowColors = rowColors.AsSpan();
}

void GreedyBuffers::Dispose() {
    quads.Dispose();
    previousQuads.Dispose();
    planeStarts.Dispose();
    colorPlanes.Dispose();
    rowBits.Dispose();
    rowColors.Dispose();
}

}  // namespace game
