#pragma once
// Turns a UTF-8 string with optional colour tags into the characters to lay out, each with its colour.
// The tag rules are listed in TextEngine.h.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

struct RichChar {
    char32_t codepoint = 0;
    Color color;
};

/// Decodes `utf8` (malformed bytes become U+FFFD; carriage returns, other control characters but
/// '\n' and '\t', byte order marks and zero-width joiners are dropped) and, when `rich`, reads the colour
/// tags. `base` colours untagged text.
std::vector<RichChar> ParseRichText(std::string_view utf8, bool rich, const Color& base);

/// The colour a tag value names: "#RRGGBB", "#RRGGBBAA" or a colour name (any case); nothing otherwise.
std::optional<Color> ParseColorValue(std::string_view value);

}  // namespace engine::ui
