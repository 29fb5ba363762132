#pragma once
// Camera matrices and the conversions between world, viewport and screen points.
//
//   CameraMatrices m = ComputeCameraMatrices(camera, 16.0f / 9.0f);
//   Frustum f = Frustum::FromMatrix(m.viewProjection);
//   Vector3 s = WorldToScreenPoint(camera, {1280, 720}, target);   // pixels, y up, z = metres ahead
//
// Left-handed: the camera looks along its +z; clip depth is GL's -1..1.

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace engine {

struct CameraMatrices {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Matrix4x4 viewProjection{1.0f};
};

/// View and projection of `camera` for a target of width / height = `aspect`.
CameraMatrices ComputeCameraMatrices(const CameraView& camera, float aspect);

/// The pixel rectangle of the camera's viewport on a target of `targetSize` (origin bottom left).
Rect ViewportPixels(const CameraView& camera, Vector2Int targetSize);

/// A ray from the camera through a screen point.
struct CameraRay {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};  ///< unit length
};

/// World point -> screen pixels (x right, y up from the bottom of the target) and z = distance in
/// front of the camera along its forward axis (negative: behind).
Vector3 WorldToScreenPoint(const CameraView& camera, Vector2Int targetSize, const Vector3& world);
/// Screen pixels (y up) -> the ray from the near plane through that point.
CameraRay ScreenPointToRay(const CameraView& camera, Vector2Int targetSize, const Vector2& screen);

/// Six planes (inside: dot(plane.xyz, p) + plane.w >= 0) for culling.
struct Frustum {
    Vector4 planes[6];
    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    /// False only when the box lies wholly outside one plane (conservative: may keep a few boxes
    /// near corners that are just outside).
    bool Intersects(const Bounds& box) const;
    bool Contains(const Vector3& point) const;
};

}  // namespace engine
