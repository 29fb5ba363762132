/*
 * Validates a set of pictures, lays them out in rows on one RGBA page and writes the matching JSON
 * index. PackAtlas runs every check and settles every position before it allocates the page, so
 * Blit can copy pixels without bounds checks of its own. On failure it returns an empty page with
 * the reason. AtlasJson then reads the finished page, whose sprites are already sorted by name.
 */
#include "content/sprites/Packer.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>

#include <nlohmann/json.hpp>

namespace spritegen {

namespace {

std::string CheckSprite(const SpriteImage& s) {
    if (s.name.empty()) return "a picture has no name";
    const engine::Image& im = s.image;
    // The sign tests come first, so the size_t product below can't start from a negative width or
    // height.
    if (im.width <= 0 || im.height <= 0 || im.pixels.size() != static_cast<size_t>(im.width) * im.height * 4)
        return "picture \"" + s.name + "\" has an empty or malformed image";
    // Opposite insets may add up to the full size, which leaves no stretchable middle.
    if (s.borderLeft < 0 || s.borderRight < 0 || s.borderBottom < 0 || s.borderTop < 0 ||
        s.borderLeft + s.borderRight > im.width || s.borderBottom + s.borderTop > im.height)
        return "picture \"" + s.name + "\" has borders larger than itself";
    return {};
}

/// Copies `s` into the page with its top-left pixel at (x, y), and its edge pixels `bleed` further out.
void Blit(engine::Image& page, const engine::Image& s, int x, int y, int bleed) {
    for (int j = -bleed; j < s.height + bleed; ++j)
        for (int i = -bleed; i < s.width + bleed; ++i) {
            // Clamping turns positions in the ring into the nearest edge pixel, so a corner of the
            // ring repeats the corner pixel. It needs a picture of at least 1x1, which CheckSprite
            // ensures.
            const int si = std::clamp(i, 0, s.width - 1), sj = std::clamp(j, 0, s.height - 1);
            const uint8_t* from = &s.pixels[(static_cast<size_t>(sj) * s.width + si) * 4];
            uint8_t* to = &page.pixels[(static_cast<size_t>(y + j) * page.width + (x + i)) * 4];
            std::memcpy(to, from, 4);
        }
}

}  // namespace

PackResult PackAtlas(std::vector<SpriteImage> sprites, const PackOptions& opt) {
    PackResult out;
    std::set<std::string> names;
    for (const SpriteImage& s : sprites) {
        if (std::string why = CheckSprite(s); !why.empty()) return {{}, why};
        if (!names.insert(s.name).second) return {{}, "two pictures are named \"" + s.name + "\""};
    }
    // Tallest first (then by name, so the order never depends on the input's), filled shelf by shelf.
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sprites[a].image.height != sprites[b].image.height)
            return sprites[a].image.height > sprites[b].image.height;
        // Names are unique by now, so this order has no ties and the unstable sort still gives one
        // result.
        return sprites[a].name < sprites[b].name;
    });
    const int ring = opt.bleed;
    int x = opt.padding, y = opt.padding, shelf = 0;
    std::vector<PackedSprite> placed(sprites.size());
    for (size_t k : order) {
        const SpriteImage& s = sprites[k];
        const int slotW = s.image.width + 2 * ring, slotH = s.image.height + 2 * ring;
        // A slot that passes here also fits at the start of a fresh shelf, so the wrap below needs
        // no second check.
        if (slotW + 2 * opt.padding > opt.width)
            return {{}, "picture \"" + s.name + "\" is wider than the page"};
        if (x + slotW + opt.padding > opt.width) {
            y += shelf + opt.padding;
            x = opt.padding;
            shelf = 0;
        }
        // The recorded rectangle leaves out the ring. With padding 2 and bleed 2, a 60-wide
        // picture at x = 2 is recorded at 4, takes a 64-wide slot and moves x to 68.
        placed[k] = {s.name,       x + ring,       y + ring,      s.image.width, s.image.height,
                     s.borderLeft, s.borderBottom, s.borderRight, s.borderTop};
        x += slotW + opt.padding;
        shelf = std::max(shelf, slotH);
    }
    const int used = y + shelf + opt.padding;
    int height = 1;
    // Rounded up before the limit is tested: 1030 used rows need a height of 2048.
    while (height < used)
        height *= 2;
    if (height > opt.maxHeight) return {{}, "the pictures do not fit into one page"};

    out.page.image.width = opt.width;
    out.page.image.height = height;
    out.page.image.pixels.assign(static_cast<size_t>(opt.width) * height * 4, 0);
    for (size_t k : order)
        Blit(out.page.image, sprites[k].image, placed[k].x, placed[k].y, ring);
    // Moved only after the blits, which pair placed[k] with sprites[k] by input index; the sort by
    // name breaks that pairing.
    out.page.sprites = std::move(placed);
    std::sort(out.page.sprites.begin(), out.page.sprites.end(),
              [](const PackedSprite& a, const PackedSprite& b) { return a.name < b.name; });
    return out;
}

std::string AtlasJson(const AtlasPage& page, std::string_view pngFile) {
    nlohmann::ordered_json root;
    root["page"] = {
        {"file", std::string(pngFile)}, {"width", page.image.width}, {"height", page.image.height}};
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    for (const PackedSprite& s : page.sprites) {
        nlohmann::ordered_json e;
        e["x"] = s.x;
        e["y"] = s.y;
        e["w"] = s.width;
        e["h"] = s.height;
        // A plain picture gets no "border" key; otherwise the order is left, bottom, right, top.
        if (s.borderLeft || s.borderBottom || s.borderRight || s.borderTop)
            e["border"] = {s.borderLeft, s.borderBottom, s.borderRight, s.borderTop};
        list[s.name] = std::move(e);
    }
    root["sprites"] = std::move(list);
    return root.dump(1) + "\n";
}

}  // namespace spritegen
