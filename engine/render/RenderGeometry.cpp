/*
 * Turns lines, particles and debug segments into flat vertex lists, and decides which meshes a
 * camera sees and in what order. The builders append to the caller's vector and do not clear it,
 * so several can share one buffer. Ribbons, billboards and meshes pass the same layer test first;
 * debug lines have no layer and are all emitted. Nothing is kept between calls: the result depends
 * only on the arguments and, for culling, on the bounds callback.
 */
#include "engine/render/RenderGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The range test comes first because shifting a 32-bit value by 32 or more is undefined. A mask of
// 5 (binary 101) admits layers 0 and 2; a layer of 32 or above is never drawn.
bool InMask(uint32_t mask, uint8_t layer) {
    return layer < 32 && (mask & (1u << layer)) != 0;
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Corners must be given in order around the quad, since it is split along the diagonal from a to
// c.
void PushQuad(std::vector<ColorVertex>& out, const ColorVertex& a, const ColorVertex& b, const ColorVertex& c,
              const ColorVertex& d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

void BuildRibbon(const LineStrip& s, const Vector3& eye, std::vector<ColorVertex>& out) {
    const size_t n = s.points.size();
    if (n < 2) return;
    const size_t segments = s.loop ? n : n - 1;
    // Each point gets its own side vector so that joints meet; the strip's length parameter blends the
    // colours and widths from start to end.
    std::vector<float> along(n + 1, 0.0f);
    // For an open strip at x = 0, 1 and 3, `along` starts 0, 1, 3 and total is 3, so the middle
    // point has t = 1/3; widths 0.1 to 0.4 give 0.2 there, or 0.1 to each side. The extra entry at
    // n measures the closing segment, which counts only for loops.
    for (size_t i = 1; i <= n; ++i)
        along[i] = along[i - 1] + Distance(s.points[i - 1], s.points[i % n]);
    const float total = along[s.loop ? n : n - 1];
    // The tangent spans both neighbours, or just one at the ends of an open strip. Its cross
    // product with the direction to the eye is perpendicular to both, which turns the ribbon's
    // flat side to the camera. In a loop, index n wraps to point 0.
    auto side = [&](size_t i) {
        const Vector3& p = s.points[i % n];
        const Vector3 prev = (i == 0 && !s.loop) ? p : s.points[(i + n - 1) % n];
        const Vector3 next = (i + 1 >= n && !s.loop) ? p : s.points[(i + 1) % n];
        Vector3 tangent = Normalized(next - prev);
        Vector3 dir = glm::cross(tangent, eye - p);
        return Normalized(dir);
    };
    auto vertexPair = [&](size_t i, ColorVertex& left, ColorVertex& right) {
        const float t = total > 0 ? along[i] / total : 0.0f;
        const float w = (s.startWidth + (s.endWidth - s.startWidth) * t) * 0.5f;
        const Color c = Mix(s.startColor, s.endColor, t);
        const Vector3 p = s.points[i % n], d = side(i) * w;
        left = {p - d, c, {0, 0}};
        right = {p + d, c, {0, 0}};
    };
    for (size_t i = 0; i < segments; ++i) {
        ColorVertex l0, r0, l1, r1;
        vertexPair(i, l0, r0);
        vertexPair(i + 1, l1, r1);
        PushQuad(out, l0, l1, r1, r0);
    }
}

}  // namespace

void BuildRibbons(const std::vector<LineStrip>& strips, const Vector3& eye, uint32_t mask,
                  std::vector<ColorVertex>& out) {
    for (const LineStrip& s : strips)
        if (InMask(mask, s.layer)) BuildRibbon(s, eye, out);
}

void BuildBillboards(const std::vector<Billboard>& billboards, const CameraView& camera,
                     std::vector<ColorVertex>& out) {
    const Vector3 right = camera.rotation * Vec3::right, up = camera.rotation * Vec3::up;
    const Vector3 forward = camera.rotation * Vec3::forward;
    std::vector<std::pair<float, uint32_t>> order;
    order.reserve(billboards.size());
    // Depth is measured along the view direction, not as distance, so particles in a plane
    // parallel to the screen sort as equal.
    for (uint32_t i = 0; i < billboards.size(); ++i)
        if (InMask(camera.cullingMask, billboards[i].layer))
            order.push_back({glm::dot(billboards[i].position - camera.position, forward), i});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out.reserve(out.size() + order.size() * 6);
    for (const auto& [depth, i] : order) {
        const Billboard& b = billboards[i];
        if (depth < 0) continue;  // behind the camera
        // Half the size on each side: a size of 2 puts the corners one unit from the centre along
        // right and up.
        const Vector3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
        PushQuad(out, {b.position - r - u, b.color, {-1, -1}}, {b.position - r + u, b.color, {-1, 1}},
                 {b.position + r + u, b.color, {1, 1}}, {b.position + r - u, b.color, {1, -1}});
    }
}

void BuildDebugLines(const std::vector<DebugLine>& lines, std::vector<ColorVertex>& out) {
    out.reserve(out.size() + lines.size() * 2);
    for (const DebugLine& l : lines) {
        out.push_back({l.from, l.color, {0, 0}});
        out.push_back({l.to, l.color, {0, 0}});
    }
}

VisibleSet CullMeshes(const RenderList& list, const Frustum& frustum, const Vector3& eye, uint32_t mask,
                      const std::function<bool(MeshHandle, Bounds&)>& boundsOf) {
    VisibleSet set;
    std::vector<std::pair<float, uint32_t>> opaque, transparent;
    for (uint32_t i = 0; i < list.meshes.size(); ++i) {
        const MeshDraw& d = list.meshes[i];
        Bounds local;
        // This test precedes the mask so that `culled` counts only meshes that could have been
        // drawn.
        if (d.shadowsOnly || !boundsOf(d.mesh, local)) continue;  // not drawn here; stale handles not counted
        if (!InMask(mask, d.layer)) {
            ++set.culled;
            continue;
        }
        const Bounds world = TransformBounds(local, d.localToWorld);
        if (!frustum.Intersects(world)) {
            ++set.culled;
            continue;
        }
        const Vector3 delta = world.center - eye;
        // Squared distance to the centre of the box sorts the same way as distance and saves the
        // square root.
        const float dist2 = glm::dot(delta, delta);
        (d.color.a < 0.999f ? transparent : opaque).push_back({dist2, i});
    }
    // Pairs compare by distance and then by list index, so equally distant opaque meshes keep
    // their submission order.
    std::sort(opaque.begin(), opaque.end());
    std::sort(transparent.begin(), transparent.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& e : opaque)
        set.opaque.push_back(e.second);
    for (const auto& e : transparent)
        set.transparent.push_back(e.second);
    return set;
}

}  // namespace engine
