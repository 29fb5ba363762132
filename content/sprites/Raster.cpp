/*
 * Shapes and paints are closures that hold copies of their inputs: a shape maps a point to a
 * distance from its edge, a paint maps a point to a colour, and combining shapes wraps one closure
 * in another. Nothing is drawn until a canvas evaluates them at each pixel centre, turns distance
 * into coverage and blends the result over what is there. Calls to Fill and Shadow therefore stack
 * in call order, later ones on top. ToImage converts the finished buffer to 8-bit and leaves the
 * canvas unchanged.
 */
#include "content/sprites/Raster.h"

#include <algorithm>
#include <cmath>

namespace spritegen {

namespace {

constexpr float kPi = 3.14159265358979f;

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Does not clamp t; both gradients clamp it before calling.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Shape Circle(P2 c, float r) {
    return [c, r](P2 p) { return Length(p.x - c.x, p.y - c.y) - r; };
}

Shape RoundedBox(P2 lo, P2 hi, float radius) {
    const P2 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    const P2 half{(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f};
    // std::clamp needs its bounds in order, so hi must not lie below lo on either axis.
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    return [centre, half, r](P2 p) {
        const float qx = std::fabs(p.x - centre.x) - half.x + r;
        const float qy = std::fabs(p.y - centre.y) - half.y + r;
        // The first term measures outside the inner box, the second inside it. With half 10 x 10
        // and r 4, a point 10 right of the centre gives q = (4, -6) and 4 + 0 - 4 = 0, on the
        // edge; the centre gives 0 - 6 - 4 = -10.
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Shape Capsule(P2 a, P2 b, float width) {
    return [a, b, w = width * 0.5f](P2 p) {
        const float bx = b.x - a.x, by = b.y - a.y;
        const float px = p.x - a.x, py = p.y - a.y;
        const float len2 = bx * bx + by * by;
        // Clamping the projection to the segment makes the round ends; when a equals b, t stays 0
        // and the result is a disc.
        const float t = len2 > 0 ? Clamp01((px * bx + py * by) / len2) : 0.0f;
        return Length(px - bx * t, py - by * t) - w;
    };
}

Shape Polygon(std::vector<P2> pts) {
    return [pts = std::move(pts)](P2 p) {
        float best = 1e30f;
        // Flips at each edge the ray crosses. The crossing test divides by ey only once the edge's
        // ends are known to lie on different sides of p.y, so ey is not zero there. An end exactly
        // at p.y counts as not above, so a vertex shared by two edges is not counted twice.
        bool inside = false;
        const size_t n = pts.size();
        // j trails i and starts at the last point, which closes the outline. With no points the
        // loop is skipped and the huge distance remains, so nothing is filled.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const P2 a = pts[j], b = pts[i];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float wx = p.x - a.x, wy = p.y - a.y;
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0.0f;
            best = std::min(best, Length(wx - ex * t, wy - ey * t));
            // Even-odd crossing test of a ray towards +x.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ex / ey) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Shape Star(P2 c, float outer, float inner, int points, float rotationDegrees) {
    std::vector<P2> pts;
    // Outer and inner vertices alternate, starting with a tip at rotationDegrees: 5 points give 10
    // vertices 36 degrees apart.
    for (int k = 0; k < points * 2; ++k) {
        const float r = (k % 2 == 0) ? outer : inner;
        const float a = (rotationDegrees + 180.0f * k / points) * kPi / 180.0f;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(std::move(pts));
}

Shape Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](P2 p) { return std::min(a(p), b(p)); };
}
Shape Subtract(Shape a, Shape cut) {
    // The maximum keeps the sign and the edge right, but outside a corner it can be less than the
    // true distance, so Grow applied to the result keeps such corners sharp.
    return [a = std::move(a), cut = std::move(cut)](P2 p) { return std::max(a(p), -cut(p)); };
}
Shape Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](P2 p) { return std::max(a(p), b(p)); };
}
Shape Grow(Shape s, float d) {
    return [s = std::move(s), d](P2 p) { return s(p) - d; };
}
Shape Outline(Shape s, float width) {
    return [s = std::move(s), h = width * 0.5f](P2 p) { return std::fabs(s(p)) - h; };
}
Shape Rotate(Shape s, P2 pivot, float degrees) {
    // The sample point is turned the opposite way, which makes the shape itself appear turned by
    // +degrees, counter-clockwise with y up.
    const float a = -degrees * kPi / 180.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    return [s = std::move(s), pivot, cs, sn](P2 p) {
        const float x = p.x - pivot.x, y = p.y - pivot.y;
        return s({pivot.x + x * cs - y * sn, pivot.y + x * sn + y * cs});
    };
}
Shape Translate(Shape s, P2 o) {
    return [s = std::move(s), o](P2 p) { return s({p.x - o.x, p.y - o.y}); };
}
Shape Above(float y) {
    return [y](P2 p) { return y - p.y; };
}

Paint Solid(Rgba c) {
    return [c](P2) { return c; };
}
Paint VerticalGradient(Rgba bottom, Rgba top, float y0, float y1) {
    // Equal y0 and y1 would divide by zero, so that case gives the bottom colour everywhere.
    return [=](P2 p) { return Mix(bottom, top, y1 != y0 ? Clamp01((p.y - y0) / (y1 - y0)) : 0.0f); };
}
Paint RadialGradient(Rgba inner, Rgba outer, P2 c, float radius) {
    return [=](P2 p) { return Mix(inner, outer, Clamp01(Length(p.x - c.x, p.y - c.y) / radius)); };
}

Canvas::Canvas(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Takes a straight colour and premultiplies it here. There is no bounds check: i and j must lie on
// the canvas.
void Canvas::Blend(int i, int j, const Rgba& c, float coverage) {
    const float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    float* px = &rgba[(static_cast<size_t>(j) * width + i) * 4];
    px[0] = c.r * a + px[0] * (1 - a);
    px[1] = c.g * a + px[1] * (1 - a);
    px[2] = c.b * a + px[2] * (1 - a);
    px[3] = a + px[3] * (1 - a);
}

void Canvas::Fill(const Shape& s, const Rgba& c) {
    Fill(s, Solid(c));
}

void Canvas::Fill(const Shape& s, const Paint& paint) {
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const P2 p{i + 0.5f, j + 0.5f};
            // A pixel is a unit square: its centre half a pixel inside the edge is fully covered.
            const float coverage = Clamp01(0.5f - s(p));
            if (coverage > 0) Blend(i, j, paint(p), coverage);
        }
}

void Canvas::Shadow(const Shape& s, float drop, float blur, float alpha) {
    const Rgba shadow{0, 0, 0, alpha};
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            // Sampling `drop` higher moves the shadow down: with a drop of 5, the pixel centre at
            // y 43.5 reads the shape at 48.5.
            const float d = s({i + 0.5f, j + 0.5f + drop});
            // Runs from 1 at `blur` inside the edge, through 0.5 on it, to 0 at `blur` outside;
            // blur must be above zero.
            const float t = Clamp01((blur - d) / (2 * blur));
            Blend(i, j, shadow, t * t * (3 - 2 * t));
        }
}

engine::Image Canvas::ToImage() const {
    engine::Image img;
    img.width = width;
    img.height = height;
    img.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    // Straight colours, and a mask of the pixels that have one.
    std::vector<float> straight(static_cast<size_t>(width) * height * 3, 0.0f);
    std::vector<uint8_t> known(static_cast<size_t>(width) * height, 0);
    for (size_t k = 0; k < known.size(); ++k) {
        const float a = rgba[k * 4 + 3];
        // Skips alpha that would round to 0 in 8 bits, which also keeps the division below away
        // from zero.
        if (a * 255.0f < 0.5f) continue;
        for (int c = 0; c < 3; ++c)
            straight[k * 3 + c] = std::clamp(rgba[k * 4 + c] / a, 0.0f, 1.0f);
        known[k] = 1;
    }
    // Spread colours into the transparent pixels around them (a few rings are enough for filtering).
    for (int pass = 0; pass < 4; ++pass) {
        // New pixels are marked in a copy, so each pass grows by one ring; marking them in `known`
        // would smear colours along the scan direction.
        std::vector<uint8_t> next = known;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const size_t k = static_cast<size_t>(j) * width + i;
                if (known[k]) continue;
                float sum[3] = {0, 0, 0};
                int n = 0;
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di) {
                        const int x = i + di, y = j + dj;
                        if (x < 0 || y < 0 || x >= width || y >= height) continue;
                        const size_t q = static_cast<size_t>(y) * width + x;
                        if (!known[q]) continue;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += straight[q * 3 + c];
                        ++n;
                    }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c)
                    straight[k * 3 + c] = sum[c] / n;
                next[k] = 1;
            }
        known.swap(next);
    }
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const size_t k = static_cast<size_t>(j) * width + i;
            // Flips the rows: at height 96, canvas row 0 lands in image row 95.
            uint8_t* out = &img.pixels[(static_cast<size_t>(height - 1 - j) * width + i) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(std::lround(straight[k * 3 + c] * 255.0f));
            // Alpha comes from the untouched buffer, so pixels that only received a spread colour
            // stay fully transparent.
            out[3] = static_cast<uint8_t>(std::lround(Clamp01(rgba[k * 4 + 3]) * 255.0f));
        }
    return img;
}

}  // namespace spritegen
