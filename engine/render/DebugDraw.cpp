/*
 * Breaks each wire shape down into straight segments appended to the caller's vector. Every shape
 * ends in Line, the one place that writes to that vector, so segments keep call order and nothing
 * here clears or removes them. Curves go through Circle, which samples an arc in the plane of two
 * axes; spheres and capsules are built from such arcs. Nothing is kept between calls except the
 * reference to the vector.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717959f;
}

void DebugDraw::Line(const Vector3& from, const Vector3& to, const Color& color) {
    lines.push_back({from, to, color});
}

void DebugDraw::Ray(const Vector3& origin, const Vector3& direction, const Color& color) {
    Line(origin, origin + direction, color);
}

void DebugDraw::Cross(const Vector3& p, float size, const Color& color) {
    const float h = size * 0.5f;
    Line(p - Vector3(h, 0, 0), p + Vector3(h, 0, 0), color);
    Line(p - Vector3(0, h, 0), p + Vector3(0, h, 0), color);
    Line(p - Vector3(0, 0, h), p + Vector3(0, 0, h), color);
}

void DebugDraw::WireBox(const Vector3& c, const Vector3& h, const Quaternion& rotation, const Color& color) {
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 (binary 101) is (+x, -y,
        // +z). The edge loop below needs this numbering.
        const Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        corner[i] = c + rotation * local;
    }
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) Line(corner[i], corner[i | bit], color);
}

void DebugDraw::WireBounds(const Bounds& b, const Color& color) {
    WireBox(b.center, b.Extents(), kIdentity, color);
}

void DebugDraw::Circle(const Vector3& center, const Vector3& axisA, const Vector3& axisB, float radius,
                       const Color& color, int segments, float fromTurn, float toTurn) {
    segments = std::max(segments, 3);
    auto at = [&](int s) {
        // Turns are fractions of a full circle. Both ends are sampled, so a full circle closes on
        // its start and an arc reaches toTurn exactly.
        const float a = kTwoPi * (fromTurn + (toTurn - fromTurn) * float(s) / float(segments));
        return center + (axisA * std::cos(a) + axisB * std::sin(a)) * radius;
    };
    Vector3 prev = at(0);
    for (int s = 1; s <= segments; ++s) {
        const Vector3 next = at(s);
        Line(prev, next, color);
        prev = next;
    }
}

void DebugDraw::WireSphere(const Vector3& c, float radius, const Color& color, int segments) {
    Circle(c, Vec3::right, Vec3::up, radius, color, segments);
    Circle(c, Vec3::right, Vec3::forward, radius, color, segments);
    Circle(c, Vec3::up, Vec3::forward, radius, color, segments);
}

void DebugDraw::WireCapsule(const Vector3& a, const Vector3& b, float radius, const Color& color,
                            int segments) {
    Vector3 axis = Normalized(b - a);
    // The squared length is about 1 for a unit axis and 0 for a zero one, so 0.5 tells them apart.
    if (glm::dot(axis, axis) < 0.5f) axis = Vec3::up;  // a sphere: any axis will do
    // Crossing with a nearly parallel vector would give almost no length to normalise, so a steep
    // axis is crossed with right instead of up.
    const Vector3 side = Normalized(glm::cross(axis, std::abs(axis.y) < 0.9f ? Vec3::up : Vec3::right));
    const Vector3 other = glm::cross(axis, side);
    Circle(a, side, other, radius, color, segments);
    Circle(b, side, other, radius, color, segments);
    for (const Vector3& d : {side, -side, other, -other})
        Line(a + d * radius, b + d * radius, color);
    // Half circles over each end, in two planes.
    const int half = std::max(segments / 2, 2);
    // Half the segments over half a turn keeps the ring's step: 24 segments give 12 here, 15
    // degrees each.
    Circle(b, side, axis, radius, color, half, 0.0f, 0.5f);
    Circle(b, other, axis, radius, color, half, 0.0f, 0.5f);
    // The negated axis makes these arcs bulge away from b.
    Circle(a, side, -axis, radius, color, half, 0.0f, 0.5f);
    Circle(a, other, -axis, radius, color, half, 0.0f, 0.5f);
}

void DebugDraw::Triangles(std::span<const Vector3> v, std::span<const uint32_t> idx, const Color& color) {
    // An incomplete last triple is ignored: 7 indices give two triangles. Adding to i also avoids
    // the unsigned wrap that size() - 2 would have on an empty list.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
        if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
        Line(v[a], v[b], color);
        Line(v[b], v[c], color);
        Line(v[c], v[a], color);
    }
}

}  // namespace engine
