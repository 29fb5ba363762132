#pragma once
// The greedy job's output: one merged face rectangle in twelve bytes instead of the 184 of four
// positions, four normals, four colours and six indices. The mesh stage expands the quads straight
// into the mesh data (ExpandQuads), once, so the lists a rebuild fills stay small and a quad costs one
// store while meshing.
//
//   std::span<const game::PackedQuad> quads = ...;          // from GreedyMesherJob
//   game::GreedyMeshLists lists;
//   game::ExpandQuadsToLists(quads, palette, cellSize, lists);   // the plain form's four lists

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Math.h"
#include "game/voxel/meshing/GreedyReference.h"

namespace game {

struct PackedQuad {
    uint16_t plane = 0;    ///< the plane between layers plane - 1 and plane along the axis
    uint16_t i = 0;        ///< first cell along u = (axis + 1) % 3
    uint16_t j = 0;        ///< first cell along v = (axis + 2) % 3
    uint16_t w = 0;        ///< width along u
    uint16_t h = 0;        ///< height along v
    uint8_t color = 0;     ///< palette index of the face's cell
    uint8_t axisSide = 0;  ///< axis (0..2) | side << 2: side 1 faces -axis (far cell), 2 faces +axis

    int Axis() const { return axisSide & 3; }
    int Side() const { return axisSide >> 2; }
};
static_assert(sizeof(PackedQuad) == 12, "a quad is twelve bytes");

/// Writes 4 positions, normals and colours and 6 indices per quad, exactly as the plain greedy
/// algorithm emits them: positions (bottom left, bottom right, top left, top right) times `cellSize`,
/// indices from `firstVertex` + 4 per quad. A colour index outside the palette is drawn white and
/// counted in the return value. Any of the output pointers may be null to leave that stream out.
template <class Index>
size_t ExpandQuads(std::span<const PackedQuad> quads, std::span<const engine::Color> palette, float cellSize,
                   int firstVertex, engine::Vector3* positions, engine::Vector3* normals,
                   engine::Color* colors, Index* indices);

/// The four lists of the plain form (cleared first); returns the faces drawn white.
size_t ExpandQuadsToLists(std::span<const PackedQuad> quads, std::span<const engine::Color> palette,
                          float cellSize, GreedyMeshLists& out);

}  // namespace game
