#pragma once
// Wire shapes for debugging, collected as one-pixel segments into a RenderList's debugLines.
//
//   DebugDraw draw(list.debugLines);
//   draw.WireBox(collider.center, collider.halfExtents, rotation, Color{0, 1, 0});
//   draw.Triangles(navVertices, navIndices, Color{0.2f, 0.6f, 1});       // a navigation mesh
//
// The collider and navigation views build on this; it knows nothing of physics or navigation.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class DebugDraw {
public:
    /// Appends to `out`, which must outlive this object.
    explicit DebugDraw(std::vector<DebugLine>& out) : lines(out) {}

    void Line(const Vector3& from, const Vector3& to, const Color& color);
    void Ray(const Vector3& origin, const Vector3& direction, const Color& color);
    /// Three short axis lines through `point`.
    void Cross(const Vector3& point, float size, const Color& color);
    /// Oriented box by centre, half size and rotation.
    void WireBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                 const Color& color);
    void WireBounds(const Bounds& bounds, const Color& color);
    /// Three great circles.
    void WireSphere(const Vector3& center, float radius, const Color& color, int segments = 24);
    /// Capsule between the centres of its two end spheres.
    void WireCapsule(const Vector3& a, const Vector3& b, float radius, const Color& color, int segments = 24);
    /// Every edge of a triangle list (shared edges are drawn twice; cheap enough for debugging).
    /// Triangles with an index out of range are skipped.
    void Triangles(std::span<const Vector3> vertices, std::span<const uint32_t> indices, const Color& color);

private:
    void Circle(const Vector3& center, const Vector3& axisA, const Vector3& axisB, float radius,
                const Color& color, int segments, float fromTurn = 0, float toTurn = 1);
    std::vector<DebugLine>& lines;
};

}  // namespace engine
