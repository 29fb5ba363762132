// The atlas packer: pictures never overlap (padding included), each keeps its own pixels, its edge
// is copied into the bleed ring, the gaps stay empty, and the result does not depend on input order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "content/sprites/Packer.h"

using spritegen::PackAtlas;
using spritegen::PackOptions;
using spritegen::SpriteImage;

namespace {

/// A picture whose every pixel differs from its neighbours and from other pictures' (by `seed`).
SpriteImage Picture(std::string name, int w, int h, int seed) {
    SpriteImage s;
    s.name = std::move(name);
    s.image.width = w;
    s.image.height = h;
    // Four bytes per pixel. The cast comes first so that the whole product is computed in size_t
    // rather than in int.
    s.image.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &s.image.pixels[(static_cast<size_t>(y) * w + x) * 4];
            // Red moves by 7 per column and green by 11 per row, wrapping at 256, while blue
            // depends on the seed alone. Pixel (2, 3) with seed 1 is 45, 50, 54, so a shifted copy
            // shows in red or green and a pixel of another picture shows in blue.
            p[0] = static_cast<uint8_t>(x * 7 + seed * 31);
            p[1] = static_cast<uint8_t>(y * 11 + seed * 17);
            p[2] = static_cast<uint8_t>(seed * 53 + 1);
            // Opaque throughout, so a picture pixel that strays into a gap fails the check for
            // alpha 0 there.
            p[3] = 255;
        }
    return s;
}

// Row-major lookup of a pixel's four bytes. It checks no bounds, so callers must pass coordinates
// inside the image, and the pointer holds only while the pixel vector is not resized.
const uint8_t* Pixel(const engine::Image& im, int x, int y) {
    return &im.pixels[(static_cast<size_t>(y) * im.width + x) * 4];
}

// The multipliers scatter the sizes without randomness, within widths of 5 to 94 and heights of 3
// to 72. For k = 3 that is 5 + 111 % 90 = 26 by 3 + 159 % 70 = 22. The names are unique, as the
// packer demands.
std::vector<SpriteImage> Mixed(int count) {
    std::vector<SpriteImage> v;
    for (int k = 0; k < count; ++k)
        v.push_back(Picture("s" + std::to_string(k), 5 + (k * 37) % 90, 3 + (k * 53) % 70, k));
    return v;
}

}  // namespace

// Each packed slot is painted into an ownership map while its pixels are compared with the source;
// the finished map then shows where the gaps are and how far apart the slots lie.
TEST(AtlasPacker, PicturesKeepTheirPixelsApartWithBleedAndEmptyGaps) {
    const struct {
        const char* what;
        std::vector<SpriteImage> sprites;
        PackOptions options;
    } cases[] = {
        {"one picture", {Picture("a", 10, 10, 1)}, {}},
        {"many sizes on several shelves", Mixed(40), PackOptions{256, 4096, 4, 2}},
        {"no padding, no bleed", Mixed(20), PackOptions{128, 4096, 0, 0}},
        {"wide bleed", Mixed(12), PackOptions{200, 4096, 3, 5}},
        {"a picture exactly as wide as the page allows",
         {Picture("wide", 256 - 2 * 4 - 2 * 2, 8, 3)},
         PackOptions{256, 4096, 4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = PackAtlas(c.sprites, c.options);
        // A refused set has no sprites to look at, so the case must stop here.
        ASSERT_EQ(result.error, "");
        const engine::Image& page = result.page.image;
        ASSERT_EQ(page.width, c.options.width);
        // The loop below visits only what was packed, so a dropped picture would otherwise go
        // unnoticed.
        ASSERT_EQ(result.page.sprites.size(), c.sprites.size());
        const int ring = c.options.bleed, pad = c.options.padding;
        // Which packed slot (picture plus bleed) owns each page pixel.
        std::vector<int> owner(static_cast<size_t>(page.width) * page.height, -1);
        for (size_t k = 0; k < result.page.sprites.size(); ++k) {
            const auto& p = result.page.sprites[k];
            // Matched by name because the packed order need not be the input order.
            const auto src = std::find_if(c.sprites.begin(), c.sprites.end(),
                                          [&](const SpriteImage& s) { return s.name == p.name; });
            ASSERT_NE(src, c.sprites.end());
            ASSERT_EQ(p.width, src->image.width);
            ASSERT_EQ(p.height, src->image.height);
            // The slot widened by the padding stays on the page and claims no pixel twice.
            ASSERT_GE(p.x - ring - pad, 0) << p.name;
            ASSERT_GE(p.y - ring - pad, 0) << p.name;
            // In the exact-width case the picture is 256 - 8 - 4 = 244 wide, so x can only be 6: 6
            // - 2 - 4 = 0 and 6 + 244 + 2 + 4 = 256. Together these four bounds also keep the
            // owner indexes below in range.
            ASSERT_LE(p.x + p.width + ring + pad, page.width) << p.name;
            ASSERT_LE(p.y + p.height + ring + pad, page.height) << p.name;
            for (int y = p.y - ring; y < p.y + p.height + ring; ++y)
                for (int x = p.x - ring; x < p.x + p.width + ring; ++x) {
                    int& o = owner[static_cast<size_t>(y) * page.width + x];
                    // -1 means unclaimed. The slot number is stored only after this check, so the
                    // second slot to reach a pixel fails.
                    ASSERT_EQ(o, -1) << p.name << " overlaps another picture at " << x << "," << y;
                    o = static_cast<int>(k);
                    // Inside: the picture's own pixel; in the ring: its nearest edge pixel.
                    const int sx = std::clamp(x - p.x, 0, p.width - 1),
                              sy = std::clamp(y - p.y, 0, p.height - 1);
                    // With p.x = 6 and a ring of 2, page column 4 gives -2, clamped to picture
                    // column 0. In the ring's corners both coordinates clamp, which repeats the
                    // corner pixel.
                    const uint8_t* want = Pixel(src->image, sx, sy);
                    ASSERT_EQ(std::memcmp(Pixel(page, x, y), want, 4), 0)
                        << p.name << " at " << x << "," << y;
                }
        }
        // Padding: no two slots come closer than `pad` pixels, and unowned pixels are empty.
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const int o = owner[static_cast<size_t>(y) * page.width + x];
                if (o < 0) {
                    ASSERT_EQ(Pixel(page, x, y)[3], 0) << "gap pixel " << x << "," << y << " is not empty";
                    continue;
                }
                // Looking right and down is enough, since a neighbour on the left or above makes
                // the same check from its own pixels. With no padding the loop does not run.
                for (int d = 1; d <= pad; ++d) {
                    // The map is flat, so without this guard x + d would run on into the next row.
                    if (x + d < page.width) {
                        const int r = owner[static_cast<size_t>(y) * page.width + x + d];
                        ASSERT_TRUE(r < 0 || r == o) << "less than the padding apart at " << x << "," << y;
                    }
                    if (y + d < page.height) {
                        const int b = owner[static_cast<size_t>(y + d) * page.width + x];
                        ASSERT_TRUE(b < 0 || b == o) << "less than the padding apart at " << x << "," << y;
                    }
                }
            }
    }
}

TEST(AtlasPacker, BordersAreCarriedToThePackedSprites) {
    SpriteImage s = Picture("button", 40, 30, 2);
    // Four different values, so that swapped sides show. They leave a middle: 10 + 9 of 40
    // columns, 12 + 8 of 30 rows.
    s.borderLeft = 10;
    s.borderBottom = 12;
    s.borderRight = 9;
    s.borderTop = 8;
    const auto result = PackAtlas({s, Picture("icon", 8, 8, 4)});
    ASSERT_EQ(result.error, "");
    const auto& b = *std::find_if(result.page.sprites.begin(), result.page.sprites.end(),
                                  [](const auto& p) { return p.name == "button"; });
    EXPECT_EQ(b.borderLeft, 10);
    EXPECT_EQ(b.borderBottom, 12);
    EXPECT_EQ(b.borderRight, 9);
    EXPECT_EQ(b.borderTop, 8);
    const std::string json = spritegen::AtlasJson(result.page, "ui.png");
    EXPECT_NE(json.find("\"border\""), std::string::npos);
}

TEST(AtlasPacker, TheSamePicturesInAnyOrderGiveTheSamePage) {
    std::vector<SpriteImage> forward = Mixed(25);
    std::vector<SpriteImage> backward(forward.rbegin(), forward.rend());
    const auto a = PackAtlas(forward), b = PackAtlas(backward);
    ASSERT_EQ(a.error, "");
    ASSERT_EQ(b.error, "");
    // Vector equality covers the length as well as the bytes.
    EXPECT_EQ(a.page.image.pixels, b.page.image.pixels);
    EXPECT_EQ(spritegen::AtlasJson(a.page, "x.png"), spritegen::AtlasJson(b.page, "x.png"));
}

TEST(AtlasPacker, RefusesWhatCannotBePacked) {
    SpriteImage badBorders = Picture("b", 20, 20, 1);
    // 12 + 12 = 24 columns of border do not fit in a width of 20.
    badBorders.borderLeft = 12;
    badBorders.borderRight = 12;
    SpriteImage broken = Picture("broken", 4, 4, 1);
    // A 4 by 4 picture needs 64 bytes.
    broken.image.pixels.resize(10);
    std::vector<SpriteImage> tooMany;
    // 80 pictures of 60 by 60 cover 288,000 pixels even without bleed and padding, against 131,072
    // on a page of 256 by 512.
    for (int k = 0; k < 80; ++k)
        tooMany.push_back(Picture("t" + std::to_string(k), 60, 60, k));
    const struct {
        const char* what;
        std::vector<SpriteImage> sprites;
        PackOptions options;
        const char* error;
    } cases[] = {
        {"two pictures of one name", {Picture("a", 4, 4, 1), Picture("a", 6, 6, 2)}, {}, "named \"a\""},
        {"a picture without a name", {Picture("", 4, 4, 1)}, {}, "no name"},
        {"a malformed image", {broken}, {}, "malformed"},
        {"borders that overlap", {badBorders}, {}, "borders"},
        {"a picture wider than the page", {Picture("w", 300, 4, 1)}, PackOptions{256, 4096, 4, 2}, "wider"},
        {"more than a page holds", tooMany, PackOptions{256, 512, 4, 2}, "do not fit"},
    };
    for (const auto& c : cases) {
        const auto result = PackAtlas(c.sprites, c.options);
        // Only a fragment is matched, so the rest of the wording may change; an empty error fails
        // too.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.what << ": \"" << result.error << "\"";
        EXPECT_TRUE(result.page.sprites.empty()) << c.what;
    }
}
