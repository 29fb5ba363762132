#include "content/models/FigureGenerator.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace content {
namespace {

// The rig's joint layout in cells (20 per unit at scale 1): hips 18 cells up, the neck 11 above the
// hips, the shoulders 7 to the side and 2 below the neck, the legs 2.4 to the side.
constexpr float kHip = 18, kNeck = 11, kShoulderX = 7, kShoulderY = 9, kLegX = 2.4f;
constexpr int kLegLength = 18;  // a leg reaches from the hip to the ground
constexpr int kTorsoHeight = 11;

// Colour indices every figure uses; each figure picks its own colours for them.
enum Colour : uint8_t { kSkin = 1, kShirt, kTrousers, kBoots, kEyes, kAccent, kExtra, kInk, kMouth };
static_assert(kShirt == kFigureShirt && kTrousers == kFigureTrousers && kAccent == kFigureAccent &&
              kMouth == kFigureLastColour);

struct Look {
    float scale = 1;
    int depth = 0;  // 1 for a flat figure; otherwise each part's own depth below
    int legW = 4, legD = 4;
    int torsoD = 6;
    int armW = 3, armD = 3, armLen = 12, fist = 0;  // fist: cells a hand is wider on each side
    int headW = 6, headD = 6, headH = 7;
    int bootH = 3, handH = 3;
    engine::VoxColor skin, shirt, trousers, boots, eyes, accent, extra;
};

// A part's cells, each place at most once (later colours win).
class Grid {
public:
    explicit Grid(engine::Vector3Int s) : size(s) {}
    void Set(int x, int y, int z, uint8_t c) {
        if (x < 0 || y < 0 || z < 0 || x >= size.x || y >= size.y || z >= size.z) return;
        cells[{x, y, z}] = c;
    }
    void Box(int x0, int y0, int z0, int x1, int y1, int z1, uint8_t c) {  // ends exclusive
        for (int z = z0; z < z1; ++z)
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    Set(x, y, z, c);
    }
    bool Has(int x, int y, int z) const { return cells.count({x, y, z}) != 0; }
    FigurePart Part(std::string name, std::string parent, engine::Vector3 joint, bool hangs) const {
        FigurePart p;
        p.name = std::move(name);
        p.parent = std::move(parent);
        p.joint = joint;
        p.size = size;
        p.pivot = {float(size.x) / 2, float(size.y) / 2, hangs ? float(size.z) : 0.0f};
        for (const auto& [at, c] : cells)
            p.cells.push_back(
                {uint8_t(std::get<0>(at)), uint8_t(std::get<1>(at)), uint8_t(std::get<2>(at)), c});
        return p;
    }
    engine::Vector3Int size;

private:
    std::map<std::tuple<int, int, int>, uint8_t> cells;
};

// A flat figure draws its outline in ink so that it reads as a cut-out.
void Outline(Grid& g) {
    for (int z = 0; z < g.size.z; ++z)
        for (int x = 0; x < g.size.x; ++x)
            if (g.Has(x, 0, z) && (x == 0 || z == 0 || x == g.size.x - 1 || z == g.size.z - 1))
                g.Set(x, 0, z, kInk);
}

int D(const Look& l, int d) {
    return l.depth ? l.depth : d;
}

FigurePart Leg(const Look& l, bool left) {
    Grid g({l.legW, D(l, l.legD), kLegLength});
    g.Box(0, 0, l.bootH, l.legW, g.size.y, kLegLength, kTrousers);
    g.Box(0, 0, 0, l.legW, g.size.y, l.bootH, kBoots);
    if (l.depth == 1) Outline(g);
    return g.Part(left ? "LegL" : "LegR", "", {left ? -kLegX : kLegX, kHip, 0}, true);
}

FigurePart Arm(const Look& l, bool left) {
    const int w = l.armW + 2 * l.fist;
    Grid g({w, D(l, l.armD + (l.depth ? 0 : 2 * l.fist)), l.armLen});
    const int y0 = l.depth ? 0 : l.fist;
    g.Box(l.fist, y0, l.handH, l.fist + l.armW, y0 + D(l, l.armD), l.armLen, kShirt);
    g.Box(0, 0, 0, w, g.size.y, l.handH, kSkin);  // the hand (a fist when wider than the arm)
    if (l.depth == 1) Outline(g);
    return g.Part(left ? "ArmL" : "ArmR", "Torso", {left ? -kShoulderX : kShoulderX, kShoulderY, 0}, true);
}

FigurePart Torso(const Look& l, std::string_view figure) {
    // The torso spans the shoulders, so that the arms hang at its sides.
    const int w = int(2 * kShoulderX) - l.armW;
    Grid g({w, D(l, l.torsoD), kTorsoHeight});
    g.Box(0, 0, 0, w, g.size.y, kTorsoHeight, kShirt);
    g.Box(0, 0, 0, w, g.size.y, 2, kAccent);  // belt
    if (figure == "Soldier") {
        g.Box(1, 0, 6, 4, 1, 9, kAccent);  // chest pockets
        g.Box(w - 4, 0, 6, w - 1, 1, 9, kAccent);
        for (int i = 0; i < std::min(w, kTorsoHeight); ++i)  // the rifle's sling across the chest
            g.Set(w - 1 - i, 0, 2 + i * (kTorsoHeight - 3) / std::max(1, w - 1), kBoots);
    } else if (figure == "Golem") {
        // Moss in the stone's seams, the same for every build.
        for (int z = 1; z < kTorsoHeight; z += 3)
            for (int x = (z * 5) % 4; x < w; x += 4)
                g.Set(x, 0, z, kExtra);
        g.Box(w / 2 - 1, 0, 5, w / 2 + 1, 1, 8, kEyes);  // the glowing core
    } else if (figure == "Brute") {
        g.Box(2, 0, 3, w - 2, 1, 7, kSkin);  // a bare belly
    } else if (figure == "Paper") {
        g.Box(w / 2, 0, 2, w / 2 + 1, 1, kTorsoHeight, kInk);  // shirt buttons line
    }
    if (l.depth == 1) Outline(g);
    return g.Part("Torso", "", {0, kHip, 0}, false);
}

FigurePart Head(const Look& l, std::string_view figure) {
    const bool horns = figure == "Imp";
    const bool helmet = figure == "Soldier";
    Grid g({l.headW + (helmet ? 2 : 0), D(l, l.headD + (helmet ? 2 : 0)),
            l.headH + (horns ? 3 : 0) + (helmet ? 1 : 0)});
    const int x0 = helmet ? 1 : 0, y0 = (helmet && !l.depth) ? 1 : 0;
    g.Box(x0, y0, 0, x0 + l.headW, y0 + D(l, l.headD), l.headH, kSkin);
    // The face is on the front (y = 0 of the head): two eyes and a mouth.
    const int eyeZ = l.headH * 3 / 5, ex = std::max(1, l.headW / 4);
    g.Set(x0 + ex, y0, eyeZ, kEyes);
    g.Set(x0 + l.headW - 1 - ex, y0, eyeZ, kEyes);
    if (l.headW >= 8) {  // big eyes on a big head
        g.Set(x0 + ex + 1, y0, eyeZ, kEyes);
        g.Set(x0 + l.headW - 2 - ex, y0, eyeZ, kEyes);
    }
    g.Box(x0 + l.headW / 2 - 1, y0, l.headH / 4, x0 + l.headW / 2 + 1, y0 + 1, l.headH / 4 + 1, kMouth);
    if (horns) {
        for (int i = 0; i < 3; ++i) {
            g.Box(x0 + i / 2, y0, l.headH + i, x0 + 2 + i / 2, y0 + 2, l.headH + i + 1, kExtra);
            g.Box(x0 + l.headW - 2 - i / 2, y0, l.headH + i, x0 + l.headW - i / 2, y0 + 2, l.headH + i + 1,
                  kExtra);
        }
    }
    if (figure == "Brute") {  // tusks beside the mouth
        g.Set(x0 + l.headW / 2 - 2, y0, l.headH / 4 + 1, kExtra);
        g.Set(x0 + l.headW / 2 + 1, y0, l.headH / 4 + 1, kExtra);
    }
    if (helmet) {  // a helmet with a brim over the forehead
        g.Box(0, 0, l.headH - 2, g.size.x, g.size.y, l.headH, kAccent);
        g.Box(x0, y0, l.headH, x0 + l.headW, y0 + D(l, l.headD), l.headH + 1, kAccent);
    }
    if (figure == "Paper") g.Box(0, 0, l.headH - 2, l.headW, 1, l.headH, kTrousers);  // hair
    if (l.depth == 1) Outline(g);
    return g.Part("Head", "Torso", {0, kNeck, 0}, false);
}

bool LookOf(std::string_view name, Look& l) {
    if (name == "Paper") {
        l.depth = 1;
        l.legW = 3;
        l.armLen = 11;
        l.headW = l.headH = 8;
        l.skin = {250, 248, 240, 255};
        l.shirt = {235, 232, 222, 255};
        l.trousers = {60, 64, 80, 255};
        l.boots = {40, 40, 46, 255};
        l.eyes = {20, 20, 24, 255};
        l.accent = {200, 60, 50, 255};
    } else if (name == "Soldier") {
        l.armLen = 12;
        l.skin = {222, 178, 140, 255};
        l.shirt = {86, 104, 62, 255};
        l.trousers = {72, 88, 52, 255};
        l.boots = {48, 40, 32, 255};
        l.eyes = {30, 30, 30, 255};
        l.accent = {60, 72, 44, 255};
    } else if (name == "Imp") {
        l.scale = 0.6f;
        l.legW = 3;
        l.legD = 3;
        l.armW = 2;
        l.armD = 2;
        l.armLen = 14;
        l.handH = 2;
        l.torsoD = 5;
        l.headW = 10;
        l.headD = 8;
        l.headH = 9;
        l.bootH = 2;
        l.skin = {196, 60, 48, 255};
        l.shirt = {150, 40, 36, 255};
        l.trousers = {120, 34, 30, 255};
        l.boots = {60, 20, 18, 255};
        l.eyes = {250, 220, 60, 255};
        l.accent = {70, 30, 26, 255};
        l.extra = {235, 225, 200, 255};
    } else if (name == "Brute") {
        l.scale = 1.4f;
        l.legD = 5;
        l.armW = 4;
        l.armD = 4;
        l.armLen = 20;
        l.fist = 1;
        l.handH = 4;
        l.torsoD = 8;
        l.headW = 6;
        l.headD = 6;
        l.headH = 6;
        l.skin = {112, 140, 84, 255};
        l.shirt = {96, 70, 50, 255};
        l.trousers = {80, 60, 44, 255};
        l.boots = {50, 40, 30, 255};
        l.eyes = {230, 40, 30, 255};
        l.accent = {60, 44, 32, 255};
        l.extra = {240, 236, 220, 255};
    } else if (name == "Golem") {
        l.scale = 2.4f;
        l.legD = 5;
        l.armW = 5;
        l.armD = 5;
        l.armLen = 16;
        l.fist = 1;
        l.handH = 5;
        l.torsoD = 8;
        l.headW = 6;
        l.headD = 6;
        l.headH = 5;
        l.bootH = 4;
        l.skin = {128, 126, 120, 255};
        l.shirt = {112, 110, 104, 255};
        l.trousers = {100, 98, 92, 255};
        l.boots = {84, 82, 78, 255};
        l.eyes = {90, 220, 240, 255};
        l.accent = {92, 90, 86, 255};
        l.extra = {90, 130, 70, 255};
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> FigureNames() {
    return {"Paper", "Soldier", "Imp", "Brute", "Golem"};
}

FigureModel GenerateFigure(std::string_view name) {
    FigureModel f;
    f.name = std::string(name);
    Look l;
    if (!LookOf(name, l)) return f;
    f.scale = l.scale;
    f.cellSize = 0.05f * l.scale;
    f.palette = engine::DefaultVoxPalette();
    const std::pair<Colour, engine::VoxColor> colours[] = {
        {kSkin, l.skin},   {kShirt, l.shirt},         {kTrousers, l.trousers},
        {kBoots, l.boots}, {kEyes, l.eyes},           {kAccent, l.accent},
        {kExtra, l.extra}, {kInk, {24, 24, 28, 255}}, {kMouth, {90, 30, 30, 255}},
    };
    for (const auto& [index, colour] : colours)
        f.palette[index - 1] = colour;
    f.parts.push_back(Torso(l, name));
    f.parts.push_back(Head(l, name));
    f.parts.push_back(Arm(l, true));
    f.parts.push_back(Arm(l, false));
    f.parts.push_back(Leg(l, true));
    f.parts.push_back(Leg(l, false));
    return f;
}

}  // namespace content
