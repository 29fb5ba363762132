#pragma once
// The drawing kit of the sprite generator: shapes as signed distance functions (negative inside,
// in pixels) and a canvas that fills them with analytic antialiasing (each pixel is covered by how
// far its centre lies from the edge), so every curve and diagonal comes out smooth at any size.
//
//   spritegen::Canvas c(96, 96);
//   const spritegen::Shape disc = spritegen::Circle({48, 48}, 30);
//   c.Shadow(disc);                                      // soft drop shadow from the style
//   c.Fill(spritegen::Grow(disc, 4), style::kInk);       // outline
//   c.Fill(disc, spritegen::VerticalGradient(...));
//   engine::Image image = c.ToImage();
//
// Coordinates are pixels with the origin at the bottom left and y up, as the interface uses them;
// pixel (i, j) has its centre at (i + 0.5, j + 0.5).

#include <functional>
#include <vector>

#include "content/sprites/VisualStyle.h"
#include "engine/render/RenderTypes.h"

namespace spritegen {

struct P2 {
    float x = 0, y = 0;
};

/// Signed distance to the shape's edge at a point: < 0 inside.
using Shape = std::function<float(P2)>;
/// The colour at a point, for gradients.
using Paint = std::function<Rgba(P2)>;

// ---- primitives ----
Shape Circle(P2 centre, float radius);
/// An axis-aligned box with rounded corners (radius clamped to half the smaller side).
Shape RoundedBox(P2 min, P2 max, float radius);
/// A line from a to b with round ends, `width` thick.
Shape Capsule(P2 a, P2 b, float width);
/// A closed polygon (any winding, may be concave).
Shape Polygon(std::vector<P2> points);
/// A regular star with `points` tips.
Shape Star(P2 centre, float outerRadius, float innerRadius, int points, float rotationDegrees = 90);

// ---- combinations ----
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape cut);
Shape Intersect(Shape a, Shape b);
/// The shape grown outwards by `d` (shrunk for d < 0); rounds convex corners.
Shape Grow(Shape s, float d);
/// The band of `width` centred on the shape's edge.
Shape Outline(Shape s, float width);
/// The shape turned about `pivot`.
Shape Rotate(Shape s, P2 pivot, float degrees);
Shape Translate(Shape s, P2 offset);
/// Everything above the line y = `y` (a half plane).
Shape Above(float y);

// ---- paints ----
Paint Solid(Rgba c);
/// `bottom` at y0 to `top` at y1, clamped outside.
Paint VerticalGradient(Rgba bottom, Rgba top, float y0, float y1);
/// `inner` at the centre to `outer` at `radius`.
Paint RadialGradient(Rgba inner, Rgba outer, P2 centre, float radius);

/// A picture being drawn: premultiplied float RGBA, composited "over" layer by layer.
class Canvas {
public:
    Canvas(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }

    void Fill(const Shape& s, const Rgba& c);
    void Fill(const Shape& s, const Paint& p);
    /// A soft shadow of the shape, dropped by the style's shadow offset and blur.
    void Shadow(const Shape& s, float drop = style::kShadowDrop, float blur = style::kShadowBlur,
                float alpha = style::kShadowAlpha);

    /// Straight-alpha RGBA8, top row first. Fully transparent pixels take the colour of their
    /// nearest visible neighbour, so filtering at an edge never darkens it.
    engine::Image ToImage() const;

private:
    void Blend(int i, int j, const Rgba& c, float coverage);
    int width, height;
    std::vector<float> rgba;  // premultiplied, bottom row first
};

}  // namespace spritegen
