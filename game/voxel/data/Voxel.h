#pragma once
// One cell of a voxel grid: three bytes (colour index, solid flag, mesher face side).
//
//   game::Voxel v(3, 1);            // solid cell of palette colour 3
//   grid.voxels[i] = game::Voxel::emptyVoxel;   // removing a cell always writes emptyVoxel

#include <cstdint>

namespace game {

struct Voxel {
    uint8_t color = 0;   ///< index into the grid's palette (0..255)
    uint8_t active = 0;  ///< 0 = empty; any non-zero value = solid (loaders write 1)
    uint8_t normal = 0;  ///< 0 in grids; mesher face mask only: 1 = far-side face, 2 = near-side face

    /// The empty cell (0, 0, 0).
    static const Voxel emptyVoxel;

    constexpr Voxel() = default;
    /// A cell with `normal` 0.
    constexpr Voxel(uint8_t color_, uint8_t active_) : color(color_), active(active_) {}

    /// Same colour, same solidity as a truth value (1 and 7 are both solid), same normal.
    constexpr bool Equals(const Voxel& other) const {
        return color == other.color && (active != 0) == (other.active != 0) && normal == other.normal;
    }
    /// A new cell with the same colour and active value and `normal` 0.
    constexpr Voxel CreateCopy() const { return Voxel(color, active); }
    /// True for a solid cell.
    constexpr bool IsActive() const { return active != 0; }
};

inline constexpr Voxel Voxel::emptyVoxel{};

static_assert(sizeof(Voxel) == 3, "a cell is three single-byte fields");

}  // namespace game
