#include "content/sprites/ItemIcons.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "content/models/BuildingGenerator.h"
#include "content/sprites/VisualStyle.h"

namespace spritegen {

namespace {

constexpr int kBuildings = 8;  // as many as the model generator writes

uint64_t CellKey(int x, int y, int z) {
    return (uint64_t(x + 1) << 40) | (uint64_t(y + 1) << 20) | uint64_t(z + 1);
}

/// Straight-alpha RGBA from two renders of the same picture over black and over white.
engine::Image Unblend(const engine::Image& onBlack, const engine::Image& onWhite) {
    engine::Image out = onBlack;
    for (size_t k = 0; k + 3 < out.pixels.size(); k += 4) {
        float spread = 0;
        for (int c = 0; c < 3; ++c)
            spread += (onWhite.pixels[k + c] - onBlack.pixels[k + c]) / 255.0f;
        const float alpha = std::clamp(1.0f - spread / 3.0f, 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c)
            out.pixels[k + c] =
                alpha > 0.004f ? uint8_t(std::clamp(onBlack.pixels[k + c] / alpha, 0.0f, 255.0f)) : 0;
        out.pixels[k + 3] = uint8_t(std::lround(alpha * 255));
    }
    return out;
}

/// Halves an image `times` times with a 2 x 2 box filter over premultiplied colour.
engine::Image Shrink(engine::Image im, int times) {
    for (int t = 0; t < times; ++t) {
        engine::Image half;
        half.width = im.width / 2;
        half.height = im.height / 2;
        half.pixels.assign(size_t(half.width) * half.height * 4, 0);
        for (int y = 0; y < half.height; ++y)
            for (int x = 0; x < half.width; ++x) {
                float sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const uint8_t* p = &im.pixels[(size_t(2 * y + dy) * im.width + 2 * x + dx) * 4];
                        const float a = p[3] / 255.0f;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p[c] * a;
                        sum[3] += a;
                    }
                uint8_t* o = &half.pixels[(size_t(y) * half.width + x) * 4];
                for (int c = 0; c < 3; ++c)
                    o[c] = sum[3] > 0 ? uint8_t(std::lround(sum[c] / sum[3])) : 0;
                o[3] = uint8_t(std::lround(sum[3] / 4 * 255));
            }
        im = std::move(half);
    }
    return im;
}

/// Puts the style's ink outline (and a soft shadow) behind the picture's silhouette.
engine::Image Outlined(const engine::Image& im, float radius) {
    const int w = im.width, h = im.height, r = int(std::ceil(radius)) + 1;
    std::vector<float> ink(size_t(w) * h, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r && best < 1; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const float a = im.pixels[(size_t(sy) * w + sx) * 4 + 3] / 255.0f;
                    const float reach =
                        std::clamp(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    best = std::max(best, a * reach);
                }
            ink[size_t(y) * w + x] = best;
        }
    engine::Image out = im;
    const Rgba k = style::kInk;
    for (size_t i = 0; i < ink.size(); ++i) {
        uint8_t* p = &out.pixels[i * 4];
        const float a = p[3] / 255.0f, under = ink[i];
        const float total = a + under * (1 - a);
        if (total <= 0) continue;
        const float inkColour[3] = {k.r * 255, k.g * 255, k.b * 255};
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(std::lround((p[c] * a + inkColour[c] * under * (1 - a)) / total));
        p[3] = uint8_t(std::lround(total * 255));
    }
    return out;
}

}  // namespace

engine::MeshData VoxelFaces(engine::Vector3Int size, std::span<const engine::VoxCell> cells,
                            const engine::VoxPalette& palette) {
    std::unordered_set<uint64_t> solid;
    solid.reserve(cells.size() * 2);
    for (const engine::VoxCell& c : cells)
        solid.insert(CellKey(c.x, c.y, c.z));
    struct Face {
        engine::Vector3Int n;
        engine::Vector3 corners[4];
    };
    // Each face's corners, wound the same way seen from outside.
    static const Face kFaces[6] = {
        {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
        {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
        {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
        {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
        {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
        {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
    };
    const engine::Vector3 centre = engine::Vector3(size) * 0.5f;
    engine::MeshData mesh;
    for (const engine::VoxCell& c : cells) {
        const engine::VoxColor vc = palette[size_t(std::max<int>(c.colorIndex, 1) - 1)];
        const engine::Color colour = engine::Color::FromBytes(vc.r, vc.g, vc.b);
        const engine::Vector3 at(c.x, c.y, c.z);
        for (const Face& f : kFaces) {
            if (solid.count(CellKey(c.x + f.n.x, c.y + f.n.y, c.z + f.n.z))) continue;
            uint32_t v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = mesh.AddVertex(at + f.corners[k] - centre, engine::Vector3(f.n), colour);
            mesh.AddTriangle(v[0], v[1], v[2]);
            mesh.AddTriangle(v[0], v[2], v[3]);
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

SpriteImage RenderVoxelIcon(engine::RenderDevice& device, std::string name, engine::Vector3Int size,
                            std::span<const engine::VoxCell> cells, const engine::VoxPalette& palette,
                            int pixels) {
    const engine::MeshData mesh = VoxelFaces(size, cells, palette);
    const engine::MeshHandle handle = device.MeshCreate(mesh.View());
    engine::MeshDraw draw;
    draw.mesh = handle;
    draw.castShadows = false;
    draw.receiveShadows = false;
    // Stand the model upright (its z is up), as the scenes do.
    draw.localToWorld = glm::mat4_cast(engine::AngleAxis(-90.0f, engine::Vector3{1, 0, 0}));
    engine::RenderList list;
    list.meshes.push_back(draw);
    list.environment.sun.shadows = false;
    list.environment.sun.direction = engine::Vector3{0.45f, -0.8f, 0.55f};

    // An orthographic camera fitted to the model's box as it appears from the viewing direction.
    engine::CameraView camera;
    camera.orthographic = true;
    const engine::Vector3 dir = engine::Normalized(engine::Vector3{-0.8f, 0.65f, -1.0f});
    camera.rotation = engine::LookRotation(-dir, engine::Vector3{0, 1, 0});
    const engine::Vector3 right = camera.rotation * engine::Vector3{1, 0, 0};
    const engine::Vector3 up = camera.rotation * engine::Vector3{0, 1, 0};
    engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (int k = 0; k < 8; ++k) {
        const engine::Vector3 corner{(k & 1 ? 0.5f : -0.5f) * size.x, (k & 2 ? 0.5f : -0.5f) * size.y,
                                     (k & 4 ? 0.5f : -0.5f) * size.z};
        const engine::Vector3 world = engine::Vector3(draw.localToWorld * engine::Vector4(corner, 1));
        const engine::Vector2 p{glm::dot(world, right), glm::dot(world, up)};
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const engine::Vector2 mid = (lo + hi) * 0.5f;
    const float radius = 0.5f * std::sqrt(float(size.x * size.x + size.y * size.y + size.z * size.z));
    // Room around the model for the outline (and a pixel of air) at the final size.
    const float margin = float(pixels) / std::max(1.0f, float(pixels) - 2 * (style::kOutline + 2));
    camera.orthographicSize = 0.5f * std::max(hi.x - lo.x, hi.y - lo.y) * margin;
    camera.position = right * mid.x + up * mid.y + dir * (radius * 4);
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = radius * 8;
    camera.clearFlags = engine::CameraClear::SolidColor;

    camera.backgroundColor = engine::Color{0, 0, 0, 1};
    device.Render(camera, list);
    const engine::Image onBlack = device.ReadScreen();
    camera.backgroundColor = engine::Color{1, 1, 1, 1};
    device.Render(camera, list);
    const engine::Image onWhite = device.ReadScreen();
    device.MeshDestroy(handle);

    int halvings = 0;
    while ((onBlack.width >> (halvings + 1)) >= pixels)
        ++halvings;
    engine::Image picture = Shrink(Unblend(onBlack, onWhite), halvings);
    return {std::move(name), Outlined(picture, style::kOutline)};
}

std::vector<SpriteImage> BuildingIcons(engine::RenderDevice& device) {
    std::vector<SpriteImage> out;
    for (int i = 0; i < kBuildings; ++i) {
        const content::BuildingModel b =
            content::GenerateBuilding(content::RandomBuildingPlan(uint64_t(i + 1)));
        out.push_back(RenderVoxelIcon(device, "item_Building" + std::to_string(i + 1), b.size, b.cells,
                                      b.palette, style::kCellSize));
    }
    return out;
}

}  // namespace spritegen
