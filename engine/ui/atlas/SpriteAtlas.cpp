#include "engine/ui/atlas/SpriteAtlas.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/resources/Resources.h"

namespace engine::ui {

namespace {

using Json = nlohmann::json;

/// A whole number field of `obj` within [lo, hi], or nothing.
std::optional<int> IntField(const Json& obj, const char* key, int lo, int hi) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
    // Read as 64 bits first, so a number too big for int fails the range test instead of being cut
    // down to one that passes.
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

/// Why the entry cannot be used, or empty; fills `out` when it can.
std::string ReadEntry(const Json& e, int pageW, int pageH, Sprite& out, int& x, int& y) {
    if (!e.is_object()) return "is not an object";
    const auto ex = IntField(e, "x", 0, pageW - 1), ey = IntField(e, "y", 0, pageH - 1);
    if (!ex || !ey) return "has no position inside the page";
    // The size limits depend on the position already checked: at x 1000 on a page 1024 wide, w may
    // be 1 to 24. CropAlpha relies on this, as it does no bounds checks itself.
    const auto ew = IntField(e, "w", 1, pageW - *ex), eh = IntField(e, "h", 1, pageH - *ey);
    if (!ew || !eh) return "has no size that fits the page";
    int border[4] = {0, 0, 0, 0};
    if (const auto b = e.find("border"); b != e.end()) {
        if (!b->is_array() || b->size() != 4) return "has a border that is not four numbers";
        for (int k = 0; k < 4; ++k) {
            const Json& v = (*b)[k];
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 65535)
                return "has a border that is not four whole numbers";
            border[k] = static_cast<int>(v.get<int64_t>());
        }
        // Opposite insets may meet but not overlap: on a 96 pixel wide sprite, left 28 and right
        // 28 leave a middle of 40.
        if (border[0] + border[2] > *ew || border[1] + border[3] > *eh)
            return "has borders wider than itself";
    }
    // Outputs are written once all checks have passed. x and y stay top-left page pixels for
    // CropAlpha, while uv is flipped: on a page 1024 high, y 4 and h 96 give a lower edge of (1024
    // - 4 - 96) / 1024, about 0.902.
    x = *ex;
    y = *ey;
    out.width = static_cast<float>(*ew);
    out.height = static_cast<float>(*eh);
    out.borderLeft = static_cast<float>(border[0]);
    out.borderBottom = static_cast<float>(border[1]);
    out.borderRight = static_cast<float>(border[2]);
    out.borderTop = static_cast<float>(border[3]);
    // The page's rows run top first; uv runs from the bottom left.
    out.uv = Rect{static_cast<float>(x) / pageW, static_cast<float>(pageH - y - *eh) / pageH,
                  static_cast<float>(*ew) / pageW, static_cast<float>(*eh) / pageH};
    return {};
}

std::shared_ptr<const SpriteAlpha> CropAlpha(const Image& page, int x, int y, int w, int h) {
    auto a = std::make_shared<SpriteAlpha>();
    a->width = w;
    a->height = h;
    a->alpha.resize(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j) {  // j counts from the bottom row of the sprite
        // Flips the rows, as the page is stored top first: with y 4 and h 96, j 0 reads page row
        // 99 and j 95 reads row 4.
        const int row = y + h - 1 - j;
        for (int i = 0; i < w; ++i)
            a->alpha[static_cast<size_t>(j) * w + i] =
                page.pixels[(static_cast<size_t>(row) * page.width + x + i) * 4 + 3];
    }
    return a;
}

}  // namespace

SpriteAtlas::SpriteAtlas(std::string p, RenderDevice* d) : path(std::move(p)), device(d) {
    standIn.name = "<missing>";
    standIn.width = standIn.height = kStandInSize;
    if (device) {
        Image m;
        m.width = m.height = 2;
        m.pixels.clear();
        for (int k = 0; k < 4; ++k)
            m.pixels.insert(m.pixels.end(), {255, 0, 255, 255});
        magenta = device->TextureCreate(m);
    }
    standIn.texture = magenta;
}

SpriteAtlas::~SpriteAtlas() {
    // A device that was uninstalled may already be gone; its textures went with it.
    if (!device || GetRenderDevice() != device) return;
    if (page) device->TextureDestroy(page);
    if (magenta) device->TextureDestroy(magenta);
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(std::string_view p, RenderDevice* d) {
    const std::string base(p);
    std::optional<std::filesystem::path> png = Resources::Resolve(base + ".png");
    std::optional<std::string> json =
        Resources::Exists(base + ".json") ? Resources::LoadText(base + ".json") : std::nullopt;
    if (!png || !json) {
        Debug::LogError("SpriteAtlas: \"" + base + "\" not found (" + (png ? base + ".json" : base + ".png") +
                        " is missing under " + Resources::Root().string() + ")");
        return std::shared_ptr<SpriteAtlas>(new SpriteAtlas(base, d));
    }
    const Image image = ReadPng(*png);
    return FromMemory(base, *json, image, d);
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Shared(std::string_view p) {
    struct Entry {
        std::weak_ptr<SpriteAtlas> atlas;
        RenderDevice* device = nullptr;
    };
    static std::unordered_map<std::string, Entry> shared;  // weak: the cache never keeps textures alive
    RenderDevice* device = GetRenderDevice();
    Entry& e = shared[std::string(p)];
    // A held atlas made for another device is not reused, since its texture handles belong to that
    // device. Its holders keep it, while the entry moves on to the newly loaded one.
    if (std::shared_ptr<SpriteAtlas> held = e.atlas.lock(); held && e.device == device) return held;
    std::shared_ptr<SpriteAtlas> atlas = Load(p, device);
    e = Entry{atlas, device};
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromMemory(std::string_view p, std::string_view json,
                                                     const Image& image, RenderDevice* d) {
    std::shared_ptr<SpriteAtlas> atlas(new SpriteAtlas(std::string(p), d));
    // The atlas is returned whether or not Build succeeds; callers tell the difference through
    // Loaded().
    atlas->loaded = atlas->Build(json, image);
    return atlas;
}

bool SpriteAtlas::Build(std::string_view text, const Image& image) {
    const auto fail = [&](const std::string& why) {
        Debug::LogError("SpriteAtlas: \"" + path + "\" cannot be used: " + why);
        sprites.clear();
        return false;
    };
    // The pixel count must be exactly four bytes per pixel, because CropAlpha indexes by width and
    // height alone. The cast comes first so that the product is computed in size_t and not in int.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return fail("its page picture is missing or unreadable");
    // With exceptions off, malformed text comes back as a discarded value, which the next line
    // turns into an ordinary failure.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) return fail("its index is not JSON");
    const auto pageIt = root.find("page");
    // The page record is optional; when present, its size must match the picture, or the sprite
    // positions would refer to a different layout.
    if (pageIt != root.end() && pageIt->is_object()) {
        const auto w = IntField(*pageIt, "width", 1, 1 << 16), h = IntField(*pageIt, "height", 1, 1 << 16);
        if (!w || !h || *w != image.width || *h != image.height)
            return fail("its index describes a page of another size than the picture");
    }
    const auto list = root.find("sprites");
    if (list == root.end() || !list->is_object()) return fail("its index has no \"sprites\"");
    for (const auto& [name, entry] : list->items()) {
        Sprite s;
        int x = 0, y = 0;
        if (std::string why = ReadEntry(entry, image.width, image.height, s, x, y); !why.empty()) {
            Debug::LogWarning("SpriteAtlas: \"" + path + "\": sprite \"" + name + "\" " + why + "; left out");
            continue;
        }
        s.name = name;
        // The alpha is copied out of the picture, so the caller may free the image after this
        // call.
        s.alpha = CropAlpha(image, x, y, static_cast<int>(s.width), static_cast<int>(s.height));
        sprites.emplace(name, std::move(s));
    }
    // Created after the last point of failure, so a refused atlas has no page texture to release.
    if (device) {
        page = device->TextureCreate(image);
        for (auto& [name, s] : sprites)
            s.texture = page;
    }
    // Also reached when the index lists no sprites or when all its entries were left out.
    return true;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    if (const auto it = sprites.find(std::string(name)); it != sprites.end()) return &it->second;
    // insert reports true for a name's first miss alone, which limits the warning to one per name
    // and atlas.
    if (reportedMissing.insert(std::string(name)).second)
        Debug::LogWarning("SpriteAtlas: \"" + path + "\" has no sprite \"" + std::string(name) +
                          "\"; drawing the stand-in");
    return &standIn;
}

bool SpriteAtlas::Has(std::string_view name) const {
    // Leaves reportedMissing untouched, so a later Find of the same name still warns.
    return sprites.count(std::string(name)) != 0;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    names.reserve(sprites.size());
    for (const auto& [name, s] : sprites)
        names.push_back(name);
    // The hash map's iteration order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine::ui
