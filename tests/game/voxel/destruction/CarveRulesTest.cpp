// The scene-free rules of a carve: whole-object destruction, the fragmenter's settings, the half mark.
#include <gtest/gtest.h>

#include "engine/jobs/JobSystem.h"
#include "game/voxel/destruction/CarveRules.h"

namespace {

using game::DestructionMode;

// Each row is checked through both overloads of the rule, the one taking a solid-cell count and
// the one taking a grid. The rows sit on the boundaries: Remove accepts equality, 10 positions for
// 10 solid cells, while the sphere mode needs strictly more positions than solid cells, so 6
// against 5 passes and 5 against 5 does not.
TEST(CarveRules, WholeObjectDestruction) {
    struct Case {
        DestructionMode mode;
        int solid, shapeCells, sphereMin;
        bool whole;
    };
    const Case cases[] = {
        // Remove: as many shape positions as solid cells, empty positions included.
        {DestructionMode::Remove, 10, 10, 5, true},
        {DestructionMode::Remove, 10, 9, 5, false},
        {DestructionMode::Remove, 0, 0, 5, true},
        // Sphere fragments: a small object (at most the minimum radius in cells) hit by a larger shape.
        {DestructionMode::SphereBasedFragments, 5, 6, 5, true},
        {DestructionMode::SphereBasedFragments, 5, 5, 5, false},
        {DestructionMode::SphereBasedFragments, 6, 100, 5, false},
        {DestructionMode::SingleFragment, 1, 100, 5, false},
        {DestructionMode::VoxelFragment, 1, 100, 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::DestroysWholeObject(c.mode, c.solid, c.shapeCells, c.sphereMin), c.whole)
            << int(c.mode) << " " << c.solid << " " << c.shapeCells;
        // The grid form counts only as far as it needs and agrees.
        std::vector<game::Voxel> cells(200);
        // Solid cells go on every second index, so 10 of them occupy 0 to 18 with gaps between. A
        // count that took the first cells as a solid run would give a different answer. The 200
        // cells leave room for up to 100 solid ones.
        for (int i = 0; i < c.solid; ++i)
            cells[size_t(i) * 2] = game::Voxel(1, 1);
        game::VoxelData grid(cells, std::vector<engine::Color>(2), {200, 1, 1});
        EXPECT_EQ(game::DestroysWholeObject(c.mode, grid, c.shapeCells, c.sphereMin), c.whole);
    }
}

TEST(CarveRules, FragmenterSettingsFallBackToTheDefaults) {
    game::DynSettings settings;
    settings.defaultSphereSettings = {3, 4, 0.25f};
    settings.defaultVoxelSettings = {0.75f};
    const game::FragmenterSettings none{};
    // The numbers differ from the defaults 3 and 4, so the radius that comes back shows which
    // source was used.
    const game::FragmenterSettings sphere = game::SphereFragmenterData{7, 8, 1.0f};
    const game::FragmenterSettings perCell = game::VoxelFragmenterData{0.1f};

    // The object carries per-cell settings, which do not fit a sphere carve, so the default radius
    // 3 is expected rather than a conversion or a failed std::get.
    auto s = std::get<game::SphereFragmenterData>(
        game::ChooseFragmenterSettings(DestructionMode::SphereBasedFragments, perCell, settings));
    EXPECT_EQ(s.minSphereRadius, 3);
    s = std::get<game::SphereFragmenterData>(
        game::ChooseFragmenterSettings(DestructionMode::SphereBasedFragments, sphere, settings));
    EXPECT_EQ(s.minSphereRadius, 7);
    EXPECT_FLOAT_EQ(std::get<game::VoxelFragmenterData>(
                        game::ChooseFragmenterSettings(DestructionMode::VoxelFragment, none, settings))
                        .cover,
                    0.75f);
    // Only the held alternative is checked here, not its numbers.
    EXPECT_TRUE(std::holds_alternative<game::SphereFragmenterData>(
        game::ChooseFragmenterSettings(DestructionMode::SingleFragment, sphere, settings)));
    EXPECT_EQ(game::SphereMinimum(sphere, settings), 7);
    EXPECT_EQ(game::SphereMinimum(none, settings), 3);
}

// An odd count loses its half: 101 gives 50, and a single solid cell gives 0.
TEST(CarveRules, HalfOfTheSolidCellsTruncated) {
    EXPECT_EQ(game::MiniActiveCount(101), 50);
    EXPECT_EQ(game::MiniActiveCount(100), 50);
    EXPECT_EQ(game::MiniActiveCount(1), 0);
}

}  // namespace

namespace {

// Both corners are inclusive. A cell's colour is the sum of its coordinates, which lets a test
// recognise a cell after it has been moved; the sum must stay below 16 to have a palette entry.
game::VoxelData GridWithBlock(engine::Vector3Int size, engine::Vector3Int lo, engine::Vector3Int hi) {
    std::vector<game::Voxel> cells(size_t(size.x) * size.y * size.z);
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x)
                cells[size_t(game::VoxelData::To1D(x, y, z, size))] = game::Voxel(uint8_t(x + y + z), 1);
    std::vector<engine::Color> palette(16, engine::Color::White());
    return game::VoxelData(cells, palette, size);
}

// Lists the positions of an inclusive box whether solid or empty, with x running fastest. Nothing
// is clipped, so the box has to lie inside the grid.
std::vector<int> Cells(const game::VoxelData& g, engine::Vector3Int lo, engine::Vector3Int hi) {
    std::vector<int> out;
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x)
                out.push_back(game::VoxelData::To1D(x, y, z, g.length));
    return out;
}

TEST(ApplyCarve, RemoveModeGoesWholeWhenTheShapeCoversAsManyPositionsAsSolidCells) {
    game::VoxelData grid = GridWithBlock({8, 8, 8}, {0, 0, 0}, {1, 1, 1});  // 8 solid cells
    game::DynSettings settings;
    settings.destructionMode = DestructionMode::Remove;
    // Eight positions, only one of them solid: still as many as the object has solid cells.
    std::vector<int> shape = Cells(grid, {1, 1, 1}, {2, 2, 2});
    bool told = false;
    auto outcome =
        game::ApplyCarve(grid, shape, settings, {}, nullptr, [&](std::span<const int>) { told = true; });
    EXPECT_TRUE(outcome.destroyWhole);
    EXPECT_FALSE(told);
    EXPECT_EQ(grid.GetActiveVoxelCount(), 8);  // nothing carved

    // The dropped position is (2, 2, 2), the last one listed and an empty one. The solid cell (1,
    // 1, 1) stays in the shape, hence one removed cell and 8 - 1 = 7 left.
    shape.pop_back();  // seven positions: carved
    outcome = game::ApplyCarve(grid, shape, settings, {}, nullptr);
    EXPECT_FALSE(outcome.destroyWhole);
    EXPECT_EQ(outcome.removedSolid, 1);
    EXPECT_EQ(grid.GetActiveVoxelCount(), 7);
}

TEST(ApplyCarve, StartsTheFragmenterOnTheCellsBeforeEmptyingThem) {
    engine::InlineJobsScope inlineJobs;
    game::VoxelData grid = GridWithBlock({6, 6, 6}, {2, 2, 2}, {3, 3, 3});
    game::DynSettings settings;
    settings.destructionMode = DestructionMode::SingleFragment;
    game::SingleFragmenter fragmenter(grid);
    // The shape has 4 * 4 * 4 = 64 positions around 8 solid cells. Remove mode would take the
    // whole object here, but SingleFragment still carves.
    const std::vector<int> shape = Cells(grid, {1, 1, 1}, {4, 4, 4});
    std::vector<int> told;
    auto outcome = game::ApplyCarve(grid, shape, settings, {}, &fragmenter,
                                    [&](std::span<const int> r) { told.assign(r.begin(), r.end()); });
    EXPECT_TRUE(outcome.fragmenterStarted);
    EXPECT_EQ(outcome.removedSolid, 8);
    EXPECT_TRUE(grid.IsEmpty());
    // The callback receives the full shape in its given order, empty positions included, not just
    // the 8 cells that were solid.
    EXPECT_EQ(told, shape);
    std::vector<engine::Vector3> corners;
    // The grid is already empty at this point, so the colours checked below must have been read
    // before the carve cleared the cells.
    auto grids = fragmenter.CreateFragments(grid, corners);
    ASSERT_EQ(grids.size(), 1u);
    // The corner is that of the solid block, not the shape's own corner (1, 1, 1): the fragment's
    // box is tight around solid cells.
    EXPECT_EQ(corners[0], engine::Vector3(2, 2, 2));
    EXPECT_EQ(grids[0].length, engine::Vector3Int(2, 2, 2));
    EXPECT_EQ(grids[0].GetActiveVoxelCount(), 8);
    EXPECT_EQ(grids[0].voxels[7].color, 9);  // cell (3, 3, 3) kept its colour
}

}  // namespace
