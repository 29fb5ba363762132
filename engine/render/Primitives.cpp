#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {

uint32_t MeshData::AddVertex(const Vector3& p, const Vector3& n, const Color& c) {
    const auto index = static_cast<uint32_t>(VertexCount());
    positions.insert(positions.end(), {p.x, p.y, p.z});
    normals.insert(normals.end(), {n.x, n.y, n.z});
    colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
    return index;
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

void MeshData::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    Vector3 mn{positions[0], positions[1], positions[2]}, mx = mn;
    for (size_t i = 0; i < positions.size(); i += 3) {
        const Vector3 p{positions[i], positions[i + 1], positions[i + 2]};
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    bounds = Bounds::FromMinMax(mn, mx);
}

MeshDataView MeshData::View() const {
    MeshDataView v;
    v.positions = positions;
    v.normals = normals;
    v.colors = colors;
    v.indices32 = indices;
    v.bounds = bounds;
    return v;
}

namespace {

constexpr float kPi = 3.14159265358979f;

/// A quad a-b-c-d listed clockwise as seen from the side its normal points to.
void AddQuad(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
             const Vector3& n, const Color& col) {
    const uint32_t i0 = m.AddVertex(a, n, col), i1 = m.AddVertex(b, n, col);
    const uint32_t i2 = m.AddVertex(c, n, col), i3 = m.AddVertex(d, n, col);
    m.AddTriangle(i0, i1, i2);
    m.AddTriangle(i0, i2, i3);
}

/// Rings of vertices on a surface of revolution about y: profile(t) gives (radius, y, normal r, normal y).
/// Consecutive rings are joined with quads wound clockwise from outside.
struct ProfilePoint {
    float radius, y, nr, ny;
};

void AddRevolution(MeshData& m, const std::vector<ProfilePoint>& profile, int segments, const Color& col) {
    const uint32_t base = static_cast<uint32_t>(m.VertexCount());
    const int columns = segments + 1;  // the seam is duplicated so every ring closes cleanly
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * float(s) / float(segments);
            const float cx = std::cos(a), sz = std::sin(a);
            m.AddVertex({p.radius * cx, p.y, p.radius * sz}, Normalized({p.nr * cx, p.ny, p.nr * sz}), col);
        }
    }
    // Profiles run from top to bottom and angles turn from +x to +z: seen from outside,
    // (top s, top s+1, bottom s+1) runs clockwise.
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t t0 = base + uint32_t(r * columns + s), t1 = t0 + 1;
            const uint32_t b0 = t0 + uint32_t(columns), b1 = b0 + 1;
            // At a pole a ring shrinks to a point: its half of the quad would have no area.
            if (profile[r].radius > 1e-6f) m.AddTriangle(t0, t1, b1);
            if (profile[r + 1].radius > 1e-6f) m.AddTriangle(t0, b1, b0);
        }
    }
}

/// A flat disc at height y facing up (ny = 1) or down (ny = -1).
void AddDisc(MeshData& m, float radius, float y, float ny, int segments, const Color& col) {
    const Vector3 n{0, ny, 0};
    const uint32_t centre = m.AddVertex({0, y, 0}, n, col);
    const uint32_t first = static_cast<uint32_t>(m.VertexCount());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * float(s) / float(segments);
        m.AddVertex({radius * std::cos(a), y, radius * std::sin(a)}, n, col);
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = first + uint32_t(s), b = a + 1;
        if (ny > 0)
            m.AddTriangle(centre, b, a);
        else
            m.AddTriangle(centre, a, b);
    }
}

}  // namespace

MeshData BuildBox(const Vector3& size, const Color& color) {
    MeshData m;
    const Vector3 h = size * 0.5f;
    // Each face: corners listed clockwise as seen from outside.
    AddQuad(m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, Vec3::back, color);
    AddQuad(m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, Vec3::forward, color);
    AddQuad(m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, Vec3::left, color);
    AddQuad(m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, Vec3::right, color);
    AddQuad(m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, Vec3::up, color);
    AddQuad(m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, Vec3::down, color);
    m.bounds = {Vec3::zero, glm::abs(size)};
    return m;
}

MeshData BuildPlane(float width, float depth, int cells, const Color& color) {
    MeshData m;
    cells = std::clamp(cells, 1, 512);
    const float x0 = -width * 0.5f, z0 = -depth * 0.5f;
    const float dx = width / float(cells), dz = depth / float(cells);
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            const float x = x0 + dx * float(i), z = z0 + dz * float(j);
            AddQuad(m, {x, 0, z}, {x, 0, z + dz}, {x + dx, 0, z + dz}, {x + dx, 0, z}, Vec3::up, color);
        }
    }
    m.bounds = {Vec3::zero, {std::abs(width), 0, std::abs(depth)}};
    return m;
}

MeshData BuildSphere(float radius, int segments, int rings, const Color& color) {
    MeshData m;
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * float(r) / float(rings);  // 0 at the top pole
        const float s = std::sin(phi), c = std::cos(phi);
        profile.push_back({radius * s, radius * c, s, c});
    }
    AddRevolution(m, profile, segments, color);
    m.bounds = {Vec3::zero, Vector3(2.0f * std::abs(radius))};
    return m;
}

MeshData BuildCylinder(float radius, float height, int segments, const Color& color) {
    MeshData m;
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    AddRevolution(m, {{radius, h, 1, 0}, {radius, -h, 1, 0}}, segments, color);
    AddDisc(m, radius, h, 1, segments, color);
    AddDisc(m, radius, -h, -1, segments, color);
    m.bounds = {Vec3::zero, {2.0f * std::abs(radius), std::abs(height), 2.0f * std::abs(radius)}};
    return m;
}

MeshData BuildCapsule(float radius, float height, int segments, int capRings, const Color& color) {
    MeshData m;
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    radius = std::abs(radius);
    const float half = std::max(std::abs(height) * 0.5f, radius);
    const float body = half - radius;  // half length of the straight part
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= capRings; ++r) {  // top cap, pole to equator
        const float phi = 0.5f * kPi * float(r) / float(capRings);
        profile.push_back(
            {radius * std::sin(phi), body + radius * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
    for (int r = 0; r <= capRings; ++r) {  // bottom cap, equator to pole
        const float phi = 0.5f * kPi + 0.5f * kPi * float(r) / float(capRings);
        profile.push_back(
            {radius * std::sin(phi), -body + radius * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
    AddRevolution(m, profile, segments, color);
    m.bounds = {Vec3::zero, {2.0f * radius, 2.0f * half, 2.0f * radius}};
    return m;
}

}  // namespace engine
