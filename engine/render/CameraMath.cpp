/*
 * Turns a camera description into view and projection matrices, and uses them to map between world
 * points and target pixels and to cull against a view volume. Both screen conversions derive the
 * aspect from the rounded pixel viewport and rebuild the matrices on each call, so they agree with
 * each other. The convention is left-handed with clip depth from -1 to 1, which the ray and the
 * frustum planes depend on.
 */
#include "engine/render/CameraMath.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

CameraMatrices ComputeCameraMatrices(const CameraView& camera, float aspect) {
    CameraMatrices m;
    const Matrix4x4 world =
        glm::translate(Matrix4x4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
    // The view matrix undoes the camera's pose, which is a rotation followed by a move to its
    // position.
    m.view = glm::inverse(world);
    aspect = aspect > 1e-4f ? aspect : 1.0f;
    const float zNear = std::max(camera.nearClipPlane, 1e-4f);
    // Keeps far beyond near, since equal planes would make the projection divide by zero.
    const float zFar = std::max(camera.farClipPlane, zNear + 1e-3f);
    if (camera.orthographic) {
        // The size is half the visible height: 5 with an aspect of 2 shows 20 by 10 units.
        const float h = camera.orthographicSize;
        m.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, zNear, zFar);
    } else {
        const float fov = std::clamp(camera.fieldOfView, 1e-2f, 179.0f);
        m.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, zNear, zFar);
    }
    m.viewProjection = m.projection * m.view;
    return m;
}

Rect ViewportPixels(const CameraView& camera, Vector2Int targetSize) {
    const Rect& v = camera.viewport;
    // Clamps edges, not the width: x -0.25 with width 0.75 leaves 0 to 0.5, or 400 pixels of 800.
    const float x0 = std::clamp(v.x, 0.0f, 1.0f), y0 = std::clamp(v.y, 0.0f, 1.0f);
    const float x1 = std::clamp(v.x + v.width, 0.0f, 1.0f), y1 = std::clamp(v.y + v.height, 0.0f, 1.0f);
    return {std::round(x0 * targetSize.x), std::round(y0 * targetSize.y),
            std::round((x1 - x0) * targetSize.x), std::round((y1 - y0) * targetSize.y)};
}

static float AspectOf(const Rect& r) {
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 WorldToScreenPoint(const CameraView& camera, Vector2Int targetSize, const Vector3& world) {
    const Rect vp = ViewportPixels(camera, targetSize);
    const CameraMatrices m = ComputeCameraMatrices(camera, AspectOf(vp));
    const Vector4 clip = m.viewProjection * Vector4(world, 1.0f);
    const float depth = (m.view * Vector4(world, 1.0f)).z;
    // Only guards the division. Points behind a perspective camera keep their negative w, and
    // callers can tell them by the negative depth.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vector2 ndc{clip.x / w, clip.y / w};
    return {vp.x + (ndc.x * 0.5f + 0.5f) * vp.width, vp.y + (ndc.y * 0.5f + 0.5f) * vp.height, depth};
}

CameraRay ScreenPointToRay(const CameraView& camera, Vector2Int targetSize, const Vector2& screen) {
    const Rect vp = ViewportPixels(camera, targetSize);
    const CameraMatrices m = ComputeCameraMatrices(camera, AspectOf(vp));
    const Matrix4x4 inv = glm::inverse(m.viewProjection);
    // An empty viewport falls back to its centre.
    const float nx = vp.width > 0 ? (screen.x - vp.x) / vp.width * 2.0f - 1.0f : 0.0f;
    const float ny = vp.height > 0 ? (screen.y - vp.y) / vp.height * 2.0f - 1.0f : 0.0f;
    const Vector4 n = inv * Vector4(nx, ny, -1.0f, 1.0f);
    const Vector4 f = inv * Vector4(nx, ny, 1.0f, 1.0f);
    const Vector3 nearPoint = Vector3(n) / n.w;
    const Vector3 farPoint = Vector3(f) / f.w;
    return {nearPoint, Normalized(farPoint - nearPoint)};
}

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Rows of the clip matrix combined as in Gribb and Hartmann; glm is column-major, so row i is
    // (m[0][i], m[1][i], m[2][i], m[3][i]).
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    f.planes[0] = row(3) + row(0);  // left
    f.planes[1] = row(3) - row(0);  // right
    f.planes[2] = row(3) + row(1);  // bottom
    f.planes[3] = row(3) - row(1);  // top
    f.planes[4] = row(3) + row(2);  // near
    f.planes[5] = row(3) - row(2);  // far
    for (Vector4& p : f.planes) {
        // With unit normals, the plane equation gives a distance, positive on the inner side.
        const float len = glm::length(Vector3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        const Vector3 e = box.Extents();
        // The box's reach along the normal: extents (1, 2, 3) against (0, 1, 0) give 2. A box is
        // rejected only when wholly outside one plane, so some near the corners pass although they
        // are outside.
        const float r = e.x * std::abs(n.x) + e.y * std::abs(n.y) + e.z * std::abs(n.z);
        if (glm::dot(n, box.center) + p.w < -r) return false;
    }
    return true;
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), point) + p.w < 0) return false;
    return true;
}

}  // namespace engine
