#pragma once
// An inclusive box of cell positions: the cells a shape test visits, the cells a write changed.
//
//   game::CellBox box{{2, 0, 1}, {5, 3, 1}};   // 4 x 4 x 1 cells
//   box = box.Union({{7, 7, 7}, {7, 7, 7}});

#include <cstdint>

#include "engine/core/Math.h"

namespace game {

/// Inclusive box of cell positions; empty when any lo component exceeds its hi.
struct CellBox {
    engine::Vector3Int lo{0};
    engine::Vector3Int hi{-1};
    bool Empty() const { return lo.x > hi.x || lo.y > hi.y || lo.z > hi.z; }
    /// Cells inside the box (0 when empty).
    int64_t CellCount() const {
        if (Empty()) return 0;
        return int64_t(hi.x - lo.x + 1) * int64_t(hi.y - lo.y + 1) * int64_t(hi.z - lo.z + 1);
    }
    /// The smallest box holding both (an empty box adds nothing).
    CellBox Union(const CellBox& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {glm::min(lo, o.lo), glm::max(hi, o.hi)};
    }
};

}  // namespace game
