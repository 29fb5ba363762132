// Panels, buttons, frames, quality cells, bars and discs. Nine-slice insets are chosen so that the
// rounded corners, the outline, the shadow and a button's lip all stay inside the fixed borders.

#include <cmath>

#include "content/sprites/Raster.h"
#include "content/sprites/Recipes.h"

namespace spritegen {

namespace {

using namespace style;

SpriteImage Make(std::string name, const Canvas& c, int l = 0, int b = 0, int r = 0, int t = 0) {
    return {std::move(name), c.ToImage(), l, b, r, t};
}

/// A raised button: shadow, ink outline, a darker lip at the bottom, a face with a soft gradient
/// and a gloss over its upper half.
SpriteImage Button(std::string name, Rgba colour) {
    const int n = kButtonSize;
    const P2 lo{6, 12}, hi{n - 6.0f, n - 6.0f};
    Canvas c(n, n);
    const Shape body = RoundedBox(lo, hi, kCornerRadius);
    c.Shadow(body);
    c.Fill(body, kInk);
    c.Fill(Grow(body, -kOutline), colour.Shade(kLipShade));
    const P2 faceLo{lo.x + kOutline, lo.y + kOutline + kButtonLip}, faceHi{hi.x - kOutline, hi.y - kOutline};
    const Shape face = RoundedBox(faceLo, faceHi, kCornerRadius - kOutline);
    c.Fill(face, VerticalGradient(colour, colour.Shade(kHighlight), faceLo.y, faceHi.y));
    const int side = static_cast<int>(lo.x + kCornerRadius);
    const int bottom = static_cast<int>(faceLo.y + kCornerRadius - kOutline) + 1;
    const int top = static_cast<int>(n - hi.y + kCornerRadius);
    // The gloss keeps inside the top border: a hard edge in the stretched middle would smear.
    c.Fill(Intersect(Grow(face, -3), Above(n - top + 2.0f)), kWhite.WithAlpha(0.16f));
    return Make(std::move(name), c, side, bottom, side, top);
}

SpriteImage Panel() {
    const int n = kPanelSize;
    const P2 lo{6, 10}, hi{n - 6.0f, n - 6.0f};
    Canvas c(n, n);
    const Shape body = RoundedBox(lo, hi, kCornerRadius);
    c.Shadow(body);
    c.Fill(body, kInk);
    const Shape paper = Grow(body, -kOutline);
    c.Fill(paper, VerticalGradient(kPaper.Shade(-0.04f), kPaper, lo.y, hi.y));
    c.Fill(Outline(Grow(paper, -6), 2), kPaperEdge);
    const int b = static_cast<int>(lo.x + kCornerRadius) + 4;
    return Make("panel", c, b, b + 4, b, b);
}

SpriteImage DarkPanel() {
    const int n = 64;
    Canvas c(n, n);
    const Shape body = RoundedBox({2, 2}, {n - 2.0f, n - 2.0f}, kSmallCornerRadius);
    c.Fill(body, kNight.WithAlpha(kNightAlpha));
    c.Fill(Outline(Grow(body, -1.5f), 2), kWhite.WithAlpha(0.18f));
    const int b = static_cast<int>(2 + kSmallCornerRadius) + 2;
    return Make("panel_dark", c, b, b, b, b);
}

/// A frame that is only a rim: "frame" in white to tint, "frame_select" in gold with an ink edge.
SpriteImage Frame(std::string name, Rgba colour, bool inked) {
    const int n = 64;
    Canvas c(n, n);
    const Shape box = RoundedBox({3, 3}, {n - 3.0f, n - 3.0f}, kSmallCornerRadius);
    if (inked) c.Fill(Outline(Grow(box, -3), 10), kInk);
    c.Fill(Outline(Grow(box, -3), inked ? 5 : 6), colour);
    const int b = static_cast<int>(3 + kSmallCornerRadius) + 4;
    return Make(std::move(name), c, b, b, b, b);
}

/// An item cell in the colour of its quality: ink edge, a glow in the middle, a light inner rim.
SpriteImage QualityCell(std::string name, Rgba colour) {
    const int n = kCellSize;
    Canvas c(n, n);
    const P2 lo{4, 6}, hi{n - 4.0f, n - 4.0f};
    const Shape box = RoundedBox(lo, hi, kSmallCornerRadius);
    c.Shadow(box, 3, 3);
    c.Fill(box, kInk);
    const Shape inner = Grow(box, -kOutline);
    c.Fill(inner,
           RadialGradient(colour.Shade(0.38f), colour.Shade(-0.12f), {n * 0.5f, n * 0.56f}, n * 0.62f));
    c.Fill(Outline(Grow(inner, -3), 2.5f), kWhite.WithAlpha(0.45f));
    // No nine-slice borders: the glow in the middle would flatten when stretched; cells scale whole.
    return Make(std::move(name), c);
}

/// The sunken square of an empty slot or a check box.
SpriteImage Slot(std::string name, int n, Rgba fill) {
    Canvas c(n, n);
    const Shape box = RoundedBox({3, 3}, {n - 3.0f, n - 3.0f}, kSmallCornerRadius * n / kCellSize + 6);
    c.Fill(box, kInk);
    c.Fill(Grow(box, -kOutline), VerticalGradient(fill, fill.Shade(-0.12f), 3, n - 3.0f));
    const int b = n / 3;
    return Make(std::move(name), c, b, b, b, b);
}

/// A horizontal capsule for bars and slider tracks, stretched between its round ends.
SpriteImage Bar(std::string name, Rgba fill, bool inked) {
    const int w = 48, h = 28;
    Canvas c(w, h);
    const float r = h * 0.5f - 1;
    const Shape capsule = Capsule({r + 1, h * 0.5f}, {w - r - 1, h * 0.5f}, 2 * r);
    if (inked) {
        c.Fill(capsule, kInk);
        c.Fill(Grow(capsule, -kOutline), VerticalGradient(fill.Shade(-0.1f), fill, 0, h));
    } else {
        c.Fill(capsule, fill);
    }
    return Make(std::move(name), c, h / 2, h / 2 - 1, h / 2, h / 2 - 1);
}

SpriteImage Disc(std::string name, int n, float radius, Rgba fill) {
    Canvas c(n, n);
    c.Fill(Circle({n * 0.5f, n * 0.5f}, radius), fill);
    return Make(std::move(name), c);
}

SpriteImage Ring(std::string name, int n, float width, Rgba colour, float glow) {
    Canvas c(n, n);
    const P2 centre{n * 0.5f, n * 0.5f};
    const Shape ring = Outline(Circle(centre, n * 0.5f - width * 0.5f - 2 - glow), width);
    for (float g = glow; g > 0; g -= 2)
        c.Fill(Grow(ring, g), colour.WithAlpha(0.06f));
    c.Fill(ring, colour);
    return Make(std::move(name), c);
}

SpriteImage JoystickBase() {
    const int n = 192;
    Canvas c(n, n);
    const P2 centre{n * 0.5f, n * 0.5f};
    const Shape disc = Circle(centre, n * 0.5f - 3);
    c.Fill(disc, RadialGradient(kNight.WithAlpha(0.25f), kNight.WithAlpha(0.5f), centre, n * 0.5f));
    c.Fill(Outline(Grow(disc, -3), 4), kWhite.WithAlpha(0.55f));
    // Four small arrows show which way the stick goes.
    for (int k = 0; k < 4; ++k) {
        const Shape arrow =
            Polygon({{centre.x - 10, n - 26.0f}, {centre.x + 10, n - 26.0f}, {centre.x, n - 14.0f}});
        c.Fill(Rotate(arrow, centre, 90.0f * k), kWhite.WithAlpha(0.6f));
    }
    return Make("joystick_base", c);
}

SpriteImage JoystickKnob() {
    const int n = 96;
    Canvas c(n, n);
    const P2 centre{n * 0.5f, n * 0.5f + 2};
    const Shape disc = Circle(centre, 38);
    c.Shadow(disc, 4, 5);
    c.Fill(disc, kInk.WithAlpha(0.55f));
    c.Fill(Grow(disc, -3), VerticalGradient(kWhite.Shade(-0.12f), kWhite, centre.y - 38, centre.y + 38));
    c.Fill(Outline(Circle(centre, 22), 3), kGrey.WithAlpha(0.5f));
    return Make("joystick_knob", c);
}

SpriteImage SliderKnob() {
    const int n = 56;
    Canvas c(n, n);
    const P2 centre{n * 0.5f, n * 0.5f + 1};
    const Shape disc = Circle(centre, 22);
    c.Shadow(disc, 3, 3);
    c.Fill(disc, kInk);
    c.Fill(Grow(disc, -kOutline),
           VerticalGradient(kWhite.Shade(-0.1f), kWhite, centre.y - 22, centre.y + 22));
    return Make("slider_knob", c);
}

/// The hit flash: clear in the middle, deepening to red at the edges, stretched over the screen.
SpriteImage HitVignette() {
    const int n = 64;
    Canvas c(n, n);
    const P2 centre{n * 0.5f, n * 0.5f};
    c.Fill(RoundedBox({-1, -1}, {n + 1.0f, n + 1.0f}, 0),
           RadialGradient(kRed.WithAlpha(0), kRed.WithAlpha(0.85f), centre, n * 0.72f));
    return Make("hit_vignette", c);
}

SpriteImage White() {
    Canvas c(8, 8);
    c.Fill(RoundedBox({-1, -1}, {9, 9}, 0), kWhite);
    return Make("white", c);
}

}  // namespace

std::vector<SpriteImage> PanelSprites() {
    std::vector<SpriteImage> out;
    out.push_back(Panel());
    out.push_back(DarkPanel());
    out.push_back(Button("button_green", kGreen));
    out.push_back(Button("button_blue", kBlue));
    out.push_back(Button("button_orange", kOrange));
    out.push_back(Button("button_red", kRed));
    out.push_back(Button("button_purple", kPurple));
    out.push_back(Button("button_grey", kGrey));
    out.push_back(Button("button_white", kWhite.Shade(-0.02f)));
    out.push_back(Frame("frame", kWhite, false));
    out.push_back(Frame("frame_select", kGold, true));
    out.push_back(QualityCell("quality_white", kQualityWhite));
    out.push_back(QualityCell("quality_green", kQualityGreen));
    out.push_back(QualityCell("quality_blue", kQualityBlue));
    out.push_back(QualityCell("quality_purple", kQualityPurple));
    out.push_back(QualityCell("quality_orange", kQualityOrange));
    out.push_back(Slot("slot", kCellSize, kPaper.Shade(-0.1f)));
    out.push_back(Slot("checkbox", 56, kPaper));
    out.push_back(Bar("bar_back", kNight, true));
    out.push_back(Bar("bar_fill", kWhite, false));
    out.push_back(Disc("circle", kDiscSize, kDiscSize * 0.5f - 1, kWhite));
    out.push_back(Ring("ring", kDiscSize, 10, kWhite, 0));
    out.push_back(Ring("jet_ring", kDiscSize, 8, kCyan, 6));
    out.push_back(JoystickBase());
    out.push_back(JoystickKnob());
    out.push_back(SliderKnob());
    out.push_back(White());
    out.push_back(HitVignette());
    return out;
}

std::vector<SpriteImage> UiSprites() {
    std::vector<SpriteImage> out = PanelSprites();
    for (SpriteImage& icon : IconSprites())
        out.push_back(std::move(icon));
    return out;
}

}  // namespace spritegen
