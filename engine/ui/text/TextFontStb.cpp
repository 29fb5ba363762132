// Backend file: the only place that includes stb_truetype (libstb exports the code).
#include <stb/stb_truetype.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/ui/text/TextFont.h"

namespace engine::ui {

namespace {

// TrueType stores numbers high byte first, so bytes 00 01 00 00 give 0x00010000. There is no
// bounds check here: the caller must know that at + 3 lies inside d.
uint32_t ReadU32(const std::vector<unsigned char>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}
uint16_t ReadU16(const std::vector<unsigned char>& d, size_t at) {
    return uint16_t(d[at] << 8 | d[at + 1]);
}

/// stb reads tables where the file says they are without checking the file's length; this checks the
/// collection header and the face's table directory first, so a truncated file is refused, not read past.
std::string CheckFaceTables(const std::vector<unsigned char>& d, int face) {
    // Stays 0 for a plain font file, whose table directory starts at byte 0; a collection replaces
    // it below.
    size_t offset = 0;
    if (d.size() >= 12 && d[0] == 't' && d[1] == 't' && d[2] == 'c' && d[3] == 'f') {
        const uint32_t faces = ReadU32(d, 8);
        // The face is tested for a negative value before the cast. The size test covers the whole
        // offset array, 4 bytes per face after a 12-byte header: 3 faces need 24 bytes.
        if (face < 0 || uint32_t(face) >= faces || d.size() < 12 + 4 * size_t(faces))
            return "the collection has no face " + std::to_string(face);
        offset = ReadU32(d, 12 + 4 * size_t(face));
    } else if (face != 0) {
        return "the file holds one face, not face " + std::to_string(face);
    }
    if (offset + 12 > d.size()) return "the face lies past the end of the file";
    const size_t tables = ReadU16(d, offset + 4);
    // Each table record takes 16 bytes, so 10 tables need 12 + 160 = 172 bytes from the face's
    // offset.
    if (offset + 12 + 16 * tables > d.size()) return "the table directory is cut off";
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = offset + 12 + 16 * i;
        // A record holds its table's offset at byte 8 and its length at byte 12. The sum is taken
        // in 64 bits because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 and pass.
        if (uint64_t(ReadU32(d, record + 8)) + ReadU32(d, record + 12) > d.size())
            return "a table lies past the end of the file (cut off?)";
    }
    return {};
}

// Open must succeed before the other methods are used: it fills info, emScale and metrics, which
// they then only read.
class StbFont final : public TextFont {
public:
    bool Open(std::vector<unsigned char> bytes, int face, std::string* error) {
        // The bytes move into the member before stb sees them, since info keeps a pointer into
        // this buffer. Replacing or resizing data later would leave that pointer dangling.
        data = std::move(bytes);
        if (std::string bad = CheckFaceTables(data, face); !bad.empty()) {
            *error = bad;
            return false;
        }
        const int offset = stbtt_GetFontOffsetForIndex(data.data(), face);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
            *error = "not a TrueType font, or it has no face " + std::to_string(face);
            return false;
        }
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        // The scale for one pixel per em turns font units into ems: at 1000 units per em it is
        // 0.001, and an advance of 500 units becomes 0.5.
        emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        // Written as a negated comparison so that a NaN scale is refused too.
        if (!(emScale > 0) || ascent <= descent) {
            *error = "the font has no usable metrics";
            return false;
        }
        metrics = {ascent * emScale, descent * emScale, gap * emScale};
        return true;
    }

    FontLineMetrics LineMetrics() const override { return metrics; }
    int GlyphIndex(char32_t codepoint) const override {
        return stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    }
    float Advance(int glyph) const override {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        return advance * emScale;
    }
    float Kerning(int left, int right) const override {
        return stbtt_GetGlyphKernAdvance(&info, left, right) * emScale;
    }
    GlyphBitmapBox BitmapBox(int glyph, float pixelsPerEm) const override {
        GlyphBitmapBox b;
        // Pixels per font unit. Rasterize must derive the same value, or the bitmap would not fit
        // the box reported here.
        const float s = pixelsPerEm * emScale;
        stbtt_GetGlyphBitmapBox(&info, glyph, s, s, &b.x0, &b.y0, &b.x1, &b.y1);
        return b;
    }
    void Rasterize(int glyph, float pixelsPerEm, uint8_t* out, int width, int height,
                   int stride) const override {
        const float s = pixelsPerEm * emScale;
        // The top-left pixel written corresponds to x0, y0 of BitmapBox, so the caller needs that
        // box to place the bitmap relative to the pen.
        stbtt_MakeGlyphBitmap(&info, out, width, height, stride, s, s, glyph);
    }

private:
    std::vector<unsigned char> data;  // stb reads the font in place: kept for the font's lifetime
    stbtt_fontinfo info{};
    float emScale = 0;
    FontLineMetrics metrics;
};

}  // namespace

// The error pointer must not be null, as failures write through it unchecked; on success the
// string is left as it was.
std::unique_ptr<TextFont> LoadTextFont(const std::string& path, int face, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        *error = ec                                  ? "cannot read the file: " + ec.message()
                 : std::filesystem::exists(path, ec) ? "not a regular file"
                                                     : "no such file";
        return nullptr;
    }
    // On failure this returns the largest uintmax_t, so ec has to be tested before the size is
    // used for the buffer.
    const uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        *error = "cannot open the file";
        return nullptr;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        *error = "cannot read the whole file";
        return nullptr;
    }
    // Without this test an empty file asked for face 0 would be reported as a face past the end of
    // the file.
    if (bytes.size() < 64) {
        *error = "the file is empty or too short to be a font";
        return nullptr;
    }
    auto font = std::make_unique<StbFont>();
    if (!font->Open(std::move(bytes), face, error)) return nullptr;
    return font;
}

}  // namespace engine::ui
