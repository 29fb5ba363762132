#pragma once
// Shared vocabulary of the isolation pass: the label values the labelling writes, the minimum fragment
// size rule, and the names of the modes and origins.
//
//   std::vector<game::IsolationLabel> labels(cellCount);
//   game::LabelComponents(cells, length, game::IsolationOrigin::YNeg, labels);
//   if (labels[i] == game::kAnchoredLabel) { /* cell i stays */ }

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/voxel/data/VoxelSettings.h"

namespace game {

// IsolationMode (None, Remove, Fragment) and IsolationOrigin (the six faces and None, which anchors the
// component of the first solid cell in cell order) live with the settings assets.

/// One label per cell, in cell order. 32 bits so that every component keeps a label of its own however
/// many provisional labels a grid needs (a 16-bit counter wraps past 65 535 and merges unrelated parts).
using IsolationLabel = uint32_t;

/// Label of an empty cell.
inline constexpr IsolationLabel kEmptyLabel = 0;
/// Label of a solid cell connected to the anchored face (or, with origin `None`, to the first solid cell).
inline constexpr IsolationLabel kAnchoredLabel = 1;

/// True when a loose part of `solidCount` cells becomes a fragment: `minVoxelCount` <= 0 keeps every
/// part, otherwise parts of at most `minVoxelCount` solid cells are dropped.
constexpr bool KeepsIsolationFragment(int64_t solidCount, int32_t minVoxelCount) {
    return minVoxelCount <= 0 || solidCount > minVoxelCount;
}

/// The origin's name as written in data and on the command line ("YNeg", "None", ...).
std::string_view IsolationOriginName(IsolationOrigin origin);
/// The origin of that name (exact, case-sensitive), or nothing for an unknown name.
std::optional<IsolationOrigin> ParseIsolationOrigin(std::string_view name);
/// The mode's name ("None", "Remove", "Fragment").
std::string_view IsolationModeName(IsolationMode mode);

}  // namespace game
