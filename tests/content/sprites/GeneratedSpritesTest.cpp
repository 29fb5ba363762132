// The drawing kit and the game's generated pictures: edges are antialiased, transparent pixels carry
// their neighbours' colour, nothing is cut off at a picture's edge, and nine-slice pictures stretch
// without smearing a corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "content/sprites/Raster.h"
#include "content/sprites/Recipes.h"

using namespace spritegen;

namespace {

const uint8_t* Px(const engine::Image& im, int x, int y) {
    return &im.pixels[(static_cast<size_t>(y) * im.width + x) * 4];
}

}  // namespace

TEST(SpriteRaster, EdgesAreAntialiasedAndCoverTheShapesArea) {
    const struct {
        const char* what;
        Shape shape;
        double area;
    } cases[] = {
        {"circle", Circle({32, 32}, 20), 3.14159265 * 400},
        {"rounded box", RoundedBox({8, 10}, {56, 50}, 8), 48.0 * 40 - (4 - 3.14159265) * 64},
        {"triangle", Polygon({{10, 10}, {54, 10}, {32, 50}}), 0.5 * 44 * 40},
        {"capsule", Capsule({16, 32}, {48, 32}, 10), 32.0 * 10 + 3.14159265 * 25},
    };
    for (const auto& c : cases) {
        Canvas canvas(64, 64);
        canvas.Fill(c.shape, style::kWhite);
        const engine::Image im = canvas.ToImage();
        double sum = 0;
        int partial = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int a = Px(im, x, y)[3];
                sum += a / 255.0;
                if (a > 25 && a < 230) ++partial;
            }
        EXPECT_NEAR(sum, c.area, c.area * 0.01) << c.what;
        EXPECT_GT(partial, 10) << c.what << ": the edge is not antialiased";
    }
}

TEST(SpriteRaster, ClearPixelsNextToAShapeCarryItsColour) {
    // Bilinear filtering mixes the colour of clear pixels into the edge: black there darkens it.
    Canvas canvas(32, 32);
    canvas.Fill(Circle({16, 16}, 9), style::kRed);
    const engine::Image im = canvas.ToImage();
    const uint8_t* outside = Px(im, 16, 4);  // two pixels below the disc
    ASSERT_EQ(outside[3], 0);
    EXPECT_NEAR(outside[0], std::lround(style::kRed.r * 255), 2);
    EXPECT_NEAR(outside[1], std::lround(style::kRed.g * 255), 2);
    EXPECT_NEAR(outside[2], std::lround(style::kRed.b * 255), 2);
}

TEST(SpriteRaster, BottomLeftOriginMapsToTheLastImageRow) {
    Canvas canvas(8, 8);
    canvas.Fill(RoundedBox({0, 0}, {4, 2}, 0), style::kWhite);  // the bottom-left corner
    const engine::Image im = canvas.ToImage();
    EXPECT_EQ(Px(im, 0, 7)[3], 255);
    EXPECT_EQ(Px(im, 0, 0)[3], 0);
    EXPECT_EQ(Px(im, 7, 7)[3], 0);
}

TEST(GeneratedSprites, TheGameFindsEveryPictureItAsksFor) {
    const std::vector<SpriteImage> all = UiSprites();
    std::set<std::string> names;
    for (const SpriteImage& s : all)
        EXPECT_TRUE(names.insert(s.name).second) << "two pictures named " << s.name;
    for (const char* want :
         {"panel",         "panel_dark",    "button_green",  "button_blue",    "button_orange",
          "button_red",    "button_grey",   "button_white",  "frame",          "frame_select",
          "quality_white", "quality_green", "quality_blue",  "quality_purple", "quality_orange",
          "slot",          "checkbox",      "bar_back",      "bar_fill",       "circle",
          "ring",          "jet_ring",      "joystick_base", "joystick_knob",  "slider_knob",
          "white",         "icon_settings", "icon_back",     "icon_close",     "icon_diamond",
          "icon_heart",    "icon_coin",     "icon_video",    "icon_lock",      "icon_plus",
          "icon_check",    "check_mark",    "icon_star",     "icon_tnt",       "icon_car",
          "icon_hand",     "hit_vignette"})
        EXPECT_TRUE(names.count(want)) << want;
    EXPECT_EQ(PackAtlas(all).error, "");
}

TEST(GeneratedSprites, NothingIsCutOffAtAPicturesEdge) {
    for (const SpriteImage& s : UiSprites()) {
        // Meant to reach their edges: an opaque square, and the flash stretched over the screen.
        if (s.name == "white" || s.name == "hit_vignette") continue;
        const engine::Image& im = s.image;
        int worst = 0;
        for (int x = 0; x < im.width; ++x)
            worst = std::max({worst, int(Px(im, x, 0)[3]), int(Px(im, x, im.height - 1)[3])});
        for (int y = 0; y < im.height; ++y)
            worst = std::max({worst, int(Px(im, 0, y)[3]), int(Px(im, im.width - 1, y)[3])});
        EXPECT_LE(worst, 8) << s.name << " touches its edge (alpha " << worst << ")";
    }
}

TEST(GeneratedSprites, NineSliceMiddlesStretchWithoutSmearingACorner) {
    int sliced = 0;
    for (const SpriteImage& s : UiSprites()) {
        if (!s.borderLeft && !s.borderRight && !s.borderBottom && !s.borderTop) continue;
        ++sliced;
        const engine::Image& im = s.image;
        // Image rows run top first; borders are given bottom-up.
        const int x0 = s.borderLeft, x1 = im.width - s.borderRight;
        const int y0 = s.borderTop, y1 = im.height - s.borderBottom;
        ASSERT_LT(x0, x1) << s.name;
        ASSERT_LT(y0, y1) << s.name;
        // Stretched sideways: every row is the same across the middle columns.
        for (int y = 0; y < im.height; ++y)
            for (int x = x0; x < x1; ++x)
                for (int ch = 0; ch < 4; ++ch)
                    ASSERT_LE(std::abs(Px(im, x, y)[ch] - Px(im, x0, y)[ch]), 2)
                        << s.name << ": the middle columns differ at " << x << "," << y;
        // Stretched upwards: columns change only gently across the middle rows (gradients are fine).
        for (int x = 0; x < im.width; ++x)
            for (int y = y0; y + 1 < y1; ++y)
                for (int ch = 0; ch < 4; ++ch)
                    ASSERT_LE(std::abs(Px(im, x, y + 1)[ch] - Px(im, x, y)[ch]), 6)
                        << s.name << ": an edge crosses the middle rows at " << x << "," << y;
    }
    EXPECT_GT(sliced, 10);
}
