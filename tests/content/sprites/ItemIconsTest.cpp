// Item pictures from voxel models: only the faces between a cell and empty space are kept, and the
// offscreen picture is the model on a clear background inside an ink outline, cut off nowhere; the
// software renderer draws the same picture as GL; every unit of the catalogue stands on its figure,
// and every unit, weapon, vehicle and building cell of the shipped catalogue gets a picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/models/FigureGenerator.h"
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

namespace {

std::string Catalogue() {
    std::ifstream in(RUBBLE_CATALOGUE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Mean difference of two pictures' premultiplied colour and alpha, in levels of 255.
double MeanDifference(const engine::Image& a, const engine::Image& b) {
    double sum = 0;
    for (size_t k = 0; k + 3 < a.pixels.size(); k += 4) {
        const float aa = a.pixels[k + 3] / 255.0f, ba = b.pixels[k + 3] / 255.0f;
        for (int c = 0; c < 3; ++c)
            sum += std::abs(a.pixels[k + c] * aa - b.pixels[k + c] * ba);
        sum += std::abs(a.pixels[k + 3] - b.pixels[k + 3]);
    }
    return sum / (a.pixels.size() / 4 * 4.0);
}

}  // namespace

TEST(ItemIcons, TheSoftwarePictureIsTheGlPicture) {
    engine::OffscreenDef def;
    def.width = def.height = 4 * spritegen::style::kCellSize;
    auto device = engine::CreateOffscreenRenderDevice(def);
    if (!device) GTEST_SKIP() << "no offscreen GL on this machine";
    // A lit box with differently coloured faces on top, and a unit with a held rifle: light,
    // view, mirror and fit must all agree for the two to match.
    std::vector<VoxCell> box;
    engine::VoxPalette palette{};
    palette[0] = {230, 60, 40, 255};
    palette[1] = {40, 90, 220, 255};
    for (uint8_t x = 0; x < 9; ++x)
        for (uint8_t y = 0; y < 4; ++y)
            for (uint8_t z = 0; z < 6; ++z)
                box.push_back({x, y, z, uint8_t(z == 5 && x < 4 ? 2 : 1)});
    const spritegen::UnitPicture unit = spritegen::UnitFigure("AlliesRifleman");
    const struct {
        const char* what;
        engine::Vector3Int size;
        std::vector<VoxCell> cells;
        engine::VoxPalette palette;
    } cases[] = {
        {"box", {9, 4, 6}, box, palette},
        {"rifleman", unit.model.size, unit.model.cells, unit.palette},
    };
    for (const auto& c : cases) {
        const int pixels = spritegen::style::kCellSize;
        const engine::Image gl =
            spritegen::RenderVoxelIcon(*device, "gl", c.size, c.cells, c.palette, pixels).image;
        const engine::Image sw = spritegen::DrawVoxelIcon("sw", c.size, c.cells, c.palette, pixels).image;
        ASSERT_EQ(sw.width, gl.width) << c.what;
        ASSERT_EQ(sw.height, gl.height) << c.what;
        EXPECT_LT(MeanDifference(gl, sw), 0.5) << c.what;
        // A pixel in the middle of the picture has the same colour in both.
        const size_t mid = (size_t(pixels / 2) * pixels + pixels / 2) * 4;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(gl.pixels[mid + k], sw.pixels[mid + k], 12) << c.what << " channel " << k;
    }
}

TEST(ItemIcons, EveryUnitStandsOnItsFigureDressedApartFromTheOthers) {
    const struct {
        const char* key;
        bool holds;  ///< a gun or a sword in the right hand
    } cases[] = {
        {"PaperBoy", false},      {"PaperGirl", false},      {"PaperChubby", false}, {"PaperElder", false},
        {"EnemyImp", false},      {"EnemyBrute", false},     {"EnemyRaider", true},  {"EnemyGolem", false},
        {"AlliesRifleman", true}, {"AlliesSwordsman", true}, {"AlliesSniper", true}, {"AlliesHeavy", true},
    };
    std::set<std::string> looks;
    for (const auto& c : cases) {
        const spritegen::UnitPicture u = spritegen::UnitFigure(c.key);
        ASSERT_FALSE(u.model.cells.empty()) << c.key;
        bool held = false, inside = true;
        for (const VoxCell& cell : u.model.cells) {
            held = held || cell.colorIndex > content::kFigureLastColour;
            inside = inside && cell.x < u.model.size.x && cell.y < u.model.size.y && cell.z < u.model.size.z;
        }
        EXPECT_EQ(held, c.holds) << c.key;
        EXPECT_TRUE(inside) << c.key;
        // Standing: taller than wide or deep.
        EXPECT_GT(u.model.size.z, std::max(u.model.size.x, u.model.size.y) / 2) << c.key;
        // No two units look the same: their pictures' pixels differ.
        const engine::Image im =
            spritegen::DrawVoxelIcon(c.key, u.model.size, u.model.cells, u.palette, 32).image;
        EXPECT_TRUE(looks.insert(std::string(im.pixels.begin(), im.pixels.end())).second)
            << c.key << " looks like another unit";
    }
    EXPECT_TRUE(spritegen::UnitFigure("Nobody").model.cells.empty());
}

TEST(ItemIcons, EveryUnitWeaponVehicleAndBuildingCellOfTheCatalogueHasAPicture) {
    const std::string catalogue = Catalogue();
    ASSERT_FALSE(catalogue.empty()) << RUBBLE_CATALOGUE;
    std::vector<std::string> warnings;
    std::set<std::string> drawn;
    const spritegen::IconRenderer draw = spritegen::SoftwareIconRenderer();
    for (const spritegen::SpriteImage& s : spritegen::CatalogueIcons(draw, catalogue, &warnings)) {
        EXPECT_EQ(s.image.width, spritegen::style::kCellSize) << s.name;
        drawn.insert(s.name);
    }
    for (const spritegen::SpriteImage& s : spritegen::BuildingIcons(draw))
        drawn.insert(s.name);
    EXPECT_EQ(warnings, std::vector<std::string>{});
    const nlohmann::json root = nlohmann::json::parse(catalogue);
    int cells = 0;
    for (const char* list :
         {"paperItems", "enemyItems", "alliesItems", "weaponItems", "vehicleItems", "buildingItems"})
        for (const nlohmann::json& item : root.at(list))
            for (const char* field : {"menuSprite", "bottomRailSprite"}) {
                ++cells;
                EXPECT_TRUE(drawn.count(item.value(field, std::string()))) << list << " " << item.dump();
            }
    EXPECT_GT(cells, 100);
}

TEST(ItemIcons, ABrokenCatalogueIsSaidAndDrawsNothing) {
    const struct {
        const char* text;
        const char* warning;
    } cases[] = {
        {"not json", "the catalogue is not a JSON object; no unit, weapon or vehicle pictures"},
        {R"({"paperItems": 3})", "the catalogue has no list paperItems"},
        {R"({"paperItems": [{"prefabName": "Nobody", "menuSprite": "item_Nobody"}]})",
         "no generated model pictures the catalogue's \"Nobody\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        EXPECT_TRUE(spritegen::CatalogueIcons(spritegen::SoftwareIconRenderer(), c.text, &warnings).empty())
            << c.text;
        EXPECT_TRUE(std::find(warnings.begin(), warnings.end(), c.warning) != warnings.end()) << c.text;
    }
}
