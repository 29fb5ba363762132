// Every weapon twice: a model at weapon scale (its grip on the origin, the muzzle towards the
// front) and a first-person view model at twice the detail, held in the player's hands in front of
// a camera at the head. Both come from one drawing made at the view model's detail; the model is
// that drawing at half the resolution.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "content/models/Models.h"

namespace content {
namespace {

using engine::Vector3;
using engine::Vector3Int;

/// One part of a weapon drawing, in view-model cells with the right hand's grip at (0, 0, 0).
struct DraftPart {
    std::string name;
    std::string parent;
    Shape shape;
    Vector3 joint;
};

struct WeaponDraft {
    std::vector<DraftPart> parts;
    /// Which part each hand holds and where (view cells); an empty holder: that hand is free.
    std::string rightHolder, leftHolder;
    Vector3 rightHand{0, 0, 0}, leftHand{0, 0, 0};
    /// Where the right hand sits in front of the camera (view cells, model axes).
    Vector3 viewOffset{13, -30, -15};
    /// The view model holds the weapon pointing forward instead of up (a sword thrust out ahead).
    bool pointForwardInView = false;
    bool gloves = false;  ///< the hands are the weapon (boxing gloves): no skin, no extra hand
};

/// The parts at half resolution. A coarse cell goes to the part with most fine cells in it (ties to
/// the earlier part), so parts that touched stay apart, and takes the colour most of its fine cells
/// had (ties to the lower colour index): the result does not depend on the order of the cells.
std::vector<Shape> Downsampled(const std::vector<DraftPart>& parts) {
    struct Counts {
        std::vector<int> perPart;
        std::vector<std::array<uint16_t, 256>> colours;
    };
    std::map<std::tuple<int, int, int>, Counts> cells;
    for (size_t i = 0; i < parts.size(); ++i)
        for (const auto& [p, c] : parts[i].shape.Sorted()) {
            const auto key = std::make_tuple(int(std::floor(p.x / 2.0f)), int(std::floor(p.y / 2.0f)),
                                             int(std::floor(p.z / 2.0f)));
            Counts& n = cells[key];
            if (n.perPart.empty()) {
                n.perPart.assign(parts.size(), 0);
                n.colours.assign(parts.size(), {});
            }
            ++n.perPart[i];
            ++n.colours[i][c];
        }
    // A small part (a blinking light) may lose every cell to a larger neighbour: it then wins
    // the cells it is in, so no part of the drawing vanishes from the model.
    std::vector<bool> wins(parts.size(), false);
    for (const auto& [k, n] : cells) {
        size_t owner = 0;
        for (size_t i = 1; i < parts.size(); ++i)
            if (n.perPart[i] > n.perPart[owner]) owner = i;
        wins[owner] = true;
    }
    std::vector<Shape> out(parts.size());
    for (const auto& [k, n] : cells) {
        size_t owner = 0;
        for (size_t i = 1; i < parts.size(); ++i)
            if (n.perPart[i] > n.perPart[owner]) owner = i;
        for (size_t i = 0; i < parts.size(); ++i)
            if (!wins[i] && n.perPart[i] > 0) owner = i;
        int best = 1;
        for (int c = 1; c < 256; ++c)
            if (n.colours[owner][size_t(c)] > n.colours[owner][size_t(best)]) best = c;
        out[owner].Set(std::get<0>(k), std::get<1>(k), std::get<2>(k), uint8_t(best));
    }
    return out;
}

// ---- drawings (view cells of 1/64 m; x right, y front to back, z up; the grip at the origin) ----

void Grip(Shape& s, uint8_t colour) {
    s.Box({-2, 0, -9}, {2, 4, 0}, colour);
}

WeaponDraft Rifle() {
    WeaponDraft d;
    Shape body;
    body.Box({-2, -22, 0}, {2, 6, 6}, kMetalDark);
    body.Paint({-2, -18, 2}, {2, -6, 4}, kOrange);
    body.Box({-1, -20, 6}, {1, 2, 7}, kInk);         // rail
    body.Box({-1, -4, 7}, {1, 0, 10}, kMetal);       // rear sight
    body.Box({-3, -30, 0}, {3, -22, 5}, kGreyDark);  // hand guard
    body.Box({-1, -30, 5}, {1, -28, 9}, kMetal);     // front sight
    Grip(body, kInk);
    body.Box({-1, -5, -3}, {1, 0, -2}, kInk);  // trigger guard
    body.Box({-1, -6, -3}, {1, -5, 0}, kInk);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape barrel;
    barrel.Cylinder(1, {0, 0, 3}, 1.6f, -46, -30, kMetal);
    barrel.Cylinder(1, {0, 0, 3}, 2.3f, -50, -46, kInk);
    d.parts.push_back({"Barrel", "Body", barrel, {0, -30, 3}});
    Shape stock;
    stock.Box({-2, 6, -3}, {2, 22, 5}, kWood);
    stock.Box({-2, 22, -6}, {2, 25, 6}, kInk);
    stock.Paint({-2, 10, 3}, {2, 20, 5}, kWoodDark);
    d.parts.push_back({"Stock", "Body", stock, {0, 6, 2}});
    Shape mag;
    mag.Box({-2, -13, -12}, {2, -7, 0}, kGreyDark);
    mag.Box({-2, -13, -12}, {2, -7, -10}, kOrange);
    d.parts.push_back({"Magazine", "Body", mag, {0, -10, 0}});
    d.rightHolder = d.leftHolder = "Body";
    d.leftHand = {0, -26, -1};
    d.viewOffset = {13, -32, -15};
    return d;
}

WeaponDraft RocketLauncher() {
    WeaponDraft d;
    Shape body;
    body.Cylinder(1, {0, 0, 7}, 5.0f, -36, 30, kOliveDark);
    body.Paint({-6, -32, 0}, {6, -28, 14}, kOrange);
    body.Paint({-6, 22, 0}, {6, 26, 14}, kOrange);
    body.Tube(1, {0, 0, 7}, 5.0f, 3.5f, 28, 30, kInk);  // open back
    body.Box({-8, -8, 9}, {-5, -2, 12}, kInk);          // sight
    Grip(body, kInk);
    body.Box({-2, -18, -8}, {2, -14, 2}, kInk);  // front grip
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape rocket;
    rocket.Cylinder(1, {0, 0, 7}, 3.5f, -41, -36, kRed);
    rocket.Ellipsoid({0, -41, 7}, {3.5f, 6, 3.5f}, kRed);
    rocket.Ellipsoid({0, -45, 7}, {1.5f, 3, 1.5f}, kPaper);
    rocket.Box({-6, -36, -6}, {6, 0, 20}, 0);  // nothing inside the tube
    d.parts.push_back({"Rocket", "Body", rocket, {0, -36, 7}});
    d.rightHolder = d.leftHolder = "Body";
    d.leftHand = {0, -16, -4};
    d.viewOffset = {18, -46, -30};
    return d;
}

WeaponDraft HandCannon() {
    WeaponDraft d;
    Shape body;
    body.Box({-2, -16, 0}, {3, -6, 8}, kRedDark);
    body.Box({-2, -2, 0}, {3, 4, 8}, kRedDark);
    body.Box({-2, -18, 8}, {3, 4, 10}, kGold);  // top strap
    body.Box({-2, -6, 7}, {3, -2, 10}, kGold);
    Grip(body, kInk);
    body.Box({-2, 0, -11}, {3, 5, -9}, kGold);  // butt
    body.Box({-1, -5, -3}, {2, 0, -2}, kInk);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape barrel;
    barrel.Cylinder(1, {0.5f, 0, 4.5f}, 3.0f, -30, -16, kMetalDark);
    barrel.Cylinder(1, {0.5f, 0, 4.5f}, 3.6f, -33, -30, kGold);
    d.parts.push_back({"Barrel", "Body", barrel, {0.5f, -16, 4.5f}});
    Shape drum;
    drum.Cylinder(1, {0.5f, 0, 3.5f}, 4.5f, -6, -2, kMetal);
    drum.Box({-4, -6, 7}, {5, -2, 10}, 0);  // under the strap
    d.parts.push_back({"Drum", "Body", drum, {0.5f, -4, 3.5f}});
    Shape hammer;
    hammer.Box({-1, 4, 6}, {2, 7, 11}, kMetal);
    d.parts.push_back({"Hammer", "Body", hammer, {0.5f, 4, 6}});
    d.rightHolder = "Body";
    d.viewOffset = {12, -30, -14};
    return d;
}

WeaponDraft LaserGun() {
    WeaponDraft d;
    Shape body;
    body.Box({-3, -14, 0}, {3, 6, 8}, kPaper);
    body.Paint({-3, -14, 3}, {3, 6, 5}, kCyan);
    body.Box({-1, -10, 8}, {1, 2, 11}, kCyan);  // fin
    body.Box({-3, 6, 1}, {3, 8, 7}, kNight);
    Grip(body, kNight);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape barrel;
    barrel.Cylinder(1, {0, 0, 4}, 2.5f, -30, -14, kNight);
    for (int y : {-28, -24, -20, -16})
        barrel.Tube(1, {0, 0, 4}, 3.6f, 2.5f, y, y + 2, kCyan);
    barrel.Cylinder(1, {0, 0, 4}, 1.6f, -32, -30, kCyan);
    d.parts.push_back({"Barrel", "Body", barrel, {0, -14, 4}});
    d.rightHolder = "Body";
    d.viewOffset = {12, -30, -14};
    return d;
}

WeaponDraft GravityGun() {
    // The placing gun: a stubby orange body with three emitter prongs round a glowing core.
    WeaponDraft d;
    Shape body;
    body.Box({-4, -12, 0}, {4, 8, 8}, kOrange);
    body.Paint({-4, -12, 6}, {4, 8, 8}, kOrangeDark);
    body.Box({-2, -8, 8}, {2, 4, 10}, kInk);  // the top rail
    Grip(body, kNight);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape emitter;
    emitter.Cylinder(1, {0, 0, 4}, 4.5f, -18, -12, kMetalDark);
    emitter.Cylinder(1, {0, 0, 4}, 2.2f, -22, -18, kCyan);
    for (const Vector3Int at : {Vector3Int{-4, 0, 7}, Vector3Int{4, 0, 7}, Vector3Int{0, 0, -1}})
        emitter.Box({at.x - 1, -28, at.z - 1}, {at.x + 1, -18, at.z + 1}, kMetal);
    d.parts.push_back({"Emitter", "Body", emitter, {0, -12, 4}});
    d.rightHolder = "Body";
    d.viewOffset = {12, -30, -14};
    return d;
}

WeaponDraft PortalGun() {
    // The portal gun: a white body with a blue and an orange coil, one for each portal.
    WeaponDraft d;
    Shape body;
    body.Box({-3, -16, 0}, {3, 6, 7}, kPaper);
    body.Paint({-3, -16, 0}, {3, 6, 1}, kGrey);
    Grip(body, kNight);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape coils;
    coils.Cylinder(1, {0, 0, 3}, 2.0f, -34, -16, kNight);
    coils.Tube(1, {0, 0, 3}, 3.8f, 2.0f, -22, -19, kBlue);
    coils.Tube(1, {0, 0, 3}, 3.8f, 2.0f, -29, -26, kOrange);
    coils.Cylinder(1, {0, 0, 3}, 2.6f, -36, -34, kCyan);
    d.parts.push_back({"Coils", "Body", coils, {0, -16, 3}});
    d.rightHolder = "Body";
    d.viewOffset = {12, -30, -14};
    return d;
}

WeaponDraft TntDetonator() {
    // The TNT gun in hand: a red box with a plunger handle and a stick of dynamite strapped on.
    WeaponDraft d;
    Shape box;
    box.Box({-5, -8, 0}, {5, 6, 8}, kRed);
    box.Paint({-5, -8, 3}, {5, 6, 5}, kPaper);
    Grip(box, kInk);
    d.parts.push_back({"Box", "", box, {0, 0, 0}});
    Shape plunger;
    plunger.Box({-1, -2, 8}, {1, 0, 14}, kMetal);
    plunger.Box({-5, -2, 14}, {5, 0, 16}, kInk);
    d.parts.push_back({"Plunger", "Box", plunger, {0, -1, 8}});
    Shape stick;
    stick.Cylinder(1, {-7, 0, 4}, 2.0f, -10, 4, kRedDark);
    stick.Box({-8, -12, 3}, {-6, -10, 5}, kGold);  // the fuse
    d.parts.push_back({"Stick", "Box", stick, {-7, -3, 4}});
    d.rightHolder = "Box";
    d.viewOffset = {12, -28, -14};
    return d;
}

WeaponDraft SyringeGun() {
    WeaponDraft d;
    Shape body;
    body.Box({-3, -10, 0}, {3, 6, 7}, kGreen);
    body.Paint({-3, -10, 0}, {3, 6, 2}, kGreenDark);
    Grip(body, kPaper);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape syringe;
    syringe.Cylinder(1, {0, 0, 4}, 3.0f, -30, -10, kGlass);
    syringe.Paint({-4, -30, 0}, {4, -18, 3}, kGreen);  // the dose, seen through the glass
    syringe.Cylinder(1, {0, 0, 4}, 1.5f, -32, -30, kMetal);
    syringe.Box({0, -42, 4}, {1, -32, 5}, kMetal);  // needle
    d.parts.push_back({"Syringe", "Body", syringe, {0, -10, 4}});
    Shape plunger;
    plunger.Cylinder(1, {0, 0, 4}, 1.2f, 6, 12, kPaper);
    plunger.Cylinder(1, {0, 0, 4}, 3.0f, 12, 14, kPaper);
    d.parts.push_back({"Plunger", "Body", plunger, {0, 6, 4}});
    d.rightHolder = "Body";
    d.viewOffset = {12, -30, -14};
    return d;
}

WeaponDraft Hammer() {
    WeaponDraft d;
    Shape handle;
    handle.Box({-2, -2, -12}, {2, 2, 22}, kWood);
    handle.Paint({-2, -2, -5}, {2, 2, 6}, kInk);  // grip wrap
    handle.Box({-3, -3, -14}, {3, 3, -12}, kInk);
    d.parts.push_back({"Body", "", handle, {0, 0, 0}});
    Shape head;
    // The head runs front to back, its striking face forward.
    head.Box({-6, -11, 22}, {6, 11, 34}, kMetalDark);
    head.Box({-7, -13, 21}, {7, -11, 35}, kMetal);
    head.Box({-7, 11, 21}, {7, 13, 35}, kMetal);
    head.Paint({-6, -11, 26}, {6, 11, 30}, kGold);
    d.parts.push_back({"Head", "Body", head, {0, 0, 22}});
    d.rightHolder = "Body";
    d.viewOffset = {24, -52, -26};
    return d;
}

WeaponDraft Drill() {
    WeaponDraft d;
    Shape body;
    body.Box({-4, -12, 0}, {4, 6, 9}, kOrange);
    body.Box({-4, 4, 0}, {4, 6, 9}, kOrangeDark);
    body.Cylinder(1, {0, 0, 4.5f}, 3.5f, -14, -12, kMetalDark);  // chuck
    Grip(body, kInk);
    body.Box({-3, -2, -14}, {3, 6, -9}, kInk);  // battery
    body.Paint({-3, -2, -12}, {3, 6, -11}, kGreen);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape bit;
    for (int y = -36; y < -14; ++y) {
        const float r = 0.8f + 2.4f * float(y + 36) / 22.0f;
        bit.Cylinder(1, {0, 0, 4.5f}, r, y, y + 1, ((-y / 2) % 2) ? kMetal : kMetalDark);
    }
    d.parts.push_back({"Bit", "Body", bit, {0, -14, 4.5f}});
    d.rightHolder = "Body";
    d.viewOffset = {12, -30, -14};
    return d;
}

WeaponDraft Sword() {
    WeaponDraft d;
    Shape hilt;
    hilt.Box({-1, -1, -6}, {1, 1, 6}, kWoodDark);
    hilt.Box({-7, -2, 6}, {7, 2, 8}, kGold);
    hilt.Box({-2, -2, -9}, {2, 2, -6}, kGold);
    d.parts.push_back({"Body", "", hilt, {0, 0, 0}});
    Shape blade;
    for (int z = 8; z < 60; ++z) {
        const int half = z < 50 ? 3 : std::max(1, 3 - (z - 50) / 3);
        blade.Box({-half, -1, z}, {half, 1, z + 1}, kMetal);
        blade.Set(-half, -1, z, kWhite);
        blade.Set(-half, 0, z, kWhite);
    }
    blade.Box({0, -1, 9}, {1, 1, 44}, kGreyDark);  // fuller
    d.parts.push_back({"Blade", "Body", blade, {0, 0, 8}});
    d.rightHolder = "Body";
    d.pointForwardInView = true;
    d.viewOffset = {16, -30, -18};
    return d;
}

WeaponDraft FireSpear() {
    WeaponDraft d;
    Shape shaft;
    shaft.Cylinder(1, {0, 0, 0}, 1.6f, -70, 26, kWood);
    for (int y : {-60, -20, 8})
        shaft.Tube(1, {0, 0, 0}, 2.2f, 0.0f, y, y + 3, kRed);
    d.parts.push_back({"Body", "", shaft, {0, 0, 0}});
    Shape tip;
    for (int y = -84; y < -70; ++y) {
        const int half = std::max(1, (y + 86) / 3);
        tip.Box({-half, y, -1}, {half, y + 1, 1}, kMetal);
    }
    d.parts.push_back({"Tip", "Body", tip, {0, -70, 0}});
    Shape flame;
    flame.Ellipsoid({0, -88, 0}, {4, 7, 4}, kOrange);
    flame.Ellipsoid({0, -88, 0}, {2.5f, 4.5f, 2.5f}, kGold);
    flame.Ellipsoid({0, -94, 1}, {2, 3, 2}, kRed);
    flame.Box({-6, -84, -6}, {6, -60, 6}, 0);
    d.parts.push_back({"Flame", "Tip", flame, {0, -84, 0}});
    d.rightHolder = d.leftHolder = "Body";
    d.leftHand = {0, -30, 0};
    d.viewOffset = {14, -34, -16};
    return d;
}

Shape Glove(uint8_t colour, uint8_t dark) {
    Shape g;
    g.Ellipsoid({0, -3, 0}, {6, 7, 6}, colour);
    g.Ellipsoid({-5, -4, 1}, {2.5f, 3, 2.5f}, colour);  // thumb
    g.Box({-3, 3, -3}, {3, 6, 3}, kPaper);              // cuff
    g.Paint({-6, -9, -6}, {6, -6, 6}, dark);
    return g;
}

WeaponDraft BoxingGloves() {
    WeaponDraft d;
    // The right glove on the origin, the left one a shoulder's width to its left.
    d.parts.push_back({"GloveR", "", Glove(kRed, kRedDark), {0, 0, 0}});
    Shape left;
    left.Add(Glove(kRed, kRedDark).MirroredX(0), {-26, 0, 0});
    d.parts.push_back({"GloveL", "", left, {-26, 0, 0}});
    d.leftHand = {-26, 0, 0};
    d.rightHolder = "GloveR";
    d.leftHolder = "GloveL";
    d.gloves = true;
    d.viewOffset = {14, -36, -18};
    return d;
}

WeaponDraft AirClaw() {
    WeaponDraft d;
    Shape body;
    body.Cylinder(1, {0, 0, 0}, 5.0f, -10, 14, kPurple);
    body.Paint({-6, -10, -6}, {6, -6, 6}, kPurpleDark);
    body.Tube(1, {0, 0, 0}, 5.0f, 3.0f, 2, 6, kCyan);
    body.Box({-2, 4, 5}, {2, 12, 8}, kCyan);  // the air tank
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    for (int side : {-1, 1}) {
        Shape claw;
        const int x0 = side < 0 ? -5 : 2;
        claw.Box({x0, -24, -2}, {x0 + 3, -10, 2}, kMetal);
        // The tips bend inwards, leaving a gap of two cells between them.
        claw.Box({side < 0 ? -5 : 1, -24, -2}, {side < 0 ? -1 : 5, -21, 2}, kMetalDark);
        d.parts.push_back({side < 0 ? "ClawL" : "ClawR", "Body", claw, {side * 3.5f, -10, 0}});
    }
    d.rightHolder = "Body";
    d.viewOffset = {13, -30, -15};
    return d;
}

WeaponDraft Bomb() {
    WeaponDraft d;
    Shape body;
    body.Ellipsoid({0, 0, 7}, {7, 7, 7}, kNight);
    body.Ellipsoid({-3, -3, 10}, {1.5f, 1.5f, 1.5f}, kGrey);  // shine
    body.Box({-2, -2, 13}, {2, 2, 16}, kMetalDark);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape fuse;
    fuse.Box({0, 0, 16}, {1, 1, 21}, kWood);
    fuse.Ellipsoid({0.5f, 0.5f, 22.5f}, {1.6f, 1.6f, 1.6f}, kGold);
    d.parts.push_back({"Fuse", "Body", fuse, {0.5f, 0.5f, 16}});
    d.rightHolder = "Body";
    d.viewOffset = {16, -46, -20};
    return d;
}

WeaponDraft Explosive() {
    WeaponDraft d;
    Shape body;
    for (int x : {-5, 0, 5})
        body.Cylinder(2, {x + 0.5f, 0.5f, 0}, 2.6f, 0, 18, kRed);
    body.Paint({-8, -4, 6}, {9, 5, 10}, kInk);  // tape
    body.Box({-4, 3, 7}, {5, 5, 14}, kNight);   // the timer faces whoever holds it
    body.Box({-3, 4, 11}, {4, 5, 13}, kGreen);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape light;
    light.Box({-1, 5, 8}, {2, 7, 11}, kRed);
    d.parts.push_back({"Light", "Body", light, {0.5f, 5, 9}});
    d.rightHolder = "Body";
    d.viewOffset = {16, -46, -20};
    return d;
}

WeaponDraft Mine() {
    WeaponDraft d;
    Shape body;
    body.Cylinder(2, {0, 0, 0}, 8.0f, 0, 3, kOliveDark);
    body.Cylinder(2, {0, 0, 0}, 6.0f, 3, 5, kOlive);
    body.Tube(2, {0, 0, 0}, 8.0f, 7.0f, 1, 2, kGold);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape button;
    button.Cylinder(2, {0, 0, 0}, 2.0f, 5, 7, kRed);
    d.parts.push_back({"Button", "Body", button, {0, 0, 5}});
    d.rightHolder = "Body";
    d.viewOffset = {16, -46, -20};
    return d;
}

WeaponDraft TankCannon() {
    WeaponDraft d;
    Shape body;
    body.Box({-8, -10, 0}, {8, 14, 12}, kOliveDark);
    body.Box({-8, 10, 2}, {8, 14, 10}, kInk);   // breech
    body.Box({-12, 10, 3}, {-8, 13, 6}, kInk);  // handles
    body.Box({8, 10, 3}, {12, 13, 6}, kInk);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape barrel;
    barrel.Cylinder(1, {0, 0, 6}, 4.0f, -80, -10, kOlive);
    barrel.Cylinder(1, {0, 0, 6}, 5.5f, -86, -80, kInk);
    d.parts.push_back({"Barrel", "Body", barrel, {0, -10, 6}});
    d.rightHolder = d.leftHolder = "Body";
    d.rightHand = {10, 11.5f, 4.5f};
    d.leftHand = {-10, 11.5f, 4.5f};
    d.viewOffset = {0, -46, -24};
    return d;
}

WeaponDraft JetGun() {
    WeaponDraft d;
    Shape body;
    body.Cylinder(1, {0, 0, 0}, 5.0f, -16, 20, kGreyDark);
    body.Paint({-6, -16, 2}, {6, 20, 6}, kBlue);
    body.Box({-9, 14, -2}, {-5, 17, 1}, kInk);  // handles
    body.Box({5, 14, -2}, {9, 17, 1}, kInk);
    d.parts.push_back({"Body", "", body, {0, 0, 0}});
    Shape barrel;  // the rotary cluster spins about the pod's axis
    for (int k = 0; k < 3; ++k) {
        const float a = float(k) * 2.0943951f;
        barrel.Cylinder(1, {2.6f * std::cos(a), 0, 2.6f * std::sin(a)}, 1.3f, -46, -16, kMetalDark);
    }
    barrel.Tube(1, {0, 0, 0}, 4.2f, 0.0f, -40, -38, kMetal);
    d.parts.push_back({"Barrel", "Body", barrel, {0, -16, 0}});
    d.rightHolder = d.leftHolder = "Body";
    d.rightHand = {7, 15.5f, -0.5f};
    d.leftHand = {-7, 15.5f, -0.5f};
    d.viewOffset = {0, -46, -22};
    return d;
}

/// The drawing turned a quarter about x, so what pointed up points forward (low y).
Shape UpToForward(const Shape& s) {
    Shape out;
    for (const auto& [p, c] : s.Sorted())
        out.Set(p.x, -p.z - 1, p.y, c);
    return out;
}

Vector3 UpToForward(Vector3 v) {
    return {v.x, -v.z, v.y};
}

/// A hand and its forearm reaching back towards the camera, the wrist on (0, 0, 0) (view cells).
Shape Arm(bool left, uint8_t sleeve, bool bareHand) {
    // The forearm runs back beside the weapon (outwards of the hand, so it misses a stock) and
    // down out of the picture, in steps: parts rest unturned, so a slope is drawn as a staircase.
    // The left one is shorter, so it ends before the right hand.
    Shape a;
    const int x0 = left ? -10 : 2, steps = left ? 4 : 5;
    for (int t = 0; t < steps; ++t) {
        const int out = left ? -3 * t : 2 * t;  // and outwards, towards its shoulder
        a.Box({x0 + out, 4 + 4 * t, -7 - 3 * t}, {x0 + 8 + out, 8 + 4 * t, 1 - 3 * t},
              t == 0 ? uint8_t(sleeve + 1) : sleeve);
    }
    if (bareHand) {
        a.Box({-3, -2, -3}, {3, 4, 3}, kSkin);  // the fist around the grip
        a.Box(left ? engine::Vector3Int{2, -2, 0} : engine::Vector3Int{-4, -2, 0},
              left ? engine::Vector3Int{4, 0, 3} : engine::Vector3Int{-2, 0, 3}, kSkinDark);  // thumb
    }
    return a;
}

std::vector<ModelSet> Build(const std::string& name, const WeaponDraft& d, uint64_t seed) {
    std::vector<ModelSet> out;
    {
        FigureBuilder fig(name, "Weapons", kWeaponCell);
        const std::vector<Shape> coarse = Downsampled(d.parts);
        for (size_t i = 0; i < d.parts.size(); ++i)
            fig.AddPart(d.parts[i].name, d.parts[i].parent, coarse[i], d.parts[i].joint / 2.0f);
        out.push_back(std::move(fig).Finish());
    }
    {
        FigureBuilder fig(name + "View", "Weapons", kViewModelCell);
        // The camera is the origin: the weapon's grip sits at the view offset in front of it.
        const Vector3 at = d.viewOffset;
        const Vector3Int shift{int(at.x), int(at.y), int(at.z)};
        for (const DraftPart& p : d.parts) {
            Shape s;
            s.Add(d.pointForwardInView ? UpToForward(p.shape) : p.shape, shift);
            fig.AddPart(p.name, p.parent, s,
                        (d.pointForwardInView ? UpToForward(p.joint) : p.joint) + Vector3(shift));
        }
        const uint8_t sleeve = PlayerShirt(seed);
        auto arm = [&](bool left, const std::string& holder, Vector3 hand) {
            if (holder.empty()) return;
            const Vector3Int wrist =
                shift + Vector3Int(int(std::floor(hand.x)), int(std::floor(hand.y)), int(std::floor(hand.z)));
            Shape s;
            s.Add(Arm(left, sleeve, !d.gloves), wrist);
            const char* armName = left ? "ArmL" : "ArmR";
            fig.AddPart(armName, holder, s, Vector3(wrist));
            fig.AllowOverlap(armName, holder);
        };
        arm(false, d.rightHolder, d.gloves ? Vector3{0, 0, 0} : d.rightHand);
        arm(true, d.leftHolder, d.leftHand);
        out.push_back(std::move(fig).Finish());
    }
    return out;
}

const std::map<std::string, std::function<WeaponDraft()>>& Drafts() {
    static const std::map<std::string, std::function<WeaponDraft()>> drafts = {
        {"Rifle", Rifle},
        {"RocketLauncher", RocketLauncher},
        {"HandCannon", HandCannon},
        {"LaserGun", LaserGun},
        {"SyringeGun", SyringeGun},
        {"Hammer", Hammer},
        {"Drill", Drill},
        {"Sword", Sword},
        {"FireSpear", FireSpear},
        {"BoxingGloves", BoxingGloves},
        {"AirClaw", AirClaw},
        {"Bomb", Bomb},
        {"Explosive", Explosive},
        {"Mine", Mine},
        {"TankCannon", TankCannon},
        {"JetGun", JetGun},
        {"GravityGun", GravityGun},
        {"PortalGun", PortalGun},
        {"TntDetonator", TntDetonator},
    };
    return drafts;
}

}  // namespace

std::vector<ModelSet> GenerateWeapon(const std::string& name, uint64_t seed) {
    auto it = Drafts().find(name);
    if (it == Drafts().end()) return {};
    return Build(name, it->second(), seed);
}

}  // namespace content
