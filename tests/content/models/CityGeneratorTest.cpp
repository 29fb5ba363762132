// The City's plan and its generated buildings: enough buildings of every style, on their blocks
// and off the streets and the river, none overlapping; each building the size its plan says, inside
// the file format's limits, and standing in one piece on the ground (a part hanging free would drop
// away as debris the moment the building wakes).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "content/models/CityGenerator.h"
#include "engine/vox/VoxReader.h"
#include "engine/vox/VoxWriter.h"

using namespace content;

namespace {

struct Box {
    float x0, z0, x1, z1;
};
Box Footprint(const CityLot& lot) {
    return {lot.x - LotHalfWidth(lot), lot.z - LotHalfDepth(lot), lot.x + LotHalfWidth(lot),
            lot.z + LotHalfDepth(lot)};
}

// Cells not reachable from the ground layer through face neighbours.
size_t FloatingCells(const BuildingModel& b) {
    const int w = b.size.x, d = b.size.y, h = b.size.z;
    std::vector<uint8_t> grid(size_t(w) * d * h, 0);
    auto at = [&](int x, int y, int z) -> uint8_t& {
        return grid[size_t(x) + size_t(w) * (y + size_t(d) * z)];
    };
    for (const engine::VoxCell& c : b.cells)
        at(c.x, c.y, c.z) = 1;
    std::vector<std::array<int, 3>> open;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y, 0) == 1) {
                at(x, y, 0) = 2;
                open.push_back({x, y, 0});
            }
    while (!open.empty()) {
        const auto [x, y, z] = open.back();
        open.pop_back();
        const int n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const auto& o : n) {
            const int nx = x + o[0], ny = y + o[1], nz = z + o[2];
            if (nx < 0 || ny < 0 || nz < 0 || nx >= w || ny >= d || nz >= h) continue;
            if (at(nx, ny, nz) != 1) continue;
            at(nx, ny, nz) = 2;
            open.push_back({nx, ny, nz});
        }
    }
    return size_t(std::count(grid.begin(), grid.end(), uint8_t(1)));
}

}  // namespace

TEST(CityPlan, AHundredBuildingsOfEveryStyleOnTheirBlocksApartFromEachOther) {
    const CityPlan& city = ShippedCityPlan();
    EXPECT_GE(city.lots.size(), 100u);
    std::map<CityStyle, int> styles;
    std::set<int> districts;
    for (size_t i = 0; i < city.lots.size(); ++i) {
        const CityLot& lot = city.lots[i];
        SCOPED_TRACE(lot.ModelPath());
        EXPECT_EQ(lot.index, int(i));
        ++styles[lot.plan.style];
        districts.insert(lot.district);
        EXPECT_GE(lot.plan.height, 20);
        EXPECT_LE(lot.plan.height, 150);
        // Inside its block, so off the streets, the embankments and the river.
        const CityBlock& b = city.blocks[size_t(lot.block)];
        const Box f = Footprint(lot);
        const float half = CityPlan::kBlockSize * 0.5f;
        EXPECT_GE(f.x0, b.x - half);
        EXPECT_LE(f.x1, b.x + half);
        EXPECT_GE(f.z0, b.z - half);
        EXPECT_LE(f.z1, b.z + half);
        EXPECT_TRUE(f.z1 < -CityPlan::kRiverHalfWidth || f.z0 > CityPlan::kRiverHalfWidth)
            << "not in the river";
        for (size_t j = 0; j < i; ++j) {
            const Box g = Footprint(city.lots[j]);
            const bool apart = f.x1 <= g.x0 || g.x1 <= f.x0 || f.z1 <= g.z0 || g.z1 <= f.z0;
            EXPECT_TRUE(apart) << "overlaps " << city.lots[j].ModelPath();
        }
    }
    for (CityStyle s : {CityStyle::Tower, CityStyle::Flats, CityStyle::Shop, CityStyle::Factory,
                        CityStyle::Stadium, CityStyle::Landmark})
        EXPECT_GT(styles[s], 0) << CityStyleName(s);
    EXPECT_EQ(districts.size(), city.districts.size()) << "every district has buildings to stream";
    // Lots are listed district by district: the streaming order.
    EXPECT_TRUE(std::is_sorted(city.lots.begin(), city.lots.end(),
                               [](const CityLot& a, const CityLot& b) { return a.district < b.district; }));
    // The bridges carry streets across: each on a street line between block columns.
    ASSERT_FALSE(city.bridgeX.empty());
    for (float x : city.bridgeX) {
        const float k = x / CityPlan::kPitch;
        EXPECT_NEAR(k, std::round(k), 1e-4f) << "bridge at x = " << x;
    }
    const bool park = std::any_of(city.blocks.begin(), city.blocks.end(),
                                  [](const CityBlock& b) { return b.kind == CityBlockKind::Park; });
    EXPECT_TRUE(park);
}

TEST(CityPlan, TheSameSeedGivesTheSameCityAndAnotherADifferentOne) {
    const CityPlan a = MakeCityPlan(1), b = MakeCityPlan(1), c = MakeCityPlan(2);
    ASSERT_EQ(a.lots.size(), b.lots.size());
    bool differs = a.lots.size() != c.lots.size();
    for (size_t i = 0; i < a.lots.size(); ++i) {
        EXPECT_EQ(a.lots[i].plan.height, b.lots[i].plan.height);
        EXPECT_EQ(a.lots[i].x, b.lots[i].x);
        if (!differs &&
            (a.lots[i].plan.style != c.lots[i].plan.style || a.lots[i].plan.height != c.lots[i].plan.height))
            differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(CityBuildings, EachIsItsPlansSizeReadsBackAndStandsInOnePieceOnTheGround) {
    for (const CityLot& lot : ShippedCityPlan().lots) {
        SCOPED_TRACE(lot.ModelPath() + " " + CityStyleName(lot.plan.style));
        const BuildingModel b = GenerateCityBuilding(lot.plan);
        ASSERT_EQ(b.size, engine::Vector3Int(lot.plan.width, lot.plan.depth, lot.plan.height));
        ASSERT_LE(std::max({b.size.x, b.size.y, b.size.z}), 256);
        ASSERT_FALSE(b.cells.empty());
        int top = 0;
        for (const engine::VoxCell& c : b.cells) {
            ASSERT_LT(int(c.x), b.size.x);
            ASSERT_LT(int(c.y), b.size.y);
            ASSERT_LT(int(c.z), b.size.z);
            top = std::max(top, int(c.z));
        }
        EXPECT_EQ(top, b.size.z - 1) << "as tall as planned";
        EXPECT_EQ(FloatingCells(b), 0u);
        // Hollow: far fewer cells than the solid box (carving into a building finds rooms).
        EXPECT_LT(b.cells.size(), size_t(b.size.x) * b.size.y * b.size.z / 2);

        engine::VoxWriter w;
        w.SetPalette(b.palette);
        ASSERT_GE(w.AddModel(b.size, b.cells), 0);
        const engine::VoxReadResult r = engine::ReadVox(w.Write(), "city.vox");
        ASSERT_TRUE(r.file);
        EXPECT_EQ(r.file->models[0].CellCount(), b.cells.size());
    }
}
