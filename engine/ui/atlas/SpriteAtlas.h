#pragma once
// Sprite atlases: one page picture and its index, made at build time by the sprite generator
// (content/sprites), turned into the Sprite records the interface's images draw.
//
//   auto atlas = engine::ui::SpriteAtlas::Shared("UI/ui");        // or Load(path, device) for one's own
//   const engine::ui::Sprite* close = atlas->Find("icon_close");   // never null
//
// Files: "<assets>/<path>.png" (RGBA) and "<assets>/<path>.json":
//   { "page": { "file": "ui.png", "width": 1024, "height": 1024 },
//     "sprites": { "button_green": { "x": 4, "y": 4, "w": 96, "h": 96, "border": [28, 42, 28, 28] } } }
// x, y are the sprite's top-left pixel in the picture (rows top first); "border" is optional and
// lists the nine-slice insets left, bottom, right, top in pixels.
//
// Failures never crash and never give null: a missing or broken atlas logs one error and is empty;
// a broken entry is left out with a warning naming it; an unknown name logs once and gets the
// magenta stand-in. Sprites stay valid as long as the atlas lives. Main thread.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class SpriteAtlas {
public:
    /// Loads "<assets>/<path>.png" + "<assets>/<path>.json" (path without extension, e.g. "UI/ui").
    /// device may be null (headless without GL): sprites then carry null textures but keep sizes/alpha.
    /// A missing/broken atlas logs one error and yields an empty atlas (Find gives the stand-in).
    static std::shared_ptr<SpriteAtlas> Load(std::string_view path, RenderDevice* device);
    /// The atlas at `path` for the installed render device (GetRenderDevice), shared by every caller
    /// that holds it: while one holds it, later calls get the same atlas (one page texture, so the
    /// interface batches across screens); once nobody does, or the device changed, it loads again.
    static std::shared_ptr<SpriteAtlas> Shared(std::string_view path);
    /// The same from an index text and a page picture already in memory; `path` names it in logs.
    static std::shared_ptr<SpriteAtlas> FromMemory(std::string_view path, std::string_view json,
                                                   const Image& page, RenderDevice* device);

    /// Releases the textures when `device` is still the installed render device (GetRenderDevice);
    /// otherwise they go with their device.
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    /// The sprite by name; unknown names log once and return a magenta stand-in sprite (never null).
    const Sprite* Find(std::string_view name) const;
    /// True when the atlas holds `name` (quiet).
    bool Has(std::string_view name) const;
    /// Every sprite name, sorted.
    std::vector<std::string> Names() const;
    /// The page texture (null without a device or when the atlas is empty).
    TextureHandle PageTexture() const { return page; }
    /// False when loading failed (the atlas is then empty).
    bool Loaded() const { return loaded; }
    const std::string& Path() const { return path; }

    /// Size of the stand-in sprite in pixels.
    static constexpr float kStandInSize = 32;

private:
    SpriteAtlas(std::string path, RenderDevice* device);
    bool Build(std::string_view json, const Image& image);

    std::string path;
    RenderDevice* device = nullptr;
    TextureHandle page;
    TextureHandle magenta;
    bool loaded = false;
    std::unordered_map<std::string, Sprite> sprites;
    Sprite standIn;
    mutable std::unordered_set<std::string> reportedMissing;
};

}  // namespace engine::ui
