/*
 * Splits a UTF-8 string into code points and pairs each with the colour its enclosing tags give
 * it. ParseRichText walks the bytes once from the left: at a '<' it asks ReadTag for a tag, whose
 * value goes to ParseColorValue; otherwise it decodes one code point with DecodeUtf8 and filters
 * it with Dropped. Open tag colours sit on a stack local to the call, so nothing carries over
 * between calls. Text that does not parse as a tag goes through the decoder as ordinary
 * characters.
 */
#include "engine/ui/text/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace engine::ui {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// One code point from `s` at `i` (advanced past it); malformed, overlong and surrogate sequences give
/// U+FFFD and consume one byte, so the rest of the text still reads.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    // min is the smallest value that needs a sequence of this length, which is how overlong forms
    // are caught: C0 AF decodes to 0x2F, below 0x80, and is refused.
    char32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + extra >= s.size()) {  // cut off at the end
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte appends six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

/// Control characters and invisible joiners: no glyph, no width, not counted (the zero-width space
/// stays: it marks where a line may break).
bool Dropped(char32_t c) {
    // '\r' falls under the first test, so a CRLF pair leaves a single line break.
    return (c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7F && c < 0xA0) || c == 0xFEFF || c == 0x200C ||
           c == 0x200D || c == 0x2060;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which bytes of multi-byte
    // characters can be where char is signed. The byte length stays the same, so offsets in the
    // result fit the source too.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    uint32_t rgb;
};
constexpr NamedColor kNamedColors[] = {
    {"red", 0xFF0000},     {"green", 0x008000},    {"blue", 0x0000FF},      {"white", 0xFFFFFF},
    {"black", 0x000000},   {"yellow", 0xFFFF00},   {"cyan", 0x00FFFF},      {"aqua", 0x00FFFF},
    {"magenta", 0xFF00FF}, {"fuchsia", 0xFF00FF},  {"orange", 0xFFA500},    {"grey", 0x808080},
    {"gray", 0x808080},    {"purple", 0x800080},   {"brown", 0xA52A2A},     {"lime", 0x00FF00},
    {"navy", 0x000080},    {"teal", 0x008080},     {"olive", 0x808000},     {"maroon", 0x800000},
    {"silver", 0xC0C0C0},  {"darkblue", 0x00008B}, {"lightblue", 0xADD8E6}, {"pink", 0xFFC0CB},
    {"gold", 0xFFD700},
};

/// Length of the tag at `s[i]` ('<') and what it does, or 0 when it is not a tag we read.
struct Tag {
    size_t length = 0;
    bool close = false;
    Color color;
};
Tag ReadTag(std::string_view s, size_t i) {
    const size_t end = s.find('>', i);
    if (end == std::string_view::npos) return {};
    // For "<color=red>" at i = 0, end is 10, the body is "color=red" and the tag's length is 11.
    // In "a < b <color=red>" the first '<' takes " b <color=red" as its body and is rejected; the
    // caller then moves on one character and still finds the real tag.
    const std::string_view body = s.substr(i + 1, end - i - 1);
    const std::string lower = Lower(body);
    if (lower == "/color") return {end - i + 1, true, {}};
    constexpr std::string_view kOpen = "color=";
    if (lower.compare(0, kOpen.size(), kOpen) != 0) return {};
    std::string_view value = body.substr(kOpen.size());
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    const std::optional<Color> c = ParseColorValue(value);
    if (!c) return {};
    return {end - i + 1, false, *c};
}

}  // namespace

std::optional<Color> ParseColorValue(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        uint8_t bytes[4] = {0, 0, 0, 255};
        // k steps over digit pairs after the '#': "#FF8000" fills 255, 128, 0 and leaves the
        // preset alpha of 255, while a nine-character value overwrites the alpha at k = 6.
        for (size_t k = 0; k + 1 < v.size(); k += 2) {
            const int hi = HexDigit(v[k + 1]), lo = HexDigit(v[k + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[k / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    const std::string name = Lower(v);
    for (const NamedColor& n : kNamedColors)
        if (name == n.name)
            return Color::FromBytes(uint8_t(n.rgb >> 16), uint8_t(n.rgb >> 8), uint8_t(n.rgb));
    return std::nullopt;
}

std::vector<RichChar> ParseRichText(std::string_view utf8, bool rich, const Color& base) {
    std::vector<RichChar> out;
    // An upper bound, since each character uses up at least one byte.
    out.reserve(utf8.size());
    std::vector<Color> open;  // the colours of the tags still open, innermost last
    size_t i = 0;
    while (i < utf8.size()) {
        if (rich && utf8[i] == '<') {
            const Tag tag = ReadTag(utf8, i);
            if (tag.length > 0 && !(tag.close && open.empty())) {
                if (tag.close) {
                    open.pop_back();
                } else {
                    // The alpha is scaled by the base colour's, not by that of an enclosing tag: a
                    // tag alpha of 0.5 on a base alpha of 0.5 gives 0.25 at whatever depth it is
                    // nested.
                    open.push_back({tag.color.r, tag.color.g, tag.color.b, tag.color.a * base.a});
                }
                i += tag.length;
                continue;
            }
        }
        const char32_t c = DecodeUtf8(utf8, i);
        if (Dropped(c)) continue;
        out.push_back({c, open.empty() ? base : open.back()});
    }
    return out;
}

}  // namespace engine::ui
