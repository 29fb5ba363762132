/*
 * Measures text and turns it into positioned glyph quads, baking bitmaps into the atlas as they
 * are first needed. Impl::Measure parses the string, looks up advances and kerning, marks break
 * opportunities and breaks lines; Layout then places those lines in the box and fetches a bitmap
 * for each drawn glyph, while the Preferred methods stop after measuring. Advances and kerning are
 * cached in ems and serve every size, whereas bitmaps are cached per glyph and bake size. When the
 * atlas clears a page, its callback drops the cached bitmaps that lived there, so the next layout
 * bakes them again.
 */
#include "engine/ui/text/TextEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextFont.h"

namespace engine::ui {

namespace {

// Not owned: whoever installs an engine keeps it alive, and the destructor resets this when the
// installed engine goes away.
TextEngine* gCurrent = nullptr;

// A line may be this much wider than the box before it wraps: widths summed in a different order
// must not wrap text laid out at its own preferred width.
constexpr float kWrapSlack = 0.01f;
// Largest size glyphs are baked at; bigger text scales those bitmaps up.
constexpr int kMaxBakeSize = 256;

/// Characters of scripts written without spaces (CJK ideographs and punctuation, kana, hangul,
/// full-width forms): a line may break between any two of them.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

constexpr std::u32string_view kClosing = U"，。、；：！？）」』】》〉〕〗〙〛〞’”…‥・～,.;:!?)]}%";
constexpr std::u32string_view kOpening = U"（「『【《〈〔〖〘〚〝‘“([{";

bool IsClosing(char32_t c) {
    return kClosing.find(c) != std::u32string_view::npos;
}
bool IsOpening(char32_t c) {
    return kOpening.find(c) != std::u32string_view::npos;
}
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0x200B;
}
bool IsAlnum(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// What line breaking needs to know of a character, worked out once per code point.
enum CharClass : uint8_t { kWide = 1, kCloses = 2, kOpens = 4, kSpace = 8, kAlnum = 16 };

// The bits may overlap: the ideographic space U+3000 is both wide and a space, and a full-width
// comma is wide and closing. MayBreakBefore therefore tests them in a fixed order.
uint8_t ClassOf(char32_t c) {
    return uint8_t((IsWide(c) ? kWide : 0) | (IsClosing(c) ? kCloses : 0) | (IsOpening(c) ? kOpens : 0) |
                   (IsSpace(c) ? kSpace : 0) | (IsAlnum(c) ? kAlnum : 0));
}

/// The style's size in pixels; zero (nothing drawn) for sizes that are not a positive number.
float PixelSize(const TextStyle& style) {
    constexpr float kLargest = 4096;
    return style.fontSize > 0 ? std::min(style.fontSize, kLargest) : 0.0f;  // NaN compares false
}

int BakeSize(float px) {
    // 27.6 px bakes at 28 and Layout scales the quads by 27.6 / 28; 512 px bakes at 256 and is
    // scaled by 2. The lower bound keeps sizes below half a pixel from asking for an empty bitmap.
    return std::clamp(static_cast<int>(std::lround(px)), 1, kMaxBakeSize);
}

/// One character ready for line breaking: its advance at the size and the kerning against the one
/// before it (applied only when both sit on the same line).
struct Shaped {
    char32_t codepoint = 0;
    Color color;
    int glyph = 0;
    bool missing = false;  ///< drawn as a box
    bool space = false;
    bool newline = false;
    float advance = 0;
    float kern = 0;
    int visible = -1;          ///< index among the visible characters; -1 for a line break
    uint8_t cls = 0;           ///< CharClass bits
    bool breakBefore = false;  ///< a line may start with this character (see MayBreakBefore)
};

struct Line {
    size_t begin = 0, end = 0;  ///< characters shown: [begin, end), trailing spaces left out
    float width = 0;
};

/// Whether a line may start at s[i] when s[i - 1] is on the same hard line.
bool MayBreakBefore(const std::vector<Shaped>& s, size_t i) {
    const uint8_t prev = s[i - 1].cls, cur = s[i].cls;
    // These vetoes come first so that they win over the wide rule: no break falls before a
    // full-width comma even though both neighbours are wide. A space cannot start a line either,
    // so a run of spaces stays with the word in front of it.
    if ((cur & (kSpace | kCloses)) || (prev & kOpens)) return false;
    if ((prev & kSpace) || ((cur | prev) & kWide)) return true;
    // A hyphen allows a break only between letters or digits, so "-5" keeps its sign.
    return s[i - 1].codepoint == '-' && (cur & kAlnum) && i >= 2 && (s[i - 2].cls & kAlnum);  // well-|known
}

float WidthOf(const std::vector<Shaped>& s, size_t begin, size_t end) {
    float x = 0;
    for (size_t k = begin; k < end; ++k)
        x += (k > begin ? s[k].kern : 0) + s[k].advance;
    return x;
}

/// Greedy line breaking; width <= 0 breaks only at line breaks.
std::vector<Line> BreakLines(const std::vector<Shaped>& s, float width) {
    std::vector<Line> lines;
    if (s.empty()) return lines;
    const bool bounded = width > 0;
    size_t start = 0;
    size_t lastBreak = 0;  // 0 = none on this line (a break before the line's first character is none)
    float x = 0;
    // Closes the line [start, end) without its trailing spaces. The width is summed afresh, since
    // x may still include those spaces.
    auto finish = [&](size_t end) {
        size_t e = end;
        while (e > start && s[e - 1].space)
            --e;
        lines.push_back({start, e, WidthOf(s, start, e)});
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i].newline) {
            finish(i);
            // Starting after the break means text ending in '\n' gets one more, empty line: "a\n"
            // has two lines.
            start = i + 1, lastBreak = 0, x = 0;
            continue;
        }
        if (i > start && s[i].breakBefore) lastBreak = i;
        // Spaces hang past the edge; anything else that does not fit starts a new line at the last
        // break opportunity, or right here when the line has none (a word longer than the box).
        while (bounded && !s[i].space && i > start && x + s[i].kern + s[i].advance > width + kWrapSlack) {
            const size_t at = lastBreak > start ? lastBreak : i;
            finish(at);
            start = at, lastBreak = 0;
            // The characters from the new start up to i move to the new line and may still be too
            // wide together, so the latest break among them is looked up before the width is
            // tested again.
            for (size_t k = i; k > start && !lastBreak; --k)
                if (s[k].breakBefore) lastBreak = k;
            x = WidthOf(s, start, i);
        }
        x += (i > start ? s[i].kern : 0) + s[i].advance;
    }
    // The last line has no newline to close it, so it is closed here.
    finish(s.size());
    return lines;
}

}  // namespace

struct TextEngine::Impl {
    struct CharInfo {
        int glyph = 0;
        float advance = 0;  ///< ems
        bool missing = false;
        uint8_t cls = 0;
    };
    // A glyph's bitmap box at one bake size. An entry with inAtlas false is a blank glyph or one
    // measured without a device, and its slot means nothing.
    struct Baked {
        GlyphBitmapBox box;
        bool inAtlas = false;
        AtlasSlot slot;
    };
    struct Measured {
        std::vector<Shaped> chars;
        std::vector<Line> lines;
        float preferredWidth = 0;
        int characterCount = 0;
    };

    RenderDevice* device = nullptr;
    std::unique_ptr<TextFont> font;
    FontLineMetrics metrics;
    std::unique_ptr<GlyphAtlas> atlas;
    // Entries here and in kerning stay for the engine's lifetime, so each missing character is
    // reported once.
    std::unordered_map<char32_t, CharInfo> chars;
    std::unordered_map<uint64_t, float> kerning;
    std::unordered_map<uint64_t, Baked> glyphs;  // by glyph << 16 | bake size
    uint64_t baked = 0;
    bool warnedNoRoom = false;

    const CharInfo& Char(char32_t c) {
        auto it = chars.find(c);
        if (it != chars.end()) return it->second;
        CharInfo info;
        info.cls = ClassOf(c);
        const char32_t drawn = c == '\t' ? U' ' : c;
        if (c == 0x200B) {  // the zero-width space: a break opportunity, nothing to draw
            // Being negative, the index switches off kerning on both sides in Kern.
            info.glyph = -1;
            return chars.emplace(c, info).first->second;
        }
        if (font) {
            info.glyph = font->GlyphIndex(drawn);
            info.missing = info.glyph == 0;
            info.advance = font->Advance(info.glyph);
            if (info.missing) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
                Debug::LogWarning(std::string("TextEngine: the font has no glyph for ") + hex +
                                  "; it is drawn as a box");
            }
        } else {
            // Without a font, everything but spaces is marked missing, which sends it to AddBox in
            // Layout. Glyph, which uses font unchecked, is then not reached.
            info.glyph = -1;
            info.missing = !IsSpace(c);
            info.advance = IsWide(c) ? 1.0f : c == ' ' || c == '\t' ? 0.3f : 0.55f;
        }
        // A tab is a fixed gap of four spaces, not a jump to a tab stop.
        if (c == '\t') info.advance *= 4;
        return chars.emplace(c, info).first->second;
    }

    float Kern(int left, int right) {
        if (!font || left <= 0 || right <= 0) return 0;
        // The left glyph fills the high half because kerning depends on the order of the pair.
        const uint64_t key = uint64_t(uint32_t(left)) << 32 | uint32_t(right);
        auto it = kerning.find(key);
        if (it != kerning.end()) return it->second;
        return kerning.emplace(key, font->Kerning(left, right)).first->second;
    }

    /// The glyph's bitmap at a bake size, placed in the atlas when there is one; null for a glyph with
    /// no pixels (spaces) or one the atlas has no room for.
    const Baked* Glyph(int glyph, int size) {
        // The low 16 bits hold the size, which BakeSize limits to 256, so keys of different glyphs
        // cannot collide: glyph 5 at size 28 gives 5 * 65536 + 28 = 327708.
        const uint64_t key = uint64_t(uint32_t(glyph)) << 16 | uint32_t(size);
        auto it = glyphs.find(key);
        // The pointer stays good when other glyphs are added, but a later Allocate can clear a
        // page and erase the entry through ForgetPage. Use it before the next call to Glyph.
        if (it != glyphs.end()) return &it->second;
        Baked b;
        b.box = font->BitmapBox(glyph, float(size));
        const int w = b.box.Width(), h = b.box.Height();
        if (w <= 0 || h <= 0) return &glyphs.emplace(key, b).first->second;
        if (atlas) {
            // This may run ForgetPage and erase from glyphs, so no iterator into the map is used
            // after it.
            const std::optional<AtlasSlot> slot = atlas->Allocate(w, h);
            if (!slot) {
                if (!warnedNoRoom)
                    Debug::LogError("TextEngine: no room in the glyph atlas for a glyph of " +
                                    std::to_string(w) + "x" + std::to_string(h) +
                                    " (glyphs that do not fit are left out)");
                warnedNoRoom = true;
                // The failure is not cached, so a later layout tries again; only the log line is
                // limited to once.
                return nullptr;
            }
            font->Rasterize(glyph, float(size), atlas->Write(*slot), w, h, atlas->Stride());
            b.inAtlas = true;
            b.slot = *slot;
            ++baked;
        }
        return &glyphs.emplace(key, b).first->second;
    }

    void ForgetPage(int page) {
        for (auto it = glyphs.begin(); it != glyphs.end();)
            it = it->second.inAtlas && it->second.slot.page == page ? glyphs.erase(it) : std::next(it);
    }

    Measured Measure(std::string_view text, const TextStyle& style, float wrapWidth) {
        Measured m;
        const float px = PixelSize(style);
        const std::vector<RichChar> rich = ParseRichText(text, style.richText, style.color);
        m.chars.reserve(rich.size());
        int prevGlyph = 0;
        for (const RichChar& rc : rich) {
            Shaped s;
            s.codepoint = rc.codepoint;
            s.color = rc.color;
            if (rc.codepoint == '\n') {
                s.newline = true;
                // Kerning does not reach across a hard line break.
                prevGlyph = 0;
                m.chars.push_back(s);
                continue;
            }
            const CharInfo& info = Char(rc.codepoint);
            s.glyph = info.glyph;
            s.missing = info.missing;
            s.cls = info.cls;
            s.space = info.cls & kSpace;
            s.advance = info.advance * px;
            s.kern = Kern(prevGlyph, info.glyph) * px;
            // Spaces take an index too, but line breaks keep -1, so a typing effect counts a space
            // as a step and a line break as none.
            s.visible = m.characterCount++;
            prevGlyph = info.glyph;
            m.chars.push_back(s);
        }
        // A separate pass, as the rule looks back up to two characters. The result does not depend
        // on the width, so both calls to BreakLines below share it.
        for (size_t i = 1; i < m.chars.size(); ++i)
            m.chars[i].breakBefore =
                !m.chars[i - 1].newline && !m.chars[i].newline && MayBreakBefore(m.chars, i);
        // Breaking at newlines alone gives the unwrapped lines, whose widths leave out trailing
        // spaces.
        for (const Line& l : BreakLines(m.chars, 0))
            m.preferredWidth = std::max(m.preferredWidth, l.width);
        m.lines = style.wrap && wrapWidth > 0 ? BreakLines(m.chars, wrapWidth) : BreakLines(m.chars, 0);
        return m;
    }

    float Ascent(float px) const { return metrics.ascent * px; }
    float LineHeight(const TextStyle& style, float px) const {
        return (metrics.ascent - metrics.descent + metrics.lineGap) * px * style.lineSpacing;
    }
    float BlockHeight(size_t lines, const TextStyle& style, float px) const {
        if (lines == 0) return 0;
        // The first line counts without line gap or spacing. With ascent 0.9, descent -0.2 and gap
        // 0.1 at 20 px and spacing 1, one line is 22 high and three are 22 + 2 * 24 = 70.
        return (metrics.ascent - metrics.descent) * px + float(lines - 1) * LineHeight(style, px);
    }

    void AddBox(std::vector<GlyphQuad>& out, float x, float baseline, float advance, float px,
                const Color& color) {
        // At 28 px with an advance of 15.4 the stroke is 2, the inset 2, the width 11 and the
        // height 20. The minimum of three strokes keeps a hole in the middle at tiny sizes.
        const float stroke = std::max(1.0f, std::round(px / 16));
        const float inset = std::round(advance * 0.1f);
        const float w = std::max(3 * stroke, std::round(advance) - 2 * inset);
        const float h = std::max(3 * stroke, std::round(px * 0.72f));
        const float x0 = x + inset;
        GlyphQuad q;
        q.color = color;
        q.uv = {0, 0, 0, 0};
        if (atlas) {
            q.texture = atlas->Texture(atlas->AnyPage());
            q.uv = atlas->WhiteUv();
        }
        // The upright sides are shorter by a stroke at each end, so the four quads do not overlap
        // and a translucent colour is not blended twice at the corners.
        const Rect sides[4] = {{x0, baseline, w, stroke},
                               {x0, baseline + h - stroke, w, stroke},
                               {x0, baseline + stroke, stroke, h - 2 * stroke},
                               {x0 + w - stroke, baseline + stroke, stroke, h - 2 * stroke}};
        for (const Rect& r : sides) {
            q.rect = r;
            out.push_back(q);
        }
    }
};

TextEngine::TextEngine(RenderDevice* device, std::string fontPath)
    : TextEngine(device, std::move(fontPath), TextAtlasDef{}) {}

TextEngine::TextEngine(RenderDevice* device, std::string fontPath, const TextAtlasDef& def)
    : impl(std::make_unique<Impl>()) {
    impl->device = device;
    std::string error;
    impl->font = LoadTextFont(fontPath, 0, &error);
    if (impl->font) {
        impl->metrics = impl->font->LineMetrics();
    } else {
        Debug::LogError("TextEngine: cannot load the font \"" + fontPath + "\" (" + error +
                        "); text is laid out with stand-in metrics and drawn as boxes");
    }
    // The atlas is made even when the font failed to load, because the boxes sample its white
    // texels.
    if (device) {
        impl->atlas = std::make_unique<GlyphAtlas>(*device, def.pageSize, def.maxPages);
        // The callback keeps a pointer to this engine, which holds because the engine cannot be
        // copied or moved and owns the atlas.
        impl->atlas->SetOnPageCleared([this](int page) { impl->ForgetPage(page); });
    }
}

TextEngine::~TextEngine() {
    if (gCurrent == this) gCurrent = nullptr;
}

TextEngine* TextEngine::Current() {
    return gCurrent;
}
void TextEngine::SetCurrent(TextEngine* engine) {
    gCurrent = engine;
}

TextLayoutResult TextEngine::Layout(std::string_view utf8, const TextStyle& style, float boxWidth,
                                    float boxHeight, int visibleCharacters) {
    TextLayoutResult r;
    Impl& m = *impl;
    const Impl::Measured measured = m.Measure(utf8, style, boxWidth);
    const float px = PixelSize(style);
    r.preferredWidth = measured.preferredWidth;
    r.characterCount = measured.characterCount;
    r.lineCount = static_cast<int>(measured.lines.size());
    r.preferredHeight = m.BlockHeight(measured.lines.size(), style, px);
    // The counts and preferred sizes are already filled in, so a size of zero still reports its
    // lines and characters.
    if (px <= 0) return r;

    size_t shown = measured.lines.size();
    // Lines are dropped from the end until the block fits, with half a pixel of tolerance. A block
    // of 70 in a box of 50 falls back to two lines of 46 in all, while lineCount and
    // preferredHeight keep describing the three.
    if (style.verticalOverflow == TextOverflow::Truncate)
        while (shown > 0 && m.BlockHeight(shown, style, px) > boxHeight + 0.5f)
            --shown;
    // This relies on Alignment numbering its values left to right, row by row from the top: 4
    // gives row 1 and column 1, the centre.
    const int row = static_cast<int>(style.align) / 3, column = static_cast<int>(style.align) % 3;
    const float block = m.BlockHeight(shown, style, px);
    // The height of the block's top edge above the box's bottom, as y points up. A block of 22
    // centred in a box of 60 has its top at 41, leaving 19 on either side.
    const float top = row == 0 ? boxHeight : row == 1 ? (boxHeight + block) / 2 : block;
    const float lineHeight = m.LineHeight(style, px);
    const int bake = BakeSize(px);
    const float scale = px / float(bake);
    const size_t limit = visibleCharacters < 0 ? measured.chars.size() : size_t(visibleCharacters);
    r.quads.reserve(measured.chars.size());

    for (size_t li = 0; li < shown; ++li) {
        const Line& line = measured.lines[li];
        const float baseline = std::round(top - m.Ascent(px) - float(li) * lineHeight);
        const float x0 = column == 0 ? 0 : column == 1 ? (boxWidth - line.width) / 2 : boxWidth - line.width;
        float pen = 0;
        for (size_t k = line.begin; k < line.end; ++k) {
            const Shaped& c = measured.chars[k];
            if (k > line.begin) pen += c.kern;
            // Only the drawn origin is rounded; pen keeps its fraction so errors do not add up.
            // Advances of 10.4 put the glyphs at 0, 10, 21 and 31.
            const float origin = std::round(x0 + pen);
            pen += c.advance;
            // The pen has already moved on, so hidden characters and spaces keep their place and
            // revealing more text shifts nothing.
            if (c.space || size_t(c.visible) >= limit) continue;
            if (c.missing) {
                m.AddBox(r.quads, origin, baseline, c.advance, px, c.color);
                continue;
            }
            const Impl::Baked* g = m.Glyph(c.glyph, bake);
            if (!g || g->box.Width() <= 0 || g->box.Height() <= 0) continue;
            GlyphQuad q;
            // The bitmap box has y pointing down from the baseline, so its bottom edge y1 is
            // subtracted: with y0 = -18, y1 = 4, scale 1 and a baseline at 20, the quad spans 16
            // to 38.
            q.rect = {origin + g->box.x0 * scale, baseline - g->box.y1 * scale, g->box.Width() * scale,
                      g->box.Height() * scale};
            q.color = c.color;
            if (g->inAtlas) {
                q.uv = m.atlas->Uv(g->slot);
                q.texture = m.atlas->Texture(g->slot.page);
                // Keeps the page from being cleared by a later glyph of the same frame, which
                // would leave this quad sampling something else.
                m.atlas->Touch(g->slot.page);
            } else {
                q.uv = {0, 0, 0, 0};
            }
            r.quads.push_back(q);
        }
    }
    return r;
}

float TextEngine::PreferredWidth(std::string_view utf8, const TextStyle& style) {
    return impl->Measure(utf8, style, 0).preferredWidth;
}

float TextEngine::PreferredHeight(std::string_view utf8, const TextStyle& style, float width) {
    // Follows the same path as Layout's preferredHeight, so the two agree for equal widths, but
    // bakes no glyphs.
    const Impl::Measured m = impl->Measure(utf8, style, width);
    return impl->BlockHeight(m.lines.size(), style, PixelSize(style));
}

void TextEngine::Flush() {
    if (impl->atlas) impl->atlas->Flush();
}

uint64_t TextEngine::AtlasGeneration() const {
    return impl->atlas ? impl->atlas->Generation() : 0;
}

bool TextEngine::FontLoaded() const {
    return impl->font != nullptr;
}

TextAtlasStats TextEngine::AtlasStats() const {
    TextAtlasStats s;
    // Counts rasterisations, so a glyph baked again after its page was cleared counts twice here,
    // while the loop below counts the entries held now and skips blank ones.
    s.glyphsBaked = impl->baked;
    for (const auto& [key, g] : impl->glyphs)
        s.glyphs += g.inAtlas ? 1 : 0;
    if (impl->atlas) {
        s.pages = impl->atlas->PageCount();
        s.pagesCleared = impl->atlas->PagesCleared();
    }
    return s;
}

Image TextEngine::AtlasPage(int page) const {
    return impl->atlas ? impl->atlas->PageImage(page) : Image{};
}

TextureHandle TextEngine::AtlasTexture(int page) const {
    return impl->atlas ? impl->atlas->Texture(page) : TextureHandle{};
}

}  // namespace engine::ui
