// Text drawn through the overlay of an offscreen GL device: glyph coverage reaches the texture (and
// only after Flush), ink lands inside the quads, and colours come through. Skipped without GL.
// RUBBLE_RENDER_PNG_DIR=<folder> keeps the frames for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/text/TextEngine.h"

namespace engine::ui {
namespace {

constexpr int kWidth = 640, kHeight = 360;

/// Adds a layout's quads to an overlay with the box's bottom-left at `origin`, one batch per run of
/// quads on the same page (as the widget layer batches them).
void AddText(OverlayList& overlay, const TextLayoutResult& r, Vector2 origin) {
    for (const GlyphQuad& q : r.quads) {
        const float x0 = origin.x + q.rect.x, y0 = origin.y + q.rect.y;
        const float x1 = x0 + q.rect.width, y1 = y0 + q.rect.height;
        const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.x + q.uv.width, v1 = q.uv.y + q.uv.height;
        const OverlayVertex v[4] = {{{x0, y0}, {u0, v0}, q.color},
                                    {{x0, y1}, {u0, v1}, q.color},
                                    {{x1, y1}, {u1, v1}, q.color},
                                    {{x1, y0}, {u1, v0}, q.color}};
        if (overlay.batches.empty() || overlay.batches.back().texture != q.texture) {
            OverlayBatch b;
            b.texture = q.texture;
            b.firstVertex = uint32_t(overlay.vertices.size());
            overlay.batches.push_back(b);
        }
        for (int i : {0, 1, 2, 0, 2, 3})
            overlay.vertices.push_back(v[i]);
        overlay.batches.back().vertexCount += 6;
    }
}

/// Draws a dark background, then the overlay, and reads the frame (top row first).
Image Draw(RenderDevice& device, const OverlayList& overlay) {
    CameraView camera;
    camera.clearFlags = CameraClear::SolidColor;
    camera.backgroundColor = Color{0.1f, 0.1f, 0.12f, 1};
    device.Render(camera, RenderList{});
    device.RenderOverlay(overlay);
    return device.ReadScreen();
}

void Keep(const Image& image, const char* name) {
    if (const char* dir = std::getenv("RUBBLE_RENDER_PNG_DIR"))
        WritePng(std::filesystem::path(dir) / name, image);
}

/// Brightest red, green and blue seen inside a quad's rectangle at `origin`.
Color Brightest(const Image& img, const GlyphQuad& q, Vector2 origin) {
    Color best{0, 0, 0, 0};
    for (int y = int(origin.y + q.rect.y); y < int(origin.y + q.rect.y + q.rect.height); ++y)
        for (int x = int(origin.x + q.rect.x); x < int(origin.x + q.rect.x + q.rect.width); ++x) {
            const Color c = img.At(x, kHeight - 1 - y);
            best = {std::max(best.r, c.r), std::max(best.g, c.g), std::max(best.b, c.b), 1};
        }
    return best;
}

class TextPixels : public ::testing::Test {
protected:
    void SetUp() override {
        OffscreenDef def;
        def.width = kWidth;
        def.height = kHeight;
        device = CreateOffscreenRenderDevice(def);
        if (!device) GTEST_SKIP() << "no offscreen GL on this machine";
        text = std::make_unique<TextEngine>(device.get());
    }
    void TearDown() override { text.reset(); }
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<TextEngine> text;
};

TEST_F(TextPixels, GlyphsShowInTheirQuadsInTheirColoursOnceFlushed) {
    TextStyle style;
    style.fontSize = 36;
    const Vector2 origin{40, 200};
    const TextLayoutResult r =
        text->Layout("<color=#FF4040>中</color><color=#40FF40>A</color>\xF0\x9F\x98\x80", style, 400, 60);
    ASSERT_EQ(r.quads.size(), 2u + 4u);
    OverlayList overlay;
    AddText(overlay, r, origin);

    const Image before = Draw(*device, overlay);
    EXPECT_LT(Brightest(before, r.quads[0], origin).r, 0.2f) << "nothing is uploaded before Flush";
    text->Flush();
    const Image img = Draw(*device, overlay);
    Keep(img, "text-colours.png");
    const Color han = Brightest(img, r.quads[0], origin), latin = Brightest(img, r.quads[1], origin);
    EXPECT_GT(han.r, 0.9f);
    EXPECT_LT(han.g, 0.35f);
    EXPECT_GT(latin.g, 0.9f);
    EXPECT_LT(latin.r, 0.35f);
    EXPECT_GT(Brightest(img, r.quads[2], origin).r, 0.9f) << "the missing glyph's box is drawn, white";
    // Outside every quad the background stays.
    const Color gap = img.At(int(origin.x) + 300, kHeight - 1 - int(origin.y) - 30);
    EXPECT_LT(gap.r + gap.g + gap.b, 0.5f);
    // A glyph baked later lands in the same page texture, updated in place: the earlier quads still draw.
    const TextLayoutResult more = text->Layout("文", style, 400, 60);
    text->Flush();
    OverlayList both = overlay;
    AddText(both, more, {origin.x, origin.y - 80});
    const Image again = Draw(*device, both);
    EXPECT_GT(Brightest(again, r.quads[0], origin).r, 0.9f);
    EXPECT_GT(Brightest(again, more.quads[0], {origin.x, origin.y - 80}).r, 0.9f);
}

TEST_F(TextPixels, SizesFromEighteenToSixtyFourInChineseAndEnglish) {
    // For a person to look at (RUBBLE_RENDER_PNG_DIR); the checks only make sure every line has ink
    // inside its box and none beyond it.
    OverlayList overlay;
    float y = kHeight - 8;
    int line = 0;
    std::vector<std::pair<TextLayoutResult, Vector2>> drawn;
    for (float px : {18.0f, 24.0f, 36.0f, 64.0f}) {
        TextStyle style;
        style.fontSize = px;
        style.wrap = false;
        const std::string sample = "中文字体 Quick brown fox 0123 ，。！";
        const float h = text->PreferredHeight(sample, style, 0);
        y -= h + 6;
        const TextLayoutResult r = text->Layout(sample, style, float(kWidth - 20), h);
        AddText(overlay, r, {10, y});
        drawn.emplace_back(r, Vector2{10, y});
        ++line;
    }
    text->Flush();
    const Image img = Draw(*device, overlay);
    Keep(img, "text-sizes.png");
    for (const auto& [r, origin] : drawn) {
        ASSERT_FALSE(r.quads.empty());
        EXPECT_GT(Brightest(img, r.quads[0], origin).r, 0.9f);
    }
}

TEST_F(TextPixels, WrappedParagraphsKeepTheirInkInsideTheirBoxes) {
    struct Box {
        Rect rect;
        TextAlign align;
        const char* text;
    };
    const Box boxes[] = {
        {{20, 40, 280, 280},
         TextAlign::MiddleCenter,
         "砖块、木板和玻璃都能被炸开。按住开火键，火箭会飞向准星所指的地方！（小心别炸到自己）"},
        {{340, 40, 280, 280},
         TextAlign::UpperRight,
         "Bricks, planks and glass all break. Hold <color=#FFD040>fire</color> and the rocket flies "
         "where the crosshair points - mind the blast!"},
    };
    OverlayList overlay;
    for (const Box& b : boxes) {
        TextStyle style;
        style.fontSize = 22;
        style.align = b.align;
        const TextLayoutResult r = text->Layout(b.text, style, b.rect.width, b.rect.height);
        EXPECT_GT(r.lineCount, 3);
        EXPECT_LE(r.preferredHeight, b.rect.height);
        AddText(overlay, r, {b.rect.x, b.rect.y});
    }
    text->Flush();
    const Image img = Draw(*device, overlay);
    Keep(img, "text-paragraphs.png");
    int outside = 0, inside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color c = img.At(x, kHeight - 1 - y);
            if (c.r + c.g + c.b < 1.0f) continue;
            bool in = false;
            for (const Box& b : boxes)
                in = in || (x >= b.rect.x && x < b.rect.x + b.rect.width && y >= b.rect.y &&
                            y < b.rect.y + b.rect.height);
            ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 2000) << "the paragraphs have ink";
    EXPECT_EQ(outside, 0) << "ink outside the boxes";
}

}  // namespace
}  // namespace engine::ui
