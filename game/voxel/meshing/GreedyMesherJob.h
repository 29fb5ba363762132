#pragma once
// The greedy meshing worker job: turns a copy of a grid's cells into merged face quads, twelve bytes
// each (PackedQuad), which the mesh stage expands into vertices, indices, normals and colours. A plain value
// that is copied into the job when scheduled; it points at buffers its mesher owns and reuses across
// rebuilds.
//
//   game::GreedyMesherJob job;                 // filled by GreedyMesher / TripleGreedyMesher
//   job.inputVoxels = cells; job.inputPalette = palette; job.inputSize = size;
//   job.inputSolidRows = grid.solidBits.Words();   // optional: the grid's own solid bits
//   job.quads = &quads; job.colorPlanes = planes; job.rowBits = scratch; job.rowColors = ...; job.startD = 0;
//   job.endD = 3; engine::Jobs().Schedule("GreedyMesherJob", [job]() mutable { job.Execute(); });
//
// Output: for each axis d in startD..endD-1, each plane from the low side up, each row of the plane
// and each face run in the row, one quad. Expanded (ExpandQuads), the quads are exactly what the plain
// ReferenceGreedyMesh gives, value for value; the job just works a row of cells at a time with bit
// masks instead of one cell at a time.

#include <cstdint>
#include <span>

#include "engine/core/Math.h"
#include "engine/jobs/NativeList.h"
#include "game/voxel/data/Voxel.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/meshing/PackedQuad.h"

namespace game {

struct GreedyMesherJob {
    int vertIndex = 0;                   ///< next vertex index; 0 in the stored copy
    std::span<const Voxel> inputVoxels;  ///< the mesher's copy of the cells
    /// The cells' solid bits in the grid's layout (SolidBits::Words); when empty the job derives them
    /// from inputVoxels. Given, the cells are read only for the colours of faces.
    std::span<const uint64_t> inputSolidRows;
    std::span<const engine::Color> inputPalette;      ///< the grid's palette (read only; for the mesh stage)
    engine::Vector3Int inputSize{0, 0, 0};            ///< grid size in cells
    float inputTargetSize = 1.0f;                     ///< cell size, applied when the quads are expanded
    engine::NativeList<PackedQuad>* quads = nullptr;  ///< output, replaced by every run
    std::span<uint8_t>
        colorPlanes;  ///< colours of two layers, at least ColorPlanesLength(inputSize, startD, endD)
    std::span<uint64_t> rowBits;    ///< solid-cell row bits, at least RowBitsLength(inputSize, startD, endD)
    std::span<uint16_t> rowColors;  ///< single colours of rows and layers, RowColorsLength(inputSize)
    int startD = 0;                 ///< first axis swept (0 = x, 1 = y, 2 = z)
    int endD = 3;                   ///< one past the last axis swept

    /// Incremental run: the cells changed only inside `changedBox` since the last run on these
    /// buffers, which was a full or incremental run of the same grid size with inputSolidRows given.
    /// Only the planes that touch the box along each axis are built again; the quads of every other
    /// plane are taken over from the last run, in order, so the output equals a full run's. Needs
    /// inputSolidRows; without it (or without planeStarts) the run is a full one.
    bool incremental = false;
    CellBox changedBox;
    engine::NativeList<PackedQuad>* previousQuads = nullptr;  ///< swapped with `quads` by every run
    std::span<uint32_t> planeStarts;  ///< PlaneStartsLength entries: where each plane's quads start

    /// Replaces the contents of `quads` with this grid's quads. Worker thread; touches only
    /// the buffers above.
    void Execute();

    /// Entries rowColors needs for a grid of `size`.
    static size_t RowColorsLength(engine::Vector3Int size);
    /// Bytes colorPlanes needs for a grid of `size` when sweeping startD..endD-1.
    static size_t ColorPlanesLength(engine::Vector3Int size, int startD, int endD);
    /// Entries planeStarts needs: one per plane and one end per axis swept.
    static size_t PlaneStartsLength(engine::Vector3Int size, int startD, int endD);
    /// Scratch words rowBits needs for a grid of `size` when sweeping startD..endD-1.
    static size_t RowBitsLength(engine::Vector3Int size, int startD, int endD);
};

}  // namespace game
