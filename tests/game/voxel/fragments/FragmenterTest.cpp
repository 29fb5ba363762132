// The fragmenters around the kernels: settings records, copies taken at the start, grids with their own
// palette, and the reference switch.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/fragments/Fragmenters.h"

namespace {

using engine::Vector3Int;
using game::Voxel;

// Each cell is active, and its colour cycles 0, 1, 2 with the flat index, so cell 5 gets colour 2.
// The colours stay inside the three-entry palette, and neighbours along x differ, so a cell copied
// from the wrong place can show up.
game::VoxelData SolidGrid(Vector3Int l) {
    std::vector<Voxel> cells(size_t(l.x) * l.y * l.z, Voxel(1, 1));
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].color = uint8_t(i % 3);
    std::vector<engine::Color> palette = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return game::VoxelData(cells, palette, l);
}

// Flat indices from 0 to Size() - 1 in ascending order, which stands for a carve that takes the
// whole grid.
std::vector<int> AllCells(const game::VoxelData& g) {
    std::vector<int> all(size_t(g.Size()));
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    return all;
}

TEST(Fragmenters, MadeByDestructionMode) {
    game::VoxelData grid = SolidGrid({2, 2, 2});
    // Remove yields no fragmenter at all, so a caller has to test for null before using the
    // result; the other modes are dereferenced directly below.
    EXPECT_EQ(game::MakeFragmenter(game::DestructionMode::Remove, grid), nullptr);
    EXPECT_FALSE(game::MakeFragmenter(game::DestructionMode::SingleFragment, grid)->UseVoxelFragments());
    EXPECT_FALSE(
        game::MakeFragmenter(game::DestructionMode::SphereBasedFragments, grid)->UseVoxelFragments());
    EXPECT_TRUE(game::MakeFragmenter(game::DestructionMode::VoxelFragment, grid)->UseVoxelFragments());
}

TEST(Fragmenters, RefuseSettingsOfAnotherRecord) {
    engine::InlineJobsScope inlineJobs;
    engine::LogCapture log;
    game::VoxelData grid = SolidGrid({3, 3, 3});
    game::SphereFragmenter sphere(grid);
    game::VoxelFragmenter perCell(grid);
    EXPECT_FALSE(sphere.StartFragmenting(grid, AllCells(grid), game::VoxelFragmenterData{}));
    // std::monostate is the settings variant holding no record, and it is refused just like a
    // record of the wrong type.
    EXPECT_FALSE(sphere.StartFragmenting(grid, AllCells(grid), std::monostate{}));
    EXPECT_FALSE(perCell.StartFragmenting(grid, AllCells(grid), game::SphereFragmenterData{}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SphereFragmenter needs SphereFragmenterData"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "VoxelFragmenter needs VoxelFragmenterData"));
    std::vector<engine::Vector3> positions;
    // A refused start leaves nothing to collect, so asking for fragments afterwards gives an empty
    // list.
    EXPECT_TRUE(sphere.CreateFragments(grid, positions).empty());
    // The single fragmenter ignores whatever it is given.
    game::SingleFragmenter single(grid);
    EXPECT_TRUE(single.StartFragmenting(grid, AllCells(grid), game::VoxelFragmenterData{}));
}

TEST(Fragmenters, CopyAtStartSoTheCallerMayEmptyTheCells) {
    auto pool = engine::CreateThreadPoolJobSystem(2);
    // Declared after the pool it refers to, so it is destroyed first, while the pool still exists.
    engine::ScopedJobSystem scope(*pool);
    game::VoxelData grid = SolidGrid({4, 4, 4});
    game::SingleFragmenter single(grid);
    // Two neighbours along x, hence the expected 2x1x1 fragment with its lowest corner at (1, 1,
    // 1).
    std::vector<int> carved = {grid.To1D(1, 1, 1, grid.length), grid.To1D(2, 1, 1, grid.length)};
    ASSERT_TRUE(single.StartFragmenting(grid, carved, {}));
    // The workers may still be busy here. Both cells can only turn up in the fragment if they were
    // copied before StartFragmenting returned.
    for (int i : carved)
        grid.SetCell(size_t(i), Voxel::emptyVoxel);  // as the carving object does right after
    std::vector<engine::Vector3> positions;
    std::vector<game::VoxelData> grids = single.CreateFragments(grid, positions);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(positions[0], engine::Vector3(1, 1, 1));
    EXPECT_EQ(grids[0].length, Vector3Int(2, 1, 1));
    EXPECT_EQ(grids[0].GetActiveVoxelCount(), 2);
    ASSERT_EQ(grids[0].palette.size(), 3u);
    EXPECT_NE(grids[0].palette.data(), grid.palette.data());  // its own copy
    EXPECT_EQ(grids[0].palette[2], grid.palette[2]);
}

TEST(Fragmenters, FixedSeedGivesTheSameFragmentsAsTheReference) {
    engine::InlineJobsScope inlineJobs;
    game::VoxelData grid = SolidGrid({12, 12, 12});
    const std::vector<int> carved = AllCells(grid);
    // Each run builds its own fragmenter with the same seed, so the reference switch is the only
    // difference between the two results.
    auto run = [&](bool reference, std::vector<engine::Vector3>& positions) {
        game::SphereFragmenter f(grid);
        f.fixedSeed = 9001;
        f.useReference = reference;
        // EXPECT rather than ASSERT, because a fatal assertion returns void and this lambda
        // returns a vector.
        EXPECT_TRUE(f.StartFragmenting(grid, carved, game::SphereFragmenterData{2, 4, 0.5f}));
        return f.CreateFragments(grid, positions);
    };
    std::vector<engine::Vector3> pa, pb;
    std::vector<game::VoxelData> a = run(false, pa), b = run(true, pb);
    ASSERT_EQ(a.size(), b.size());
    // Keeps the comparison from passing on two empty or nearly empty results.
    EXPECT_GT(a.size(), 10u);
    EXPECT_EQ(pa, pb);
    for (size_t f = 0; f < a.size(); ++f) {
        // Equal lengths make index i mean the same cell in both grids and keep the read of b in
        // bounds.
        ASSERT_EQ(a[f].length, b[f].length);
        for (int i = 0; i < a[f].Size(); ++i)
            ASSERT_TRUE(a[f].voxels[size_t(i)].Equals(b[f].voxels[size_t(i)]));
    }
}

TEST(Fragmenters, PerCellPositionsAndNoGrids) {
    engine::InlineJobsScope inlineJobs;
    game::VoxelData grid = SolidGrid({5, 1, 1});
    game::VoxelFragmenter f(grid);
    f.fixedSeed = 3;
    ASSERT_TRUE(f.StartFragmenting(grid, AllCells(grid), game::VoxelFragmenterData{0.5f}));
    std::vector<engine::Vector3> positions;
    // The result of this fragmenter comes back through positions alone; the returned list of grids
    // stays empty even on success.
    EXPECT_TRUE(f.CreateFragments(grid, positions).empty());
    EXPECT_EQ(positions.size(), 2u);  // 2.5 goes to 2
    f.Dispose();
    // positions still holds the two entries of the previous call, so this also checks that a
    // disposed fragmenter clears the output.
    EXPECT_TRUE(f.CreateFragments(grid, positions).empty());
    EXPECT_TRUE(positions.empty());
}

}  // namespace
