// Vehicles at 10 cm cells: three cars of distinct styles, the tank, the electromagnetic tank, the
// fighter jet and the helicopter. Wheels, turrets, barrels and rotors are parts of their own, each
// with its joint on its axle or pivot; the origin is on the ground below the vehicle's middle.

#include <algorithm>
#include <cmath>

#include "content/models/Models.h"

namespace content {
namespace {

using engine::Vector3;
using engine::Vector3Int;

/// A wheel on an axle along x: a tyre, a rim and a hub, `width` cells wide starting at `x0`.
Shape Wheel(int x0, int width, float y, float z, float r, uint8_t rim) {
    Shape w;
    w.Cylinder(0, {0, y, z}, r, x0, x0 + width, kInk);
    w.Cylinder(0, {0, y, z}, r * 0.55f, x0, x0 + width, rim);
    w.Cylinder(0, {0, y, z}, r * 0.25f, x0, x0 + width, kMetalDark);
    return w;
}

struct CarStyle {
    const char* name;
    int length, width;  // cells
    float wheelRadius;
    int chassisBottom, chassisTop, cabinTop;
    int cabinFront, cabinBack;  // y of the cabin, from the car's middle
    uint8_t paint, paintDark, rim;
    enum Kind { Sport, Jeep, Taxi } kind;
};

ModelSet Car(const CarStyle& c, ModelRng& rng) {
    FigureBuilder fig(c.name, "Vehicles", kVehicleCell);
    const int hl = c.length / 2, hw = c.width / 2;
    const float r = c.wheelRadius;
    const float axleF = float(-hl) + r + 3.0f, axleR = float(hl) - r - 3.0f;
    const int wheelW = 3;

    Shape body;
    body.Box({-hw, -hl, c.chassisBottom}, {hw, hl, c.chassisTop}, c.paint);
    body.Paint({-hw, -hl, c.chassisBottom}, {hw, hl, c.chassisBottom + 1}, c.paintDark);
    // Wheel arches: room for every wheel with a cell to spare.
    for (float y : {axleF, axleR})
        for (int side : {-1, 1}) {
            const int x0 = side < 0 ? -hw : hw - wheelW - 1;
            body.Cylinder(0, {0, y, r}, r + 1.0f, x0, x0 + wheelW + 1, 0);
        }
    // The cabin with its glass.
    body.Box({-hw + 1, c.cabinFront, c.chassisTop}, {hw - 1, c.cabinBack, c.cabinTop}, c.paint);
    body.Paint({-hw + 1, c.cabinFront, c.chassisTop + 1}, {hw - 1, c.cabinBack, c.cabinTop - 1}, kGlass);
    body.Paint({-hw + 2, c.cabinFront, c.chassisTop + 1}, {hw - 2, c.cabinBack, c.cabinTop - 1}, c.paint);
    body.Paint({-hw + 2, c.cabinFront, c.chassisTop + 1}, {hw - 2, c.cabinFront + 1, c.cabinTop - 1}, kGlass);
    body.Paint({-hw + 2, c.cabinBack - 1, c.chassisTop + 1}, {hw - 2, c.cabinBack, c.cabinTop - 1}, kGlass);
    // Lights and bumpers.
    body.Box({-hw, -hl - 1, c.chassisBottom}, {hw, -hl, c.chassisBottom + 2}, kInk);
    body.Box({-hw, hl, c.chassisBottom}, {hw, hl + 1, c.chassisBottom + 2}, kInk);
    body.Paint({-hw, -hl, c.chassisTop - 3}, {-hw + 3, -hl + 1, c.chassisTop - 1}, kGold);
    body.Paint({hw - 3, -hl, c.chassisTop - 3}, {hw, -hl + 1, c.chassisTop - 1}, kGold);
    body.Paint({-hw, hl - 1, c.chassisTop - 3}, {-hw + 3, hl, c.chassisTop - 1}, kRed);
    body.Paint({hw - 3, hl - 1, c.chassisTop - 3}, {hw, hl, c.chassisTop - 1}, kRed);
    switch (c.kind) {
        case CarStyle::Sport:
            // A racing stripe and a rear wing on two posts.
            body.Paint({-2, -hl, c.chassisTop - 1}, {2, hl, c.cabinTop}, kPaper);
            body.Box({-6, hl - 4, c.chassisTop}, {-4, hl - 2, c.chassisTop + 3}, kInk);
            body.Box({4, hl - 4, c.chassisTop}, {6, hl - 2, c.chassisTop + 3}, kInk);
            body.Box({-hw + 1, hl - 5, c.chassisTop + 3}, {hw - 1, hl - 1, c.chassisTop + 4}, kInk);
            break;
        case CarStyle::Jeep: {
            // An open back with a roll bar, a spare wheel and a bull bar.
            body.Box({-hw + 1, c.cabinBack, c.chassisTop}, {hw - 1, hl, c.chassisTop + 1}, c.paintDark);
            body.Box({-hw + 1, c.cabinBack + 2, c.chassisTop}, {-hw + 2, c.cabinBack + 3, c.cabinTop}, kInk);
            body.Box({hw - 2, c.cabinBack + 2, c.chassisTop}, {hw - 1, c.cabinBack + 3, c.cabinTop}, kInk);
            body.Box({-hw + 1, c.cabinBack + 2, c.cabinTop - 1}, {hw - 1, c.cabinBack + 3, c.cabinTop}, kInk);
            body.Cylinder(1, {0, 0, float(c.chassisTop + 2)}, 3.5f, hl + 1, hl + 3, kInk);
            for (int x : {-hw + 2, -3, 2, hw - 3})  // bull bar: uprights and a top rail
                body.Box({x, -hl - 2, c.chassisBottom + 1}, {x + 1, -hl - 1, c.chassisTop + 1}, kMetal);
            body.Box({-hw + 2, -hl - 2, c.chassisTop}, {hw - 2, -hl - 1, c.chassisTop + 1}, kMetal);
            break;
        }
        case CarStyle::Taxi:
            // A checker band and the sign on the roof.
            for (int y = -hl; y < hl; y += 2)
                body.Paint({-hw, y, c.chassisTop - 2}, {hw, y + 1, c.chassisTop - 1}, kInk);
            body.Box({-3, -2, c.cabinTop}, {3, 2, c.cabinTop + 2}, kPaper);
            body.Paint({-3, -2, c.cabinTop + 1}, {3, 2, c.cabinTop + 2}, kInk);
            break;
    }
    // A small seeded touch: the number of stickers on the doors.
    const int stickers = rng.Range(0, 3);
    for (int k = 0; k < stickers; ++k)
        body.Paint({-hw, -3 + 3 * k, c.chassisBottom + 2}, {hw, -2 + 3 * k, c.chassisBottom + 4}, kGold);
    fig.AddPart("Body", "", body, {0, 0, 0});

    const char* names[2][2] = {{"WheelFL", "WheelFR"}, {"WheelRL", "WheelRR"}};
    for (int axle = 0; axle < 2; ++axle)
        for (int side = 0; side < 2; ++side) {
            const float y = axle == 0 ? axleF : axleR;
            // A cell proud of the body, so the wheels read from every side.
            const int x0 = side == 0 ? -hw - 1 : hw - wheelW + 1;
            fig.AddPart(names[axle][side], "Body", Wheel(x0, wheelW, y, r, r, c.rim),
                        {float(x0) + wheelW / 2.0f, y, r});
        }
    return std::move(fig).Finish();
}

struct TankStyle {
    const char* name;
    bool electromagnetic;
};

ModelSet Tank(const TankStyle& t) {
    FigureBuilder fig(t.name, "Vehicles", kVehicleCell);
    const uint8_t paint = t.electromagnetic ? kPurple : kOlive;
    const uint8_t dark = t.electromagnetic ? kPurpleDark : kOliveDark;
    const int hl = t.electromagnetic ? 36 : 46;  // half length
    Shape hull;
    hull.Box({-14, -hl, 6}, {14, hl, 16}, paint);
    hull.Box({-16, -hl + 4, 3}, {16, hl - 2, 11}, dark);  // track covers and skirts
    for (int z = 12; z < 16; ++z)
        hull.Box({-14, -hl, z}, {14, -hl + (z - 11) * 2, z + 1}, 0);  // a sloped nose
    hull.Box({-14, -hl + 4, 12}, {14, -hl + 6, 13}, kInk);
    hull.Box({-10, hl - 6, 16}, {-4, hl - 2, 18}, kInk);  // engine deck
    hull.Box({4, hl - 6, 16}, {10, hl - 2, 18}, kInk);
    if (t.electromagnetic) {
        hull.Paint({-14, -hl, 8}, {14, hl, 9}, kCyan);
        hull.Box({-12, -8, 16}, {12, 8, 17}, kCyanDark);  // the coil ring the turret sits on
    }
    fig.AddPart("Hull", "", hull, {0, 0, 0});
    // Road wheels outside the skirts.
    const int wheels = t.electromagnetic ? 3 : 5;
    const float r = t.electromagnetic ? 5.0f : 4.0f;
    for (int i = 0; i < wheels; ++i) {
        const float y = float(-hl + 8) + float(i) * float(2 * hl - 16) / float(wheels - 1);
        for (int side : {-1, 1}) {
            const int x0 = side < 0 ? -19 : 16;
            fig.AddPart((side < 0 ? "WheelL" : "WheelR") + std::to_string(i + 1), "Hull",
                        Wheel(x0, 3, y, r, r, t.electromagnetic ? kCyan : kMetal), {float(x0) + 1.5f, y, r});
        }
    }
    const int turretTop = t.electromagnetic ? 26 : 27;
    Shape turret;
    if (t.electromagnetic) {
        turret.Ellipsoid({0, 0, 17}, {11, 11, 9}, paint);
        turret.Box({-12, -12, 0}, {12, 12, 17}, 0);
        turret.Paint({-12, -12, 21}, {12, 12, 22}, kCyan);
    } else {
        turret.Box({-11, -12, 17}, {11, 12, turretTop}, paint);
        turret.Box({-4, 2, turretTop}, {4, 9, turretTop + 2}, dark);  // hatch
        turret.Box({-8, -14, 19}, {8, -12, 25}, dark);                // mantlet
    }
    fig.AddPart("Turret", "Hull", turret, {0, 0, 17});
    Shape barrel;
    const float bz = 22.0f;
    const int front = t.electromagnetic ? -12 : -14;
    if (t.electromagnetic) {
        // Two rails with glowing coils between them.
        barrel.Box({-4, -62, 20}, {-2, front, 24}, kNight);
        barrel.Box({2, -62, 20}, {4, front, 24}, kNight);
        for (int y = -58; y < front; y += 6)
            barrel.Box({-2, y, 21}, {2, y + 2, 23}, kCyan);
    } else {
        barrel.Cylinder(1, {0, 0, bz}, 2.0f, -58, front, paint);
        barrel.Cylinder(1, {0, 0, bz}, 3.0f, -64, -58, kInk);
    }
    fig.AddPart("Barrel", "Turret", barrel, {0, float(front), bz});
    return std::move(fig).Finish();
}

ModelSet Jet() {
    FigureBuilder fig("Jet", "Vehicles", kVehicleCell);
    Shape body;
    // Fuselage with a pointed nose.
    body.Box({-5, -50, 10}, {5, 58, 20}, kGrey);
    for (int y = -66; y < -50; ++y) {
        const float rr = 1.0f + 4.0f * float(y + 66) / 16.0f;
        body.Cylinder(1, {0, 0, 15}, rr, y, y + 1, y < -62 ? kInk : kGrey);
    }
    body.Paint({-5, -50, 10}, {5, 58, 12}, kGreyDark);
    // Swept wings, tailplanes and the fin.
    for (int x = 5; x < 46; ++x) {
        const int y0 = -6 + (x - 5) * 2 / 3, y1 = 24 + (x - 5) / 6;
        body.Box({x, y0, 13}, {x + 1, y1, 15}, x > 40 ? kBlue : kGrey);
        body.Box({-x - 1, y0, 13}, {-x, y1, 15}, x > 40 ? kBlue : kGrey);
    }
    for (int x = 5; x < 20; ++x) {
        const int y0 = 44 + (x - 5) / 2;
        body.Box({x, y0, 15}, {x + 1, 58, 16}, kGrey);
        body.Box({-x - 1, y0, 15}, {-x, 58, 16}, kGrey);
    }
    for (int z = 20; z < 36; ++z)
        body.Box({-1, 40 + (z - 20), z}, {1, 58, z + 1}, kBlue);
    body.Box({-4, 58, 11}, {4, 60, 19}, kInk);  // the exhaust
    // Landing gear legs.
    body.Box({-1, -40, 5}, {1, -38, 10}, kInk);
    body.Box({-12, 8, 5}, {-10, 10, 13}, kInk);
    body.Box({10, 8, 5}, {12, 10, 13}, kInk);
    fig.AddPart("Body", "", body, {0, 0, 0});
    Shape canopy;
    canopy.Ellipsoid({0, -34, 20}, {4, 10, 5}, kGlass);
    canopy.Box({-5, -45, 10}, {5, -20, 20}, 0);
    fig.AddPart("Canopy", "Body", canopy, {0, -26, 20});
    Shape gun;
    gun.Cylinder(1, {6.5f, 0, 12.5f}, 1.3f, -52, -40, kMetalDark);
    fig.AddPart("Gun", "Body", gun, {6.5f, -40, 12.5f});
    fig.AddPart("WheelF", "Body", Wheel(-1, 2, -39, 2.5f, 2.5f, kMetal), {0, -39, 2.5f});
    fig.AddPart("WheelL", "Body", Wheel(-12, 2, 9, 2.5f, 2.5f, kMetal), {-11, 9, 2.5f});
    fig.AddPart("WheelR", "Body", Wheel(10, 2, 9, 2.5f, 2.5f, kMetal), {11, 9, 2.5f});
    return std::move(fig).Finish();
}

ModelSet Helicopter() {
    FigureBuilder fig("Helicopter", "Vehicles", kVehicleCell);
    Shape body;
    body.Ellipsoid({0, -10, 15}, {11, 19, 11}, kRed);
    body.Box({-12, -30, 0}, {12, 10, 6}, 0);  // flat belly above the skids
    body.Paint({-12, -30, 14}, {12, -18, 24}, kGlass);
    body.Paint({-12, -30, 6}, {12, 10, 8}, kRedDark);
    body.Cylinder(1, {0, 0, 18}, 3.0f, 8, 62, kRed);  // tail boom
    body.Box({-1, 56, 18}, {1, 62, 30}, kRedDark);    // fin
    body.Box({-6, 58, 18}, {6, 62, 19}, kRedDark);
    for (int side : {-1, 1}) {  // skids
        const int x0 = side < 0 ? -11 : 9;
        body.Box({x0, -26, 0}, {x0 + 2, 8, 1}, kInk);
        body.Box({x0, -18, 1}, {x0 + 2, -16, 7}, kInk);
        body.Box({x0, 0, 1}, {x0 + 2, 2, 7}, kInk);
    }
    body.Box({-3, -11, 26}, {3, -5, 28}, kMetalDark);  // the mast's base
    body.Box({1, 60, 24}, {6, 62, 26}, kMetalDark);    // the tail rotor's shaft, from the fin
    fig.AddPart("Body", "", body, {0, 0, 0});
    Shape rotor;
    rotor.Cylinder(2, {0, -8, 0}, 1.5f, 28, 32, kMetalDark);
    rotor.Box({-50, -10, 32}, {50, -6, 33}, kInk);
    rotor.Box({-2, -58, 32}, {2, 42, 33}, kInk);
    rotor.Cylinder(2, {0, -8, 0}, 3.0f, 32, 34, kMetal);
    fig.AddPart("MainRotor", "Body", rotor, {0, -8, 28});
    Shape tail;
    tail.Box({7, 55, 24}, {8, 69, 26}, kInk);
    tail.Box({7, 61, 18}, {8, 63, 32}, kInk);
    tail.Box({6, 61, 24}, {8, 63, 26}, kMetal);
    fig.AddPart("TailRotor", "Body", tail, {7, 62, 25});
    return std::move(fig).Finish();
}

}  // namespace

ModelSet GenerateVehicle(const std::string& name, uint64_t seed) {
    ModelRng rng(seed);
    const CarStyle cars[] = {
        {"CarSport", 44, 20, 3.5f, 2, 8, 12, -6, 10, kRed, kRedDark, kMetal, CarStyle::Sport},
        {"CarJeep", 40, 20, 5.5f, 4, 13, 20, -10, 4, kGreen, kGreenDark, kGold, CarStyle::Jeep},
        {"CarTaxi", 46, 19, 4.0f, 2, 9, 16, -9, 11, kGold, kGoldDark, kMetal, CarStyle::Taxi},
    };
    for (const CarStyle& c : cars)
        if (name == c.name) return Car(c, rng);
    if (name == "Tank") return Tank({"Tank", false});
    if (name == "EmTank") return Tank({"EmTank", true});
    if (name == "Jet") return Jet();
    if (name == "Helicopter") return Helicopter();
    return {};
}

}  // namespace content
