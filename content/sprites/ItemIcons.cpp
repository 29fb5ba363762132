/*
 * Turns voxel models into square item pictures: exposed cube faces become a mesh, the mesh is
 * drawn from one fixed direction under one sun, shrunk for smooth edges and given an ink outline.
 * Two renderers do the drawing, one on a graphics device and one in plain code, and both are
 * handed out as an IconRenderer so that callers need not know which they hold. BuildingIcons draws
 * generated buildings, while CatalogueIcons reads a JSON catalogue, builds a model for an item's
 * key and draws it. A model without cells is the shared sign for no picture.
 */
#include "content/sprites/ItemIcons.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "content/models/BuildingGenerator.h"
#include "content/models/FigureGenerator.h"
#include "content/models/Models.h"
#include "content/sprites/VisualStyle.h"

namespace spritegen {

namespace {

constexpr int kBuildings = 8;  // as many as the model generator writes

// Packs a cell into one key with 20 bits for each axis. The added 1 lets VoxelFaces ask for the
// neighbour at -1: it becomes 0 instead of a negative number that would spill into the other
// fields. Coordinates must lie from -1 to 1048574.
uint64_t CellKey(int x, int y, int z) {
    return (uint64_t(x + 1) << 40) | (uint64_t(y + 1) << 20) | uint64_t(z + 1);
}

/// Straight-alpha RGBA from two renders of the same picture over black and over white.
engine::Image Unblend(const engine::Image& onBlack, const engine::Image& onWhite) {
    // Both renders must have the same size, as one index walks through both.
    engine::Image out = onBlack;
    for (size_t k = 0; k + 3 < out.pixels.size(); k += 4) {
        // Over black a channel shows alpha x colour, over white the same plus (1 - alpha) x 255,
        // so the difference gives 1 - alpha. With 100 and 227 in all three channels the spread is
        // 127 / 255 each, alpha is 0.502, the colour 100 / 0.502 = 199 and the stored alpha 128.
        float spread = 0;
        for (int c = 0; c < 3; ++c)
            spread += (onWhite.pixels[k + c] - onBlack.pixels[k + c]) / 255.0f;
        const float alpha = std::clamp(1.0f - spread / 3.0f, 0.0f, 1.0f);
        // Dividing undoes the darkening by the black background. At an alpha of about one step in
        // 255 or less the quotient would be mostly rounding noise, so such pixels get black.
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
                // Colours are summed weighted by alpha, so clear pixels do not darken an edge. One
                // opaque pixel of value 200 beside three clear ones gives colour 200 / 1 = 200 and
                // alpha 1 / 4 x 255 = 64, where a plain average over clear black would give colour
                // 50.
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
    // The search window reaches one pixel beyond the rounded-up radius, enough for the soft edge
    // below, which ends half a pixel past the radius. The picture does not grow, so the outline
    // needs free room inside it, which FitView leaves.
    const int w = im.width, h = im.height, r = int(std::ceil(radius)) + 1;
    std::vector<float> ink(size_t(w) * h, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The strongest ink a nearby pixel throws here: its alpha times a reach that falls
            // from 1 to 0 over one pixel. For radius 2, a neighbour 1.5 away counts in full, one 2
            // away half and one 2.5 away not at all.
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
    // The ink was worked out from the untouched input before anything is written here. It goes
    // under the picture: with alpha 0.5 over full ink the total is 0.5 + 1 x 0.5 = 1 and the
    // colour is half of each, while an opaque pixel keeps its colour.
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

// The view and the light every item picture shares, whichever renderer draws it.
const engine::Vector3 kViewDir = engine::Normalized(engine::Vector3{-0.8f, 0.65f, -1.0f});  // to the camera
// The light comes from the camera's side, so the faces turned to the viewer get sun. Both
// renderers take this one vector, which keeps their pictures alike.
const engine::Vector3 kSunTravel{0.45f, -0.8f, 0.55f};  // the way the sunlight goes

/// Stands a model upright (its z is up), as the scenes do.
glm::mat4 Upright() {
    // Maps model axes (x, y, z) to (x, z, -y). The step from joints to cells in UnitFigure is the
    // inverse, so the two must change together.
    return glm::mat4_cast(engine::AngleAxis(-90.0f, engine::Vector3{1, 0, 0}));
}

/// An orthographic camera fitted to the model's box as it appears from the viewing direction,
/// with room around it for the outline (and a pixel of air) at the final size.
engine::CameraView FitView(engine::Vector3Int size, int pixels) {
    engine::CameraView camera;
    camera.orthographic = true;
    camera.rotation = engine::LookRotation(-kViewDir, engine::Vector3{0, 1, 0});
    const engine::Vector3 right = camera.rotation * engine::Vector3{1, 0, 0};
    const engine::Vector3 up = camera.rotation * engine::Vector3{0, 1, 0};
    const glm::mat4 upright = Upright();
    engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    // The bits of k choose the sign on each axis, so k = 5 is the corner (+, -, +). The box lies
    // around the origin because VoxelFaces centres its mesh there.
    for (int k = 0; k < 8; ++k) {
        const engine::Vector3 corner{(k & 1 ? 0.5f : -0.5f) * size.x, (k & 2 ? 0.5f : -0.5f) * size.y,
                                     (k & 4 ? 0.5f : -0.5f) * size.z};
        const engine::Vector3 world = engine::Vector3(upright * engine::Vector4(corner, 1));
        const engine::Vector2 p{glm::dot(world, right), glm::dot(world, up)};
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const engine::Vector2 mid = (lo + hi) * 0.5f;
    const float radius = 0.5f * std::sqrt(float(size.x * size.x + size.y * size.y + size.z * size.z));
    // Widens the view so that the outline and 2 pixels more stay free on each side. With 100
    // pixels and an outline of 3 the margin would be 100 / 90, and the longer side of the box
    // would fill 90 pixels. The lower limit of 1 keeps the divisor positive for tiny pictures.
    const float margin = float(pixels) / std::max(1.0f, float(pixels) - 2 * (style::kOutline + 2));
    camera.orthographicSize = 0.5f * std::max(hi.x - lo.x, hi.y - lo.y) * margin;
    // radius is half the box's diagonal, so from 4 radii away the model lies between 3 and 5 radii
    // deep, within the far plane at 8. In an orthographic view this distance does not change the
    // size.
    camera.position = right * mid.x + up * mid.y + kViewDir * (radius * 4);
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = radius * 8;
    return camera;
}

/// The faces of `mesh` (model axes) drawn flat shaded into a `frame`-square straight-alpha image,
/// seen by `camera` (orthographic), under the default environment's ambient and sun.
engine::Image Rasterise(const engine::MeshData& mesh, const engine::CameraView& camera, int frame) {
    engine::Image im;
    im.width = im.height = frame;
    im.pixels.assign(size_t(frame) * frame * 4, 0);
    std::vector<float> depth(size_t(frame) * frame, std::numeric_limits<float>::infinity());
    const engine::Vector3 right = camera.rotation * engine::Vector3{1, 0, 0};
    const engine::Vector3 up = camera.rotation * engine::Vector3{0, 1, 0};
    const engine::Vector3 forward = camera.rotation * engine::Vector3{0, 0, 1};
    const float half = std::max(camera.orthographicSize, 1e-6f);
    const glm::mat4 upright = Upright();
    const glm::mat3 turn(upright);
    engine::Environment env;  // the light the GL device uses for a picture
    env.sun.direction = kSunTravel;
    const engine::Vector3 toSun = -engine::Normalized(env.sun.direction);
    const engine::Vector3 sunLight =
        engine::Vector3(env.sun.color.r, env.sun.color.g, env.sun.color.b) * env.sun.intensity;
    const engine::Vector3 sky(env.ambientSky.r, env.ambientSky.g, env.ambientSky.b);
    const engine::Vector3 ground(env.ambientGround.r, env.ambientGround.g, env.ambientGround.b);
    struct Projected {
        float x, y, z;
    };
    // Turns vertex i into pixels plus its depth along the view. With half = 10 and a frame of 400,
    // a point 5 to the right lands at x (0.25 + 0.5) x 400 = 300 and a point 5 up at y (0.5 -
    // 0.25) x 400 = 100, as rows count downwards.
    auto project = [&](uint32_t i) {
        const engine::Vector3 local{mesh.positions[3 * i], mesh.positions[3 * i + 1],
                                    mesh.positions[3 * i + 2]};
        const engine::Vector3 rel = engine::Vector3(upright * engine::Vector4(local, 1)) - camera.position;
        // Pixel coordinates, the first row at the top.
        return Projected{(glm::dot(rel, right) / half * 0.5f + 0.5f) * frame,
                         (0.5f - glm::dot(rel, up) / half * 0.5f) * frame, glm::dot(rel, forward)};
    };
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        // The first corner's normal and colour serve for the whole triangle. This fits the mesh of
        // VoxelFaces, where the corners of a face share both.
        const engine::Vector3 n = engine::Normalized(
            turn * engine::Vector3{mesh.normals[3 * i0], mesh.normals[3 * i0 + 1], mesh.normals[3 * i0 + 2]});
        if (glm::dot(n, forward) >= 0) continue;  // faces away from the camera
        // n.y is 1 for a face looking up, which gets the sky's colour, -1 for one looking down,
        // which gets the ground's, and 0 for an upright wall, which gets the mean. A face turned
        // from the sun has no sunlight added.
        const engine::Vector3 ambient = glm::mix(ground, sky, n.y * 0.5f + 0.5f);
        const engine::Vector3 light = ambient + sunLight * std::max(glm::dot(n, toSun), 0.0f);
        uint8_t rgb[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = uint8_t(std::lround(std::clamp(mesh.colors[4 * i0 + c] * light[c], 0.0f, 1.0f) * 255));
        const Projected a = project(i0), b = project(i1), c = project(i2);
        // Twice the signed area in pixels. The weights below are divided by it, so both windings
        // give positive weights inside. A triangle seen edge on has an area near 0 and is skipped,
        // as it cannot serve as a divisor.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-9f) continue;
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(frame - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(frame - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // Barycentric weights from the signed areas; all of one sign inside.
                const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1 - w0 - w1;
                // Weights of exactly 0 pass, so a pixel centre on the diagonal between a quad's
                // two triangles is not left as a hole.
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                float& nearest = depth[size_t(y) * frame + x];
                // Strictly nearer: at equal depth the face drawn first stays. A pixel is either
                // fully covered or clear here, so smooth edges come from the shrinking afterwards.
                if (!(z < nearest)) continue;
                nearest = z;
                uint8_t* p = &im.pixels[(size_t(y) * frame + x) * 4];
                p[0] = rgb[0];
                p[1] = rgb[1];
                p[2] = rgb[2];
                p[3] = 255;
            }
    }
    return im;
}

enum class Held { None, Rifle, Sword, LongGun, BigGun };

/// A colour of the figure's palette a unit's picture repaints; alpha 0 keeps the figure's own.
using Paint = engine::VoxColor;
constexpr Paint kKeep{0, 0, 0, 0};

// One key's recipe for UnitFigure: which figure to generate, what to add to its hand and which of
// three palette entries to repaint. A key that is not in the table gets no picture.
struct UnitModel {
    const char* key;     ///< the catalogue's key
    const char* figure;  ///< the generated figure the unit's template stands on
    Held held;           ///< what the template puts in its right hand
    Paint shirt = kKeep, trousers = kKeep, accent = kKeep;
};

// As the sandbox templates dress them: four paper people, three monsters and a raider in a
// soldier's figure, four soldiers. Paper people and soldiers share a figure, so their pictures
// differ in their clothes (the paper people's hair is their trousers' colour).
const UnitModel kUnitModels[] = {
    {"PaperBoy", "Paper", Held::None},
    {"PaperGirl", "Paper", Held::None, {236, 146, 172, 255}, {122, 74, 42, 255}, {250, 210, 80, 255}},
    {"PaperChubby", "Paper", Held::None, {246, 204, 96, 255}, {64, 96, 70, 255}},
    {"PaperElder", "Paper", Held::None, {168, 182, 204, 255}, {196, 196, 200, 255}, {120, 84, 60, 255}},
    {"EnemyImp", "Imp", Held::None},
    {"EnemyBrute", "Brute", Held::None},
    {"EnemyRaider", "Soldier", Held::Rifle, {72, 62, 74, 255}, {58, 50, 58, 255}, {150, 36, 34, 255}},
    {"EnemyGolem", "Golem", Held::None},
    {"AlliesRifleman", "Soldier", Held::Rifle},
    {"AlliesSwordsman", "Soldier", Held::Sword, {70, 96, 132, 255}, {56, 72, 100, 255}, {176, 140, 60, 255}},
    {"AlliesSniper", "Soldier", Held::LongGun, {150, 132, 92, 255}, {120, 104, 72, 255}, {96, 84, 58, 255}},
    {"AlliesHeavy", "Soldier", Held::BigGun, {56, 64, 48, 255}, {48, 54, 40, 255}, {36, 40, 32, 255}},
};

// Colours of the held things, in palette entries no figure uses.
constexpr uint8_t kMetal = content::kFigureLastColour + 1, kBlade = kMetal + 1, kGrip = kMetal + 2;

/// Cells a figure holds by their place in its cells, so the part listed last shows where parts meet.
using CellMap = std::map<std::tuple<int, int, int>, uint8_t>;

void FillBox(CellMap& cells, engine::Vector3Int lo, engine::Vector3Int hi, uint8_t colour) {
    for (int z = lo.z; z < hi.z; ++z)
        for (int y = lo.y; y < hi.y; ++y)
            for (int x = lo.x; x < hi.x; ++x)
                cells[{x, y, z}] = colour;
}

/// What the unit holds, along the figure's front (-y) from its right hand: the hand's cells span
/// `lo` .. `hi` (half open), `hand` cells up from the arm's end.
void AddHeld(CellMap& cells, Held held, engine::Vector3Int lo, engine::Vector3Int hi, int hand) {
    // Smaller y is further forward, so the shapes run from the hand towards negative y. For lo
    // (10, 4, 20), hi.x 14 and hand 4 this gives cx 12, cz 22 and front 4, and the rifle's barrel
    // fills y -8 to 4, its last layer inside the hand. Negative cells are fine, as UnitFigure
    // shifts the whole figure to start at 0.
    const int cx = (lo.x + hi.x) / 2, cz = lo.z + std::max(1, hand / 2), front = lo.y;
    switch (held) {
        case Held::None:
            return;
        case Held::Rifle:
            FillBox(cells, {cx - 1, front - 12, cz - 1}, {cx + 1, front + 1, cz + 1}, kMetal);
            FillBox(cells, {cx - 1, front - 2, cz - 3}, {cx + 1, front, cz - 1}, kGrip);  // the stock
            return;
        case Held::LongGun:
            FillBox(cells, {cx - 1, front - 20, cz}, {cx, front + 1, cz + 1}, kMetal);
            FillBox(cells, {cx - 1, front - 6, cz + 1}, {cx, front - 2, cz + 2}, kMetal);  // the sight
            FillBox(cells, {cx - 1, front - 3, cz - 2}, {cx + 1, front + 1, cz}, kGrip);
            return;
        case Held::BigGun:
            FillBox(cells, {cx - 2, front - 14, cz - 2}, {cx + 2, front + 1, cz + 2}, kMetal);
            FillBox(cells, {cx - 1, front - 16, cz - 1}, {cx + 1, front - 14, cz + 1}, kGrip);  // the muzzle
            return;
        case Held::Sword:
            // Grip, guard and blade meet without a gap along y: the grip starts at front - 2, the
            // guard fills the one layer at front - 3, and the blade takes the 14 layers before it.
            FillBox(cells, {cx, front - 2, cz - 1}, {cx + 1, front + 1, cz + 1}, kGrip);
            FillBox(cells, {cx - 1, front - 3, cz - 1}, {cx + 2, front - 2, cz + 1}, kMetal);  // the guard
            FillBox(cells, {cx, front - 17, cz}, {cx + 1, front - 3, cz + 1}, kBlade);
            return;
    }
}

enum class FigureKind { Weapon, Vehicle, Prop };

// CatalogueFigure uses kind to choose the generator that is asked for the figure's name, so the
// two must fit together. paint is a palette index and not a colour.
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
    // All cells are entered before the first face is tested, so their order does not matter. A
    // face is emitted where the neighbouring cell is empty: two touching cells give 12 - 2 = 10
    // faces and 20 triangles.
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
        // Colour indices count from 1 while the palette array counts from 0. An index of 0 is
        // treated like 1, which keeps the subtraction from going below the array.
        const engine::VoxColor vc = palette[size_t(std::max<int>(c.colorIndex, 1) - 1)];
        const engine::Color colour = engine::Color::FromBytes(vc.r, vc.g, vc.b);
        const engine::Vector3 at(c.x, c.y, c.z);
        for (const Face& f : kFaces) {
            if (solid.count(CellKey(c.x + f.n.x, c.y + f.n.y, c.z + f.n.z))) continue;
            // Each face gets four corners of its own, because faces that meet at an edge differ in
            // normal. The quad is split along the diagonal from corner 0 to corner 2.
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
    draw.localToWorld = Upright();
    engine::RenderList list;
    list.meshes.push_back(draw);
    list.environment.sun.shadows = false;
    list.environment.sun.direction = kSunTravel;
    engine::CameraView camera = FitView(size, pixels);
    camera.clearFlags = engine::CameraClear::SolidColor;

    // The same scene is drawn over black and over white, the two inputs Unblend needs to recover
    // the alpha. Each screen is read before the next render replaces it, and the mesh must live
    // until the second render is done.
    camera.backgroundColor = engine::Color{0, 0, 0, 1};
    device.Render(camera, list);
    const engine::Image onBlack = device.ReadScreen();
    camera.backgroundColor = engine::Color{1, 1, 1, 1};
    device.Render(camera, list);
    const engine::Image onWhite = device.ReadScreen();
    device.MeshDestroy(handle);

    // Counts how often the frame can be halved without falling below the wanted size: 384 wide for
    // 96 pixels gives 2 (192, then 96). A width of 400 also gives 2 and a picture 100 wide. pixels
    // must be above 0, or the test would stay true.
    int halvings = 0;
    while ((onBlack.width >> (halvings + 1)) >= pixels)
        ++halvings;
    // The alpha must be recovered before shrinking, since the filter weights colour by it, and the
    // outline comes last so that its width counts in final pixels.
    engine::Image picture = Shrink(Unblend(onBlack, onWhite), halvings);
    return {std::move(name), Outlined(picture, style::kOutline)};
}

// Needs no device: Rasterise writes the alpha directly, so one pass is enough and Unblend is not
// used.
SpriteImage DrawVoxelIcon(std::string name, engine::Vector3Int size, std::span<const engine::VoxCell> cells,
                          const engine::VoxPalette& palette, int pixels) {
    // Drawn at four times the size and halved twice, as the GL picture is from its 4x frame.
    const engine::Image frame =
        Rasterise(VoxelFaces(size, cells, palette), FitView(size, pixels), 4 * pixels);
    return {std::move(name), Outlined(Shrink(frame, 2), style::kOutline)};
}

IconRenderer GlIconRenderer(engine::RenderDevice& device) {
    // The renderer keeps a reference, so the device must outlive it.
    return [&device](std::string name, engine::Vector3Int size, std::span<const engine::VoxCell> cells,
                     const engine::VoxPalette& palette, int pixels) {
        return RenderVoxelIcon(device, std::move(name), size, cells, palette, pixels);
    };
}

IconRenderer SoftwareIconRenderer() {
    return DrawVoxelIcon;
}

std::vector<SpriteImage> BuildingIcons(const IconRenderer& draw) {
    std::vector<SpriteImage> out;
    for (int i = 0; i < kBuildings; ++i) {
        // The seed is the number in the name: item_Building3 is drawn from seed 3.
        const content::BuildingModel b =
            content::GenerateBuilding(content::RandomBuildingPlan(uint64_t(i + 1)));
        out.push_back(
            draw("item_Building" + std::to_string(i + 1), b.size, b.cells, b.palette, style::kCellSize));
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
    // lo and hi start the wrong way round, so they are still crossed if no cell was seen. This has
    // to be tested before hi - lo is taken.
    if (lo.x > hi.x) return out;
    const engine::Vector3Int size = hi - lo + engine::Vector3Int(1);
    // Cell coordinates are stored in a uint8_t, 0 to 255, so a longer side would wrap round. The
    // empty model returned here becomes a warning in CatalogueIcons.
    if (size.x > 256 || size.y > 256 || size.z > 256) return out;
    out.size = size;
    out.origin = lo;
    // Parts may share cells (a hand round a grip); the part listed last shows.
    std::unordered_map<uint64_t, size_t> index;
    for (const content::PartModel& m : set.models)
        for (const engine::VoxCell& c : m.cells) {
            const engine::Vector3Int at = m.origin + engine::Vector3Int(c.x, c.y, c.z) - lo;
            const engine::VoxCell cell{uint8_t(at.x), uint8_t(at.y), uint8_t(at.z), c.colorIndex};
            // emplace leaves an existing entry alone and gives back the slot of the earlier cell,
            // which is then replaced in place. The output thus holds one cell for a position, with
            // the colour of the later part.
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

UnitPicture UnitFigure(std::string_view key) {
    UnitPicture out;
    const UnitModel* unit = nullptr;
    for (const UnitModel& u : kUnitModels)
        if (key == u.key) unit = &u;
    if (!unit) return out;
    const content::FigureModel figure = content::GenerateFigure(unit->figure);
    if (figure.parts.empty()) return out;
    out.palette = figure.palette;
    // Palette indices count from 1, hence the - 1 in the writes. A paint with alpha 0 leaves the
    // figure's entry as generated.
    const std::pair<uint8_t, Paint> paints[] = {{content::kFigureShirt, unit->shirt},
                                                {content::kFigureTrousers, unit->trousers},
                                                {content::kFigureAccent, unit->accent}};
    for (const auto& [index, colour] : paints)
        if (colour.a != 0) out.palette[index - 1] = colour;
    out.palette[kMetal - 1] = {58, 60, 66, 255};
    out.palette[kBlade - 1] = {206, 210, 220, 255};
    out.palette[kGrip - 1] = {96, 64, 40, 255};

    // Each part at its joint, as the rig stands it: a joint is in cells from the parent's joint
    // (engine axes, y up), the pivot is that joint among the part's own cells (file axes, z up).
    CellMap cells;
    engine::Vector3Int handLo{0}, handHi{0};
    int hand = 0;
    for (const content::FigurePart& part : figure.parts) {
        // Adds the direct parent's joint and goes no further up, so it suits parts at most one
        // step below a part whose own joint counts from the figure's origin.
        engine::Vector3 joint = part.joint;
        for (const content::FigurePart& parent : figure.parts)
            if (!part.parent.empty() && parent.name == part.parent) joint += parent.joint;
        // From y up back to z up: engine (x, y, z) becomes (x, -z, y). With joint (2, 10, 0) and
        // pivot (1, 1, 4) the part starts at (2, 0, 10) - (1, 1, 4) = (1, -1, 6).
        const engine::Vector3 inFile{joint.x, -joint.z, joint.y};
        const engine::Vector3Int at = engine::Vector3Int(glm::round(inFile - part.pivot));
        for (const engine::VoxCell& c : part.cells)
            cells[{at.x + c.x, at.y + c.y, at.z + c.z}] = c.colorIndex;
        // The hand is taken as the lowest quarter of the arm, at least one cell: an arm 13 high
        // gives 3. A unit that holds something needs a part of this name, as the hand's place
        // stays at the origin otherwise.
        if (part.name == "ArmR") {
            handLo = at;
            handHi = at + part.size;
            hand = std::max(1, part.size.z / 4);
        }
    }
    // After all parts, so that the held thing shows where it shares cells with the hand, and
    // before the bounds, so that a long barrel is inside the picture.
    AddHeld(cells, unit->held, handLo, handHi, hand);

    engine::Vector3Int lo{INT_MAX, INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN, INT_MIN};
    for (const auto& [at, colour] : cells) {
        const engine::Vector3Int p{std::get<0>(at), std::get<1>(at), std::get<2>(at)};
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const engine::Vector3Int size = hi - lo + engine::Vector3Int(1);
    if (size.x > 256 || size.y > 256 || size.z > 256) return out;
    // A half turn keeps the size. Flipping x and y together is a rotation and not a mirror image,
    // so the right hand stays the right hand: with x from 3 to 10, cell 3 goes to 7 and cell 10 to
    // 0.
    out.model.size = size;
    out.model.origin = lo;
    // Turned half round (about z) so the face, on the figure's front, looks at the picture's camera.
    for (const auto& [at, colour] : cells)
        out.model.cells.push_back({uint8_t(hi.x - std::get<0>(at)), uint8_t(hi.y - std::get<1>(at)),
                                   uint8_t(std::get<2>(at) - lo.z), colour});
    return out;
}

content::ModelSet CatalogueFigure(std::string_view key) {
    for (const CatalogueModel& m : kCatalogueModels) {
        if (key != m.key) continue;
        switch (m.kind) {
            case FigureKind::Weapon: {
                // The generator returns a list of sets, of which the first is pictured. An empty
                // list becomes an empty set, which MergedFigure turns into a model without cells.
                std::vector<content::ModelSet> sets =
                    content::GenerateWeapon(m.figure, content::kShippedModelSeed);
                return sets.empty() ? content::ModelSet{} : std::move(sets[0]);
            }
            case FigureKind::Vehicle:
                return content::GenerateVehicle(m.figure, content::kShippedModelSeed);
            case FigureKind::Prop:
                // The props are generated together and searched by rig name. Their list lives
                // until the loop is left, so the match can be moved out.
                for (content::ModelSet& s : content::GenerateProps(content::kShippedModelSeed))
                    if (s.rig.name == m.figure) return std::move(s);
                return {};
        }
    }
    return {};
}

std::vector<SpriteImage> CatalogueIcons(const IconRenderer& draw, std::string_view catalogueJson,
                                        std::vector<std::string>* warnings) {
    auto warn = [&](std::string line) {
        if (warnings) warnings->push_back(std::move(line));
    };
    std::vector<SpriteImage> out;
    // The last argument turns exceptions off: broken text gives a discarded value, which fails the
    // is_object test below just as a list or a number would.
    const nlohmann::json root = nlohmann::json::parse(catalogueJson, nullptr, false);
    if (!root.is_object()) {
        warn("the catalogue is not a JSON object; no unit, weapon or vehicle pictures");
        return out;
    }
    // Sprite names already claimed, across all five lists. The first item to use a name gets it,
    // so the order of the lists decides which model a shared name shows.
    std::set<std::string> drawn;
    for (const char* list : {"paperItems", "enemyItems", "alliesItems", "weaponItems", "vehicleItems"}) {
        const auto items = root.find(list);
        if (items == root.end() || !items->is_array()) {
            warn(std::string("the catalogue has no list ") + list);
            continue;
        }
        const bool units =
            std::string_view(list) != "weaponItems" && std::string_view(list) != "vehicleItems";
        for (const nlohmann::json& item : *items) {
            if (!item.is_object()) continue;
            const std::string key = item.value("prefabName", std::string());
            std::vector<std::string> names;
            for (const char* field : {"menuSprite", "bottomRailSprite"}) {
                const std::string name = item.value(field, std::string());
                if (!name.empty() && drawn.insert(name).second) names.push_back(name);
            }
            // No name, or all claimed by earlier items: skipped before a model is generated.
            if (names.empty()) continue;
            content::PartModel model;
            engine::VoxPalette palette = content::ModelPalette();
            if (units) {
                UnitPicture unit = UnitFigure(key);
                model = std::move(unit.model);
                palette = unit.palette;
            } else {
                model = MergedFigure(CatalogueFigure(key));
                // Repaints the most frequent colour index. If index 5 has 40 cells and index 9 has
                // 25, the 40 become paint; on a tie max_element picks the lower index. An empty
                // model passes through unchanged.
                if (const uint8_t paint = CataloguePaint(key)) {
                    int count[256] = {};
                    for (const engine::VoxCell& c : model.cells)
                        ++count[c.colorIndex];
                    const auto most = uint8_t(std::max_element(count, count + 256) - count);
                    for (engine::VoxCell& c : model.cells)
                        if (c.colorIndex == most) c.colorIndex = paint;
                }
            }
            // Reached for a key without a model and for a model over 256 cells on a side; the
            // other items still get their pictures.
            if (model.cells.empty()) {
                warn("no generated model pictures the catalogue's \"" + key + "\"");
                continue;
            }
            // Drawn once and copied for each name, so an item whose two fields differ gets the
            // same picture under both.
            const SpriteImage picture = draw(names[0], model.size, model.cells, palette, style::kCellSize);
            for (const std::string& name : names)
                out.push_back({name, picture.image});
        }
    }
    return out;
}

}  // namespace spritegen
