#pragma once
// A font as the text engine uses it: metrics in ems (so one font serves every size) and coverage
// bitmaps at a size. The backend (TextFontStb.cpp) reads TrueType files and collections.

#include <cstdint>
#include <memory>
#include <string>

namespace engine::ui {

/// Vertical metrics in ems: ascent above the baseline (> 0), descent below it (< 0), gap between lines.
struct FontLineMetrics {
    float ascent = 0.9f, descent = -0.25f, lineGap = 0.0f;  ///< stand-in values close to the CJK font's
};

/// A glyph's bitmap rectangle at a size, in pixels relative to the pen at the baseline, y down (x0, y0 the
/// top-left, x1, y1 one past the bottom-right).
struct GlyphBitmapBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};

class TextFont {
public:
    virtual ~TextFont() = default;
    virtual FontLineMetrics LineMetrics() const = 0;
    /// The glyph for a code point; 0 when the font has none.
    virtual int GlyphIndex(char32_t codepoint) const = 0;
    /// Horizontal advance of a glyph, in ems.
    virtual float Advance(int glyph) const = 0;
    /// Adjustment of the advance between two glyphs that follow each other, in ems (usually <= 0).
    virtual float Kerning(int left, int right) const = 0;
    virtual GlyphBitmapBox BitmapBox(int glyph, float pixelsPerEm) const = 0;
    /// Writes the glyph's coverage (0..255), BitmapBox(glyph, pixelsPerEm) in size, at `out` with rows
    /// `stride` bytes apart, top row first.
    virtual void Rasterize(int glyph, float pixelsPerEm, uint8_t* out, int width, int height,
                           int stride) const = 0;
};

/// Reads face `face` of a TrueType file or collection. Null, with the reason in `error`, when the file
/// is missing, unreadable or not a font.
std::unique_ptr<TextFont> LoadTextFont(const std::string& path, int face, std::string* error);

}  // namespace engine::ui
