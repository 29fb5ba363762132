#pragma once
// Grids used by the isolation tests and the isolation benchmark: random fills, combs and spirals that
// force the plain sweep into many merges, checkerboards that need a label per cell, and a building.
//
//   ShapeGrid g = RandomFill({17, 13, 11}, 0.31, /*seed*/ 7);
//   game::LabelComponents(g.cells, g.length, game::IsolationOrigin::YNeg, labels);

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "game/voxel/data/Voxel.h"

namespace isolation_shapes {

struct ShapeGrid {
    engine::Vector3Int length{0};
    std::vector<game::Voxel> cells;

    explicit ShapeGrid(engine::Vector3Int l = engine::Vector3Int(0))
        : length(l), cells(static_cast<size_t>(l.x) * l.y * l.z) {}
    size_t Index(int x, int y, int z) const {
        return static_cast<size_t>(x) +
               static_cast<size_t>(length.x) * (y + static_cast<size_t>(length.y) * z);
    }
    bool Inside(int x, int y, int z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < length.x && y < length.y && z < length.z;
    }
    void Set(int x, int y, int z, uint8_t color = 1) {
        if (Inside(x, y, z)) cells[Index(x, y, z)] = game::Voxel(color, 1);
    }
    void Clear(int x, int y, int z) {
        if (Inside(x, y, z)) cells[Index(x, y, z)] = game::Voxel::emptyVoxel;
    }
    /// Sets (or clears) every cell of the box [lo, hi] (inclusive).
    void Box(engine::Vector3Int lo, engine::Vector3Int hi, bool solid = true, uint8_t color = 1) {
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x)
                    solid ? Set(x, y, z, color) : Clear(x, y, z);
    }
    bool Solid(int x, int y, int z) const { return Inside(x, y, z) && cells[Index(x, y, z)].active != 0; }
};

/// Every cell solid with probability `density`; colours vary so that copying mistakes show.
inline ShapeGrid RandomFill(engine::Vector3Int l, double density, uint32_t seed) {
    ShapeGrid g(l);
    std::mt19937 rng(seed);
    const auto threshold = static_cast<uint32_t>(density * 4294967295.0);
    for (size_t i = 0; i < g.cells.size(); ++i) {
        const uint32_t r = rng();
        if (r < threshold) g.cells[i] = game::Voxel(static_cast<uint8_t>(1 + r % 200), 1);
    }
    return g;
}

inline ShapeGrid Solid(engine::Vector3Int l) {
    ShapeGrid g(l);
    g.Box({0, 0, 0}, l - engine::Vector3Int(1));
    return g;
}

/// Cells with x + y + z even: no two share a face, so every cell is a component of its own.
inline ShapeGrid Checkerboard(engine::Vector3Int l) {
    ShapeGrid g(l);
    for (int z = 0; z < l.z; ++z)
        for (int y = 0; y < l.y; ++y)
            for (int x = 0; x < l.x; ++x)
                if ((x + y + z) % 2 == 0) g.Set(x, y, z, static_cast<uint8_t>(1 + (x + 3 * y + 7 * z) % 50));
    return g;
}

/// Teeth along +y that start apart and are joined by a spine on the top row, in every z slice with
/// the slices joined at the back: each tooth starts a label of its own and merges late.
inline ShapeGrid Comb(engine::Vector3Int l, int pitch = 2) {
    ShapeGrid g(l);
    for (int z = 0; z < l.z; z += 2) {
        for (int x = 0; x < l.x; x += pitch)
            g.Box({x, 0, z}, {x, l.y - 1, z}, true, 2);
        g.Box({0, l.y - 1, z}, {l.x - 1, l.y - 1, z}, true, 3);
    }
    g.Box({0, l.y - 1, 0}, {0, l.y - 1, l.z - 1}, true, 4);
    return g;
}

/// A square spiral wall in every other xy slice, slices joined at alternating corners, so that the
/// sweep meets the same wall again and again from both sides.
inline ShapeGrid Spiral(engine::Vector3Int l) {
    ShapeGrid g(l);
    for (int z = 0; z < l.z; z += 2) {
        int x0 = 0, y0 = 0, x1 = l.x - 1, y1 = l.y - 1;
        while (x0 <= x1 && y0 <= y1) {
            g.Box({x0, y0, z}, {x1, y0, z}, true, 5);
            g.Box({x1, y0, z}, {x1, y1, z}, true, 5);
            g.Box({x0, y1, z}, {x1, y1, z}, true, 6);
            if (x0 + 2 <= x1) g.Box({x0, y0 + 2, z}, {x0, y1, z}, true, 6);
            x0 += 2;
            y0 += 2;
            x1 -= 2;
            y1 -= 2;
            if (x0 <= x1 && y0 <= y1) g.Box({x0 - 2, y0, z}, {x0, y0, z}, true, 7);
        }
        if (z + 1 < l.z) g.Set((z / 2) % 2 == 0 ? l.x - 1 : 0, 0, z + 1, 8);
    }
    return g;
}

/// A building: outer walls, a floor slab every `storey` cells and columns; `cutFloor` > 0 empties the
/// layer at that height everywhere, so everything above it is one loose part.
inline ShapeGrid Building(engine::Vector3Int l, int storey = 8, int cutFloor = 0) {
    ShapeGrid g(l);
    const engine::Vector3Int hi = l - engine::Vector3Int(1);
    g.Box({0, 0, 0}, {hi.x, 0, hi.z}, true, 10);
    for (int y = storey; y <= hi.y; y += storey)
        g.Box({0, y, 0}, {hi.x, y, hi.z}, true, 11);
    g.Box({0, 0, 0}, {0, hi.y, hi.z}, true, 12);
    g.Box({hi.x, 0, 0}, {hi.x, hi.y, hi.z}, true, 12);
    g.Box({0, 0, 0}, {hi.x, hi.y, 0}, true, 13);
    g.Box({0, 0, hi.z}, {hi.x, hi.y, hi.z}, true, 13);
    for (int z = 6; z < hi.z; z += 6)
        for (int x = 6; x < hi.x; x += 6)
            g.Box({x, 0, z}, {x, hi.y, z}, true, 14);
    if (cutFloor > 0) g.Box({0, cutFloor, 0}, {hi.x, cutFloor, hi.z}, false);
    return g;
}

}  // namespace isolation_shapes
