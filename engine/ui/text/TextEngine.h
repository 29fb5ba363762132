#pragma once
// Text for the interface: UTF-8 (Chinese, English, digits) with line breaks and colour tags, laid out
// in a box into glyph quads that sample an atlas baked on demand from the CJK font.
//
//   TextEngine text(GetRenderDevice());          // the app installs one: TextEngine::SetCurrent(&text)
//   TextStyle style;  style.fontSize = 28;  style.align = TextAlign::MiddleCenter;
//   TextLayoutResult r = text.Layout("生命 <color=red>100</color>", style, 300, 60);
//   ... r.quads -> overlay vertices (rect and uv are box-local pixels / atlas uv, y up) ...
//   text.Flush();                                 // once per frame, before the overlay is drawn
//
// Layout rules the widgets rely on:
// - Wrapping (style.wrap and boxWidth > 0) breaks Latin text after spaces and CJK text between any two
//   characters; a line never starts with closing punctuation (，。！？）」 ...) nor ends with opening
//   punctuation when an earlier break exists; a word longer than the box breaks where it must. Spaces
//   at the end of a wrapped line take no width.
// - Line height is the font's ascent - descent + line gap at the size, times lineSpacing; n lines are
//   ascent - descent + (n - 1) line heights tall. Empty text has no lines and no height.
// - Glyph origins and baselines are snapped to whole pixels of the box, so a box placed on whole
//   pixels draws crisp text. Glyphs are baked at the size rounded to whole pixels: lay text out at its
//   size on the screen (font size times the canvas scale), not scaled afterwards.
// - Rich text: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> (red, green, blue, white, black,
//   yellow, cyan, magenta, orange, grey, purple, ...) and </color>, nestable; the tag's colour
//   replaces the style colour, its alpha multiplies the style's. A tag that is not one of these (or a
//   </color> with nothing open) is shown as typed; colours left open run to the end of the text.
// - Visible characters are the characters that remain once tags are taken out, spaces included, line
//   breaks not. visibleCharacters = N gives quads for the first N of them with the layout of the whole
//   text, so typed-out text does not move.
// - A character the font lacks draws as a hollow box (its quads sample the atlas' white texels) and
//   logs once per code point. Without a readable font file the engine logs one error, lays out with
//   stand-in metrics and draws every character as a box.
// - The atlas holds coverage as white texels with alpha (the overlay multiplies by the vertex colour).
//   It grows by pages; when the page limit is reached the page used longest ago is cleared for new
//   glyphs and AtlasGeneration() changes: quads laid out before that must be laid out again before
//   they are drawn (compare the generation after the frame's layouts, before building the overlay).
//   A page used since the last Flush is never cleared: the atlas grows past its limit instead, up to
//   twice the limit; a frame that needs more glyphs still goes without them (one error line).
// All calls on the thread that owns the render device; the device must outlive the engine.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"           // Color
#include "engine/render/RenderTypes.h"  // Rect, TextureHandle, Image
#include "engine/ui/Alignment.h"

namespace engine {
class RenderDevice;
}

namespace engine::ui {

/// Where the lines sit in the text's box.
using TextAlign = Alignment;
enum class TextOverflow : uint8_t { Overflow, Truncate };

struct TextStyle {
    float fontSize = 24;  ///< pixels per em
    Color color = Color::White();
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = true;  ///< wrap at the box width (false: lines run on)
    TextOverflow verticalOverflow =
        TextOverflow::Overflow;  ///< Truncate drops lines that do not fit the box height
    bool richText = true;        ///< <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> ... </color>
    float lineSpacing = 1.0f;
};

struct GlyphQuad {
    Rect rect;  ///< pixels, box-local: origin at the box's bottom-left, y up
    Rect uv;    ///< normalised in `texture`, origin bottom-left
    Color color;
    TextureHandle texture;  ///< atlas page (null when there is no device: layout-only)
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    float preferredWidth = 0;   ///< width of the widest line without wrapping
    float preferredHeight = 0;  ///< height of all lines when wrapped at the given box width
    int lineCount = 0;          ///< all lines, also those a Truncate box does not show
    int characterCount = 0;     ///< visible characters (rich-text tags excluded)
};

/// Size of the glyph atlas: square pages of pageSize texels, up to maxPages before old pages are reused.
struct TextAtlasDef {
    int pageSize = 1024;
    int maxPages = 4;
};

/// What the atlas holds and has done, for tests and tuning.
struct TextAtlasStats {
    int pages = 0;
    int glyphs = 0;             ///< glyphs held now
    uint64_t glyphsBaked = 0;   ///< glyphs rasterised since the start
    uint64_t pagesCleared = 0;  ///< pages emptied for newer glyphs since the start
};

class TextEngine {
public:
    /// device may be null: layout and metrics work, quads carry null textures.
    explicit TextEngine(RenderDevice* device,
                        std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    TextEngine(RenderDevice* device, std::string fontPath, const TextAtlasDef& atlas);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    /// The engine the app installed (tests may install their own); null when none.
    static TextEngine* Current();
    static void SetCurrent(TextEngine* engine);

    /// visibleCharacters < 0: all; else only the first N visible characters get quads (typing effects).
    TextLayoutResult Layout(std::string_view utf8, const TextStyle& style, float boxWidth, float boxHeight,
                            int visibleCharacters = -1);
    float PreferredWidth(std::string_view utf8, const TextStyle& style);
    float PreferredHeight(std::string_view utf8, const TextStyle& style, float width);
    /// Uploads glyphs baked since the last call into the atlas textures; call once per frame before drawing.
    void Flush();
    /// Bumped whenever atlas contents move (eviction/regrowth): widgets re-layout when it changes.
    uint64_t AtlasGeneration() const;

    /// False when the font file could not be read (every character then draws as a box).
    bool FontLoaded() const;
    TextAtlasStats AtlasStats() const;
    /// The CPU copy of an atlas page as uploaded (top row first); empty past the last page or without a
    /// device.
    Image AtlasPage(int page) const;
    /// The texture of an atlas page (quads name it); null past the last page or without a device.
    TextureHandle AtlasTexture(int page) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine::ui
