/*
 * Turns a seed into a building in two steps: first a plan of sizes, then the coloured cells that
 * fill it. The steps share no generator state; the plan carries its seed along, and the second
 * step starts a fresh number stream from it to pick colours. Cells are emitted layer by layer from
 * the ground up, with the window test deciding which wall cells are left out.
 */
#include "content/models/BuildingGenerator.h"

#include <algorithm>

namespace content {
namespace {

// A tiny deterministic generator so that content does not depend on the engine's shared one.
struct Rng {
    // Must not be zero, because the shifts and xors in Next would then yield zero for good. The
    // constant added to the multiplied seed gives seed 0 a nonzero start.
    uint64_t s;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    int Range(int lo, int hiExclusive) { return lo + int(Next() % uint32_t(std::max(1, hiExclusive - lo))); }
};

// Colour indices used by every building.
enum Colour : uint8_t { kWall = 1, kWallAlt, kTrim, kSlab, kRoof, kFrame, kDoor, kGlass };

const engine::VoxColor kWalls[] = {{178, 74, 58, 255},   {196, 188, 170, 255}, {120, 128, 140, 255},
                                   {222, 196, 140, 255}, {92, 120, 150, 255},  {160, 110, 86, 255}};
const engine::VoxColor kRoofs[] = {{70, 70, 76, 255}, {120, 60, 50, 255}, {60, 90, 70, 255}};

engine::VoxColor Shade(engine::VoxColor c, int delta) {
    auto f = [&](uint8_t v) { return uint8_t(std::clamp(int(v) + delta, 0, 255)); };
    return {f(c.r), f(c.g), f(c.b), 255};
}

// Windows repeat every windowSpacing cells after a two-cell margin: with width 2 and spacing 4,
// cells 2, 3, 6 and 7 are open while 4 and 5 are wall. The far margin is not checked here, so the
// caller has to.
bool InWindow(int along, int yInStorey, const BuildingPlan& s) {
    const int margin = 2;
    if (along < margin) return false;
    const int k = (along - margin) % s.windowSpacing;
    return k < s.windowWidth && yInStorey >= 2 && yInStorey < 2 + s.windowHeight;
}

}  // namespace

BuildingPlan RandomBuildingPlan(uint64_t seed) {
    Rng rng{seed * 0x9E3779B97F4A7C15ull + 1};
    BuildingPlan s;
    s.seed = seed;
    s.width = rng.Range(16, 33);
    s.depth = rng.Range(14, 29);
    s.storeyHeight = rng.Range(5, 8);
    // The drawn height is cut to whole storeys: 45 cells at 7 per storey gives 6, raised to 7, so
    // 49 cells. The upper bound keeps the walls within 120; roof and parapet come on top.
    s.storeys = std::clamp(rng.Range(40, 121) / s.storeyHeight, 7, 120 / s.storeyHeight);
    s.windowWidth = rng.Range(2, 4);
    s.windowSpacing = s.windowWidth + rng.Range(2, 4);
    // Leaves at least one wall row above the window for the frame: a 5-cell storey has its window
    // in rows 2 and 3 and the frame in row 4.
    s.windowHeight = std::min(s.storeyHeight - 3, rng.Range(2, 4));
    s.parapet = rng.Range(0, 4) != 0;
    return s;
}

BuildingModel GenerateBuilding(const BuildingPlan& s) {
    Rng rng{s.seed * 0xD1B54A32D192ED03ull + 7};
    BuildingModel b;
    const int bodyHeight = s.storeys * s.storeyHeight;
    const int height = bodyHeight + 1 + (s.parapet ? 2 : 0);
    b.size = {s.width, s.depth, height};

    const engine::VoxColor wall = kWalls[rng.Range(0, 6)];
    b.palette = engine::DefaultVoxPalette();
    // Colour index n is stored in palette entry n - 1.
    b.palette[kWall - 1] = wall;
    b.palette[kWallAlt - 1] = Shade(wall, -22);
    b.palette[kTrim - 1] = Shade(wall, 40);
    b.palette[kSlab - 1] = {150, 150, 146, 255};
    b.palette[kRoof - 1] = kRoofs[rng.Range(0, 3)];
    b.palette[kFrame - 1] = {236, 236, 230, 255};
    b.palette[kDoor - 1] = {96, 62, 40, 255};
    b.palette[kGlass - 1] = {130, 180, 210, 255};

    // Built with y as height and z as depth, stored with z up as the file format has it.
    auto put = [&](int x, int y, int z, uint8_t c) {
        // Each coordinate is cut to one byte, so a side over 256 cells would wrap round.
        b.cells.push_back(engine::VoxCell{uint8_t(x), uint8_t(z), uint8_t(y), c});
    };
    const int doorX = s.width / 2 - 1;
    for (int y = 0; y < bodyHeight; ++y) {
        const int storey = y / s.storeyHeight, yIn = y % s.storeyHeight;
        const bool slab = yIn == 0;
        const uint8_t wallColour = (storey % 2 == 0) ? kWall : kWallAlt;
        for (int z = 0; z < s.depth; ++z) {
            for (int x = 0; x < s.width; ++x) {
                const bool edgeX = x == 0 || x == s.width - 1, edgeZ = z == 0 || z == s.depth - 1;
                if (slab) {  // a full floor slab, trimmed at the facade
                    put(x, y, z, (edgeX || edgeZ) ? kTrim : kSlab);
                    continue;
                }
                if (!edgeX && !edgeZ) continue;  // hollow inside
                const bool corner = edgeX && edgeZ;
                const int along = edgeZ ? x : z;
                const int wallLength = edgeZ ? s.width : s.depth;
                if (!corner && along < wallLength - 2 && InWindow(along, yIn, s)) continue;     // a window
                // Opens rows 1 to 3 only, since the slab has already filled row 0.
                if (storey == 0 && z == 0 && x >= doorX && x < doorX + 3 && yIn < 4) continue;  // the door
                const bool frame = !corner && along < wallLength - 2 && InWindow(along, yIn - 1, s) &&
                                   !InWindow(along, yIn, s);
                put(x, y, z, corner ? uint8_t(kTrim) : (frame ? uint8_t(kFrame) : wallColour));
            }
        }
    }
    // Roof slab and parapet.
    for (int z = 0; z < s.depth; ++z)
        for (int x = 0; x < s.width; ++x) {
            put(x, bodyHeight, z, kRoof);
            const bool edge = x == 0 || z == 0 || x == s.width - 1 || z == s.depth - 1;
            if (s.parapet && edge)
                for (int y = bodyHeight + 1; y < height; ++y)
                    put(x, y, z, kTrim);
        }
    return b;
}

}  // namespace content
