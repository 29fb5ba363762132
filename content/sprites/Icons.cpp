// The icons: each is a silhouette (drawn first as a shadow and an ink outline) and coloured parts
// on top, on a 96-pixel square with room for the outline and the shadow.

#include <cmath>

#include "content/sprites/Raster.h"
#include "content/sprites/Recipes.h"

namespace spritegen {

namespace {

using namespace style;

// The coordinates below are plain numbers laid out for a 96-pixel square, so changing this size
// would not scale the drawings with it.
constexpr int N = kIconSize;

/// Starts an icon: soft shadow and ink outline around the whole silhouette.
Canvas Begin(const Shape& silhouette) {
    // Order matters: the shadow lies under the ink, and the caller's coloured parts go on top of
    // both. Both are made from the silhouette grown by kIconOutline, so once the parts cover the
    // silhouette itself, a ring of ink that wide stays visible around it.
    Canvas c(N, N);
    c.Shadow(Grow(silhouette, kIconOutline), 3, 3, 0.3f);
    c.Fill(Grow(silhouette, kIconOutline), kInk);
    return c;
}

// The default span of 14 to 84 belongs to the square, not to the part, so parts filled with the
// defaults share one run of light. y grows upwards: a low part takes the shade near y0 and a high
// one the shade near y1.
Paint Shaded(Rgba colour, float y0 = 14, float y1 = 84) {
    return VerticalGradient(colour.Shade(-0.14f), colour.Shade(0.16f), y0, y1);
}

SpriteImage Done(std::string name, const Canvas& c) {
    return {std::move(name), c.ToImage()};
}

SpriteImage Settings() {
    const P2 c{48, 48};
    Shape gear = Circle(c, 25);
    // Eight teeth, 45 degrees apart. The first stands from 18 to 33 above the centre, and since
    // the disc has radius 25, its foot lies 7 pixels inside the disc and leaves no gap in the
    // union.
    for (int k = 0; k < 8; ++k)
        gear = Union(gear, Rotate(RoundedBox({c.x - 7, c.y + 18}, {c.x + 7, c.y + 33}, 3), c, 45.0f * k));
    // Cut after the teeth are joined. Begin grows this shape with its hole, so the ink also runs a
    // little way into the hole.
    gear = Subtract(gear, Circle(c, 10));
    Canvas canvas = Begin(gear);
    canvas.Fill(gear, Shaded(kWhite.Shade(-0.08f)));
    canvas.Fill(Outline(Circle(c, 17), 2.5f), kGrey.WithAlpha(0.6f));
    return Done("icon_settings", canvas);
}

SpriteImage Back() {
    const float w = 14;
    const Shape arrow = Union(Capsule({30, 48}, {72, 48}, w),
                              Union(Capsule({28, 48}, {48, 68}, w), Capsule({28, 48}, {48, 28}, w)));
    Canvas c = Begin(arrow);
    c.Fill(arrow, Shaded(kWhite.Shade(-0.06f)));
    return Done("icon_back", c);
}

SpriteImage Close() {
    const Shape x = Union(Capsule({28, 28}, {68, 68}, 16), Capsule({28, 68}, {68, 28}, 16));
    Canvas c = Begin(x);
    c.Fill(x, Shaded(kWhite.Shade(-0.06f)));
    return Done("icon_close", c);
}

SpriteImage Diamond() {
    const Shape gem = Polygon({{18, 60}, {33, 76}, {63, 76}, {78, 60}, {48, 20}});
    Canvas c = Begin(gem);
    c.Fill(gem, Shaded(kCyan));
    // The facets are painted over the gem's full gradient. This band covers the part above y 60;
    // along that line the side facets take x 18 to 36 and 60 to 78, and the middle, 36 to 60,
    // stays as the base gradient.
    c.Fill(Polygon({{18, 60}, {33, 76}, {63, 76}, {78, 60}}), kCyan.Shade(0.45f));
    c.Fill(Polygon({{18, 60}, {48, 20}, {36, 60}}), kCyan.Shade(-0.18f));
    c.Fill(Polygon({{60, 60}, {48, 20}, {78, 60}}), kCyan.Shade(-0.3f));
    c.Fill(Polygon({{36, 72}, {42, 72}, {36, 64}, {30, 64}}), kWhite.WithAlpha(0.85f));
    return Done("icon_diamond", c);
}

SpriteImage Heart() {
    // The triangle's upper corners lie just within the lobes: at y 52 a circle of radius 17
    // centred at y 58 reaches about 15.9 to each side, so the lobes span 19.1 to 76.9 and the
    // triangle 19.5 to 76.5. Moving one without the other puts a step in the outline.
    const Shape heart = Union(Union(Circle({35, 58}, 17), Circle({61, 58}, 17)),
                              Polygon({{19.5f, 52}, {76.5f, 52}, {48, 20}}));
    Canvas c = Begin(heart);
    c.Fill(heart, Shaded(kRed));
    c.Fill(Circle({33, 63}, 6), kWhite.WithAlpha(0.7f));
    return Done("icon_heart", c);
}

SpriteImage Coin() {
    const P2 centre{48, 48};
    const Shape coin = Circle(centre, 31);
    Canvas c = Begin(coin);
    c.Fill(coin, Shaded(kGold.Shade(-0.1f)));
    c.Fill(Circle(centre, 23), Shaded(kGold, 25, 71));
    c.Fill(Outline(Circle(centre, 23), 3), kGold.Shade(-0.35f));
    c.Fill(Star(centre, 13, 6, 5), kGold.Shade(-0.3f));
    c.Fill(Capsule({30, 60}, {36, 68}, 4), kWhite.WithAlpha(0.7f));
    return Done("icon_coin", c);
}

SpriteImage Video() {
    const Shape badge = RoundedBox({14, 22}, {82, 74}, 12);
    Canvas c = Begin(badge);
    c.Fill(badge, Shaded(kOrange));
    c.Fill(Grow(Polygon({{41, 36}, {41, 60}, {62, 48}}), 2), kWhite);
    return Done("icon_video", c);
}

SpriteImage Lock() {
    const P2 top{48, 54};
    // The upper half of a ring of radius 15 around x 48, carried on by two legs of the same
    // thickness at 48 - 15 = 33 and 48 + 15 = 63. The legs end at y 44, below the body's top at
    // 52; the body is filled later and hides their ends.
    const Shape shackle = Union(Intersect(Outline(Circle(top, 15), 8), Above(top.y)),
                                Union(Capsule({33, 54}, {33, 44}, 8), Capsule({63, 54}, {63, 44}, 8)));
    const Shape body = RoundedBox({22, 16}, {74, 52}, 8);
    const Shape lock = Union(shackle, body);
    Canvas c = Begin(lock);
    c.Fill(shackle, Shaded(kGrey.Shade(0.3f)));
    c.Fill(body, Shaded(kGold));
    c.Fill(Union(Circle({48, 38}, 5.5f), Polygon({{44, 36}, {52, 36}, {50, 25}, {46, 25}})), kInk);
    return Done("icon_lock", c);
}

SpriteImage Plus() {
    const Shape plus = Union(Capsule({48, 24}, {48, 72}, 18), Capsule({24, 48}, {72, 48}, 18));
    Canvas c = Begin(plus);
    c.Fill(plus, Shaded(kWhite.Shade(-0.06f)));
    return Done("icon_plus", c);
}

/// The tick: white for coloured buttons, green for the paper check box.
SpriteImage Check(std::string name, Rgba colour) {
    const Shape check = Union(Capsule({24, 50}, {41, 32}, 16), Capsule({41, 32}, {73, 66}, 16));
    Canvas c = Begin(check);
    c.Fill(check, Shaded(colour));
    return Done(std::move(name), c);
}

SpriteImage StarIcon() {
    const Shape star = Grow(Star({48, 46}, 34, 15, 5), 2.5f);
    Canvas c = Begin(star);
    c.Fill(star, Shaded(kGold));
    c.Fill(Grow(Star({48, 46}, 18, 8, 5), 1), kGold.Shade(0.35f));
    return Done("icon_star", c);
}

/// A letter of the TNT label from line strokes, `x` its left edge, between heights y0 and y1.
Shape LetterT(float x, float y0, float y1, float w) {
    return Union(Capsule({x, y1}, {x + 8, y1}, w), Capsule({x + 4, y1}, {x + 4, y0}, w));
}
Shape LetterN(float x, float y0, float y1, float w) {
    return Union(Capsule({x, y0}, {x, y1}, w),
                 Union(Capsule({x, y1}, {x + 8, y0}, w), Capsule({x + 8, y0}, {x + 8, y1}, w)));
}

SpriteImage Tnt() {
    Shape sticks = RoundedBox({20, 16}, {37, 66}, 5);
    sticks = Union(sticks, RoundedBox({39.5f, 16}, {56.5f, 66}, 5));
    sticks = Union(sticks, RoundedBox({59, 16}, {76, 66}, 5));
    const Shape fuse = Union(Capsule({48, 66}, {53, 75}, 3.5f), Capsule({53, 75}, {61, 79}, 3.5f));
    const Shape spark = Star({64, 81}, 10, 4, 6, 0);
    // The paper band is left out of the silhouette although it is wider than the sticks (16 to 80
    // against 20 to 76), so it brings its own ink below by filling a grown copy first.
    Canvas c = Begin(Union(sticks, Union(fuse, spark)));
    c.Fill(sticks, Shaded(kRed));
    // x is the middle of a stick, and the light streak sits 3 to its left. The streaks run from 24
    // to 58 and must come before the band, which covers them between 33 and 50.
    for (float x : {28.5f, 48.0f, 67.5f})
        c.Fill(Capsule({x - 3, 58}, {x - 3, 24}, 2.5f), kWhite.WithAlpha(0.3f));
    const Shape band = RoundedBox({16, 33}, {80, 50}, 3);
    c.Fill(Grow(band, 2.5f), kInk);
    c.Fill(band, kPaper);
    const float y0 = 37, y1 = 46, w = 2.6f;
    c.Fill(Union(LetterT(30, y0, y1, w), Union(LetterN(43.5f, y0, y1, w), LetterT(58, y0, y1, w))), kInk);
    c.Fill(fuse, kInk.Shade(0.3f));
    c.Fill(spark, Shaded(kGold));
    return Done("icon_tnt", c);
}

SpriteImage Car() {
    const Shape body =
        Grow(Polygon({{14, 31}, {14, 45}, {27, 49}, {37, 64}, {61, 64}, {71, 49}, {82, 45}, {82, 31}}), 2.5f);
    const Shape wheels = Union(Circle({29, 29}, 10.5f), Circle({67, 29}, 10.5f));
    Canvas c = Begin(Union(body, wheels));
    c.Fill(body, Shaded(kRed));
    c.Fill(Polygon({{39, 51}, {45, 60}, {53, 60}, {53, 51}}), kCyan.Shade(0.3f));
    c.Fill(Polygon({{56, 51}, {56, 60}, {59, 60}, {65, 51}}), kCyan.Shade(0.3f));
    c.Fill(Capsule({16, 40}, {24, 40}, 4), kGold);
    // Where the wheels overlap the body, the silhouette's ink is already covered by red. Filling
    // them grown in ink brings the dark rim back before the tyre and the hub go on top.
    c.Fill(Grow(wheels, 2.5f), kInk);
    c.Fill(wheels, kInk.Shade(0.15f));
    c.Fill(Union(Circle({29, 29}, 4.5f), Circle({67, 29}, 4.5f)), kGrey.Shade(0.3f));
    return Done("icon_car", c);
}

SpriteImage Hand() {
    // A hand pointing up with the index finger, as the tutorial shows where to tap.
    const Shape finger = Capsule({44, 52}, {44, 83}, 14);
    const Shape palm = RoundedBox({30, 14}, {70, 56}, 12);
    const Shape knuckles = Union(Circle({56, 53}, 7.5f), Circle({66, 47}, 7));
    const Shape thumb = Capsule({34, 34}, {22, 50}, 13);
    // One union gives one outline around the whole hand, with no ink between finger, knuckles and
    // thumb. The thin half transparent strokes below draw those folds back in.
    const Shape hand = Union(Union(finger, palm), Union(knuckles, thumb));
    Canvas c = Begin(hand);
    c.Fill(hand, Shaded(kSkin));
    c.Fill(Capsule({51, 50}, {51, 42}, 2), kInk.WithAlpha(0.5f));
    c.Fill(Capsule({61, 45}, {61, 38}, 2), kInk.WithAlpha(0.5f));
    c.Fill(Capsule({30, 40}, {35, 33}, 2), kInk.WithAlpha(0.4f));
    c.Fill(RoundedBox({39.5f, 72}, {48.5f, 83}, 4), kWhite.WithAlpha(0.6f));
    return Done("icon_hand", c);
}

}  // namespace

namespace {

// ---- the ammunition kinds' item pictures (item cells of the item box) ----

/// A cartridge standing on `base`: a case of `colour` and a rounded copper tip.
Shape CartridgeCase(P2 base, float w, float h) {
    // The case takes the lower 62 percent and the tip starts at 60 percent, so they overlap and no
    // seam shows. For h 66 that is 40.9 against 39.6 above the base.
    return RoundedBox({base.x - w / 2, base.y}, {base.x + w / 2, base.y + h * 0.62f}, 2.5f);
}
Shape CartridgeTip(P2 base, float w, float h) {
    return Intersect(Capsule({base.x, base.y + h * 0.5f}, {base.x, base.y + h - w / 2}, w),
                     Above(base.y + h * 0.6f));
}
Shape Cartridge(P2 base, float w, float h) {
    return Union(CartridgeCase(base, w, h), CartridgeTip(base, w, h));
}
void FillCartridge(Canvas& c, P2 base, float w, float h, Rgba body) {
    c.Fill(CartridgeCase(base, w, h), Shaded(body));
    c.Fill(CartridgeTip(base, w, h), Shaded(Rgba::Hex(0xD9824A)));
    c.Fill(RoundedBox({base.x - w / 2, base.y}, {base.x + w / 2, base.y + 4}, 1.5f), body.Shade(0.3f));
}

SpriteImage Cartridges(std::string name, std::vector<P2> bases, float w, float h, Rgba body) {
    // The list must hold at least one base, as the union starts from the first. All cartridges are
    // joined before Begin, so the ink lies under the whole group; an outline drawn for each in
    // turn could run over a finished neighbour.
    Shape all = Cartridge(bases[0], w, h);
    for (size_t i = 1; i < bases.size(); ++i)
        all = Union(all, Cartridge(bases[i], w, h));
    Canvas c = Begin(all);
    for (P2 b : bases)
        FillCartridge(c, b, w, h, body);
    return Done(std::move(name), c);
}

SpriteImage HighExplosive() {
    const Shape can = RoundedBox({26, 14}, {70, 66}, 8);
    const Shape fuse = Capsule({48, 66}, {58, 80}, 5);
    Canvas c = Begin(Union(can, fuse));
    c.Fill(can, Shaded(kRed));
    c.Fill(RoundedBox({26, 34}, {70, 46}, 2), kGold);
    c.Fill(fuse, kInk.Shade(0.2f));
    c.Fill(Circle({59, 82}, 5), kOrange);
    return Done("item_HighExplosive", c);
}

SpriteImage EnergyCell() {
    const Shape body = RoundedBox({28, 12}, {68, 74}, 8);
    const Shape cap = RoundedBox({40, 72}, {56, 82}, 3);
    Canvas c = Begin(Union(body, cap));
    c.Fill(body, Shaded(kCyan));
    c.Fill(cap, kGrey.Shade(0.2f));
    c.Fill(Polygon({{52, 66}, {38, 42}, {48, 42}, {44, 20}, {58, 48}, {48, 48}}), kWhite);
    return Done("item_EnergyBullet", c);
}

SpriteImage DarkMatter() {
    const Shape orb = Circle({48, 46}, 24);
    const Shape ring = Outline(Circle({48, 46}, 33), 5);
    // The ring is cut at y 40 here and at its fill below. The two heights must agree so that the
    // outline follows the arc that is drawn.
    Canvas c = Begin(Union(orb, Intersect(ring, Above(40))));
    c.Fill(orb, Shaded(kPurple.Shade(0.25f)));
    c.Fill(Circle({40, 54}, 7), kPurple.Shade(-0.35f));
    c.Fill(Intersect(ring, Above(40)), kPurple);
    return Done("item_DarkMatterBullet", c);
}

std::vector<SpriteImage> AmmoIcons() {
    std::vector<SpriteImage> out;
    out.push_back(Cartridges("item_RifleBullet", {{30, 14}, {48, 14}, {66, 14}}, 14, 66, kGold));
    out.push_back(Cartridges("item_HeavyBullet", {{36, 12}, {60, 12}}, 20, 72, kGrey.Shade(0.15f)));
    out.push_back(HighExplosive());
    out.push_back(EnergyCell());
    out.push_back(DarkMatter());
    out.push_back(Cartridges("item_TankBullet", {{48, 12}}, 28, 72, kGrey.Shade(0.45f)));
    out.push_back(Cartridges("item_PlaneBullet", {{24, 14}, {40, 14}, {56, 14}, {72, 14}}, 12, 60, kOrange));
    return out;
}

}  // namespace

std::vector<SpriteImage> IconSprites() {
    std::vector<SpriteImage> out;
    out.push_back(Settings());
    out.push_back(Back());
    out.push_back(Close());
    out.push_back(Diamond());
    out.push_back(Heart());
    out.push_back(Coin());
    out.push_back(Video());
    out.push_back(Lock());
    out.push_back(Plus());
    out.push_back(Check("icon_check", kWhite.Shade(-0.06f)));
    out.push_back(Check("check_mark", kGreen));
    out.push_back(StarIcon());
    out.push_back(Tnt());
    out.push_back(Car());
    out.push_back(Hand());
    // The list returned by AmmoIcons lives until the loop ends, so its pictures can be moved out
    // instead of copied.
    for (SpriteImage& ammo : AmmoIcons())
        out.push_back(std::move(ammo));
    return out;
}

}  // namespace spritegen
