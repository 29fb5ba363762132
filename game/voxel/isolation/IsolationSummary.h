#pragma once
// What one isolation pass would do to a grid, without changing it: how many solid cells stay anchored
// and, for each loose part in the order the pass would cut them, its box and its solid cells. Used by
// tools and tests that inspect models.
//
//   auto summary = game::SummarizeIsolation(grid.voxels.AsSpan(), grid.length, game::IsolationOrigin::YNeg);
//   if (summary) for (const auto& part : summary->looseParts) Print(part.lowest, part.size, part.cells);

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "game/voxel/data/Voxel.h"
#include "game/voxel/isolation/IsolationTypes.h"

namespace game {

struct IsolationSummary {
    struct LoosePart {
        engine::Vector3Int lowest{0};  ///< lowest corner in the grid's cells
        engine::Vector3Int size{0};    ///< box size in cells
        size_t cells = 0;              ///< solid cells of the part
    };
    size_t solidCells = 0;
    size_t anchoredCells = 0;
    std::vector<LoosePart> looseParts;
};

/// Labels and cuts `cells` (a grid of `length`) with `origin`; nothing when the shapes disagree (logged).
std::optional<IsolationSummary> SummarizeIsolation(std::span<const Voxel> cells,
                                                   const engine::Vector3Int& length, IsolationOrigin origin);

}  // namespace game
