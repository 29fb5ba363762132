#include "game/voxel/meshing/GreedyBuffers.h"

#include <algorithm>

#include "game/voxel/meshing/MesherBase.h"

namespace game {

void GreedyBuffers::Allocate(engine::Vector3Int size, int startD, int endD) {
    // A first guess that spares most grids a regrowth: a few quads per layer and axis.
    const size_t quads = size_t(std::max({size.x, size.y, size.z, 1})) * 8;
    vertices = engine::NativeList<engine::Vector3>(quads * 4);
    triangles = engine::NativeList<int>(quads * 6);
    colors = engine::NativeList<engine::Color>(quads * 4);
    normals = engine::NativeList<engine::Vector3>(quads * 4);
    mask = engine::NativeArray<Voxel>(size_t(MesherBase::GetMaskLength(size)));
    rowBits = engine::NativeArray<uint64_t>(GreedyMesherJob::RowBitsLength(size, startD, endD));
    rowColors = engine::NativeArray<uint16_t>(GreedyMesherJob::RowColorsLength(size));
}

void GreedyBuffers::Bind(GreedyMesherJob& job) {
    job.vertices = &vertices;
    job.triangles = &triangles;
    job.colors = &colors;
    job.normals = &normals;
    job.mask = mask.AsSpan();
    job.rowBits = rowBits.AsSpan();
    job.rowColors = rowColors.AsSpan();
}

void GreedyBuffers::Dispose() {
    vertices.Dispose();
    triangles.Dispose();
    colors.Dispose();
    normals.Dispose();
    mask.Dispose();
    rowBits.Dispose();
    rowColors.Dispose();
}

}  // namespace game
