/*
 * Supplies what generated voxel models are built from: a fixed palette, a repeatable random
 * sequence, sparse shapes of coloured cells and a builder that turns shapes into rig parts. Shapes
 * are drawn in a figure's own coordinates, where cells may be negative. AddPart then shifts each
 * one to start at zero and records where its joint lies, both within the part and relative to the
 * parent's joint. Parents must be added before their children, and Finish hands over the collected
 * set.
 */
#include "content/models/ModelKit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace content {

// Built on the first call and shared afterwards, so every caller sees the same colours.
const engine::VoxPalette& ModelPalette() {
    static const engine::VoxPalette palette = [] {
        engine::VoxPalette p{};
        for (auto& c : p)
            c = {255, 0, 255, 255};  // unused entries stand out
        // Colour indices start at 1 because 0 means an empty cell, so colour i is stored in entry
        // i - 1.
        auto set = [&](ModelColour i, uint8_t r, uint8_t g, uint8_t b) { p[size_t(i) - 1] = {r, g, b, 255}; };
        // The interface's colours, for a toy-like world that matches it, with a darker shade each.
        set(kInk, 38, 42, 54);
        set(kPaper, 246, 242, 232);
        set(kNight, 28, 34, 48);
        set(kGreen, 76, 191, 90);
        set(kGreenDark, 48, 136, 62);
        set(kBlue, 62, 150, 230);
        set(kBlueDark, 40, 100, 170);
        set(kOrange, 245, 150, 42);
        set(kOrangeDark, 196, 104, 24);
        set(kRed, 229, 72, 77);
        set(kRedDark, 168, 44, 52);
        set(kPurple, 154, 95, 224);
        set(kPurpleDark, 104, 60, 168);
        set(kGold, 255, 197, 61);
        set(kGoldDark, 204, 146, 30);
        set(kCyan, 69, 212, 240);
        set(kCyanDark, 36, 150, 184);
        set(kGrey, 156, 163, 173);
        set(kGreyDark, 100, 106, 118);
        set(kSkin, 255, 214, 176);
        set(kSkinDark, 226, 172, 132);
        set(kMetal, 196, 204, 214);
        set(kMetalDark, 72, 78, 92);
        set(kWood, 176, 118, 72);
        set(kWoodDark, 122, 78, 46);
        set(kGlass, 150, 214, 240);
        set(kStone, 150, 140, 128);
        set(kStoneDark, 98, 90, 84);
        set(kCoreGlow, 255, 90, 190);
        set(kCoreEdge, 200, 40, 140);
        set(kOlive, 118, 140, 72);
        set(kOliveDark, 78, 96, 48);
        set(kWhite, 255, 255, 255);
        return p;
    }();
    return palette;
}

// An xorshift step: each call advances the state and returns it without its lowest 16 bits. A
// state of zero would stay zero for good, so the seed must not be zero.
uint32_t ModelRng::Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return uint32_t(s >> 16);
}

// Range(3, 7) takes Next() modulo 4 and gives 3 to 6. An empty or reversed range gives lo, since
// the modulus is held at 1 or more, but still uses up one draw.
int ModelRng::Range(int lo, int hiExclusive) {
    return lo + int(Next() % uint32_t(std::max(1, hiExclusive - lo)));
}

// Both ends can occur: the remainder runs from 0 to 65535, and 65535 gives exactly 1.
float ModelRng::Unit() {
    return float(Next() % 65536u) / 65535.0f;
}

namespace {

// Shifts coordinates to be non-negative before packing. Each gets 21 bits, so x, y and z must lie
// from -1048576 to 1048575; beyond that they would spill into a neighbour's bits and name another
// cell.
constexpr int kBias = 1 << 20;

uint64_t Key(int x, int y, int z) {
    return uint64_t(uint32_t(x + kBias)) << 42 | uint64_t(uint32_t(y + kBias)) << 21 |
           uint64_t(uint32_t(z + kBias));
}

engine::Vector3Int Unkey(uint64_t k) {
    const uint64_t m = (uint64_t(1) << 21) - 1;
    return {int(k >> 42 & m) - kBias, int(k >> 21 & m) - kBias, int(k & m) - kBias};
}

}  // namespace

// Colour 0 removes the cell and is never stored, which lets At return 0 for empty. Box, Ellipsoid
// and Tube draw through here, so with colour 0 they carve.
void Shape::Set(int x, int y, int z, uint8_t colour) {
    if (colour == 0)
        cells.erase(Key(x, y, z));
    else
        cells[Key(x, y, z)] = colour;
}

uint8_t Shape::At(int x, int y, int z) const {
    auto it = cells.find(Key(x, y, z));
    return it == cells.end() ? 0 : it->second;
}

void Shape::Box(engine::Vector3Int min, engine::Vector3Int max, uint8_t colour) {
    for (int z = min.z; z < max.z; ++z)
        for (int y = min.y; y < max.y; ++y)
            for (int x = min.x; x < max.x; ++x)
                Set(x, y, z, colour);
}

// Recolours only cells that are already filled, so the box may reach past the shape without
// growing it.
void Shape::Paint(engine::Vector3Int min, engine::Vector3Int max, uint8_t colour) {
    for (int z = min.z; z < max.z; ++z)
        for (int y = min.y; y < max.y; ++y)
            for (int x = min.x; x < max.x; ++x)
                if (At(x, y, z) != 0) Set(x, y, z, colour);
}

void Shape::Ellipsoid(engine::Vector3 c, engine::Vector3 r, uint8_t colour) {
    const engine::Vector3Int lo{int(std::floor(c.x - r.x)), int(std::floor(c.y - r.y)),
                                int(std::floor(c.z - r.z))};
    const engine::Vector3Int hi{int(std::ceil(c.x + r.x)), int(std::ceil(c.y + r.y)),
                                int(std::ceil(c.z + r.z))};
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                // Tests the cell's centre, hence the half. With centre 2 and radius 2 along x,
                // cell 0 gives -0.75 and can be inside, while cell 4 gives 1.25 and is left out.
                // The radii must not be zero.
                const float dx = (x + 0.5f - c.x) / r.x, dy = (y + 0.5f - c.y) / r.y,
                            dz = (z + 0.5f - c.z) / r.z;
                if (dx * dx + dy * dy + dz * dz <= 1.0f) Set(x, y, z, colour);
            }
}

void Shape::Tube(int axis, engine::Vector3 c, float outer, float inner, int from, int to, uint8_t colour) {
    // The two axes across the tube, in cyclic order: for axis 2 (z) they are 0 and 1.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    const int loA = int(std::floor(c[a] - outer)), hiA = int(std::ceil(c[a] + outer));
    const int loB = int(std::floor(c[b] - outer)), hiB = int(std::ceil(c[b] + outer));
    for (int t = from; t < to; ++t)
        for (int u = loA; u <= hiA; ++u)
            for (int v = loB; v <= hiB; ++v) {
                const float du = u + 0.5f - c[a], dv = v + 0.5f - c[b];
                const float d2 = du * du + dv * dv;
                // Compares squared distances, which avoids a square root; cells exactly on either
                // radius are kept.
                if (d2 > outer * outer || d2 < inner * inner) continue;
                engine::Vector3Int p{0, 0, 0};
                p[axis] = t;
                p[a] = u;
                p[b] = v;
                Set(p.x, p.y, p.z, colour);
            }
}

void Shape::Cylinder(int axis, engine::Vector3 centre, float radius, int from, int to, uint8_t colour) {
    Tube(axis, centre, radius, -1.0f, from, to, colour);
}

// Where both shapes have a cell, the other's colour wins.
void Shape::Add(const Shape& other, engine::Vector3Int offset) {
    for (const auto& [k, c] : other.cells) {
        const engine::Vector3Int p = Unkey(k) + offset;
        Set(p.x, p.y, p.z, c);
    }
}

// The mirror plane is given doubled so that it can also pass through the middle of a cell. With 6
// the plane is at x = 3 and cell 0 goes to 5; with 5 it is at 2.5 and cell 2 stays put. The extra
// -1 is there because a cell spans x to x + 1.
Shape Shape::MirroredX(int axisTwice) const {
    Shape out;
    for (const auto& [k, c] : cells) {
        const engine::Vector3Int p = Unkey(k);
        out.Set(axisTwice - 1 - p.x, p.y, p.z, c);
    }
    return out;
}

std::vector<std::pair<engine::Vector3Int, uint8_t>> Shape::Sorted() const {
    std::vector<std::pair<engine::Vector3Int, uint8_t>> out;
    out.reserve(cells.size());
    for (const auto& [k, c] : cells)
        out.emplace_back(Unkey(k), c);
    // Orders by z, then y, then x, so the result depends only on the cells and not on how the
    // container iterates.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a.first.z != b.first.z) return a.first.z < b.first.z;
        if (a.first.y != b.first.y) return a.first.y < b.first.y;
        return a.first.x < b.first.x;
    });
    return out;
}

FigureBuilder::FigureBuilder(std::string name, std::string group, float cellSize) : group(std::move(group)) {
    set.rig.name = std::move(name);
    set.rig.cellSize = cellSize;
}

// Parts, models and joints grow together, one entry each per part. Both checks return before
// anything is added, so a rejected part leaves the three lists aligned; WriteModelSet relies on
// this when it pairs models and parts by index.
void FigureBuilder::AddPart(const std::string& name, const std::string& parent, const Shape& shape,
                            engine::Vector3 joint, std::string role) {
    const auto cells = shape.Sorted();
    if (cells.empty()) {
        engine::Debug::LogError("Model generator: part " + name + " of " + set.rig.name + " has no cells");
        return;
    }
    engine::Vector3Int lo = cells[0].first, hi = cells[0].first;
    for (const auto& [p, c] : cells) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Both corners are filled cells, so the size counts them both: cells -2 to 3 make 6.
    const engine::Vector3Int size = hi - lo + 1;
    // Cell positions are stored in one byte each, so 256 cells (0 to 255) is the most a side can
    // have.
    if (size.x > 256 || size.y > 256 || size.z > 256) {
        engine::Debug::LogError("Model generator: part " + name + " of " + set.rig.name +
                                " is larger than 256 cells");
        return;
    }
    PartModel model;
    model.size = size;
    model.origin = lo;
    model.cells.reserve(cells.size());
    for (const auto& [p, c] : cells) {
        const engine::Vector3Int q = p - lo;
        model.cells.push_back({uint8_t(q.x), uint8_t(q.y), uint8_t(q.z), c});
    }

    RigPart part;
    part.name = name;
    part.parent = parent;
    part.model = group + "/" + set.rig.name + "/" + name;
    part.size = size;
    // With the lowest cell at (-2, 0, 4) and the joint at (0, 0, 10), the pivot is (2, 0, 6).
    part.pivot = joint - engine::Vector3(lo);
    part.role = std::move(role);
    // Joints arrive in figure coordinates but are stored relative to the parent's. A part without
    // a parent, or whose parent has not been added, is measured from the figure's origin.
    engine::Vector3 parentJoint = origin;
    if (!parent.empty()) {
        for (size_t i = 0; i < set.rig.parts.size(); ++i)
            if (set.rig.parts[i].name == parent) parentJoint = joints[i];
    }
    part.joint = joint - parentJoint;
    set.rig.parts.push_back(std::move(part));
    set.models.push_back(std::move(model));
    joints.push_back(joint);
}

void FigureBuilder::AllowOverlap(const std::string& a, const std::string& b) {
    set.rig.overlaps.emplace_back(a, b);
}

// Moves the set out, so it can be called only on an rvalue and the builder is spent afterwards.
ModelSet FigureBuilder::Finish() && {
    return std::move(set);
}

}  // namespace content
