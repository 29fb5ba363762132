// The grid-from-model constructor against the plain procedure it must match: linear palette search
// over the colours collected so far, a temporary [x][y][z] array, then the copy in cell order.
#include "engine/vox/VoxFile.h"
#include "game/voxel/data/VoxelData.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Result of the reference procedure: cells in grid order, and colours in order of first use.
struct PlainGrid {
    std::vector<game::Voxel> voxels;
    std::vector<engine::Color> palette;
};

// Slow but simple reference in two passes: the first collects the distinct colours, the second
// places the cells. Keep it independent of VoxelData's own building code, or the comparison proves
// nothing; only To1D is shared.
PlainGrid PlainFromModel(const engine::VoxModel& model) {
    const engine::Vector3Int len = model.Size();
    std::vector<engine::VoxColor> seen;
    for (size_t i = 0; i < model.CellCount(); ++i) {
        engine::VoxColor c = model.ColorOf(i);
        bool found = false;
        for (const auto& s : seen)
            found = found || s == c;
        if (!found) seen.push_back(c);
    }
    // Default cells fill the array, so positions that the model does not mention stay as they are
    // created here.
    std::vector<std::vector<std::vector<game::Voxel>>> temp(
        size_t(len.x),
        std::vector<std::vector<game::Voxel>>(size_t(len.y), std::vector<game::Voxel>(size_t(len.z))));
    for (size_t i = 0; i < model.CellCount(); ++i) {
        const engine::VoxCell& c = model.Cell(i);
        size_t index = 0;
        // Needs no bounds check, because the first pass has stored the colour of each cell in the
        // list.
        while (!(seen[index] == model.ColorOf(i)))
            ++index;
        // Cells are written in model order, so when two share a position the later one wins.
        temp[c.x][c.y][c.z] = game::Voxel(uint8_t(index & 0xFF), 1);
    }
    PlainGrid out;
    out.voxels.resize(size_t(len.x * len.y * len.z));
    for (int x = 0; x < len.x; ++x)
        for (int y = 0; y < len.y; ++y)
            for (int z = 0; z < len.z; ++z)
                out.voxels[size_t(game::VoxelData::To1D(x, y, z, len))] =
                    temp[size_t(x)][size_t(y)][size_t(z)];
    // The file's alpha is dropped and each entry becomes opaque.
    for (const auto& c : seen)
        out.palette.push_back(engine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1));
    return out;
}

// The fixed seed makes a failing round repeatable, and the round number is printed on failure.
TEST(VoxelDataFromModel, MatchesThePlainProcedureOnRandomModels) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<int> side(1, 12), colours(1, 255);
        engine::Vector3Int size{side(rng), side(rng), side(rng)};
        // A palette with repeated colours, so that distinct indices can share an entry.
        engine::VoxPalette palette;
        // Red takes four values and green three, with blue fixed, so 255 entries share just 12
        // combinations of red, green and blue.
        for (auto& c : palette)
            c = engine::VoxColor{uint8_t(rng() % 4 * 60), uint8_t(rng() % 3), 7, uint8_t(rng())};
        std::vector<engine::VoxCell> cells;
        // Can be 0, which covers a model without cells. With up to 399 cells in small grids,
        // positions often repeat and test the replacement rule.
        int n = int(rng() % 400);
        int usedColours = colours(rng);
        // Coordinates are reduced modulo the size, so no cell falls outside and a grid must come
        // back. Colour indices start at 1.
        for (int i = 0; i < n; ++i)
            cells.push_back(engine::VoxCell{
                uint8_t(rng() % unsigned(size.x)), uint8_t(rng() % unsigned(size.y)),
                uint8_t(rng() % unsigned(size.z)), uint8_t(1 + rng() % unsigned(usedColours))});
        engine::VoxModel model;
        model.shape = std::make_shared<engine::VoxShape>(engine::VoxShape{size, cells});
        model.palette = std::make_shared<engine::VoxPalette>(palette);

        PlainGrid expected = PlainFromModel(model);
        std::optional<game::VoxelData> grid = game::VoxelData::FromModel(model);
        ASSERT_TRUE(grid);
        // Sizes are asserted before the loops, because the loops index both sides by the expected
        // length.
        ASSERT_EQ(grid->palette.size(), expected.palette.size()) << round;
        for (size_t i = 0; i < expected.palette.size(); ++i)
            EXPECT_EQ(grid->palette[i], expected.palette[i]);
        ASSERT_EQ(grid->voxels.size(), expected.voxels.size());
        for (size_t i = 0; i < expected.voxels.size(); ++i)
            ASSERT_TRUE(grid->voxels[i].Equals(expected.voxels[i])) << round << " cell " << i;
    }
}

}  // namespace
