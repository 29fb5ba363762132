#pragma once
// The honest plain forms the fast isolation kernels are measured against: what a careful programmer
// writes first, without the kernels' tricks (runs, blocked scans, reused buffers), but also without the
// reference sweep's quadratic rewriting.
//
//   bench_plain::LabelUnionFind(cells, length, game::IsolationOrigin::YNeg, labels);   // two passes
//   bench_plain::CutOnePass(labels, cells, length, cut);                              // one scan
//
// Both give the same result as the fast kernels (the benchmark checks that before it measures).

#include <span>

#include "engine/core/Math.h"
#include "game/voxel/data/Voxel.h"
#include "game/voxel/data/VoxelSettings.h"
#include "game/voxel/isolation/FragmentCutting.h"
#include "game/voxel/isolation/IsolationTypes.h"

namespace bench_plain {

/// Two-pass union-find labelling with path halving: provisional labels from the three earlier
/// neighbours, the origin face joined to the anchor, then every cell resolved to its root. Anchored
/// cells get 1, each loose component its own label from 2 up in order of its first cell.
void LabelUnionFind(std::span<const game::Voxel> cells, const engine::Vector3Int& length,
                    game::IsolationOrigin origin, std::span<game::IsolationLabel> labels);

/// Cutting in one scan of the labels: every loose cell is listed under its component (in cell order)
/// and widens the component's box; then each box is filled from its list. Same output as the cutter.
void CutOnePass(std::span<const game::IsolationLabel> labels, std::span<const game::Voxel> cells,
                const engine::Vector3Int& length, game::IsolationCut& out);

}  // namespace bench_plain
