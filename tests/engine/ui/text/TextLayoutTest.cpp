// Layout over the real CJK font with the null render device (atlas pages on the CPU, no GL): line
// breaking in Chinese and English, preferred sizes, alignment, colours, typing, missing glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/text/TextEngine.h"

namespace engine::ui {
namespace {

constexpr float kPx = 24;

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(text.FontLoaded()) << "install fonts-wqy-microhei (scripts/setup)"; }

    TextStyle Style(float px = kPx) const {
        TextStyle s;
        s.fontSize = px;
        return s;
    }
    /// The height of one line, and of the ink-free block of one line (ascent - descent), at `px`.
    float LineStep(float px = kPx) {
        TextStyle s = Style(px);
        return text.PreferredHeight("a\nb", s, 0) - text.PreferredHeight("a", s, 0);
    }

    std::unique_ptr<RenderDevice> device = CreateNullRenderDevice();
    TextEngine text{device.get()};
};

/// Quads per line, the line told by the quad's centre height (lines are LineStep apart from the top).
std::vector<int> QuadsPerLine(const TextLayoutResult& r, float boxHeight, float lineStep, float px) {
    std::vector<int> perLine(std::max(r.lineCount, 1), 0);
    for (const GlyphQuad& q : r.quads) {
        const float fromTop = boxHeight - (q.rect.y + q.rect.height / 2) - 0.6f * px;
        const int line = static_cast<int>(std::lround(fromTop / lineStep));
        if (line >= 0 && line < int(perLine.size())) ++perLine[line];
    }
    return perLine;
}

float MinX(const TextLayoutResult& r) {
    float x = 1e9f;
    for (const GlyphQuad& q : r.quads)
        x = std::min(x, q.rect.x);
    return x;
}
float MaxY(const TextLayoutResult& r) {
    float y = -1e9f;
    for (const GlyphQuad& q : r.quads)
        y = std::max(y, q.rect.y + q.rect.height);
    return y;
}

TEST_F(TextLayout, ChineseParagraphWrapsBetweenCharactersAndKeepsPunctuationOffLineStarts) {
    // Ten characters per line fit in 10.5 em. The eleventh character of line one is '，', which may
    // not start a line, so '十' moves down with it.
    const std::string paragraph = "一二三四五六七八九十，甲乙丙丁戊己庚辛壬癸子丑寅卯";
    const float width = 10.5f * kPx;
    const TextStyle style = Style();
    const TextLayoutResult r = text.Layout(paragraph, style, width, 500);
    EXPECT_EQ(r.characterCount, 25);
    ASSERT_EQ(r.lineCount, 3);
    EXPECT_EQ(QuadsPerLine(r, 500, LineStep(), kPx), (std::vector<int>{9, 10, 6}));
    for (const GlyphQuad& q : r.quads)
        EXPECT_LE(q.rect.x + q.rect.width, width + 1) << "a glyph beyond the box";
    // Preferred height: the same for Layout and PreferredHeight, three lines' worth, and it shrinks
    // as the box widens.
    EXPECT_FLOAT_EQ(r.preferredHeight, text.PreferredHeight(paragraph, style, width));
    EXPECT_NEAR(r.preferredHeight, text.PreferredHeight("一", style, 0) + 2 * LineStep(), 0.01f);
    EXPECT_LT(text.PreferredHeight(paragraph, style, 30 * kPx), r.preferredHeight);
    EXPECT_NEAR(r.preferredWidth, 25 * kPx, 0.5f) << "full-width characters are one em each";
    // Opening punctuation does not end a line: '（' goes down with the character it opens.
    const TextLayoutResult quoted = text.Layout("文（注意）", style, 2.5f * kPx, 500);
    EXPECT_EQ(QuadsPerLine(quoted, 500, LineStep(), kPx), (std::vector<int>{1, 2, 2}));
}

TEST_F(TextLayout, LineCountsOfEnglishChineseAndMixedText) {
    const TextStyle style = Style();
    const float fox = text.PreferredWidth("The quick brown fox", style);
    const struct {
        const char* text;
        float width;
        bool wrap;
        int lines;
    } cases[] = {
        {"", 100, true, 0},
        {"a", 100, true, 1},
        {"a\n", 100, true, 2},
        {"\n\n", 100, true, 3},
        {"The quick brown fox jumps over the lazy dog", fox, true, 3},
        {"The quick brown fox jumps over the lazy dog", fox, false, 1},
        {"The quick brown fox jumps over the lazy dog", 0, true, 1},  // no width: no wrapping
        {"The quick brown fox", fox, true, 1},                        // exactly its own width
        {"Supercalifragilisticexpialidocious", 5 * kPx, true, 3},     // broken where it must
        {"中文English混排", 4 * kPx, true, 3},                        // 中文 / English / 混排
        {"（注意）文本", 2.5f * kPx, true, 3},                        // （注 / 意） / 文本
    };
    for (const auto& c : cases) {
        TextStyle s = style;
        s.wrap = c.wrap;
        EXPECT_EQ(text.Layout(c.text, s, c.width, 1000).lineCount, c.lines) << c.text << " at " << c.width;
    }
}

TEST_F(TextLayout, EnglishWrapsAtWordsAndTrailingSpacesTakeNoWidth) {
    const TextStyle style = Style();
    const float fox = text.PreferredWidth("The quick brown fox", style);
    const TextLayoutResult r = text.Layout("The quick brown fox jumps over the lazy dog", style, fox, 500);
    // "The quick brown fox" / "jumps over the lazy" / "dog": letters per line, no word cut.
    EXPECT_EQ(QuadsPerLine(r, 500, LineStep(), kPx), (std::vector<int>{16, 16, 3}));
    // A word longer than the box is cut where it must be, and no piece leaves the box.
    const TextLayoutResult longWord = text.Layout("Supercalifragilisticexpialidocious", style, 5 * kPx, 500);
    EXPECT_EQ(longWord.quads.size(), 34u);
    for (const GlyphQuad& q : longWord.quads)
        EXPECT_LE(q.rect.x + q.rect.width, 5 * kPx + 1);
    // A hyphen inside a word is a place to break too.
    const TextLayoutResult hyphen =
        text.Layout("well-known", style, text.PreferredWidth("known", style) + 1, 500);
    EXPECT_EQ(QuadsPerLine(hyphen, 500, LineStep(), kPx), (std::vector<int>{5, 5}));
    // A zero-width space is a place to break that takes no room and draws nothing.
    const TextLayoutResult zw =
        text.Layout("abcdefgh\xE2\x80\x8Bijkl", style, text.PreferredWidth("abcdefghij", style), 500);
    EXPECT_EQ(QuadsPerLine(zw, 500, LineStep(), kPx), (std::vector<int>{8, 4}));
    EXPECT_FLOAT_EQ(text.PreferredWidth("ab\xE2\x80\x8B", style), text.PreferredWidth("ab", style));
    // Right-aligned lines end at the box edge whatever spaces follow them.
    TextStyle right = style;
    right.align = TextAlign::UpperRight;
    const TextLayoutResult spaced = text.Layout("end   ", right, 200, 100);
    const TextLayoutResult plain = text.Layout("end", right, 200, 100);
    ASSERT_EQ(spaced.quads.size(), plain.quads.size());
    EXPECT_FLOAT_EQ(spaced.quads.back().rect.x, plain.quads.back().rect.x);
}

TEST_F(TextLayout, PreferredSizesKerningAndLineHeight) {
    TextStyle style = Style();
    // Kerning pulls A and V together.
    EXPECT_LT(text.PreferredWidth("AV", style),
              text.PreferredWidth("A", style) + text.PreferredWidth("V", style));
    // The widest line decides the width; lines are one step apart, and line spacing scales the step.
    EXPECT_FLOAT_EQ(text.PreferredWidth("ab\nabcd\nabc", style), text.PreferredWidth("abcd", style));
    const float one = text.PreferredHeight("x", style, 0);
    const float step = LineStep();
    EXPECT_GT(one, kPx) << "a line holds the font's ascent and descent";
    EXPECT_GE(step, one) << "lines do not overlap";
    EXPECT_LT(step, 1.6f * kPx) << "nor float apart";
    style.lineSpacing = 1.5f;
    EXPECT_NEAR(text.PreferredHeight("x\ny\nz", style, 0), one + 2 * 1.5f * step, 0.01f);
    // Sizes scale the metrics.
    EXPECT_NEAR(text.PreferredWidth("中文", Style(48)), 2 * text.PreferredWidth("中文", Style(24)), 0.01f);
    // A size of zero or less draws nothing and does not fail.
    EXPECT_TRUE(text.Layout("abc", Style(0), 100, 100).quads.empty());
    EXPECT_TRUE(text.Layout("abc", Style(-5), 100, 100).quads.empty());
    EXPECT_TRUE(text.Layout("abc", Style(std::nanf("")), 100, 100).quads.empty());
    EXPECT_EQ(text.PreferredWidth("abc", Style(std::nanf(""))), 0);
}

TEST_F(TextLayout, NineAnchorsPlaceTheBlockInTheBox) {
    const float boxW = 300, boxH = 120;
    TextStyle style = Style();
    const char* sample = "Hi 中文";
    const TextLayoutResult ul = text.Layout(sample, style, boxW, boxH);
    const float w = ul.preferredWidth, h = ul.preferredHeight;
    const struct {
        TextAlign align;
        float dx, dy;  // offsets from the upper-left placement
    } cases[] = {
        {TextAlign::UpperLeft, 0, 0},
        {TextAlign::UpperCenter, (boxW - w) / 2, 0},
        {TextAlign::UpperRight, boxW - w, 0},
        {TextAlign::MiddleLeft, 0, -(boxH - h) / 2},
        {TextAlign::MiddleCenter, (boxW - w) / 2, -(boxH - h) / 2},
        {TextAlign::MiddleRight, boxW - w, -(boxH - h) / 2},
        {TextAlign::LowerLeft, 0, -(boxH - h)},
        {TextAlign::LowerCenter, (boxW - w) / 2, -(boxH - h)},
        {TextAlign::LowerRight, boxW - w, -(boxH - h)},
    };
    for (const auto& c : cases) {
        style.align = c.align;
        const TextLayoutResult r = text.Layout(sample, style, boxW, boxH);
        EXPECT_NEAR(MinX(r) - MinX(ul), c.dx, 1.0f) << int(c.align);
        EXPECT_NEAR(MaxY(r) - MaxY(ul), c.dy, 1.0f) << int(c.align);
        for (const GlyphQuad& q : r.quads) {
            EXPECT_EQ(q.rect.x, std::round(q.rect.x)) << "glyphs sit on whole pixels";
            EXPECT_EQ(q.rect.y, std::round(q.rect.y));
        }
    }
    // Upper-left text starts at the box's left edge and its first line fits under the top.
    EXPECT_GE(MinX(ul), 0);
    EXPECT_LT(MinX(ul), 0.2f * kPx);
    EXPECT_LE(MaxY(ul), boxH);
    EXPECT_GT(MaxY(ul), boxH - 0.5f * kPx);
}

TEST_F(TextLayout, TruncateShowsOnlyTheLinesThatFit) {
    TextStyle style = Style();
    const std::string five = "1\n2\n3\n4\n5";
    const float twoLines = text.PreferredHeight("1\n2", style, 0);
    style.verticalOverflow = TextOverflow::Truncate;
    const TextLayoutResult r = text.Layout(five, style, 100, twoLines + 2);
    EXPECT_EQ(r.quads.size(), 2u);
    EXPECT_EQ(r.lineCount, 5) << "the count is of all lines";
    EXPECT_NEAR(r.preferredHeight, text.PreferredHeight(five, style, 100), 0.01f);
    for (const GlyphQuad& q : r.quads)
        EXPECT_GE(q.rect.y, 0) << "a shown line lies inside the box";
    EXPECT_TRUE(text.Layout(five, style, 100, 3).quads.empty()) << "not even one line fits";
    style.verticalOverflow = TextOverflow::Overflow;
    EXPECT_EQ(text.Layout(five, style, 100, twoLines + 2).quads.size(), 5u);
}

TEST_F(TextLayout, RichTextColoursTheQuadsAndTagsAreNotCharacters) {
    TextStyle style = Style();
    style.color = Color{0.2f, 0.4f, 0.6f, 1.0f};
    const TextLayoutResult r =
        text.Layout("<color=red>红</color>蓝<color=#00FF0080>绿</color>", style, 300, 100);
    EXPECT_EQ(r.characterCount, 3);
    ASSERT_EQ(r.quads.size(), 3u);
    EXPECT_EQ(r.quads[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(r.quads[1].color, style.color);
    EXPECT_NEAR(r.quads[2].color.g, 1, 1e-6f);
    EXPECT_NEAR(r.quads[2].color.a, 128 / 255.0f, 1e-6f);
    // Tags take no room: the tagged text is as wide as the plain one.
    EXPECT_FLOAT_EQ(r.preferredWidth, text.PreferredWidth("红蓝绿", style));
    style.richText = false;
    EXPECT_EQ(text.Layout("<color=red>红</color>", style, 500, 100).characterCount, 20);
}

TEST_F(TextLayout, VisibleCharactersTypeOutWithoutMovingTheText) {
    const std::string s = "你好, <color=yellow>world</color>!\n再见";
    const TextStyle style = Style();
    const TextLayoutResult all = text.Layout(s, style, 400, 200);
    ASSERT_EQ(all.characterCount, 12);  // 你好, world! 再见 - spaces count, the line break does not
    // Quads per prefix: spaces give none, every other character one.
    const int quadsAfter[] = {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int n = 0; n < all.characterCount; ++n) {
        const TextLayoutResult part = text.Layout(s, style, 400, 200, n);
        ASSERT_EQ(int(part.quads.size()), quadsAfter[n]) << n;
        for (size_t i = 0; i < part.quads.size(); ++i) {
            EXPECT_EQ(part.quads[i].rect.x, all.quads[i].rect.x) << n;
            EXPECT_EQ(part.quads[i].rect.y, all.quads[i].rect.y) << n;
        }
        EXPECT_EQ(part.lineCount, all.lineCount);
        EXPECT_EQ(part.preferredHeight, all.preferredHeight);
    }
    EXPECT_EQ(text.Layout(s, style, 400, 200, 1000).quads.size(), all.quads.size());
}

TEST_F(TextLayout, AMissingGlyphDrawsAHollowBoxAndLogsOnce) {
    LogCapture capture;
    const std::string s =
        "A\xF0\x9F\x98\x80"
        "B\xF0\x9F\x98\x80";  // U+1F600 is not in the font
    const TextStyle style = Style();
    const TextLayoutResult r = text.Layout(s, style, 400, 100);
    text.Layout(s, style, 400, 100);
    EXPECT_EQ(capture.Count("U+1F600"), 1u) << "one line per code point, however often it is drawn";
    EXPECT_EQ(r.characterCount, 4);
    ASSERT_EQ(r.quads.size(), 2u + 2 * 4u) << "A, B and four sides for each box";
    // The box: four thin quads around an empty middle, sampling fully opaque atlas texels.
    const GlyphQuad* sides = &r.quads[1];
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    const Image page = text.AtlasPage(0);
    for (int i = 0; i < 4; ++i) {
        const Rect& q = sides[i].rect;
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x + q.width);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y + q.height);
        EXPECT_LE(std::min(q.width, q.height), 3) << "a side is a thin bar";
        const Rect& uv = sides[i].uv;
        const int tx = int((uv.x + uv.width / 2) * page.width);
        const int ty = int((1 - uv.y - uv.height / 2) * page.height);
        EXPECT_EQ(page.At(tx, ty).a, 1.0f) << "box sides sample white texels";
        EXPECT_EQ(sides[i].texture, text.AtlasTexture(0));
    }
    EXPECT_GT(x1 - x0, 0.4f * kPx);
    EXPECT_GT(y1 - y0, 0.5f * kPx);
    for (int i = 0; i < 4; ++i) {
        const Rect& q = sides[i].rect;
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        EXPECT_FALSE(cx > q.x && cx < q.x + q.width && cy > q.y && cy < q.y + q.height)
            << "the box is hollow";
    }
    EXPECT_GE(x0, r.quads[0].rect.x + r.quads[0].rect.width - 1) << "the box sits after A, not on it";
}

TEST_F(TextLayout, WithoutADeviceLayoutStillMeasuresAndQuadsHaveNoTexture) {
    TextEngine headless(nullptr);
    const TextStyle style = Style();
    const TextLayoutResult a = headless.Layout("中文 text", style, 200, 100);
    const TextLayoutResult b = text.Layout("中文 text", style, 200, 100);
    ASSERT_EQ(a.quads.size(), b.quads.size());
    for (size_t i = 0; i < a.quads.size(); ++i) {
        EXPECT_FALSE(a.quads[i].texture);
        EXPECT_EQ(a.quads[i].rect.x, b.quads[i].rect.x);
        EXPECT_EQ(a.quads[i].rect.width, b.quads[i].rect.width);
    }
    EXPECT_EQ(headless.AtlasStats().pages, 0);
    headless.Flush();
}

TEST(TextEngineCurrent, IsInstalledAndForgottenWithTheEngine) {
    EXPECT_EQ(TextEngine::Current(), nullptr);
    {
        TextEngine t(nullptr);
        TextEngine::SetCurrent(&t);
        EXPECT_EQ(TextEngine::Current(), &t);
    }
    EXPECT_EQ(TextEngine::Current(), nullptr) << "a destroyed engine is not left installed";
}

}  // namespace
}  // namespace engine::ui
