#pragma once
// Grids for the meshing tests and the meshing benchmark (header only, shared by both).

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "game/voxel/data/Voxel.h"

namespace meshing_grids {

struct Grid {
    engine::Vector3Int size{0, 0, 0};
    std::vector<game::Voxel> cells;
    std::vector<engine::Color> palette;

    game::Voxel& At(int x, int y, int z) { return cells[size_t(x + size.x * (y + size.y * z))]; }
};

/// Small deterministic generator (splitmix64), so grids are the same on every machine.
struct Rng {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
};

inline std::vector<engine::Color> Palette(int colors) {
    std::vector<engine::Color> p;
    for (int i = 0; i < colors; ++i)
        p.push_back({float(i) / 255.0f, 1.0f - float(i) / 255.0f, 0.5f, 1.0f});
    return p;
}

inline Grid Empty(engine::Vector3Int size, int colors = 1) {
    Grid g{size, std::vector<game::Voxel>(size_t(size.x) * size_t(size.y) * size_t(size.z)), Palette(colors)};
    return g;
}

/// Every cell solid, colour 0.
inline Grid Solid(engine::Vector3Int size) {
    Grid g = Empty(size);
    for (auto& c : g.cells)
        c = game::Voxel(0, 1);
    return g;
}

/// Each cell solid with probability `density`, colour uniform over `colors`; some active values
/// other than 1, since any non-zero value is solid.
inline Grid Random(engine::Vector3Int size, double density, int colors, uint64_t seed) {
    Grid g = Empty(size, colors);
    Rng rng{seed};
    for (auto& c : g.cells) {
        if (rng.Unit() < density)
            c = game::Voxel(uint8_t(rng.Next() % uint64_t(colors)), uint8_t(1 + rng.Next() % 3));
    }
    return g;
}

/// A hollow building: outer walls one cell thick with window holes, a floor every `storey`
/// cells, a roof, two colours (walls and floors).
inline Grid Building(engine::Vector3Int size, int storey = 8) {
    Grid g = Empty(size, 2);
    for (int z = 0; z < size.z; ++z) {
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const bool wallX = x == 0 || x == size.x - 1;
                const bool wallZ = z == 0 || z == size.z - 1;
                const bool floor = y % storey == 0 || y == size.y - 1;
                if (floor) {
                    g.At(x, y, z) = game::Voxel(1, 1);
                    continue;
                }
                if (!wallX && !wallZ) continue;
                // Windows: 3 wide, 3 high, every 6 cells along the wall, in the middle of each storey.
                const int along = wallX ? z : x;
                const int inStorey = y % storey;
                const bool window = along % 6 >= 2 && along % 6 <= 4 && inStorey >= 3 && inStorey <= 5;
                if (!window) g.At(x, y, z) = game::Voxel(0, 1);
            }
        }
    }
    return g;
}

}  // namespace meshing_grids
