// The pet: a small dog of figure cells (5 cm), about 45 cm at the shoulder, facing low y.

#include "content/models/ModelKit.h"
#include "content/models/Models.h"

namespace content {

ModelSet GeneratePet(uint64_t seed) {
    ModelRng rng(seed + 404);
    const uint8_t coat = rng.Range(0, 2) == 0 ? kOrange : kGold;
    const uint8_t coatDark = coat == kOrange ? kOrangeDark : kGoldDark;
    FigureBuilder fig("Pet", "Figures", kFigureCell);

    Shape body;
    body.Ellipsoid({0, 0, 7}, {3.2f, 6.0f, 3.0f}, coat);
    body.Paint({-4, -7, 4}, {5, 7, 6}, kPaper);  // a pale belly
    for (int sx : {-2, 1})
        for (int sy : {-4, 3})
            body.Box({sx, sy, 0}, {sx + 2, sy + 2, 5}, coatDark);  // four short legs
    body.Box({-1, 6, 8}, {1, 9, 10}, coatDark);                    // the tail stump
    fig.AddPart("Body", "", body, {0, 0, 0});

    Shape head;
    head.Ellipsoid({0, -7, 12}, {2.6f, 2.6f, 2.4f}, coat);
    head.Box({-1, -11, 10}, {1, -8, 12}, kPaper);  // muzzle
    head.Set(0, -11, 12, kInk);                    // nose
    head.Set(-1, -9, 13, kInk);                    // eyes
    head.Set(1, -9, 13, kInk);
    for (int sx : {-3, 2})
        head.Box({sx, -7, 13}, {sx + 1, -5, 16}, coatDark);  // ears
    fig.AddPart("Head", "Body", head, {0, -5, 10});
    fig.AllowOverlap("Head", "Body");  // the neck
    return std::move(fig).Finish();
}

}  // namespace content
