// Props and projectiles: the TNT block, a bullet, a rocket, and the two portal frames.

#include <cmath>

#include "content/models/Models.h"

namespace content {
namespace {

using engine::Vector3;

/// The letters T, N in 3 x 4 cells (rows from the top).
constexpr const char* kLetterT[4] = {"###", ".#.", ".#.", ".#."};
constexpr const char* kLetterN[4] = {"#.#", "###", "###", "#.#"};

ModelSet Tnt() {
    // A 1 m crate of 16 cells: red sticks in a band of paper with "TNT" on every side.
    FigureBuilder fig("Tnt", "Props", kPropCell);
    Shape s;
    s.Box({-8, -8, 0}, {8, 8, 16}, kRed);
    for (int x = -8; x < 8; x += 4) {
        s.Paint({x, -8, 0}, {x + 1, 8, 16}, kRedDark);  // the seams between sticks
        s.Paint({-8, x, 0}, {8, x + 1, 16}, kRedDark);
    }
    s.Paint({-8, -8, 5}, {8, 8, 11}, kPaper);
    s.Box({-8, -8, 15}, {8, 8, 16}, kRedDark);
    const char* const* letters[3] = {kLetterT, kLetterN, kLetterT};
    // Each face: walk along it (u) with the letters upright, 3 cells each and a gap of 1.
    for (int face = 0; face < 4; ++face) {
        for (int l = 0; l < 3; ++l)
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 3; ++col) {
                    if (letters[l][row][col] != '#') continue;
                    const int u = -6 + l * 4 + col, z = 9 - row;
                    int x = 0, y = 0;
                    switch (face) {
                        case 0:
                            x = u, y = -8;
                            break;  // front
                        case 1:
                            x = -1 - u, y = 7;
                            break;  // back
                        case 2:
                            x = 7, y = u;
                            break;  // right
                        default:
                            x = -8, y = -1 - u;
                            break;
                    }
                    s.Set(x, y, z, kInk);
                }
    }
    fig.AddPart("Body", "", s, {0, 0, 0});
    return std::move(fig).Finish();
}

ModelSet Bullet() {
    // A tracer slug, 1/64 m cells, pointing forward (low y), centred on the origin.
    FigureBuilder fig("Bullet", "Props", kViewModelCell);
    Shape s;
    s.Box({-1, -4, -1}, {2, 6, 2}, kGold);
    s.Box({-1, 4, -1}, {2, 6, 2}, kOrange);
    s.Box({0, -6, 0}, {1, -4, 1}, kGoldDark);
    fig.AddPart("Body", "", s, {0.5f, 0, 0.5f});
    return std::move(fig).Finish();
}

ModelSet Rocket() {
    FigureBuilder fig("Rocket", "Props", kWeaponCell);
    Shape body;
    body.Cylinder(1, {0, 0, 0}, 2.6f, -10, 12, kPaper);
    body.Paint({-3, -10, -3}, {3, -7, 3}, kRed);
    body.Ellipsoid({0, -10, 0}, {2.6f, 4, 2.6f}, kRed);
    body.Box({-6, 8, -1}, {6, 12, 1}, kRed);  // fins
    body.Box({-1, 8, -6}, {1, 12, 6}, kRed);
    fig.AddPart("Body", "", body, {0, 0, 0});
    Shape flame;
    flame.Ellipsoid({0, 15, 0}, {2, 4, 2}, kOrange);
    flame.Ellipsoid({0, 14, 0}, {1.2f, 2, 1.2f}, kGold);
    flame.Box({-3, 0, -3}, {3, 12, 3}, 0);
    fig.AddPart("Flame", "Body", flame, {0, 12, 0});
    return std::move(fig).Finish();
}

ModelSet Portal(const char* name, uint8_t colour, uint8_t dark, uint8_t glow) {
    // An upright oval frame 2.2 m tall on a low foot, facing forward.
    FigureBuilder fig(name, "Props", kPropCell);
    Shape s;
    const float cz = 18.0f, rx = 11.0f, rz = 17.0f;
    for (int z = 0; z < 36; ++z)
        for (int x = -12; x < 12; ++x) {
            const float dx = (x + 0.5f) / rx, dz = (z + 0.5f - cz) / rz;
            const float dxi = (x + 0.5f) / (rx - 3), dzi = (z + 0.5f - cz) / (rz - 3);
            const float outer = dx * dx + dz * dz, inner = dxi * dxi + dzi * dzi;
            if (outer > 1.0f || inner < 1.0f) continue;
            for (int y = -2; y < 2; ++y)
                s.Set(x, y, z, (y == -2 || y == 1) ? colour : dark);
            if (inner < 1.25f) s.Set(x, -2, z, glow);  // the inner rim glows
        }
    s.Box({-6, -3, 0}, {6, 3, 2}, dark);
    fig.AddPart("Frame", "", s, {0, 0, 0});
    return std::move(fig).Finish();
}

}  // namespace

std::vector<ModelSet> GenerateProps(uint64_t) {
    std::vector<ModelSet> out;
    out.push_back(Tnt());
    out.push_back(Bullet());
    out.push_back(Rocket());
    out.push_back(Portal("PortalBlue", kBlue, kBlueDark, kCyan));
    out.push_back(Portal("PortalOrange", kOrange, kOrangeDark, kGold));
    return out;
}

}  // namespace content
