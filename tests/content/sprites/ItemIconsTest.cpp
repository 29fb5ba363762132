// Item pictures from voxel models: only the faces between a cell and empty space are kept, and the
// offscreen picture is the model on a clear background inside an ink outline, cut off nowhere.

#include <gtest/gtest.h>

#include <algorithm>

#include "content/sprites/ItemIcons.h"
#include "content/sprites/VisualStyle.h"

using engine::VoxCell;

TEST(ItemIcons, OnlyFacesTowardsEmptySpaceAreKept) {
    const struct {
        const char* what;
        engine::Vector3Int size;
        std::vector<VoxCell> cells;
        size_t faces;
    } cases[] = {
        {"one cell", {1, 1, 1}, {{0, 0, 0, 1}}, 6},
        {"two cells side by side", {2, 1, 1}, {{0, 0, 0, 1}, {1, 0, 0, 2}}, 10},
        {"a 2x2x2 block",
         {2, 2, 2},
         {{0, 0, 0, 1},
          {1, 0, 0, 1},
          {0, 1, 0, 1},
          {1, 1, 0, 1},
          {0, 0, 1, 1},
          {1, 0, 1, 1},
          {0, 1, 1, 1},
          {1, 1, 1, 1}},
         24},
        {"two cells touching at an edge only", {2, 2, 1}, {{0, 0, 0, 1}, {1, 1, 0, 1}}, 12},
        {"no cells", {4, 4, 4}, {}, 0},
    };
    engine::VoxPalette palette{};
    palette[0] = {255, 0, 0, 255};
    palette[1] = {0, 0, 255, 255};
    for (const auto& c : cases) {
        const engine::MeshData mesh = spritegen::VoxelFaces(c.size, c.cells, palette);
        EXPECT_EQ(mesh.indices.size(), c.faces * 6) << c.what;
        EXPECT_EQ(mesh.VertexCount(), c.faces * 4) << c.what;
        if (c.faces == 0) continue;
        // One unit per cell, the model's box centred on the origin.
        EXPECT_NEAR(mesh.bounds.size.z, float(c.size.z), 1e-5f) << c.what;
        EXPECT_NEAR(mesh.bounds.center.z, 0.0f, 1e-5f) << c.what;
    }
    // Colours come from palette entry (index - 1).
    const engine::MeshData two = spritegen::VoxelFaces({2, 1, 1}, cases[1].cells, palette);
    bool red = false, blue = false;
    for (size_t v = 0; v < two.VertexCount(); ++v) {
        red = red || (two.colors[v * 4] > 0.99f && two.colors[v * 4 + 2] < 0.01f);
        blue = blue || (two.colors[v * 4 + 2] > 0.99f && two.colors[v * 4] < 0.01f);
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
}

TEST(ItemIcons, ABuildingPictureIsTheModelInsideAnOutlineOnAClearBackground) {
    engine::OffscreenDef def;
    def.width = def.height = 256;
    auto device = engine::CreateOffscreenRenderDevice(def);
    if (!device) GTEST_SKIP() << "no offscreen GL on this machine";
    std::vector<VoxCell> cells;
    engine::VoxPalette palette{};
    palette[0] = {230, 60, 40, 255};
    for (uint8_t x = 0; x < 6; ++x)
        for (uint8_t y = 0; y < 6; ++y)
            for (uint8_t z = 0; z < 10; ++z)
                cells.push_back({x, y, z, 1});
    const spritegen::SpriteImage icon =
        spritegen::RenderVoxelIcon(*device, "item_test", {6, 6, 10}, cells, palette, 64);
    const engine::Image& im = icon.image;
    ASSERT_EQ(im.width, 64);
    ASSERT_EQ(im.height, 64);
    const auto at = [&](int x, int y) { return &im.pixels[(size_t(y) * im.width + x) * 4]; };
    // The middle shows the model's red, lit.
    const uint8_t* mid = at(32, 32);
    EXPECT_EQ(mid[3], 255);
    EXPECT_GT(mid[0], mid[1] + 60);
    // The corners and every edge pixel are clear: nothing is cut off.
    int edge = 0;
    for (int k = 0; k < 64; ++k)
        edge = std::max({edge, int(at(k, 0)[3]), int(at(k, 63)[3]), int(at(0, k)[3]), int(at(63, k)[3])});
    EXPECT_LE(edge, 8);
    // Walking left from the middle, the last opaque pixels before the clear background are ink.
    int x = 32;
    while (x > 0 && at(x - 1, 32)[3] > 200)
        --x;
    const uint8_t* rim = at(x + 1, 32);
    const spritegen::Rgba ink = spritegen::style::kInk;
    EXPECT_NEAR(rim[0], ink.r * 255, 30);
    EXPECT_NEAR(rim[1], ink.g * 255, 30);
    EXPECT_NEAR(rim[2], ink.b * 255, 30);
}
