// Giant bosses at the Arena's cell size (0.5 m): every limb, armour plate and core is a part and a
// model of its own, so each can be carved on its own. Outer bodies (role "outer") shield the
// centre bodies (role "centre"): the glowing core set into the chest.

#include <algorithm>
#include <cmath>

#include "content/models/Models.h"

namespace content {
namespace {

using engine::Vector3;
using engine::Vector3Int;

// Sizes are in cells, with x across, y in depth (the front is negative) and z up. GenerateBoss
// fills the fields by position, so a field inserted in the middle shifts every number after it.
// The colours are palette indices, and extra selects the details that only one kind of boss has.
struct HumanoidPlan {
    const char* name;
    int legH, legW, legD, legGap;
    int hipsH;
    int torsoH, torsoW, torsoD;
    int headH, headW, headD;
    int armW, armD, upperLen, lowerLen;
    int coreW, coreH, coreD;
    uint8_t skin, skinDark, armour, armourDark, eyes, core, coreEdge;
    enum Extra { None, Moss, Antenna, Knight } extra;
};

/// Varies a plan's proportions a little by seed (a few cells), never its layout.
/// Rough stones on an outer face: one-cell bumps in the column x = `x`, placed by seed.
void Bumps(Shape& s, int x, int y0, int y1, int z0, int z1, uint8_t colour, ModelRng& rng) {
    // Patches are two cells square on a grid of three, which leaves a gap of one cell between
    // neighbours. From -4 to 4 the starts are -4, -1 and 2. Each spot takes a draw from rng
    // whether or not it gets a stone, so changing the area also changes every later draw.
    for (int z = z0; z + 2 <= z1; z += 3)
        for (int y = y0; y + 2 <= y1; y += 3)
            if (rng.Range(0, 3) == 0) s.Box({x, y, z}, {x + 1, y + 2, z + 2}, colour);
}

// Works on a copy of the plan. The torso width changes in steps of two, so an even width stays
// even and its halves stay equal about x = 0. The order of the draws is part of the result:
// swapping two lines gives other proportions for the same seed.
HumanoidPlan Vary(HumanoidPlan p, ModelRng& rng) {
    p.legH += rng.Range(-2, 3);
    p.torsoH += rng.Range(-1, 2);
    p.torsoW += 2 * rng.Range(-1, 2);
    p.upperLen += rng.Range(-1, 2);
    p.headH += rng.Range(0, 2);
    return p;
}

// Works upwards from the ground and then outwards to the arms, with every position derived from
// the varied plan so that parts still meet. Pivots are given in the same model coordinates as the
// cells, not relative to the parent part.
ModelSet Humanoid(HumanoidPlan p, ModelRng& rng) {
    p = Vary(p, rng);
    FigureBuilder fig(p.name, "Bosses", kBossCell);
    const int hw = p.torsoW / 2;
    // For the golem before variation: hips from 16, waist at 16 + 4 = 20, neck at 20 + 20 = 40.
    const int zHip = p.legH, zWaist = p.legH + p.hipsH, zNeck = zWaist + p.torsoH;

    // Hips: the root, carried on the legs.
    Shape hips;
    hips.Box({-hw + 2, -p.torsoD / 2 + 1, zHip}, {hw - 2, p.torsoD / 2 - 1, zWaist}, p.skinDark);
    fig.AddPart("Hips", "", hips, {0, 0, float(zHip)}, kRoleOuter);

    for (int side : {-1, 1}) {
        Shape leg;
        // The golem's gap of 4 and leg width of 9 put the left leg at -11 to -2 and the right one
        // at 2 to 11.
        const int x0 = side < 0 ? -p.legGap / 2 - p.legW : p.legGap / 2;
        leg.Box({x0, -p.legD / 2, 2}, {x0 + p.legW, p.legD / 2, zHip}, p.skin);
        leg.Box({x0 - 1, -p.legD / 2 - 2, 0}, {x0 + p.legW + 1, p.legD / 2 + 1, 2}, p.skinDark);  // foot
        leg.Paint({x0, -p.legD / 2, zHip / 2 - 1}, {x0 + p.legW, p.legD / 2, zHip / 2 + 1},
                  p.skinDark);  // knee
        if (p.extra == HumanoidPlan::Knight || p.extra == HumanoidPlan::Antenna)
            leg.Box({x0, -p.legD / 2 - 1, zHip / 2 - 3}, {x0 + p.legW, -p.legD / 2, zHip / 2 + 3}, p.armour);
        // The bumps go in the column just outside the leg, on the side away from the other leg,
        // and start above the foot.
        if (p.extra == HumanoidPlan::Moss)
            Bumps(leg, side < 0 ? x0 - 1 : x0 + p.legW, -p.legD / 2, p.legD / 2, 3, zHip - 2, p.skinDark,
                  rng);
        fig.AddPart(side < 0 ? "LegL" : "LegR", "Hips", leg, {x0 + p.legW / 2.0f, 0, float(zHip)},
                    kRoleOuter);
    }

    // The torso with a cavity at the front where the core sits.
    Shape torso;
    torso.Box({-hw, -p.torsoD / 2, zWaist}, {hw, p.torsoD / 2, zNeck}, p.skin);
    torso.Paint({-hw, -p.torsoD / 2, zNeck - 2}, {hw, p.torsoD / 2, zNeck}, p.skinDark);
    // Centres the core in the torso's height, then raises it by two cells. Golem: 20 + 10 - 4 + 2
    // = 28, so the core spans about 28 to 36.
    const int coreZ0 = zWaist + p.torsoH / 2 - p.coreH / 2 + 2;
    Shape core;
    const Vector3 cc{0, float(-p.torsoD / 2) + p.coreD / 2.0f, coreZ0 + p.coreH / 2.0f};
    core.Ellipsoid(cc, {p.coreW / 2.0f + 0.5f, p.coreD / 2.0f + 0.5f, p.coreH / 2.0f + 0.5f}, p.coreEdge);
    // As deep as the first ellipsoid but one cell smaller in radius across and up, so the glow
    // reaches the front while a rim of the edge colour stays around it.
    core.Ellipsoid(cc, {p.coreW / 2.0f - 0.5f, p.coreD / 2.0f + 0.5f, p.coreH / 2.0f - 0.5f}, p.core);
    core.Box({-hw - 5, -p.torsoD, zWaist}, {hw + 5, -p.torsoD / 2, zNeck}, 0);  // flush with the chest
    // Takes the core's cells out of the torso, so that no cell belongs to both parts. It has to
    // follow the trim above and come before the torso is added to the figure.
    for (const auto& [c, colour] : core.Sorted())
        torso.Set(c.x, c.y, c.z, 0);
    fig.AddPart("Torso", "Hips", torso, {0, 0, float(zWaist)}, kRoleOuter);
    fig.AddPart("Core", "Torso", core, cc, kRoleCentre);

    // A belly plate below the core and a back plate.
    Shape belly;
    // Ends one cell below coreZ0, so the plate does not cover the core from the front.
    belly.Box({-hw + 2, -p.torsoD / 2 - 2, zWaist + 1}, {hw - 2, -p.torsoD / 2, coreZ0 - 1}, p.armour);
    belly.Paint({-hw + 2, -p.torsoD / 2 - 2, zWaist + 1}, {hw - 2, -p.torsoD / 2, zWaist + 2}, p.armourDark);
    fig.AddPart("BellyPlate", "Torso", belly, {0, float(-p.torsoD / 2), float(zWaist + 1)}, kRoleOuter);
    Shape back;
    back.Box({-hw + 2, p.torsoD / 2, zWaist + 3}, {hw - 2, p.torsoD / 2 + 2, zNeck - 2}, p.armour);
    fig.AddPart("BackPlate", "Torso", back, {0, float(p.torsoD / 2), float(zWaist + 3)}, kRoleOuter);

    Shape head;
    const int hh = p.headW / 2;
    head.Box({-hh, -p.headD / 2, zNeck}, {hh, p.headD / 2, zNeck + p.headH},
             p.extra == HumanoidPlan::Knight ? p.armour : p.skin);
    // Three fifths of the way up the head; integer division gives 6 for a head 10 high and 5 for
    // one 9 high.
    const int eyeZ = zNeck + p.headH * 3 / 5;
    if (p.extra == HumanoidPlan::Antenna) {
        head.Box({-hh, -p.headD / 2, eyeZ}, {hh, -p.headD / 2 + 1, eyeZ + 2}, p.eyes);  // a visor
    } else {
        head.Box({-hh + 1, -p.headD / 2, eyeZ}, {-1, -p.headD / 2 + 1, eyeZ + 2}, p.eyes);
        head.Box({1, -p.headD / 2, eyeZ}, {hh - 1, -p.headD / 2 + 1, eyeZ + 2}, p.eyes);
    }
    if (p.extra == HumanoidPlan::Antenna) {
        head.Box({hh - 2, 0, zNeck + p.headH}, {hh - 1, 1, zNeck + p.headH + 5}, kMetal);
        head.Box({hh - 3, -1, zNeck + p.headH + 5}, {hh, 2, zNeck + p.headH + 6}, kRed);
    }
    if (p.extra == HumanoidPlan::Knight) {  // the plume
        head.Box({-1, -p.headD / 2 + 1, zNeck + p.headH}, {1, p.headD / 2 + 2, zNeck + p.headH + 4}, kRed);
    }
    if (p.extra == HumanoidPlan::Moss)
        head.Paint({-hh, -p.headD / 2, zNeck + p.headH - 1}, {hh, p.headD / 2, zNeck + p.headH}, kGreen);
    fig.AddPart("Head", "Torso", head, {0, 0, float(zNeck)}, kRoleOuter);

    // Builds each arm as a chain: the lower arm and the shoulder plate hang on the upper arm, and
    // the knight's shield and sword on the lower arms, so each follows its parent when that moves.
    for (int side : {-1, 1}) {
        const bool left = side < 0;
        const int x0 = left ? -hw - p.armW : hw;
        const int zElbow = zNeck - p.upperLen, zWrist = zElbow - p.lowerLen;
        const float cx = x0 + p.armW / 2.0f;
        Shape upper;
        upper.Box({x0, -p.armD / 2, zElbow}, {x0 + p.armW, p.armD / 2, zNeck}, p.skin);
        const int outside = left ? x0 - 1 : x0 + p.armW;
        if (p.extra == HumanoidPlan::Moss)
            Bumps(upper, outside, -p.armD / 2, p.armD / 2, zElbow, zNeck, kGreen, rng);
        const std::string s = left ? "L" : "R";
        // The shoulder joint lies half an arm's width below the top of the arm: for the golem 40 -
        // 8 / 2 = 36.
        fig.AddPart("ArmUpper" + s, "Torso", upper, {cx, 0, float(zNeck - p.armW / 2)}, kRoleOuter);
        Shape lower;
        lower.Box({x0, -p.armD / 2, zWrist}, {x0 + p.armW, p.armD / 2, zElbow}, p.skinDark);
        // The fist: wider outwards and to the front and back, never towards the body.
        const int fx0 = left ? x0 - 1 : x0, fx1 = left ? x0 + p.armW : x0 + p.armW + 1;
        lower.Box({fx0, -p.armD / 2 - 1, zWrist - 4}, {fx1, p.armD / 2 + 1, zWrist}, p.skin);
        fig.AddPart("ArmLower" + s, "ArmUpper" + s, lower, {cx, 0, float(zElbow)}, kRoleOuter);
        Shape pad;  // the shoulder plate rides on the upper arm
        // The plate reaches two cells inwards over the torso and one cell past the arm outwards,
        // mirrored by side.
        const int px0 = left ? x0 - 1 : x0 - 2, px1 = left ? x0 + p.armW + 2 : x0 + p.armW + 1;
        pad.Box({px0, -p.armD / 2 - 1, zNeck}, {px1, p.armD / 2 + 1, zNeck + 3}, p.armour);
        pad.Paint({px0, -p.armD / 2 - 1, zNeck + 2}, {px1, p.armD / 2 + 1, zNeck + 3}, p.armourDark);
        if (p.extra == HumanoidPlan::Antenna) {
            // A rocket pod on each shoulder, its tubes facing forward.
            pad.Box({px0 + 1, -p.armD / 2, zNeck + 3}, {px1 - 1, p.armD / 2, zNeck + 8}, p.skinDark);
            // The tubes stand out one cell in front of the pod. With the mech's arm width of 7 two
            // fit side by side, and the pod's height of 5 leaves room for one row.
            for (int tx = px0 + 2; tx + 2 <= px1 - 1; tx += 3)
                for (int tz = zNeck + 4; tz + 2 <= zNeck + 8; tz += 3)
                    pad.Box({tx, -p.armD / 2 - 1, tz}, {tx + 2, -p.armD / 2, tz + 2}, kRed);
        }
        fig.AddPart("ShoulderPlate" + s, "ArmUpper" + s, pad, {cx, 0, float(zNeck)}, kRoleOuter);
        if (p.extra == HumanoidPlan::Knight && left) {
            Shape shield;
            // The shield is two cells thick and its inner face touches the outer side of the fist,
            // which is one cell wider than the arm. The pivot lies on that inner face.
            const int sx = x0 - 3;
            shield.Box({sx, -8, zWrist - 2}, {sx + 2, 8, zElbow + 2}, p.armour);
            shield.Paint({sx, -2, zWrist - 2}, {sx + 2, 2, zElbow + 2}, p.eyes);
            shield.Paint({sx, -8, zWrist + 4}, {sx + 2, 8, zWrist + 6}, p.eyes);
            fig.AddPart("Shield", "ArmLowerL", shield, {float(sx + 2), 0, float(zWrist + 4)}, kRoleOuter);
        }
        if (p.extra == HumanoidPlan::Knight && !left) {
            // Held in front of the fist, the blade resting point down.
            Shape sword;
            const int y0 = -p.armD / 2 - 4, y1 = -p.armD / 2 - 2;
            const int xm = x0 + p.armW / 2;
            sword.Box({xm - 1, y0, zWrist - 4}, {xm + 1, y1, zWrist + 1}, kGold);  // grip
            sword.Box({xm - 4, y0, zWrist - 6}, {xm + 4, y1, zWrist - 4}, kGold);  // guard
            // The lower end is fixed near the ground and the upper end follows the wrist, so the
            // blade grows or shrinks with the varied legs, torso and arm. For the unvaried knight
            // the wrist is at 32 and the blade runs from 4 to 26.
            sword.Box({xm - 2, y0, 4}, {xm + 2, y1, zWrist - 6}, kMetal);          // blade
            sword.Box({xm - 1, y0, 2}, {xm + 1, y1, 4}, kMetal);                   // point
            sword.Paint({xm - 2, y0, 4}, {xm - 1, y1, zWrist - 6}, kWhite);        // edge
            fig.AddPart("Sword", "ArmLowerR", sword, {float(xm), float(y1), float(zWrist - 2)}, kRoleOuter);
        }
    }
    return std::move(fig).Finish();
}

ModelSet Crab(ModelRng& rng) {
    FigureBuilder fig("BossCrab", "Bosses", kBossCell);
    // Relies on the palette holding the dark shade directly after both kRed and kOrange.
    const uint8_t shell = rng.Range(0, 2) ? kRed : kOrange, dark = uint8_t(shell + 1);
    const int lift = 20 + rng.Range(0, 3);  // the body's underside above the ground
    Shape body;
    body.Box({-14, -12, lift}, {14, 12, lift + 10}, dark);
    body.Box({-12, -13, lift + 6}, {-8, -12, lift + 8}, kInk);  // eyes
    body.Box({8, -13, lift + 6}, {12, -12, lift + 8}, kInk);
    Shape core;
    core.Ellipsoid({0, -9, lift + 4.5f}, {4.5f, 3.5f, 3.5f}, kCoreEdge);
    core.Ellipsoid({0, -9, lift + 4.5f}, {3.5f, 3.5f, 2.5f}, kCoreGlow);
    // Trims the core flush with the body's front at y = -12; its cells are then cut out of the
    // body as for the humanoids.
    core.Box({-6, -20, lift}, {6, -12, lift + 10}, 0);
    for (const auto& [c, colour] : core.Sorted())
        body.Set(c.x, c.y, c.z, 0);
    fig.AddPart("Body", "", body, {0, 0, float(lift)}, kRoleOuter);
    fig.AddPart("Core", "Body", core, {0, -9, lift + 4.5f}, kRoleCentre);
    Shape top;
    top.Ellipsoid({0, 0, float(lift + 10)}, {18, 16, 16}, shell);
    // Clears the lower half of the ellipsoid, leaving a dome that rests on the body's top at lift
    // + 10. The box is wider than the radii, so no rim is left over.
    top.Box({-20, -20, lift - 10}, {20, 20, lift + 10}, 0);
    // Four dark bands, at 12, 16, 20 and 24 above lift.
    for (int z = lift + 12; z < lift + 26; z += 4)
        top.Paint({-20, -20, z}, {20, 20, z + 1}, dark);
    fig.AddPart("Shell", "Body", top, {0, 0, float(lift + 10)}, kRoleOuter);
    for (int side : {-1, 1}) {
        const std::string s = side < 0 ? "L" : "R";
        for (int i = 0; i < 3; ++i) {
            // Leg centres at -8, 0 and 8; each leg is four cells deep, so four free cells lie
            // between neighbours.
            const int yc = -8 + i * 8;
            Shape leg;
            const int inner = side < 0 ? -14 : 14, outer = side < 0 ? -28 : 28;
            // min and max keep the low corner first on both sides, since the left leg runs from
            // -14 out to -28.
            leg.Box({std::min(inner, outer), yc - 2, lift + 2}, {std::max(inner, outer), yc + 2, lift + 6},
                    shell);
            const int fx = side < 0 ? outer : outer - 4;
            leg.Box({fx, yc - 2, 0}, {fx + 4, yc + 2, lift + 2}, dark);
            leg.Box({fx, yc - 2, 0}, {fx + 4, yc + 2, 2}, kInk);
            fig.AddPart("Leg" + s + std::to_string(i + 1), "Body", leg,
                        {float(inner), float(yc), float(lift + 4)}, kRoleOuter);
        }
        Shape claw;
        const int cx0 = side < 0 ? -12 : 8;
        claw.Box({cx0, -24, lift + 2}, {cx0 + 4, -12, lift + 6}, shell);
        const int px0 = side < 0 ? -17 : 5;
        claw.Box({px0, -34, lift - 2}, {px0 + 12, -24, lift + 10}, shell);
        // The cut stops at y = -28, so the four rows behind it still join the two jaws, each four
        // cells high.
        claw.Box({px0, -34, lift + 2}, {px0 + 12, -28, lift + 6}, 0);  // open jaws, upper and lower
        claw.Paint({px0, -34, lift - 2}, {px0 + 12, -33, lift + 10}, dark);
        fig.AddPart("Claw" + s, "Body", claw, {cx0 + 2.0f, -12, float(lift + 4)}, kRoleOuter);
    }
    return std::move(fig).Finish();
}

}  // namespace

// Only the length of the name enters the seed, not its letters: with seed 1 the golem starts from
// 31 + 9 = 40, and the mech and the crab both from 39. The generator is local, so a boss depends
// on nothing but its name and seed.
ModelSet GenerateBoss(const std::string& name, uint64_t seed) {
    ModelRng rng(seed * 31 + uint64_t(name.size()));
    using H = HumanoidPlan;
    // Heights (cells of 0.5 m): the golem about 54, the mech about 64, the knight about 74.
    if (name == "BossGolem")
        return Humanoid({"BossGolem", 16,         9,      9,     4,         4,         20,     30, 14, 10,
                         12,          10,         8,      9,     12,        14,        8,      8,  5,  kStone,
                         kStoneDark,  kGreenDark, kGreen, kGold, kCoreGlow, kCoreEdge, H::Moss},
                        rng);
    if (name == "BossMech")
        return Humanoid({"BossMech", 24,    8,         8,     6,         4,    22,    28,        14,
                         9,          10,    9,         7,     8,         12,   14,    8,         8,
                         5,          kGrey, kGreyDark, kBlue, kBlueDark, kRed, kCyan, kCyanDark, H::Antenna},
                        rng);
    if (name == "BossKnight")
        return Humanoid(
            {"BossKnight", 28,    8,         8,     6,         5,         26,       26, 12, 11,
             10,           10,    6,         7,     13,        14,        7,        8,  4,  kPurple,
             kPurpleDark,  kGold, kGoldDark, kCyan, kCoreGlow, kCoreEdge, H::Knight},
            rng);
    if (name == "BossCrab") return Crab(rng);
    // An unknown name gives an empty set and no error, so the caller has to check for it.
    return {};
}

}  // namespace content
