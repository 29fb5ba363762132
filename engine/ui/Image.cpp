/*
 * Builds the geometry for sprites and plain textures and decides which taps land on a sprite. The
 * setters store a value and mark the vertices dirty; OnPopulateMesh then takes the rectangle from
 * DrawRect and passes it to Simple, Sliced or Filled, and Filled hands the radial methods on to
 * Radial. UvAt supplies their texture coordinates, except in Sliced, which works out its own cuts.
 * The hit test measures against the same DrawRect, so taps follow the picture when the aspect is
 * preserved.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The point where a ray from `c` (inside or on the edge of `r`) at `angle` leaves the rectangle.
Vector2 ExitPoint(const Rect& r, Vector2 c, float angle) {
    // d has length 1, so t is a distance, and the nearest side ahead wins. In a 100 by 50
    // rectangle at the origin, from (50, 25) at angle 0, t is 50 and the exit is (100, 25).
    const Vector2 d{std::cos(angle), std::sin(angle)};
    float t = 1e30f;
    // The thresholds drop sides the ray runs along. At 90 degrees the float cosine is about -4e-8,
    // not 0; from a point on the left edge that side would give t = 0 and collapse the exit onto
    // `c`.
    if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    if (t > 1e29f) t = 0;
    return c + d * std::max(0.0f, t);
}

// Angle of `p` seen from `c`, brought into [from, from + 2pi) when sweeping up, (from - 2pi, from]
// when sweeping down, measured as the distance travelled along the sweep.
float SweepDistance(Vector2 c, Vector2 p, float from, bool up) {
    float a = std::atan2(p.y - c.y, p.x - c.x);
    float d = up ? a - from : from - a;
    // atan2 gives -pi to pi, so the difference may need a full turn added. Sweeping down from -90
    // degrees to a point at 135 gives -225, which becomes 135.
    while (d < 0)
        d += 2 * kPi;
    while (d >= 2 * kPi)
        d -= 2 * kPi;
    return d;
}

}  // namespace

void Image::SetSprite(const Sprite* sprite) {
    // Not owned: an empty owner with the pointer aliased.
    SetSprite(std::shared_ptr<const Sprite>(std::shared_ptr<const Sprite>{}, sprite));
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    if (sprite.get() == spr.get()) return;
    spr = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so 1.5 on a full image counts as no change. Filled and Radial
    // rely on the 0 to 1 range.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == fill) return;
    fill = amount;
    SetVerticesDirty();
}

void Image::SetType(ImageType t) {
    if (t == type) return;
    type = t;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (!spr) return;
    RectTransform* r = rectTransform();
    r->SetSizeWithCurrentAnchors(Axis::Horizontal, spr->width);
    r->SetSizeWithCurrentAnchors(Axis::Vertical, spr->height);
    SetVerticesDirty();
}

LayoutSizes Image::GetLayoutSizes() {
    LayoutSizes s;
    if (!spr) return s;
    if (type == ImageType::Sliced) {
        s.preferredWidth = spr->borderLeft + spr->borderRight;
        s.preferredHeight = spr->borderBottom + spr->borderTop;
    } else {
        s.preferredWidth = spr->width;
        s.preferredHeight = spr->height;
    }
    return s;
}

Rect Image::DrawRect() {
    Rect r = rectTransform()->rect();
    if (preserveAspect && spr && type != ImageType::Sliced && spr->width > 0 && spr->height > 0 &&
        r.width > 0 && r.height > 0) {
        const float aspect = spr->width / spr->height;
        // The pivot splits the spare room. A square sprite in a 200 by 100 rectangle gets width
        // 100, and a pivot x of 0.5 moves it right by 50.
        const Vector2 pivot = rectTransform()->pivot();
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }
    return r;
}

Vector2 Image::UvAt(const Rect& r, Vector2 p) const {
    // `r` must be the whole drawn rectangle even when `p` belongs to a part of it; that way a
    // partial fill crops the sprite instead of squeezing it.
    const Rect uv = spr ? spr->uv : Rect{0, 0, 1, 1};
    const float u = r.width > 0 ? (p.x - r.x) / r.width : 0;
    const float v = r.height > 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + u * uv.width, uv.y + v * uv.height};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = DrawRect();
    const Color c = DrawColor();
    if (r.width <= 0 || r.height <= 0) return;
    switch (type) {
        case ImageType::Sliced:
            // Sliced reads `spr` unchecked, so a missing sprite must be turned away here. Without
            // borders one plain quad is enough, and fillCenter then has no effect.
            if (spr &&
                (spr->borderLeft > 0 || spr->borderRight > 0 || spr->borderTop > 0 || spr->borderBottom > 0))
                Sliced(vh, r, c);
            else
                Simple(vh, r, c);
            break;
        case ImageType::Filled:
            Filled(vh, r, c);
            break;
        case ImageType::Simple:
        default:
            Simple(vh, r, c);
    }
}

void Image::Simple(VertexHelper& vh, const Rect& r, Color c) {
    const Vector2 p0{r.x, r.y}, p1{r.x + r.width, r.y + r.height};
    vh.AddQuad({p0, UvAt(r, p0), c}, {{p0.x, p1.y}, UvAt(r, {p0.x, p1.y}), c}, {p1, UvAt(r, p1), c},
               {{p1.x, p0.y}, UvAt(r, {p1.x, p0.y}), c});
}

void Image::Sliced(VertexHelper& vh, const Rect& r, Color c) {
    // Borders keep their pixel size; a rectangle smaller than both borders squeezes them evenly.
    float l = spr->borderLeft, rr = spr->borderRight, b = spr->borderBottom, t = spr->borderTop;
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5. The texture cuts below use
    // the unscaled borders, so the border art shrinks rather than being cropped.
    if (l + rr > r.width && l + rr > 0) {
        const float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const Rect uv = spr->uv;
    const float sw = spr->width > 0 ? spr->width : 1, sh = spr->height > 0 ? spr->height : 1;
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    // Pixel borders scaled into the sprite's texture region: with uv.x 0.5, uv.width 0.25, a left
    // border of 16 and a sprite width of 64, the first cut is at 0.5625.
    const float us[4] = {uv.x, uv.x + uv.width * spr->borderLeft / sw,
                         uv.x + uv.width * (1 - spr->borderRight / sw), uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + uv.height * spr->borderBottom / sh,
                         uv.y + uv.height * (1 - spr->borderTop / sh), uv.y + uv.height};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            vh.AddQuad({{xs[x], ys[y]}, {us[x], vs[y]}, c}, {{xs[x], ys[y + 1]}, {us[x], vs[y + 1]}, c},
                       {{xs[x + 1], ys[y + 1]}, {us[x + 1], vs[y + 1]}, c},
                       {{xs[x + 1], ys[y]}, {us[x + 1], vs[y]}, c});
        }
}

void Image::Filled(VertexHelper& vh, const Rect& r, Color c) {
    if (fill <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect part = r;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * fill;
            if (fillOrigin == 1) part.x = r.x + r.width - part.width;
        } else {
            part.height = r.height * fill;
            if (fillOrigin == 1) part.y = r.y + r.height - part.height;
        }
        const Vector2 p0{part.x, part.y}, p1{part.x + part.width, part.y + part.height};
        vh.AddQuad({p0, UvAt(r, p0), c}, {{p0.x, p1.y}, UvAt(r, {p0.x, p1.y}), c}, {p1, UvAt(r, p1), c},
                   {{p1.x, p0.y}, UvAt(r, {p1.x, p0.y}), c});
        return;
    }
    Radial(vh, r, c);
}

void Image::Radial(VertexHelper& vh, const Rect& r, Color c) {
    // A fan from the centre of the sweep over the part of the rectangle the sweep covers.
    const int o = ((fillOrigin % 4) + 4) % 4;
    const float deg = kPi / 180;
    Vector2 centre;
    float startCw = 0, full = 0;  // start angle and full sweep (negative: clockwise)
    const Vector2 mid{r.x + r.width / 2, r.y + r.height / 2};
    if (fillMethod == FillMethod::Radial360) {
        centre = mid;
        // Angles run counter-clockwise from the right (0) through the top (90), so a clockwise
        // sweep is negative. Each start is where the clockwise sweep begins for that origin.
        const float starts[4] = {-90, 0, 90, 180};
        startCw = starts[o] * deg;
        full = -360 * deg;
    } else if (fillMethod == FillMethod::Radial180) {
        const Vector2 centres[4] = {
            {mid.x, r.y}, {r.x, mid.y}, {mid.x, r.y + r.height}, {r.x + r.width, mid.y}};
        const float starts[4] = {180, 90, 0, -90};
        centre = centres[o];
        startCw = starts[o] * deg;
        full = -180 * deg;
    } else {
        const Vector2 corners[4] = {
            {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
        const float starts[4] = {90, 0, -90, 180};
        centre = corners[o];
        startCw = starts[o] * deg;
        full = -90 * deg;
    }
    float start = startCw, sweep = full * fill;
    if (!fillClockwise) {
        // Counter-clockwise starts at the far end and comes back. For the bottom-left corner at
        // fill 0.5, clockwise covers 90 down to 45 degrees, counter-clockwise 0 up to 45.
        start = startCw + full;
        sweep = -full * fill;
    }
    const bool up = sweep > 0;
    const float length = std::fabs(sweep);
    struct P {
        float at;
        Vector2 p;
    };
    std::vector<P> points;
    points.push_back({0, ExitPoint(r, centre, start)});
    const Vector2 corners[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (const Vector2& k : corners) {
        if (std::fabs(k.x - centre.x) < 1e-4f && std::fabs(k.y - centre.y) < 1e-4f) continue;
        const float d = SweepDistance(centre, k, start, up);
        // Corners strictly inside the sweep bend the outline; one level with either end would add
        // a triangle with no area. On a square, Radial360 from the top, clockwise at 0.5, keeps
        // the corners 45 and 135 degrees along, which makes three triangles.
        if (d > 1e-5f && d < length - 1e-5f) points.push_back({d, k});
    }
    points.push_back({length, ExitPoint(r, centre, start + sweep)});
    // The corners come in a fixed order, but the fan joins neighbours along the sweep.
    std::sort(points.begin(), points.end(), [](const P& a, const P& b) { return a.at < b.at; });
    const int hub = vh.AddVert(centre, c, UvAt(r, centre));
    int prev = vh.AddVert(points[0].p, c, UvAt(r, points[0].p));
    for (size_t i = 1; i < points.size(); ++i) {
        const int next = vh.AddVert(points[i].p, c, UvAt(r, points[i].p));
        vh.AddTriangle(hub, prev, next);
        prev = next;
    }
}

bool Image::IsRaycastLocationValid(Vector2 screen) {
    if (alphaHitTestMinimumThreshold <= 0 || !spr || !spr->alpha) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    Vector2 p;
    if (!rectTransform()->ScreenToLocal(screen, p)) return false;
    const Rect r = DrawRect();
    if (r.width <= 0 || r.height <= 0) return false;
    float u = (p.x - r.x) / r.width, v = (p.y - r.y) / r.height;
    if (type == ImageType::Sliced && spr->width > 0 && spr->height > 0) {
        // Map through the nine cells: borders at their pixel size, the middle stretched.
        auto map = [](float local, float size, float lo, float hi, float spriteSize) {
            if (local < lo) return local / spriteSize;
            if (local > size - hi) return (spriteSize - (size - local)) / spriteSize;
            // With a size of 200, a sprite of 64 and borders of 16, a tap at 100 is halfway
            // through the 168 wide middle and maps to (16 + 0.5 * 32) / 64 = 0.5. A middle of no
            // width falls back to `lo`, avoiding a division by zero.
            const float midLocal = size - lo - hi, midSprite = spriteSize - lo - hi;
            return midLocal > 0 ? (lo + (local - lo) / midLocal * midSprite) / spriteSize : lo / spriteSize;
        };
        u = map(p.x - r.x, r.width, spr->borderLeft, spr->borderRight, spr->width);
        v = map(p.y - r.y, r.height, spr->borderBottom, spr->borderTop, spr->height);
    }
    return spr->alpha->At(u, v) >= alphaHitTestMinimumThreshold;
}

// A negative size in uvRect flips the picture: {0, 1, 1, -1} puts v = 1 at the bottom and 0 at the
// top.
void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = rectTransform()->rect();
    const Color c = DrawColor();
    const Rect uv = uvRect;
    vh.AddQuad({{r.x, r.y}, {uv.x, uv.y}, c}, {{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, c},
               {{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, c},
               {{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, c});
}

}  // namespace engine::ui
