#pragma once
// The greedy meshing algorithm written plainly, one cell at a time, exactly as the game defines it.
// It is the yardstick for the row-at-a-time GreedyMesherJob: tests compare their outputs byte for
// byte and the benchmark compares their speed. Nothing in the game calls it at run time.
//
//   game::GreedyMeshLists lists;
//   game::ReferenceGreedyMesh(cells, palette, {8, 8, 8}, 1.0f, 0, 3, lists);
//   lists.vertices.size();   // 4 per quad

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "game/voxel/data/Voxel.h"

namespace game {

/// The four output lists of a greedy run: 4 vertices, normals and colours and 6 indices per quad.
struct GreedyMeshLists {
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Color> colors;
};

/// Colour drawn for a cell whose colour index lies outside the palette (broken input).
inline constexpr engine::Color kMissingPaletteColor{1, 1, 1, 1};

/// Sweeps the axes startD <= d < endD of the grid `cells` (size `size`, cell order x fastest) and
/// writes the merged faces into `out` (cleared first). `cellSize` scales every position.
void ReferenceGreedyMesh(std::span<const Voxel> cells, std::span<const engine::Color> palette,
                         engine::Vector3Int size, float cellSize, int startD, int endD, GreedyMeshLists& out);

}  // namespace game
