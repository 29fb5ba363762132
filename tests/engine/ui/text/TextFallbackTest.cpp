// A missing or broken font file must not stop the game: one error line, stand-in metrics, boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/text/TextEngine.h"
#include "tests/support/TestSupport.h"

namespace engine::ui {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The unnamed stream closes with the statement, so the bytes are on disk before an engine
    // opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadPrefix(const char* path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    // Cut to what was really read: a shorter file gives a shorter string, and one that cannot be
    // opened gives an empty one.
    s.resize(size_t(in.gcount()));
    return s;
}

TEST(TextFallback, BrokenFontFilesGiveBoxesAndOneErrorLine) {
    testing_support::TempDir dir;
    WriteBytes(dir.Path() / "empty.ttf", "");
    WriteBytes(dir.Path() / "garbage.ttf", std::string(4096, 'x'));
    WriteBytes(dir.Path() / "cut.ttc", ReadPrefix(kFont, 300000));  // header and directory, tables cut off
    const struct {
        std::string path;
    } cases[] = {{(dir.Path() / "missing.ttf").string()},
                 {(dir.Path() / "empty.ttf").string()},
                 {(dir.Path() / "garbage.ttf").string()},
                 {(dir.Path() / "cut.ttc").string()},
                 {dir.Path().string()}};  // a folder
    auto device = CreateNullRenderDevice();
    for (const auto& c : cases) {
        LogCapture capture;
        // Built after the capture, so an error logged by the constructor is counted.
        TextEngine text(device.get(), c.path);
        EXPECT_FALSE(text.FontLoaded()) << c.path;
        EXPECT_EQ(capture.Count("cannot load the font"), 1u) << c.path;
        TextStyle style;
        style.fontSize = 20;
        const TextLayoutResult r = text.Layout("中文 ab", style, 1000, 100);
        // Two ideographs, a space, "a" and "b". The space counts as a character but draws no box,
        // which leaves 4 * 4 = 16 quads below.
        EXPECT_EQ(r.characterCount, 5) << c.path;
        EXPECT_EQ(r.quads.size(), 4u * 4u) << c.path << ": four sides for each of four characters";
        EXPECT_GT(r.preferredWidth, 2 * 20.0f) << c.path;
        EXPECT_GT(r.preferredHeight, 20.0f) << c.path;
        EXPECT_GT(text.Layout("中文 ab 中文 ab", style, 60, 100).lineCount, 1) << c.path << ": still wraps";
        for (const GlyphQuad& q : r.quads)
            EXPECT_TRUE(q.texture) << "boxes sample the atlas' white texels";
        // Ends the frame before the count, so a missing-glyph line logged at that point would be
        // caught as well.
        text.Flush();
        EXPECT_EQ(capture.Count("no glyph for"), 0u) << "the one error says it all";
    }
}

// Without this test, an engine that refused every path from the temporary folder would still pass
// the table.
TEST(TextFallback, ACopyOfTheRealFontLoads) {
    // The control for the table above: the same path handling with a good file.
    testing_support::TempDir dir;
    const auto copy = dir.Path() / "font.ttc";
    std::filesystem::copy_file(kFont, copy);
    LogCapture capture;
    // No render device is given: loading a font does not depend on one.
    TextEngine text(nullptr, copy.string());
    EXPECT_TRUE(text.FontLoaded());
    EXPECT_FALSE(capture.Contains(LogLevel::Error, ""));
}

}  // namespace
}  // namespace engine::ui
