// Loading sprite atlases: rectangles become bottom-left uv, borders and CPU alpha come through, and
// every kind of broken or missing atlas gives a clear log line and the magenta stand-in, never a crash.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Resources.h"
#include "engine/ui/atlas/SpriteAtlas.h"
#include "tests/support/TestSupport.h"

using engine::Image;
using engine::LogCapture;
using engine::LogLevel;
using engine::ui::Sprite;
using engine::ui::SpriteAtlas;

namespace {

/// An 8 x 4 page: the left 4 x 4 square is opaque in its top two rows only, the rest is clear.
Image Page() {
    Image im;
    im.width = 8;
    im.height = 4;
    // Four bytes a pixel, 8 * 4 * 4 = 128 in all, zeroed so that whatever the loop leaves alone
    // has alpha 0.
    im.pixels.assign(8 * 4 * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Row first, then column, then four bytes a pixel: x 3, y 1 is pixel 11 and starts at
            // byte 44. Row 0 is the top of the picture.
            uint8_t* p = &im.pixels[(static_cast<size_t>(y) * 8 + x) * 4];
            p[0] = 200;
            p[3] = 255;
        }
    return im;
}

// Positions count from the page's top-left corner and the borders run left, bottom, right, top.
// "half" covers the left square; "dot" covers columns 5 to 6 and rows 1 to 3, so it touches the
// bottom edge. The two are listed out of alphabetical order on purpose for the Names() check.
const char* kIndex = R"({
  "page": {"file": "t.png", "width": 8, "height": 4},
  "sprites": {
    "half": {"x": 0, "y": 0, "w": 4, "h": 4, "border": [1, 2, 1, 0]},
    "dot": {"x": 5, "y": 1, "w": 2, "h": 3}
  }
})";

/// A temporary assets folder installed as the resource root for the test's lifetime.
class AssetsFolder {
public:
    // The old root is read in the initialiser list, before the body replaces it. The folder is
    // declared first, so it exists by the time its path is used.
    AssetsFolder() : previous(engine::Resources::Root()) { engine::Resources::SetRoot(dir.Path()); }
    // A destructor's body runs before its members are destroyed, so the root stops pointing at the
    // folder before the folder object goes.
    ~AssetsFolder() { engine::Resources::SetRoot(previous); }
    void Write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((dir.Path() / rel).parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(dir.Path() / rel, std::ios::binary) << text;
    }
    void WritePicture(const std::string& rel, const Image& im) const {
        std::filesystem::create_directories((dir.Path() / rel).parent_path());
        // ASSERT needs a function returning void and leaves only this helper: after a failed write
        // the test itself carries on.
        ASSERT_TRUE(engine::WritePng(dir.Path() / rel, im));
    }

private:
    testing_support::TempDir dir;
    std::filesystem::path previous;
};

}  // namespace

TEST(SpriteAtlas, RectanglesBecomeBottomLeftUvWithBordersAndAlpha) {
    AssetsFolder assets;
    assets.WritePicture("UI/t.png", Page());
    assets.Write("UI/t.json", kIndex);
    auto device = engine::CreateNullRenderDevice();
    // The cast gives both list elements one type; a bare nullptr beside a RenderDevice* would not
    // deduce. The same expectations then hold for both passes, apart from the texture.
    for (engine::RenderDevice* d : {static_cast<engine::RenderDevice*>(nullptr), device.get()}) {
        SCOPED_TRACE(d ? "with a device" : "without a device");
        // A fresh capture for each pass, so a line from the pass without a device cannot count
        // against the other.
        LogCapture log;
        const auto atlas = SpriteAtlas::Load("UI/t", d);
        ASSERT_TRUE(atlas->Loaded());
        EXPECT_EQ(atlas->Names(), (std::vector<std::string>{"dot", "half"}));
        const Sprite* dot = atlas->Find("dot");
        EXPECT_EQ(dot->name, "dot");
        // x 5..6, rows 1..3 from the top = rows 0..2 from the bottom of a 4-row page.
        EXPECT_FLOAT_EQ(dot->uv.x, 5.0f / 8);
        // Flipped from the top: 1 - (1 + 3) / 4 = 0, because the sprite ends on the page's last
        // row.
        EXPECT_FLOAT_EQ(dot->uv.y, 0.0f);
        EXPECT_FLOAT_EQ(dot->uv.width, 2.0f / 8);
        EXPECT_FLOAT_EQ(dot->uv.height, 3.0f / 4);
        EXPECT_EQ(dot->width, 2);
        EXPECT_EQ(dot->height, 3);
        const Sprite* half = atlas->Find("half");
        // The index's [1, 2, 1, 0] spread over the four fields; the 2 and the 0 show a swap of
        // bottom and top.
        EXPECT_EQ(half->borderLeft, 1);
        EXPECT_EQ(half->borderBottom, 2);
        EXPECT_EQ(half->borderRight, 1);
        EXPECT_EQ(half->borderTop, 0);
        // The opaque rows are the picture's top ones: the upper half of the sprite in uv.
        ASSERT_NE(half->alpha, nullptr);
        // The second coordinate runs upwards: 0.9 falls in the two opaque rows, 0.1 in the clear
        // ones below.
        EXPECT_FLOAT_EQ(half->alpha->At(0.5f, 0.9f), 1.0f);
        EXPECT_FLOAT_EQ(half->alpha->At(0.5f, 0.1f), 0.0f);
        EXPECT_EQ(static_cast<bool>(half->texture), d != nullptr);
        // The sprite shares its page's texture instead of holding another one; without a device
        // both are empty and still equal.
        EXPECT_EQ(half->texture, atlas->PageTexture());
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "SpriteAtlas"));
        EXPECT_FALSE(log.Contains(LogLevel::Error, "SpriteAtlas"));
    }
}

TEST(SpriteAtlas, AnUnknownNameLogsOnceAndGetsTheStandIn) {
    auto device = engine::CreateNullRenderDevice();
    const auto atlas = SpriteAtlas::FromMemory("UI/t", kIndex, Page(), device.get());
    LogCapture log;
    const Sprite* a = atlas->Find("nope");
    const Sprite* b = atlas->Find("nope");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(log.Count("has no sprite \"nope\""), 1u);
    EXPECT_TRUE(a->texture) << "the stand-in should draw as magenta, not as the plain widget colour";
    EXPECT_NE(a->texture, atlas->PageTexture());
    EXPECT_EQ(a->width, SpriteAtlas::kStandInSize);
    EXPECT_FALSE(atlas->Has("nope"));
}

TEST(SpriteAtlas, BrokenAtlasesAreEmptyWithOneErrorAndNeverCrash) {
    const Image page = Page();
    Image wrongSize = page;
    // Width and buffer shrink together, 4 * 4 * 4 = 64 bytes, so the picture is sound in itself
    // and disagrees only with the 8 in the index.
    wrongSize.width = 4;
    wrongSize.pixels.resize(4 * 4 * 4);
    const struct {
        const char* what;
        std::string json;
        Image picture;
        const char* error;
    } cases[] = {
        {"an index that is not JSON", "{\"sprites\": {", page, "not JSON"},
        {"an index that is a list", "[1, 2]", page, "not JSON"},
        {"an index without sprites", R"({"page": {"width": 8, "height": 4}})", page, "no \"sprites\""},
        {"sprites that are not an object", R"({"sprites": [1]})", page, "no \"sprites\""},
        {"a page of another size", kIndex, wrongSize, "another size"},
        {"no picture", kIndex, Image{}, "unreadable"},
        {"an empty index", "", page, "not JSON"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const auto atlas = SpriteAtlas::FromMemory("UI/broken", c.json, c.picture, nullptr);
        EXPECT_FALSE(atlas->Loaded()) << c.what;
        EXPECT_TRUE(atlas->Names().empty()) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.what;
        // Counted before the Find below, since looking up a name that is not there can log a line
        // of its own.
        EXPECT_EQ(log.Count("UI/broken"), 1u) << c.what;
        // "half" is in kIndex, yet an atlas that failed to load has no sprites; callers still get
        // a pointer they can use.
        EXPECT_NE(atlas->Find("half"), nullptr) << c.what;
    }
}

TEST(SpriteAtlas, ABrokenEntryIsLeftOutAndTheOthersStay) {
    // The sums behind two of the cases: x 6 + w 4 = 10 runs past the 8-wide page, and borders 3 +
    // 2 = 5 do not fit in a width of 4.
    const struct {
        const char* what;
        const char* entry;
    } cases[] = {
        {"outside the page", R"({"x": 6, "y": 0, "w": 4, "h": 1})"},
        {"a negative position", R"({"x": -1, "y": 0, "w": 1, "h": 1})"},
        {"no size", R"({"x": 0, "y": 0, "w": 0, "h": 1})"},
        {"a size in text", R"({"x": 0, "y": 0, "w": "4", "h": 1})"},
        {"a fractional position", R"({"x": 0.5, "y": 0, "w": 1, "h": 1})"},
        {"borders wider than itself", R"({"x": 0, "y": 0, "w": 4, "h": 4, "border": [3, 0, 2, 0]})"},
        {"three borders", R"({"x": 0, "y": 0, "w": 4, "h": 4, "border": [1, 1, 1]})"},
        {"a negative border", R"({"x": 0, "y": 0, "w": 4, "h": 4, "border": [1, -1, 1, 1]})"},
        {"not an object", R"(7)"},
    };
    for (const auto& c : cases) {
        // The good "dot" follows the bad entry, so the loader has to go on past the failure to
        // find it.
        const std::string json = std::string(R"({"page": {"width": 8, "height": 4}, "sprites": {"bad": )") +
                                 c.entry + R"(, "dot": {"x": 5, "y": 1, "w": 2, "h": 3}}})";
        LogCapture log;
        const auto atlas = SpriteAtlas::FromMemory("UI/t", json, Page(), nullptr);
        EXPECT_TRUE(atlas->Loaded()) << c.what;
        EXPECT_EQ(atlas->Names(), std::vector<std::string>{"dot"}) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "sprite \"bad\"")) << c.what;
    }
}

TEST(SpriteAtlas, AMissingAtlasLogsOneErrorNamingWhatIsMissing) {
    AssetsFolder assets;
    assets.Write("UI/only_index.json", kIndex);
    assets.WritePicture("UI/only_page.png", Page());
    // With both files absent it is the picture that gets named; the index is named when the
    // picture is there. A path that climbs out of the root is reported like any other missing
    // atlas.
    const struct {
        const char* path;
        const char* missing;
    } cases[] = {
        {"UI/nothing", "UI/nothing.png"},
        {"UI/only_index", "UI/only_index.png"},
        {"UI/only_page", "UI/only_page.json"},
        {"../outside", "../outside.png"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const auto atlas = SpriteAtlas::Load(c.path, nullptr);
        EXPECT_FALSE(atlas->Loaded()) << c.path;
        size_t errors = 0;
        // Counts error lines whatever their text, so a second complaint from a lower layer, such
        // as the picture reader, would fail the test too.
        for (const auto& line : log.Lines())
            errors += line.level == LogLevel::Error;
        EXPECT_EQ(errors, 1u) << c.path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.missing)) << c.path;
        EXPECT_EQ(atlas->Find("anything")->width, SpriteAtlas::kStandInSize);
    }
}

TEST(SpriteAtlas, TheGeneratedInterfaceAtlasLoadsWhole) {
    const std::filesystem::path previous = engine::Resources::Root();
    engine::Resources::SetRoot(testing_support::AssetsDir());
    LogCapture log;
    const auto atlas = SpriteAtlas::Load("UI/ui", nullptr);
    // Put back before the first ASSERT, which may leave the test early and would otherwise pass
    // this root on to later tests.
    engine::Resources::SetRoot(previous);
    ASSERT_TRUE(atlas->Loaded());
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "SpriteAtlas"));
    for (const char* name :
         {"panel", "button_green", "quality_orange", "circle", "joystick_knob", "icon_close"})
        EXPECT_TRUE(atlas->Has(name)) << name;
    const Sprite* button = atlas->Find("button_green");
    EXPECT_GT(button->borderLeft, 0);
    // The side borders leave a middle column at least one pixel wide to stretch.
    EXPECT_LT(button->borderLeft + button->borderRight, button->width);
    // The disc is opaque in its middle and clear in its corners, for alpha hit tests.
    const Sprite* disc = atlas->Find("circle");
    ASSERT_NE(disc->alpha, nullptr);
    EXPECT_GT(disc->alpha->At(0.5f, 0.5f), 0.99f);
    EXPECT_LT(disc->alpha->At(0.02f, 0.02f), 0.01f);
}

TEST(SpriteAtlas, SharedAtlasesAreOnePerDeviceWhileHeld) {
    AssetsFolder assets;
    assets.WritePicture("UI/s.png", Page());
    assets.Write("UI/s.json", kIndex);
    // Declared before the atlases, so destroyed after them: locals go in reverse order, and the
    // textures are released while their devices still exist.
    auto first = engine::CreateNullRenderDevice(), second = engine::CreateNullRenderDevice();
    // The current device is global state. Nothing below is an ASSERT, so a failed check still
    // reaches the line that restores it.
    engine::RenderDevice* before = engine::GetRenderDevice();
    engine::SetRenderDevice(first.get());
    const auto a = SpriteAtlas::Shared("UI/s");
    const auto b = SpriteAtlas::Shared("UI/s");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->PageTexture());
    engine::SetRenderDevice(second.get());
    const auto c = SpriteAtlas::Shared("UI/s");
    // The first atlas is still held under the same path, so a cache keyed by path alone would hand
    // it back here.
    EXPECT_NE(c, a) << "another device needs its own textures";
    engine::SetRenderDevice(nullptr);
    const auto d = SpriteAtlas::Shared("UI/s");
    EXPECT_FALSE(d->PageTexture());
    engine::SetRenderDevice(before);
}
