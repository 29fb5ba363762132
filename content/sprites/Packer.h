#pragma once
// Packs the generated pictures into one atlas page and describes it for the sprite atlas loader
// (engine/ui/atlas): a PNG page plus a JSON index of name -> pixel rectangle and nine-slice borders.
//
//   std::vector<spritegen::SpriteImage> pictures = ...;
//   spritegen::PackResult packed = spritegen::PackAtlas(std::move(pictures));
//   if (!packed.error.empty()) { ... }                       // a duplicate name, a picture too big
//   WritePng(dir / "ui.png", packed.page.image);
//   WriteText(dir / "ui.json", spritegen::AtlasJson(packed.page, "ui.png"));
//
// Each picture gets a ring of `bleed` pixels copied from its own edge (so bilinear filtering at the
// edge samples the picture itself) and at least `padding` empty pixels to its neighbours and to the
// page edge. The packing is deterministic: the same pictures give the same page, byte for byte.

#include <string>
#include <string_view>
#include <vector>

#include "content/sprites/VisualStyle.h"
#include "engine/render/RenderTypes.h"

namespace spritegen {

/// One generated picture and its nine-slice insets (pixels; all zero for a plain picture).
struct SpriteImage {
    std::string name;
    engine::Image image;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
};

/// Where a picture landed: x, y of its top-left pixel in the page (image rows, top first).
struct PackedSprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
};

struct AtlasPage {
    engine::Image image;  ///< RGBA8, top row first
    std::vector<PackedSprite> sprites;
};

struct PackOptions {
    int width = style::kAtlasWidth;  ///< page width; the height grows in powers of two
    int maxHeight = 4096;
    int padding = style::kAtlasPadding;
    int bleed = style::kAtlasBleed;
};

struct PackResult {
    AtlasPage page;
    std::string error;  ///< empty on success
};

/// Packs every picture into one page. Fails (with the reason) on an empty or duplicate name, an empty
/// or malformed image, borders that overlap, or pictures that do not fit into width x maxHeight.
PackResult PackAtlas(std::vector<SpriteImage> sprites, const PackOptions& options = {});

/// The JSON index of a page whose picture is stored as `pngFile` next to it.
std::string AtlasJson(const AtlasPage& page, std::string_view pngFile);

}  // namespace spritegen
