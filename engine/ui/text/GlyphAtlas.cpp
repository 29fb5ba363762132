#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine::ui {

namespace {

constexpr int kWhite = 4;  // the white block's side, texels
constexpr int kGap = 1;    // empty texels between neighbours, so bilinear sampling never bleeds
constexpr int kMostPages = 64;

}  // namespace

GlyphAtlas::GlyphAtlas(RenderDevice& d, int size, int max)
    : device(d), pageSize(std::clamp(size, 32, 4096)), maxPages(std::clamp(max, 1, kMostPages)) {}

GlyphAtlas::~GlyphAtlas() {
    for (Page& p : pages)
        if (p.texture) device.TextureDestroy(p.texture);
}

void GlyphAtlas::Reset(Page& p) {
    std::fill(p.coverage.begin(), p.coverage.end(), 0);
    for (int y = 0; y < kWhite; ++y)
        std::memset(&p.coverage[size_t(y) * pageSize], 255, kWhite);
    p.shelves.assign(1, {0, kWhite + kGap, kWhite + kGap});
    p.nextShelfY = kWhite + kGap;
}

int GlyphAtlas::AddPage() {
    Page p;
    p.coverage.resize(size_t(pageSize) * pageSize);
    Reset(p);
    p.lastUsed = frame;
    pages.push_back(std::move(p));
    const int index = PageCount() - 1;
    pages[index].texture = device.TextureCreate(PageImage(index));
    if (!pages[index].texture) Debug::LogError("TextEngine: cannot create a glyph atlas texture");
    return index;
}

void GlyphAtlas::ClearPage(int index) {
    if (onPageCleared) onPageCleared(index);
    Page& p = pages[index];
    Reset(p);
    MarkDirty(p, 0, 0, pageSize, pageSize);
    ++generation;
    ++cleared;
}

std::optional<AtlasSlot> GlyphAtlas::PlaceIn(int index, int w, int h) {
    Page& p = pages[index];
    const int needW = w + kGap, needH = h + kGap;
    // The shelf that wastes the least height; a shelf much taller than the glyph is left for taller ones.
    Shelf* best = nullptr;
    for (Shelf& s : p.shelves)
        if (s.height >= needH && s.height <= needH + needH / 3 + 2 && s.x + needW <= pageSize &&
            (!best || s.height < best->height))
            best = &s;
    if (!best && p.nextShelfY + needH <= pageSize && needW <= pageSize) {
        p.shelves.push_back({p.nextShelfY, needH, 0});
        p.nextShelfY += needH;
        best = &p.shelves.back();
    }
    // No room for a new shelf: any shelf tall enough will do before the page counts as full.
    for (Shelf& s : p.shelves)
        if (!best && s.height >= needH && s.x + needW <= pageSize) best = &s;
    if (!best) return std::nullopt;
    AtlasSlot slot{index, best->x, best->y, w, h};
    best->x += needW;
    return slot;
}

std::optional<AtlasSlot> GlyphAtlas::Allocate(int w, int h) {
    std::optional<AtlasSlot> slot = Find(w, h);
    if (slot) Touch(slot->page);  // the caller fills it now: no later Allocate of this frame may clear it
    return slot;
}

int GlyphAtlas::AnyPage() {
    if (pages.empty()) filling = AddPage();
    int newest = 0;
    for (int i = 1; i < PageCount(); ++i)
        if (pages[i].lastUsed > pages[newest].lastUsed) newest = i;
    Touch(newest);
    return newest;
}

std::optional<AtlasSlot> GlyphAtlas::Find(int w, int h) {
    if (w <= 0 || h <= 0 || w + kGap > pageSize || h + kGap > pageSize - kWhite - kGap) return std::nullopt;
    // Below the limit any page's free room will do (newest first). At the limit only the page being
    // filled and pages the frame being built already uses take new glyphs: filling gaps in every old
    // page would mark them all used, until no page is left that may be cleared and the atlas must grow.
    const bool atLimit = PageCount() >= maxPages;
    for (int i = PageCount() - 1; i >= 0; --i)
        if (!atLimit || i == filling || pages[i].lastUsed == frame)
            if (auto slot = PlaceIn(i, w, h)) return slot;
    if (!atLimit) {
        filling = AddPage();
        return PlaceIn(filling, w, h);
    }
    int oldest = -1;
    for (int i = 0; i < PageCount(); ++i)
        if (pages[i].lastUsed < frame && (oldest < 0 || pages[i].lastUsed < pages[oldest].lastUsed))
            oldest = i;
    if (oldest >= 0) {
        ClearPage(oldest);
        filling = oldest;
        return PlaceIn(oldest, w, h);
    }
    // Memory stays bounded: past twice the limit, a frame that needs still more glyphs goes without.
    if (PageCount() >= 2 * maxPages) return std::nullopt;
    if (!warnedOverLimit) {
        warnedOverLimit = true;
        Debug::LogWarning("TextEngine: one frame needs more glyphs than " + std::to_string(maxPages) +
                          " atlas pages hold; adding pages");
    }
    filling = AddPage();
    return PlaceIn(filling, w, h);
}

void GlyphAtlas::MarkDirty(Page& p, int x0, int y0, int x1, int y1) {
    if (p.dirtyX1 <= p.dirtyX0) {
        p.dirtyX0 = x0, p.dirtyY0 = y0, p.dirtyX1 = x1, p.dirtyY1 = y1;
        return;
    }
    p.dirtyX0 = std::min(p.dirtyX0, x0);
    p.dirtyY0 = std::min(p.dirtyY0, y0);
    p.dirtyX1 = std::max(p.dirtyX1, x1);
    p.dirtyY1 = std::max(p.dirtyY1, y1);
}

uint8_t* GlyphAtlas::Write(const AtlasSlot& s) {
    Page& p = pages[s.page];
    MarkDirty(p, s.x, s.y, s.x + s.width, s.y + s.height);
    return &p.coverage[size_t(s.y) * pageSize + s.x];
}

void GlyphAtlas::Touch(int page) {
    if (page >= 0 && page < PageCount()) pages[page].lastUsed = frame;
}

void GlyphAtlas::Flush() {
    for (Page& p : pages) {
        if (p.dirtyX1 <= p.dirtyX0) continue;
        Image img;
        img.width = p.dirtyX1 - p.dirtyX0;
        img.height = p.dirtyY1 - p.dirtyY0;
        img.pixels.resize(size_t(img.width) * img.height * 4);
        for (int y = 0; y < img.height; ++y) {
            const uint8_t* src = &p.coverage[size_t(p.dirtyY0 + y) * pageSize + p.dirtyX0];
            uint8_t* dst = &img.pixels[size_t(y) * img.width * 4];
            for (int x = 0; x < img.width; ++x) {
                dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = 255;
                dst[4 * x + 3] = src[x];
            }
        }
        if (p.texture) device.TextureUpdate(p.texture, p.dirtyX0, p.dirtyY0, img);
        p.dirtyX0 = p.dirtyX1 = p.dirtyY0 = p.dirtyY1 = 0;
    }
    ++frame;
}

TextureHandle GlyphAtlas::Texture(int page) const {
    return page >= 0 && page < PageCount() ? pages[page].texture : TextureHandle{};
}

Rect GlyphAtlas::Uv(const AtlasSlot& s) const {
    const float inv = 1.0f / pageSize;
    return {s.x * inv, 1.0f - (s.y + s.height) * inv, s.width * inv, s.height * inv};
}

Rect GlyphAtlas::WhiteUv() const {
    const float inv = 1.0f / pageSize;
    return {1 * inv, 1.0f - (kWhite - 1) * inv, (kWhite - 2) * inv, (kWhite - 2) * inv};
}

Image GlyphAtlas::PageImage(int page) const {
    Image img;
    if (page < 0 || page >= PageCount()) return img;
    img.width = img.height = pageSize;
    img.pixels.resize(size_t(pageSize) * pageSize * 4);
    const std::vector<uint8_t>& c = pages[page].coverage;
    for (size_t i = 0; i < c.size(); ++i) {
        img.pixels[4 * i] = img.pixels[4 * i + 1] = img.pixels[4 * i + 2] = 255;
        img.pixels[4 * i + 3] = c[i];
    }
    return img;
}

}  // namespace engine::ui
