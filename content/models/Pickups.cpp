// The pick-ups' models: the pad a holder stands on, the video badge over a holder that asks for a
// video, the guarded diamond, the ammunition box and the monkey mode's money cage.

#include <cmath>

#include "content/models/Models.h"

namespace content {
namespace {

ModelSet HolderPad() {
    // A round pad 1.5 m across, stone with a gold rim and a cyan glowing top, low enough to walk on.
    FigureBuilder fig("HolderPad", "Props", kPropCell);
    Shape base;
    base.Cylinder(2, {0, 0, 0}, 12, 0, 2, kStoneDark);
    base.Cylinder(2, {0, 0, 0}, 11, 2, 3, kGold);
    base.Cylinder(2, {0, 0, 0}, 9, 2, 3, kCyan);
    fig.AddPart("Base", "", base, {0, 0, 0});
    // Four gold posts at the rim, so the pad reads as a pick-up point from afar.
    Shape posts;
    for (int k = 0; k < 4; ++k) {
        const int x = k % 2 == 0 ? (k == 0 ? 9 : -10) : 0, y = k % 2 == 1 ? (k == 1 ? 9 : -10) : 0;
        posts.Box({x, y, 3}, {x + 1, y + 1, 8}, kGold);
        posts.Set(x, y, 8, kCyan);
    }
    fig.AddPart("Posts", "Base", posts, {0, 0, 3});
    return std::move(fig).Finish();
}

ModelSet VideoBadge() {
    // A red sign with a white play triangle, 0.75 m wide, facing forward.
    FigureBuilder fig("VideoBadge", "Props", kPropCell);
    Shape s;
    s.Box({-6, 0, 0}, {6, 2, 9}, kRed);
    s.Paint({-6, 0, 0}, {6, 2, 1}, kRedDark);
    for (int z = 2; z < 7; ++z) {
        const int half = 2 - std::abs(z - 4);
        for (int x = -2; x <= -2 + half * 2; ++x)
            s.Set(x, -1, z, kWhite);
    }
    fig.AddPart("Sign", "", s, {0, 1, 4.5f});
    return std::move(fig).Finish();
}

ModelSet Diamond() {
    // A purple cut gem 1 m tall: a flat crown over a pointed pavilion, lit faces lighter.
    FigureBuilder fig("Diamond", "Props", kPropCell);
    Shape gem;
    for (int z = 0; z < 16; ++z) {
        // Pavilion (0..9) widens upward to the girdle; crown (10..15) narrows to the table.
        const float r = z < 10 ? 1.0f + z * 0.75f : 7.75f - (z - 10) * 0.9f;
        for (int y = -8; y < 8; ++y)
            for (int x = -8; x < 8; ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                if (std::abs(fx) + std::abs(fy) * 0.9f > r * 1.25f || fx * fx + fy * fy > r * r) continue;
                gem.Set(x, y, z, fx + fy < 0 ? kPurple : kPurpleDark);  // lit from the front left
            }
    }
    gem.Paint({-8, -8, 9}, {8, 8, 10}, kWhite);   // the girdle's sparkle
    gem.Paint({-3, -3, 15}, {3, 3, 16}, kWhite);  // the table
    fig.AddPart("Gem", "", gem, {0, 0, 8});
    return std::move(fig).Finish();
}

ModelSet AmmoBox() {
    // An olive ammunition crate 0.75 m long with a lid, a handle and a gold cartridge mark.
    FigureBuilder fig("AmmoBox", "Props", kPropCell);
    Shape box;
    box.Box({-6, -4, 0}, {6, 4, 7}, kOlive);
    box.Paint({-6, -4, 6}, {6, 4, 7}, kOliveDark);
    box.Paint({-6, -4, 0}, {6, 4, 1}, kOliveDark);
    box.Box({-2, -1, 7}, {2, 1, 8}, kInk);  // handle
    // Two cartridges on the front, brass with copper tips.
    for (int x : {-2, 1}) {
        box.Box({x, -5, 2}, {x + 1, -4, 5}, kGold);
        box.Set(x, -5, 5, kOrange);
    }
    fig.AddPart("Box", "", box, {0, 0, 0});
    return std::move(fig).Finish();
}

ModelSet MoneyCage() {
    // A 2.5 m cage of iron bars on a stone base, gold heaped inside; the bars are their own part
    // so that a broken cage hides them and leaves the gold.
    FigureBuilder fig("MoneyCage", "Props", kPropCell);
    Shape base;
    base.Box({-20, -20, 0}, {20, 20, 3}, kStoneDark);
    base.Paint({-20, -20, 2}, {20, 20, 3}, kStone);
    fig.AddPart("Base", "", base, {0, 0, 0});
    Shape gold;
    gold.Ellipsoid({0, 0, 3}, {13, 13, 9}, kGold);
    gold.Box({-20, -20, 0}, {20, 20, 3}, 0);
    for (int k = 0; k < 12; ++k)
        gold.Set(-10 + k * 2, (k * 7) % 11 - 5, 4 + (k * 5) % 6, kGoldDark);
    fig.AddPart("Gold", "Base", gold, {0, 0, 3});
    Shape bars;
    for (int i = -18; i <= 17; i += 5) {
        bars.Box({i, -18, 3}, {i + 2, -16, 40}, kMetalDark);
        bars.Box({i, 16, 3}, {i + 2, 18, 40}, kMetalDark);
        bars.Box({-18, i, 3}, {-16, i + 2, 40}, kMetalDark);
        bars.Box({16, i, 3}, {18, i + 2, 40}, kMetalDark);
    }
    bars.Box({-19, -19, 38}, {19, 19, 41}, kMetal);
    bars.Box({-19, -19, 3}, {19, -15, 5}, kMetal);
    bars.Box({-19, 15, 3}, {19, 19, 5}, kMetal);
    fig.AddPart("Bars", "Base", bars, {0, 0, 3});
    return std::move(fig).Finish();
}

}  // namespace

std::vector<ModelSet> GeneratePickupModels(uint64_t) {
    std::vector<ModelSet> out;
    out.push_back(HolderPad());
    out.push_back(VideoBadge());
    out.push_back(Diamond());
    out.push_back(AmmoBox());
    out.push_back(MoneyCage());
    return out;
}

}  // namespace content
