#include "content/sprites/ItemIcons.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "content/models/BuildingGenerator.h"
#include "content/models/Models.h"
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

enum class FigureKind { Weapon, Vehicle, Prop };

struct CatalogueModel {
    const char* key;  ///< the catalogue's key
    FigureKind kind;
    const char* figure;  ///< the generated figure's name
    /// Keys that share a figure with another (or that the game builds from plain boxes) repaint its
    /// most common colour, so that no two cells show the same picture; 0 keeps the figure's own.
    uint8_t paint = 0;
};

// Weapons show the model the player holds (as the weapon templates pick it); the tank's and the
// jet's guns are weapon keys of their own.
const CatalogueModel kCatalogueModels[] = {
    {"GravityGun", FigureKind::Weapon, "LaserGun", content::kOrange},
    {"Hammer", FigureKind::Weapon, "Hammer"},
    {"Ak", FigureKind::Weapon, "Rifle"},
    {"Stinger", FigureKind::Weapon, "RocketLauncher"},
    {"Hand", FigureKind::Weapon, "HandCannon"},
    {"PortalGun", FigureKind::Prop, "PortalBlue"},
    {"Explosive", FigureKind::Weapon, "Explosive"},
    {"TNT", FigureKind::Prop, "Tnt"},
    {"Bomb", FigureKind::Weapon, "Bomb"},
    {"LaserGun", FigureKind::Weapon, "LaserGun"},
    {"Tank", FigureKind::Weapon, "TankCannon"},
    {"BoxingGloves", FigureKind::Weapon, "BoxingGloves"},
    {"Drill", FigureKind::Weapon, "Drill"},
    {"Mine", FigureKind::Weapon, "Mine"},
    {"Syringer_Magnify", FigureKind::Weapon, "SyringeGun"},
    {"Syringer_Reduce", FigureKind::Weapon, "SyringeGun", content::kPurple},
    {"Plane", FigureKind::Weapon, "JetGun"},
    {"AirClaw", FigureKind::Weapon, "AirClaw"},
    {"FiretipSpear", FigureKind::Weapon, "FireSpear"},
    {"Sword_1", FigureKind::Weapon, "Sword"},
    {"Sword_2", FigureKind::Weapon, "Sword", content::kCyan},
    {"Sword_3", FigureKind::Weapon, "Sword", content::kGold},
    {"FalaJeep", FigureKind::Vehicle, "CarSport"},
    {"Jeep", FigureKind::Vehicle, "CarJeep"},
    {"Limousine", FigureKind::Vehicle, "CarTaxi"},
    {"SemiTruck", FigureKind::Vehicle, "CarTaxi", content::kBlue},
    {"DumpTruck", FigureKind::Vehicle, "CarJeep", content::kOrange},
    {"ArmoredCar", FigureKind::Vehicle, "CarJeep", content::kOlive},
    {"OffRoader", FigureKind::Vehicle, "CarJeep", content::kWood},
    {"Van", FigureKind::Vehicle, "CarTaxi", content::kWhite},
    {"WideBody", FigureKind::Vehicle, "CarSport", content::kPurple},
    {"BattleTank", FigureKind::Vehicle, "Tank"},
    {"EmTank", FigureKind::Vehicle, "EmTank"},
    {"Gunship", FigureKind::Vehicle, "Helicopter"},
    {"FighterJet", FigureKind::Vehicle, "Jet"},
};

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

content::PartModel MergedFigure(const content::ModelSet& set) {
    engine::Vector3Int lo{INT_MAX, INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN, INT_MIN};
    for (const content::PartModel& m : set.models)
        for (const engine::VoxCell& c : m.cells) {
            const engine::Vector3Int at = m.origin + engine::Vector3Int(c.x, c.y, c.z);
            lo = glm::min(lo, at);
            hi = glm::max(hi, at);
        }
    content::PartModel out;
    if (lo.x > hi.x) return out;
    const engine::Vector3Int size = hi - lo + engine::Vector3Int(1);
    if (size.x > 256 || size.y > 256 || size.z > 256) return out;
    out.size = size;
    out.origin = lo;
    // Parts may share cells (a hand round a grip); the part listed last shows.
    std::unordered_map<uint64_t, size_t> index;
    for (const content::PartModel& m : set.models)
        for (const engine::VoxCell& c : m.cells) {
            const engine::Vector3Int at = m.origin + engine::Vector3Int(c.x, c.y, c.z) - lo;
            const engine::VoxCell cell{uint8_t(at.x), uint8_t(at.y), uint8_t(at.z), c.colorIndex};
            const auto [it, fresh] = index.emplace(CellKey(at.x, at.y, at.z), out.cells.size());
            if (fresh)
                out.cells.push_back(cell);
            else
                out.cells[it->second] = cell;
        }
    return out;
}

uint8_t CataloguePaint(std::string_view key) {
    for (const CatalogueModel& m : kCatalogueModels)
        if (key == m.key) return m.paint;
    return 0;
}

content::ModelSet CatalogueFigure(std::string_view key) {
    for (const CatalogueModel& m : kCatalogueModels) {
        if (key != m.key) continue;
        switch (m.kind) {
            case FigureKind::Weapon: {
                std::vector<content::ModelSet> sets =
                    content::GenerateWeapon(m.figure, content::kShippedModelSeed);
                return sets.empty() ? content::ModelSet{} : std::move(sets[0]);
            }
            case FigureKind::Vehicle:
                return content::GenerateVehicle(m.figure, content::kShippedModelSeed);
            case FigureKind::Prop:
                for (content::ModelSet& s : content::GenerateProps(content::kShippedModelSeed))
                    if (s.rig.name == m.figure) return std::move(s);
                return {};
        }
    }
    return {};
}

std::vector<SpriteImage> CatalogueIcons(engine::RenderDevice& device, std::string_view catalogueJson,
                                        std::vector<std::string>* warnings) {
    auto warn = [&](std::string line) {
        if (warnings) warnings->push_back(std::move(line));
    };
    std::vector<SpriteImage> out;
    const nlohmann::json root = nlohmann::json::parse(catalogueJson, nullptr, false);
    if (!root.is_object()) {
        warn("the catalogue is not a JSON object; no weapon or vehicle pictures");
        return out;
    }
    std::set<std::string> drawn;
    for (const char* list : {"weaponItems", "vehicleItems"}) {
        const auto items = root.find(list);
        if (items == root.end() || !items->is_array()) {
            warn(std::string("the catalogue has no list ") + list);
            continue;
        }
        for (const nlohmann::json& item : *items) {
            if (!item.is_object()) continue;
            const std::string key = item.value("prefabName", std::string());
            std::vector<std::string> names;
            for (const char* field : {"menuSprite", "bottomRailSprite"}) {
                const std::string name = item.value(field, std::string());
                if (!name.empty() && drawn.insert(name).second) names.push_back(name);
            }
            if (names.empty()) continue;
            content::PartModel model = MergedFigure(CatalogueFigure(key));
            if (const uint8_t paint = CataloguePaint(key)) {
                int count[256] = {};
                for (const engine::VoxCell& c : model.cells)
                    ++count[c.colorIndex];
                const auto most = uint8_t(std::max_element(count, count + 256) - count);
                for (engine::VoxCell& c : model.cells)
                    if (c.colorIndex == most) c.colorIndex = paint;
            }
            if (model.cells.empty()) {
                warn("no generated model pictures the catalogue's \"" + key + "\"");
                continue;
            }
            const SpriteImage picture = RenderVoxelIcon(device, names[0], model.size, model.cells,
                                                        content::ModelPalette(), style::kCellSize);
            for (const std::string& name : names)
                out.push_back({name, picture.image});
        }
    }
    return out;
}

}  // namespace spritegen
