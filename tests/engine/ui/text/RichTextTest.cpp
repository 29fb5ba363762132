// Colour tags and UTF-8 decoding: what reaches the layout as characters, and in which colour.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text/RichText.h"

namespace engine::ui {
namespace {

// Drops the colours, so the tables below compare characters alone.
std::u32string Text(const std::vector<RichChar>& chars) {
    std::u32string s;
    for (const RichChar& c : chars)
        s += c.codepoint;
    return s;
}

bool Near(const Color& a, const Color& b) {
    // Just under one step of an 8-bit channel (1/255 is about 0.0039), so neighbouring byte values
    // still count as different.
    auto close = [](float x, float y) { return std::abs(x - y) < 0.003f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// A tag is removed only when it can be read whole: a known name or a full hex value, and a closing
// bracket. Otherwise its text stays visible, and a close with nothing open stays too.
TEST(RichText, TagsAreTakenOutAndOthersStayAsTyped) {
    const struct {
        const char* in;
        bool rich;
        std::u32string shown;
    } cases[] = {
        {"<color=red>生命</color>100", true, U"生命100"},
        {"<color=#FF8000>a</color><color=#00ff0080>b</color>", true, U"ab"},
        {"<COLOR=Blue>x</Color>", true, U"x"},
        {"<color=\"red\">q</color>", true, U"q"},
        {"<color=red>open to the end", true, U"open to the end"},
        {"<b>bold</b>", true, U"<b>bold</b>"},                          // not a tag we read
        {"<color=nosuch>x</color>", true, U"<color=nosuch>x</color>"},  // unknown colour, stray close
        {"<color=#12345>x", true, U"<color=#12345>x"},                  // five hex digits
        {"<color=#GG0000>x", true, U"<color=#GG0000>x"},
        {"a</color>b", true, U"a</color>b"},  // nothing open to close
        {"1 < 2 > 0", true, U"1 < 2 > 0"},
        {"x <color=red", true, U"x <color=red"},                   // no closing bracket
        {"<color=red>a</color>", false, U"<color=red>a</color>"},  // rich text off
        {"a\r\nb\tc\x01", true, U"a\nb\tc"},                       // CR and control characters dropped
        {"\xEF\xBB\xBFhi", true, U"hi"},                           // byte order mark
        {"a\xE2\x80\x8D"
         "b",
         true, U"ab"},  // zero-width joiner
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(ParseRichText(c.in, c.rich, Color::White())), c.shown) << c.in;
}

// A tag replaces red, green and blue but multiplies its alpha into the base's. With a base alpha
// of 0.8, 80 in hex gives 128 / 255 * 0.8, about 0.40, and plain red keeps 0.8.
TEST(RichText, ColoursNestAndCloseInnermostFirst) {
    const Color base{0.5f, 0.5f, 0.5f, 0.8f};
    const auto chars = ParseRichText("a<color=red>b<color=#00FF0080>c</color>d</color>e", true, base);
    // Stops here on a mismatch, which also keeps the index within the five expected colours below.
    ASSERT_EQ(Text(chars), U"abcde");
    // "d" is red again, not the base colour: the first close ends the green tag alone.
    const Color expected[] = {base, {1, 0, 0, 0.8f}, {0, 1, 0, 128 / 255.0f * 0.8f}, {1, 0, 0, 0.8f}, base};
    for (size_t i = 0; i < chars.size(); ++i)
        EXPECT_TRUE(Near(chars[i].color, expected[i]))
            << i << ": " << chars[i].color.r << " " << chars[i].color.g << " " << chars[i].color.b << " "
            << chars[i].color.a;
}

// Six or eight hex digits are accepted, and names in either case. A name must match as a whole, so
// "reddish" is not red.
TEST(RichText, ColourValues) {
    const struct {
        const char* value;
        bool ok;
        Color color;
    } cases[] = {
        {"#FF0000", true, {1, 0, 0, 1}},
        {"#00ff0080", true, {0, 1, 0, 128 / 255.0f}},
        {"red", true, {1, 0, 0, 1}},
        {"WHITE", true, {1, 1, 1, 1}},
        {"grey", true, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"#FFF", false, {}},
        {"#FF00001", false, {}},
        {"", false, {}},
        {"reddish", false, {}},
    };
    for (const auto& c : cases) {
        const auto color = ParseColorValue(c.value);
        // An ASSERT, because the dereference below needs a value whenever one is expected.
        ASSERT_EQ(color.has_value(), c.ok) << c.value;
        if (c.ok) {
            EXPECT_TRUE(Near(*color, c.color)) << c.value;
        }
    }
}

// Each bad byte gives one U+FFFD and reading resumes at the next byte: a surrogate's three bytes
// give three, while E4 followed by "a" gives one and keeps the "a".
TEST(RichText, MalformedUtf8BecomesReplacementCharactersAndTheRestStillReads) {
    // Some literals are split in two because a \x escape takes in all the hex digits after it:
    // "\xFFb" would read as a single escape.
    const struct {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87", U"中文"},
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"a\xE4\xB8", U"a\uFFFD\uFFFD"},            // cut off at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},              // overlong '/'
        {"\xED\xA0\x80x", U"\uFFFD\uFFFD\uFFFDx"},  // a UTF-16 surrogate
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xE4"
         "a",
         U"\uFFFDa"},  // a lead byte without its continuation
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(ParseRichText(c.in, true, Color::White())), c.out) << c.in;
}

}  // namespace
}  // namespace engine::ui
