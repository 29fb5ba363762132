#include "content/models/CityGenerator.h"

#include <algorithm>
#include <cmath>

#include "content/models/Models.h"

namespace content {
namespace {

// The generators' own deterministic source, so content never depends on the engine's shared one.
struct Rng {
    uint64_t s;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    int Range(int lo, int hiExclusive) { return lo + int(Next() % uint32_t(std::max(1, hiExclusive - lo))); }
    bool Chance(int percent) { return Range(0, 100) < percent; }
};

// Colour indices every city building uses; each building fills them with colours of its own.
enum Colour : uint8_t {
    kWall = 1,
    kWallAlt,
    kTrim,
    kSlab,
    kRoof,
    kFrame,
    kDoor,
    kGlass,
    kAccent,  // awnings, signs, seats
    kAccentAlt,
    kMetal,
    kPitch,
    kLine,
    kDark,
    kGoldLeaf,
};

const engine::VoxColor kWalls[] = {{178, 74, 58, 255},   {196, 188, 170, 255}, {120, 128, 140, 255},
                                   {222, 196, 140, 255}, {92, 120, 150, 255},  {160, 110, 86, 255},
                                   {206, 206, 198, 255}, {140, 150, 120, 255}};
const engine::VoxColor kAccents[] = {{214, 64, 52, 255}, {60, 140, 200, 255}, {236, 176, 40, 255},
                                     {70, 160, 90, 255}, {170, 80, 170, 255}, {240, 120, 40, 255}};
const engine::VoxColor kGlasses[] = {{130, 180, 210, 255}, {90, 150, 170, 255}, {150, 190, 200, 255}};

engine::VoxColor Shade(engine::VoxColor c, int delta) {
    auto f = [&](uint8_t v) { return uint8_t(std::clamp(int(v) + delta, 0, 255)); };
    return {f(c.r), f(c.g), f(c.b), 255};
}

// A dense grid in the file's axes (x right, y front to back, z up); 0 is empty.
struct Grid {
    int w, d, h;
    std::vector<uint8_t> c;
    Grid(int w_, int d_, int h_) : w(w_), d(d_), h(h_), c(size_t(w_) * d_ * h_, 0) {}
    bool In(int x, int y, int z) const { return x >= 0 && y >= 0 && z >= 0 && x < w && y < d && z < h; }
    void Set(int x, int y, int z, uint8_t v) {
        if (In(x, y, z)) c[size_t(x) + size_t(w) * (size_t(y) + size_t(d) * size_t(z))] = v;
    }
    uint8_t Get(int x, int y, int z) const {
        return In(x, y, z) ? c[size_t(x) + size_t(w) * (size_t(y) + size_t(d) * size_t(z))] : 0;
    }
    /// Half-open box [x0, x1) x [y0, y1) x [z0, z1), clipped to the grid.
    void Box(int x0, int y0, int z0, int x1, int y1, int z1, uint8_t v) {
        for (int z = std::max(0, z0); z < std::min(h, z1); ++z)
            for (int y = std::max(0, y0); y < std::min(d, y1); ++y)
                for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
                    c[size_t(x) + size_t(w) * (size_t(y) + size_t(d) * size_t(z))] = v;
    }
    /// The walls of a box (its four sides, no top or bottom).
    void Shell(int x0, int y0, int z0, int x1, int y1, int z1, uint8_t v) {
        Box(x0, y0, z0, x1, y0 + 1, z1, v);
        Box(x0, y1 - 1, z0, x1, y1, z1, v);
        Box(x0, y0, z0, x0 + 1, y1, z1, v);
        Box(x1 - 1, y0, z0, x1, y1, z1, v);
    }
    BuildingModel Finish(const engine::VoxPalette& palette) const {
        BuildingModel b;
        b.size = {w, d, h};
        b.palette = palette;
        for (int z = 0; z < h; ++z)
            for (int y = 0; y < d; ++y)
                for (int x = 0; x < w; ++x)
                    if (uint8_t v = Get(x, y, z)) b.cells.push_back({uint8_t(x), uint8_t(y), uint8_t(z), v});
        return b;
    }
};

engine::VoxPalette Palette(Rng& rng) {
    engine::VoxPalette p = engine::DefaultVoxPalette();
    const engine::VoxColor wall = kWalls[rng.Range(0, 8)];
    const engine::VoxColor accent = kAccents[rng.Range(0, 6)];
    p[kWall - 1] = wall;
    p[kWallAlt - 1] = Shade(wall, -22);
    p[kTrim - 1] = Shade(wall, 36);
    p[kSlab - 1] = {150, 150, 146, 255};
    p[kRoof - 1] = {70, 70, 76, 255};
    p[kFrame - 1] = {236, 236, 230, 255};
    p[kDoor - 1] = {96, 62, 40, 255};
    p[kGlass - 1] = kGlasses[rng.Range(0, 3)];
    p[kAccent - 1] = accent;
    p[kAccentAlt - 1] = Shade(accent, -40);
    p[kMetal - 1] = {168, 172, 178, 255};
    p[kPitch - 1] = {84, 150, 70, 255};
    p[kLine - 1] = {240, 240, 236, 255};
    p[kDark - 1] = {52, 54, 60, 255};
    p[kGoldLeaf - 1] = {226, 180, 60, 255};
    return p;
}

// Storeys of a hollow body: a slab on every storey's first layer and walls with window holes.
// `glassBand` fills the holes with glass between mullions instead of leaving them open.
void Storeys(Grid& g, int x0, int y0, int x1, int y1, int z0, int z1, int storey, int windowW, int spacing,
             bool glass, uint8_t wallA, uint8_t wallB) {
    for (int z = z0; z < z1; ++z) {
        const int level = (z - z0) / storey, zin = (z - z0) % storey;
        if (zin == 0) {
            g.Box(x0, y0, z, x1, y1, z + 1, kSlab);
            g.Shell(x0, y0, z, x1, y1, z + 1, kTrim);
            continue;
        }
        const uint8_t wall = level % 2 == 0 ? wallA : wallB;
        auto wallCell = [&](int along, int length) -> uint8_t {
            if (along < 2 || along >= length - 2) return kTrim;  // corners
            const bool inRow = zin >= 1 && zin < storey - 1;
            const int k = (along - 2) % spacing;
            if (inRow && k < windowW) return glass ? uint8_t(kGlass) : uint8_t(0);
            if (glass) return kFrame;
            return (zin == storey - 1 && k < windowW) ? uint8_t(kFrame) : wall;
        };
        for (int x = x0; x < x1; ++x) {
            g.Set(x, y0, z, wallCell(x - x0, x1 - x0));
            g.Set(x, y1 - 1, z, wallCell(x - x0, x1 - x0));
        }
        for (int y = y0 + 1; y < y1 - 1; ++y) {
            g.Set(x0, y, z, wallCell(y - y0, y1 - y0));
            g.Set(x1 - 1, y, z, wallCell(y - y0, y1 - y0));
        }
    }
}

void Door(Grid& g, int xCentre, int y, int width, int height) {
    g.Box(xCentre - width / 2, y, 1, xCentre - width / 2 + width, y + 1, 1 + height, 0);
    g.Box(xCentre - width / 2 - 1, y, 1 + height, xCentre - width / 2 + width + 1, y + 1, 2 + height, kFrame);
}

void Parapet(Grid& g, int x0, int y0, int x1, int y1, int z) {
    g.Box(x0, y0, z, x1, y1, z + 1, kRoof);
    g.Shell(x0, y0, z + 1, x1, y1, z + 3, kTrim);
}

BuildingModel Tower(const CityBuildingPlan& p, Rng& rng) {
    Grid g(p.width, p.depth, p.height);
    const int storey = 5;
    // A glass body with a setback: the top third stands back two cells all round.
    const int roofZ = p.height - 1 - 10;  // room above for the machine room and the mast
    const int setbackZ = std::max(storey * 4, (roofZ * 2 / 3) / storey * storey);
    Storeys(g, 0, 0, p.width, p.depth, 0, setbackZ, storey, 2, 3, true, kWall, kWallAlt);
    g.Box(0, 0, setbackZ, p.width, p.depth, setbackZ + 1, kRoof);
    Storeys(g, 2, 2, p.width - 2, p.depth - 2, setbackZ, roofZ, storey, 2, 3, true, kWall, kWallAlt);
    Parapet(g, 2, 2, p.width - 2, p.depth - 2, roofZ);
    // The lobby: a tall glass front with the door in the middle.
    g.Box(2, 0, 1, p.width - 2, 1, storey, kGlass);
    Door(g, p.width / 2, 0, 4, 4);
    // Machine room and mast.
    const int mx = p.width / 2 - 3, my = p.depth / 2 - 3;
    g.Box(mx, my, roofZ + 1, mx + 6, my + 6, roofZ + 5, kDark);
    const int mastTop = p.height - 1;  // the mast makes the tower's full height
    g.Box(p.width / 2, p.depth / 2, roofZ + 5, p.width / 2 + 1, p.depth / 2 + 1, mastTop, kMetal);
    g.Set(p.width / 2, p.depth / 2, mastTop, kAccent);
    return g.Finish(Palette(rng));
}

BuildingModel Flats(const CityBuildingPlan& p, Rng& rng) {
    Grid g(p.width, p.depth, p.height);
    const int storey = 6, front = 3;  // balconies stand out three cells from the facade
    const int roofZ = p.height - 3;
    Storeys(g, 0, front, p.width, p.depth, 0, roofZ, storey, 3, 6, false, kWall, kWallAlt);
    Parapet(g, 0, front, p.width, p.depth, roofZ);
    // Balconies under every other window from the first floor up, with a railing.
    for (int z = storey; z + storey <= roofZ; z += storey)
        for (int x = 4; x + 5 <= p.width - 2; x += 12) {
            g.Box(x, 0, z, x + 5, front, z + 1, kSlab);
            g.Box(x, 0, z + 1, x + 5, 1, z + 3, kFrame);
            g.Box(x, 0, z + 1, x + 1, front, z + 3, kFrame);
            g.Box(x + 4, 0, z + 1, x + 5, front, z + 3, kFrame);
        }
    // Two stairwell doors with canopies.
    for (int xc : {p.width / 4, 3 * p.width / 4}) {
        Door(g, xc, front, 3, 4);
        g.Box(xc - 3, 0, 6, xc + 3, front, 7, kAccent);
    }
    return g.Finish(Palette(rng));
}

BuildingModel Shop(const CityBuildingPlan& p, Rng& rng) {
    Grid g(p.width, p.depth, p.height);
    const int front = 3, ground = 8, storey = 6;
    const int roofZ = p.height - 3;
    Storeys(g, 0, front, p.width, p.depth, 0, roofZ, storey, 2, 5, false, kWall, kWall);
    // The shop floor: one big window across the front and the door.
    g.Box(0, front, 1, p.width, front + 1, ground, kTrim);
    g.Box(2, front, 2, p.width - 2, front + 1, ground - 1, kGlass);
    Door(g, p.width / 2, front, 4, 5);
    g.Box(0, front, 0, p.width, p.depth, 1, kSlab);
    // Striped awning and a sign above it.
    for (int x = 0; x < p.width; ++x) {
        const uint8_t stripe = (x / 2) % 2 == 0 ? kAccent : kLine;
        g.Box(x, 0, ground - 1, x + 1, front, ground, stripe);
        g.Set(x, 0, ground - 2, stripe);
    }
    g.Box(3, front - 1, ground, p.width - 3, front, ground + 3, kAccentAlt);
    for (int x = 5; x < p.width - 5; x += 3)
        g.Set(x, front - 2, ground + 1, kLine);
    Parapet(g, 0, front, p.width, p.depth, roofZ);
    // A water tank or an air unit on the roof.
    if (rng.Chance(60))
        g.Box(p.width - 8, p.depth - 8, roofZ + 1, p.width - 3, p.depth - 3, roofZ + 3, kMetal);
    return g.Finish(Palette(rng));
}

BuildingModel Factory(const CityBuildingPlan& p, Rng& rng) {
    Grid g(p.width, p.depth, p.height);
    const int hallZ = 24;  // walls; the sawtooth roof rises above
    // Brick hall with high windows and two loading doors.
    for (int z = 0; z < hallZ; ++z) {
        const uint8_t band = z % 8 == 0 ? kTrim : kWall;
        g.Shell(0, 0, z, p.width, p.depth, z + 1, band);
    }
    g.Box(0, 0, 0, p.width, p.depth, 1, kSlab);
    for (int x = 4; x + 4 < p.width; x += 8) {
        g.Box(x, 0, 12, x + 4, 1, 20, kGlass);
        g.Box(x, p.depth - 1, 12, x + 4, p.depth, 20, kGlass);
    }
    for (int xc : {p.width / 3, 2 * p.width / 3})
        g.Box(xc - 5, 0, 1, xc + 5, 1, 11, kMetal);
    // Sawtooth roof: teeth across x, each a slope of roofing with a glazed steep face.
    const int tooth = 12;
    for (int x = 0; x < p.width; ++x) {
        const int k = x % tooth, rise = k * 6 / tooth;
        g.Box(x, 0, hallZ + rise, x + 1, p.depth, hallZ + rise + 1, kRoof);
        // The gable ends carry each strip of roofing down to the walls.
        g.Box(x, 0, hallZ, x + 1, 1, hallZ + rise, kWall);
        g.Box(x, p.depth - 1, hallZ, x + 1, p.depth, hallZ + rise, kWall);
        if (k == tooth - 1) g.Box(x, 1, hallZ, x + 1, p.depth - 1, hallZ + rise + 1, kGlass);
    }
    // The chimney in a back corner, banded red and white, taller than the hall by far.
    const int cx = p.width - 10, cy = p.depth - 10;
    for (int z = 0; z < p.height; ++z)
        g.Shell(cx, cy, z, cx + 6, cy + 6, z + 1, (z / 6) % 2 == 0 ? kAccent : kLine);
    // A low office on the front corner.
    Storeys(g, 2, 0, 18, 10, 0, 13, 6, 2, 4, false, kWallAlt, kWallAlt);
    g.Box(2, 0, 13, 18, 10, 14, kRoof);
    Door(g, 10, 0, 3, 4);
    (void)rng;
    return g.Finish(Palette(rng));
}

BuildingModel Stadium(const CityBuildingPlan& p, Rng& rng) {
    Grid g(p.width, p.depth, p.height);
    const float cx = (p.width - 1) * 0.5f, cy = (p.depth - 1) * 0.5f;
    const float ax = p.width * 0.5f, ay = p.depth * 0.5f;
    const int wallZ = p.height - 12;  // floodlight masts rise above the rim
    for (int y = 0; y < p.depth; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Elliptic radius: 1 at the outer wall.
            const float r = std::sqrt(((x - cx) / ax) * ((x - cx) / ax) + ((y - cy) / ay) * ((y - cy) / ay));
            if (r > 1) continue;
            const bool gate = (std::abs(x - cx) < 3 || std::abs(y - cy) < 3);
            if (r > 0.94f) {  // the outer wall with its arches at the gates
                for (int z = 0; z < wallZ; ++z) {
                    if (gate && z < 8) continue;
                    g.Set(x, y, z, z % 6 == 0 ? kTrim : kWall);
                }
                continue;
            }
            if (r > 0.62f) {  // stands: stepping down towards the pitch, seats in rows
                const float t = (r - 0.62f) / (0.94f - 0.62f);
                const int top = 2 + int(t * (wallZ - 4));
                if (gate && r > 0.86f) continue;
                g.Set(x, y, top, int(top) % 2 == 0 ? kAccent : kAccentAlt);
                g.Box(x, y, 0, x + 1, y + 1, top, kSlab);  // the stands rest on solid ground
                continue;
            }
            // The pitch, with its white lines: the touch line, halfway line and centre circle.
            const float rr = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            const bool line = r > 0.58f || std::abs(x - cx) < 0.5f || std::abs(rr - 7) < 0.5f;
            g.Set(x, y, 0, line ? kLine : kPitch);
        }
    // Floodlight masts on four sides of the rim.
    for (const auto& [mx, my] : {std::pair{int(cx) - int(ax * 0.7f), int(cy) - int(ay * 0.7f)},
                                 std::pair{int(cx) + int(ax * 0.7f), int(cy) - int(ay * 0.7f)},
                                 std::pair{int(cx) - int(ax * 0.7f), int(cy) + int(ay * 0.7f)},
                                 std::pair{int(cx) + int(ax * 0.7f), int(cy) + int(ay * 0.7f)}}) {
        g.Box(mx, my, 0, mx + 2, my + 2, p.height - 3, kMetal);
        g.Box(mx - 2, my - 2, p.height - 3, mx + 4, my + 4, p.height, kLine);
    }
    return g.Finish(Palette(rng));
}

BuildingModel Landmark(const CityBuildingPlan& p, Rng& rng) {
    Grid g(p.width, p.depth, p.height);
    // Stepped tiers round one axis, each hollow with storeys, then a gilded spire.
    struct Tier {
        int inset, top;
    };
    const Tier tiers[] = {{0, 30}, {6, 72}, {11, 108}, {15, 132}};
    int z0 = 0;
    for (const Tier& t : tiers) {
        Storeys(g, t.inset, t.inset, p.width - t.inset, p.depth - t.inset, z0, t.top, 6, 2, 4, false, kWall,
                kWallAlt);
        g.Box(t.inset, t.inset, t.top, p.width - t.inset, p.depth - t.inset, t.top + 1, kGoldLeaf);
        z0 = t.top + 1;
    }
    // Arches on the podium's four sides.
    for (int k = 4; k + 4 <= p.width - 4; k += 8) {
        g.Box(k, 0, 1, k + 4, 1, 10, 0);
        g.Box(k, p.depth - 1, 1, k + 4, p.depth, 10, 0);
        g.Box(0, k, 1, 1, k + 4, 10, 0);
        g.Box(p.width - 1, k, 1, p.width, k + 4, 10, 0);
    }
    const int sx = p.width / 2 - 2, sy = p.depth / 2 - 2;
    g.Box(sx, sy, z0, sx + 4, sy + 4, p.height - 6, kGoldLeaf);
    g.Box(sx + 1, sy + 1, p.height - 6, sx + 3, sy + 3, p.height, kGoldLeaf);
    return g.Finish(Palette(rng));
}

}  // namespace

const char* CityStyleName(CityStyle style) {
    switch (style) {
        case CityStyle::Tower:
            return "Tower";
        case CityStyle::Flats:
            return "Flats";
        case CityStyle::Shop:
            return "Shop";
        case CityStyle::Factory:
            return "Factory";
        case CityStyle::Stadium:
            return "Stadium";
        case CityStyle::Landmark:
            return "Landmark";
    }
    return "?";
}

CityBuildingPlan MakeCityBuildingPlan(CityStyle style, uint64_t seed) {
    Rng rng{seed * 0x9E3779B97F4A7C15ull + uint64_t(style) * 131 + 3};
    CityBuildingPlan p;
    p.style = style;
    p.seed = seed;
    switch (style) {
        case CityStyle::Tower:
            p.width = rng.Range(18, 31);
            p.depth = rng.Range(18, 31);
            p.height = rng.Range(80, 151);
            break;
        case CityStyle::Flats:
            p.width = rng.Range(52, 73);
            p.depth = rng.Range(24, 33);
            p.height = rng.Range(6, 16) * 6 + 3;  // whole storeys and the parapet: 39..93
            break;
        case CityStyle::Shop:
            p.width = rng.Range(24, 35);
            p.depth = rng.Range(22, 33);
            p.height = rng.Range(20, 31);
            break;
        case CityStyle::Factory:
            p.width = 72;
            p.depth = 56;
            p.height = rng.Range(64, 81);  // the chimney
            break;
        case CityStyle::Stadium:
            p.width = 78;
            p.depth = 70;
            p.height = 40;
            break;
        case CityStyle::Landmark:
            p.width = 40;
            p.depth = 40;
            p.height = 150;
            break;
    }
    return p;
}

BuildingModel GenerateCityBuilding(const CityBuildingPlan& plan) {
    Rng rng{plan.seed * 0xD1B54A32D192ED03ull + uint64_t(plan.style) * 977 + 11};
    switch (plan.style) {
        case CityStyle::Tower:
            return Tower(plan, rng);
        case CityStyle::Flats:
            return Flats(plan, rng);
        case CityStyle::Shop:
            return Shop(plan, rng);
        case CityStyle::Factory:
            return Factory(plan, rng);
        case CityStyle::Stadium:
            return Stadium(plan, rng);
        case CityStyle::Landmark:
            return Landmark(plan, rng);
    }
    return {};
}

std::string CityLot::ModelPath() const {
    return "City/Building" + std::to_string(index + 1);
}

CityPlan MakeCityPlan(uint64_t seed) {
    Rng rng{seed * 0xA24BAED4963EE407ull + 5};
    CityPlan city;
    city.districts = {"Centre", "Inner ring", "Outer south", "Outer north"};
    auto blockX = [](int column) { return (column - (CityPlan::kColumns - 1) * 0.5f) * CityPlan::kPitch; };
    auto blockZ = [](int row) {
        const float z = (row - (CityPlan::kRows - 1) * 0.5f) * CityPlan::kPitch;
        return row >= CityPlan::kRows / 2 ? z + CityPlan::kRiverShift : z - CityPlan::kRiverShift;
    };
    // Rings round the centre: the middle four blocks, the ring round them, then the outskirts
    // south and north of the river.
    auto district = [](int column, int row) {
        const int ring = std::max(std::abs(2 * column - 5), std::abs(2 * row - 5)) / 2;
        if (ring == 0) return 0;
        if (ring == 1) return 1;
        return row < CityPlan::kRows / 2 ? 2 : 3;
    };
    // Special blocks, then 11 of the remaining ones hold two blocks of flats, the rest four lots.
    auto special = [](int column, int row) {
        if (column == 2 && row == 2) return CityBlockKind::Landmark;
        if ((column == 2 || column == 3) && row == 3) return CityBlockKind::Park;
        if (column == 5 && row == 5) return CityBlockKind::Stadium;
        if (column == 0 && row == 0) return CityBlockKind::Factory;
        return CityBlockKind::Four;
    };
    std::vector<int> ordinary;
    for (int row = 0; row < CityPlan::kRows; ++row)
        for (int column = 0; column < CityPlan::kColumns; ++column) {
            CityBlock b;
            b.kind = special(column, row);
            b.column = column;
            b.row = row;
            b.x = blockX(column);
            b.z = blockZ(row);
            b.district = district(column, row);
            if (b.kind == CityBlockKind::Four) ordinary.push_back(int(city.blocks.size()));
            city.blocks.push_back(b);
        }
    for (int k = 0; k < 11 && !ordinary.empty(); ++k) {
        const int pick = rng.Range(0, int(ordinary.size()));
        city.blocks[size_t(ordinary[size_t(pick)])].kind = CityBlockKind::Pair;
        ordinary.erase(ordinary.begin() + pick);
    }

    uint64_t modelSeed = seed * 1000 + 1;
    auto addLot = [&](int block, CityStyle style, float dx, float dz, float yaw) {
        const CityBlock& b = city.blocks[size_t(block)];
        CityLot lot;
        lot.plan = MakeCityBuildingPlan(style, modelSeed++);
        lot.x = b.x + dx;
        lot.z = b.z + dz;
        lot.yaw = yaw;
        lot.district = b.district;
        lot.block = block;
        lot.index = int(city.lots.size());
        city.lots.push_back(lot);
    };
    // Lots in streaming order: district by district, each in block order.
    for (int d = 0; d < int(city.districts.size()); ++d)
        for (int i = 0; i < int(city.blocks.size()); ++i) {
            const CityBlock& b = city.blocks[size_t(i)];
            if (b.district != d) continue;
            const int towerChance = b.district <= 1 ? 55 : 30;
            switch (b.kind) {
                case CityBlockKind::Four:
                    for (int q = 0; q < 4; ++q) {
                        const float dx = (q % 2 == 0 ? -1 : 1) * CityPlan::kBlockSize * 0.25f;
                        const float dz = (q / 2 == 0 ? -1 : 1) * CityPlan::kBlockSize * 0.25f;
                        addLot(i, rng.Chance(towerChance) ? CityStyle::Tower : CityStyle::Shop, dx, dz,
                               dz < 0 ? 180.0f : 0.0f);
                    }
                    break;
                case CityBlockKind::Pair:
                    addLot(i, CityStyle::Flats, 0, -CityPlan::kBlockSize * 0.25f, 180);
                    addLot(i, CityStyle::Flats, 0, CityPlan::kBlockSize * 0.25f, 0);
                    break;
                case CityBlockKind::Landmark:
                    addLot(i, CityStyle::Landmark, 0, 0, 0);
                    break;
                case CityBlockKind::Stadium:
                    addLot(i, CityStyle::Stadium, 0, 0, 0);
                    break;
                case CityBlockKind::Factory:
                    addLot(i, CityStyle::Factory, 0, 0, 180);
                    break;
                case CityBlockKind::Park:
                    break;
            }
        }
    city.bridgeX = {blockX(1) + CityPlan::kPitch * 0.5f, blockX(3) + CityPlan::kPitch * 0.5f};
    city.halfExtent = blockX(CityPlan::kColumns - 1) + CityPlan::kBlockSize * 0.5f + CityPlan::kRiverShift;
    return city;
}

const CityPlan& ShippedCityPlan() {
    static const CityPlan plan = MakeCityPlan(kShippedModelSeed);
    return plan;
}

}  // namespace content
