// The glyph atlas under pressure: many distinct glyphs through a small atlas must keep every quad
// pointing at its own glyph's pixels, while pages are reused (least recently used first) or added.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/text/TextEngine.h"

namespace engine::ui {
namespace {

/// `count` distinct ideographs from U+4E00 + first (all in the font).
std::string Ideographs(int first, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        const char32_t c = 0x4E00 + first + i;
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

/// The coverage under a quad's uv rectangle, read from the CPU copy of its page.
std::vector<uint8_t> Coverage(const TextEngine& engine, const GlyphQuad& q) {
    int page = 0;
    while (engine.AtlasTexture(page) && engine.AtlasTexture(page) != q.texture)
        ++page;
    const Image img = engine.AtlasPage(page);
    EXPECT_GT(img.width, 0) << "the quad names no page of its engine";
    const int x0 = int(std::lround(q.uv.x * img.width));
    const int y0 = int(std::lround((1 - q.uv.y - q.uv.height) * img.height));
    const int w = int(std::lround(q.uv.width * img.width)), h = int(std::lround(q.uv.height * img.height));
    std::vector<uint8_t> out;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            out.push_back(img.pixels[(size_t(y) * img.width + x) * 4 + 3]);
    return out;
}

class TextAtlas : public ::testing::Test {
protected:
    TextAtlas() {
        small = std::make_unique<TextEngine>(device.get(), kFont, TextAtlasDef{128, 2});
        reference = std::make_unique<TextEngine>(referenceDevice.get(), kFont, TextAtlasDef{1024, 1});
        style.fontSize = 24;
    }
    /// Lays `s` out in both engines and checks that each of the small engine's quads shows exactly what
    /// the roomy reference engine's quad shows.
    void ExpectSameGlyphs(const std::string& s, const char* what) {
        const TextLayoutResult a = small->Layout(s, style, 0, 100);
        const TextLayoutResult b = reference->Layout(s, style, 0, 100);
        ASSERT_EQ(a.quads.size(), b.quads.size()) << what;
        for (size_t i = 0; i < a.quads.size(); ++i) {
            const std::vector<uint8_t> got = Coverage(*small, a.quads[i]);
            EXPECT_EQ(got, Coverage(*reference, b.quads[i])) << what << ": glyph " << i;
            EXPECT_GT(std::count_if(got.begin(), got.end(), [](uint8_t v) { return v > 128; }), 4)
                << what << ": glyph " << i << " has ink";
        }
    }

    static constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    std::unique_ptr<RenderDevice> device = CreateNullRenderDevice();
    std::unique_ptr<RenderDevice> referenceDevice = CreateNullRenderDevice();
    std::unique_ptr<TextEngine> small, reference;
    TextStyle style;
};

TEST_F(TextAtlas, ReusesTheLeastRecentlyUsedPageAndRebakesWhatItForgot) {
    ASSERT_TRUE(small->FontLoaded());
    const uint64_t generation = small->AtlasGeneration();
    // Frames of ten new glyphs each: far more glyphs than two small pages hold.
    for (int frame = 0; frame < 12; ++frame) {
        ExpectSameGlyphs(Ideographs(frame * 10, 10), "new glyphs");
        small->Flush();
        reference->Flush();
        EXPECT_LE(small->AtlasStats().pages, 2) << "frames that fit in the limit stay in it";
    }
    const TextAtlasStats s = small->AtlasStats();
    EXPECT_GT(s.pagesCleared, 0u);
    EXPECT_GT(small->AtlasGeneration(), generation) << "widgets must learn that quads moved";
    EXPECT_GE(s.glyphsBaked, 120u);
    EXPECT_LT(s.glyphs, 120) << "forgotten glyphs are not counted as held";
    // The first frame's glyphs were cleared long ago: they come back, baked again, at their own pixels.
    ExpectSameGlyphs(Ideographs(0, 10), "glyphs baked again");

    // Glyphs used every frame survive while others come and go.
    const std::string kept = Ideographs(500, 5);
    for (int frame = 0; frame < 12; ++frame) {
        ExpectSameGlyphs(kept + Ideographs(200 + frame * 10, 10), "kept and new");
        small->Flush();
        reference->Flush();
    }
    const uint64_t before = small->AtlasStats().glyphsBaked;
    ExpectSameGlyphs(kept, "kept");
    EXPECT_EQ(small->AtlasStats().glyphsBaked, before) << "glyphs in use are cached, not baked again";
}

TEST_F(TextAtlas, ANewGlyphTakesFreeRoomBeforeAnyPageIsCleared) {
    // Fill the first page and start the second, then a frame that uses only first-page glyphs needs
    // one new glyph: it goes to the second page's free room; nothing is cleared, no quad moves.
    const TextLayoutResult first = small->Layout(Ideographs(0, 30), style, 0, 100);
    small->Flush();
    ASSERT_EQ(small->AtlasStats().pages, 2);
    std::string onFirstPage;
    for (size_t i = 0; i < first.quads.size(); ++i)
        if (first.quads[i].texture == small->AtlasTexture(0)) onFirstPage += Ideographs(int(i), 1);
    ASSERT_FALSE(onFirstPage.empty());
    const uint64_t generation = small->AtlasGeneration();
    ExpectSameGlyphs(onFirstPage + Ideographs(100, 1), "first page and one new glyph");
    EXPECT_EQ(small->AtlasStats().pagesCleared, 0u);
    EXPECT_EQ(small->AtlasGeneration(), generation);
    small->Flush();
    reference->Flush();
    ExpectSameGlyphs(Ideographs(0, 30), "the second page's glyphs are still there");
    EXPECT_EQ(small->AtlasGeneration(), generation);
}

TEST_F(TextAtlas, OneFrameNeedingMoreThanThePageLimitAddsPagesInsteadOfBreakingItsOwnQuads) {
    LogCapture capture;
    ExpectSameGlyphs(Ideographs(0, 60), "one big frame");
    EXPECT_EQ(small->AtlasStats().pages, 3);
    EXPECT_EQ(small->AtlasStats().pagesCleared, 0u);
    EXPECT_EQ(capture.Count("atlas pages"), 1u);
    // Still more in the same frame: the atlas stops at twice its limit and leaves the rest out.
    const TextLayoutResult more = small->Layout(Ideographs(60, 90), style, 0, 100);
    EXPECT_LT(more.quads.size(), 90u);
    EXPECT_GT(more.quads.size(), 10u);
    EXPECT_EQ(small->AtlasStats().pages, 4);
    EXPECT_EQ(capture.Count("atlas pages"), 1u) << "warned once";
    EXPECT_EQ(capture.Count("no room in the glyph atlas"), 1u)
        << "one error line for the frame, not one per glyph";
    ExpectSameGlyphs(Ideographs(0, 60), "the frame's first glyphs are untouched");
    small->Flush();
    reference->Flush();
    // The next frame reuses those pages.
    ExpectSameGlyphs(Ideographs(300, 40), "next frame");
    EXPECT_GT(small->AtlasStats().pagesCleared, 0u);
    EXPECT_EQ(small->AtlasStats().pages, 4);
}

TEST_F(TextAtlas, SizesAreBakedApartAndAGlyphLargerThanAPageIsRefused) {
    TextStyle big = style;
    big.fontSize = 48;
    const TextLayoutResult a = small->Layout("中", style, 0, 100);
    const TextLayoutResult b = small->Layout("中", big, 0, 100);
    ASSERT_EQ(a.quads.size(), 1u);
    ASSERT_EQ(b.quads.size(), 1u);
    EXPECT_GT(b.quads[0].rect.width, 1.8f * a.quads[0].rect.width);
    EXPECT_NEAR(b.quads[0].uv.width * 128, b.quads[0].rect.width, 0.01f) << "baked at its own size";
    LogCapture capture;
    big.fontSize = 200;  // about 200 texels square: no 128-texel page holds it
    EXPECT_TRUE(small->Layout("中", big, 0, 300).quads.empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no room in the glyph atlas"));
}

}  // namespace
}  // namespace engine::ui
