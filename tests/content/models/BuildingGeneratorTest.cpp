// Generated buildings: readable files inside the format's limits, the heights the scenes expect,
// and facades with openings (windows, a door) rather than solid blocks.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "content/models/BuildingGenerator.h"
#include "engine/vox/VoxReader.h"
#include "engine/vox/VoxWriter.h"

using content::GenerateBuilding;
using content::RandomBuildingPlan;

TEST(BuildingGenerator, EverySeedGivesABuildingThatReadsBack) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const content::BuildingModel b = GenerateBuilding(RandomBuildingPlan(seed));
        EXPECT_GE(b.size.z, 40) << "z is up in the file";
        EXPECT_LE(b.size.z, 124);
        EXPECT_LE(std::max(b.size.x, b.size.y), 256);

        engine::VoxWriter w;
        w.SetPalette(b.palette);
        ASSERT_GE(w.AddModel(b.size, b.cells), 0);
        const engine::VoxReadResult r = engine::ReadVox(w.Write(), "building.vox");
        ASSERT_TRUE(r.file);
        ASSERT_EQ(r.file->models.size(), 1u);
        EXPECT_EQ(r.file->models[0].CellCount(), b.cells.size());

        std::set<std::tuple<int, int, int>> cells;
        for (const auto& c : b.cells)
            EXPECT_TRUE(cells.emplace(c.x, c.y, c.z).second) << "no cell twice";
        // The front wall has holes: fewer cells than a solid facade.
        int front = 0;
        for (const auto& c : b.cells)
            front += c.y == 0;
        EXPECT_LT(front, b.size.x * b.size.z * 9 / 10);
        // The door: the ground-floor cells in the middle of the front are open.
        EXPECT_FALSE(cells.count({b.size.x / 2, 0, 1}));
    }
}

TEST(BuildingGenerator, SameSpecSameCells) {
    const auto a = GenerateBuilding(RandomBuildingPlan(5));
    const auto b = GenerateBuilding(RandomBuildingPlan(5));
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_NE(GenerateBuilding(RandomBuildingPlan(6)).cells, a.cells);
}
