#pragma once
// Pages of glyph coverage packed in shelves, kept on the CPU and uploaded to textures of the render
// device on Flush. Each page starts with a block of white texels that boxes and plain quads sample.
// When the page limit is reached, the page used longest ago is cleared (its glyphs are forgotten
// through the eviction callback and the generation changes); pages used since the last Flush are
// never cleared: the atlas grows past its limit instead (up to twice the limit, and keeps those pages),
// so quads of the frame being built stay right.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine {
class RenderDevice;
}

namespace engine::ui {

/// A rectangle of one page, in texels from the page's top-left (rows top first).
struct AtlasSlot {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class GlyphAtlas {
public:
    /// device must outlive the atlas. pageSize is clamped to 32..4096.
    GlyphAtlas(RenderDevice& device, int pageSize, int maxPages);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Called with a page's index just before that page is cleared for reuse.
    void SetOnPageCleared(std::function<void(int page)> callback) { onPageCleared = std::move(callback); }

    /// A free rectangle of width x height texels (kept one texel apart from its neighbours). Nothing when
    /// it is larger than a page, or every page serves the frame being built and the atlas already has twice
    /// its page limit.
    std::optional<AtlasSlot> Allocate(int width, int height);
    /// Coverage bytes of a slot: rows `Stride()` bytes apart, top row first. Marks the slot for upload.
    uint8_t* Write(const AtlasSlot& slot);
    /// A page to sample white texels from (the most recently used one; the first page is made if none
    /// exists yet), touched for the frame being built.
    int AnyPage();
    int Stride() const { return pageSize; }

    /// Marks a page as used by the frame being built (it will not be cleared before the next Flush).
    void Touch(int page);
    /// Uploads what was written since the last call and starts a new frame.
    void Flush();

    TextureHandle Texture(int page) const;
    /// The slot's rectangle in normalised uv (origin bottom-left).
    Rect Uv(const AtlasSlot& slot) const;
    /// A uv rectangle inside the page's white block (bilinear sampling stays white).
    Rect WhiteUv() const;

    int PageCount() const { return static_cast<int>(pages.size()); }
    int PageSize() const { return pageSize; }
    uint64_t Generation() const { return generation; }
    uint64_t PagesCleared() const { return cleared; }
    /// The page's pixels as uploaded: white with coverage in alpha, top row first.
    Image PageImage(int page) const;

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;  ///< top, height and the first free column
    };
    struct Page {
        std::vector<uint8_t> coverage;  ///< pageSize * pageSize
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        TextureHandle texture;
        uint64_t lastUsed = 0;                                   ///< frame of the last Touch
        int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;  ///< empty when x1 <= x0
    };

    std::optional<AtlasSlot> Find(int width, int height);
    std::optional<AtlasSlot> PlaceIn(int page, int width, int height);
    void Reset(Page& p);
    int AddPage();
    void ClearPage(int page);
    void MarkDirty(Page& p, int x0, int y0, int x1, int y1);

    RenderDevice& device;
    int pageSize;
    int maxPages;
    std::vector<Page> pages;
    int filling = -1;  ///< the page new glyphs go to first: the one added or cleared last
    uint64_t frame = 1;
    uint64_t generation = 0;
    uint64_t cleared = 0;
    bool warnedOverLimit = false;
    std::function<void(int)> onPageCleared;
};

}  // namespace engine::ui
