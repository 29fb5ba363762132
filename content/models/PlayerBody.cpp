// The player's own body: a toy-like figure 1.85 m tall, cut at the joints of the shared figure
// animation (content/anim), so its clips move these parts.

#include "content/models/Models.h"

namespace content {

uint8_t PlayerShirt(uint64_t seed) {
    // Neighbouring seeds give different shirts; the trousers and the jet pack stay, so the player
    // reads at once. Each colour's darker shade is the next index.
    const uint8_t shirts[] = {kOrange, kRed, kGreen, kPurple};
    return shirts[(seed + 3) % 4];
}

ModelSet GeneratePlayerBody(uint64_t seed) {
    const uint8_t shirt = PlayerShirt(seed);
    const uint8_t shirtDark = uint8_t(shirt + 1);

    // Figure cells of 5 cm; joints as the figure animation places them (metres / 0.05).
    FigureBuilder fig("PlayerBody", "Figures", kFigureCell);

    Shape torso;
    torso.Box({-5, -3, 18}, {5, 3, 29}, shirt);
    torso.Box({-5, -3, 18}, {5, 3, 20}, kInk);       // belt
    torso.Box({-1, -3, 18}, {1, -2, 20}, kGold);     // buckle
    torso.Box({-5, -3, 27}, {5, 3, 29}, shirtDark);  // shoulders
    torso.Box({-2, -3, 25}, {2, -2, 28}, kPaper);    // collar
    torso.Box({-4, 3, 20}, {4, 5, 28}, kGreyDark);   // jet pack
    torso.Box({-3, 3, 26}, {3, 5, 28}, kMetal);
    torso.Box({-3, 4, 19}, {-1, 6, 21}, kMetalDark);  // nozzles
    torso.Box({1, 4, 19}, {3, 6, 21}, kMetalDark);
    fig.AddPart("Torso", "", torso, {0, 0, 18});

    Shape head;
    head.Box({-4, -4, 29}, {4, 4, 37}, kSkin);
    head.Box({-4, -4, 35}, {4, 4, 37}, kWoodDark);  // hair
    head.Box({-4, 1, 30}, {4, 4, 35}, kWoodDark);
    head.Box({-4, -4, 34}, {-2, 1, 35}, kWoodDark);
    head.Box({-3, -4, 32}, {-1, -3, 34}, kInk);  // eyes
    head.Box({1, -4, 32}, {3, -3, 34}, kInk);
    head.Box({-1, -4, 30}, {1, -3, 31}, kSkinDark);  // mouth
    head.Box({-4, -1, 31}, {-3, 1, 33}, kSkinDark);  // ears
    head.Box({3, -1, 31}, {4, 1, 33}, kSkinDark);
    fig.AddPart("Head", "Torso", head, {0, 0, 29});

    for (int side : {-1, 1}) {
        // Arms hang from the shoulders (x = +-7 cells, 1.35 m up).
        Shape arm;
        const int x0 = side < 0 ? -9 : 5;
        arm.Box({x0, -2, 15}, {x0 + 4, 2, 29}, kSkin);
        arm.Box({x0, -2, 22}, {x0 + 4, 2, 29}, shirt);
        arm.Box({x0, -2, 21}, {x0 + 4, 2, 22}, shirtDark);  // cuff
        fig.AddPart(side < 0 ? "ArmL" : "ArmR", "Torso", arm, {float(side * 7), 0, 27});

        Shape leg;
        const int l0 = side < 0 ? -5 : 1;
        leg.Box({l0, -2, 0}, {l0 + 4, 2, 18}, kBlueDark);
        leg.Box({l0, -3, 0}, {l0 + 4, 2, 2}, kInk);     // shoes, toes forward
        leg.Box({l0, -3, 2}, {l0 + 4, -2, 3}, kPaper);  // laces
        fig.AddPart(side < 0 ? "LegL" : "LegR", "", leg, {side * 2.4f, 0, 18});
    }
    return std::move(fig).Finish();
}

}  // namespace content
