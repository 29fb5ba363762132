#pragma once
// The greedy meshing worker job: turns a copy of a grid's cells into merged face quads (vertex,
// index, normal and colour lists). A plain value that is copied into the job when scheduled; it
// points at buffers its mesher owns and reuses across rebuilds.
//
//   game::GreedyMesherJob job;                 // filled by GreedyMesher / TripleGreedyMesher
//   job.inputVoxels = cells; job.inputPalette = palette; job.inputSize = size;
//   job.vertices = &vertices; ...; job.mask = mask; job.rowBits = scratch; job.rowColors = ...; job.startD =
//   0; job.endD = 3; engine::Jobs().Schedule("GreedyMesherJob", [job]() mutable { job.Execute(); });
//
// Output: for each axis d in startD..endD-1, each plane from the low side up, each row of the plane
// and each face run in the row, one quad of 4 vertices (bottom left, bottom right, top left, top
// right, times inputTargetSize), 6 indices, 4 normals (-axis for a far-side face, +axis for a
// near-side face) and 4 copies of the cell's palette colour. This is exactly what the plain
// ReferenceGreedyMesh gives, value for value; the job just works a row of cells at a time with bit
// masks instead of one cell at a time.

#include <cstdint>
#include <span>

#include "engine/core/Math.h"
#include "engine/jobs/NativeList.h"
#include "game/voxel/data/Voxel.h"

namespace game {

struct GreedyMesherJob {
    int vertIndex = 0;                            ///< next vertex index; 0 in the stored copy
    std::span<const Voxel> inputVoxels;           ///< the mesher's copy of the cells
    std::span<const engine::Color> inputPalette;  ///< the grid's palette (read only)
    engine::Vector3Int inputSize{0, 0, 0};        ///< grid size in cells
    float inputTargetSize = 1.0f;                 ///< cell size; every vertex is multiplied by it
    engine::NativeList<engine::Vector3>* vertices = nullptr;
    engine::NativeList<int>* triangles = nullptr;
    engine::NativeList<engine::Vector3>* normals = nullptr;
    engine::NativeList<engine::Color>* colors = nullptr;
    std::span<Voxel> mask;          ///< face mask of one plane, at least GetMaskLength(inputSize) entries
    std::span<uint64_t> rowBits;    ///< solid-cell row bits, at least RowBitsLength(inputSize, startD, endD)
    std::span<uint16_t> rowColors;  ///< single colours of rows and layers, RowColorsLength(inputSize)
    int startD = 0;                 ///< first axis swept (0 = x, 1 = y, 2 = z)
    int endD = 3;                   ///< one past the last axis swept

    /// Replaces the contents of the four lists with this grid's quads. Worker thread; touches only
    /// the buffers above.
    void Execute();

    /// Entries rowColors needs for a grid of `size`.
    static size_t RowColorsLength(engine::Vector3Int size);
    /// Scratch words rowBits needs for a grid of `size` when sweeping startD..endD-1.
    static size_t RowBitsLength(engine::Vector3Int size, int startD, int endD);
};

}  // namespace game
