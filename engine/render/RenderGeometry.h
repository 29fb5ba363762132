#pragma once
// CPU-side geometry shared by the backends: camera-facing ribbons for lines, quads for particles,
// and the visibility pass (culling mask + frustum). Backends upload what these produce.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/CameraMath.h"
#include "engine/render/RenderTypes.h"

namespace engine {

/// The vertex of lines, particles and debug segments.
struct ColorVertex {
    Vector3 position;
    Color color;
    Vector2 uv;  ///< -1..1 across a particle quad (for its round falloff); 0 elsewhere
};

/// Triangles (three vertices each) of every strip, each segment a quad facing `cameraPosition`.
void BuildRibbons(const std::vector<LineStrip>& strips, const Vector3& cameraPosition, uint32_t cullingMask,
                  std::vector<ColorVertex>& out);
/// Triangles of every billboard in the mask, farthest first (for blending), facing the camera.
void BuildBillboards(const std::vector<Billboard>& billboards, const CameraView& camera,
                     std::vector<ColorVertex>& out);
/// Two vertices per segment.
void BuildDebugLines(const std::vector<DebugLine>& lines, std::vector<ColorVertex>& out);

/// Indices of the meshes in `list` that pass the culling mask and the frustum `frustum`.
/// `boundsOf` gives a mesh's local bounds, or false for a mesh that cannot be drawn (stale handle).
struct VisibleSet {
    std::vector<uint32_t> opaque;       ///< front to back
    std::vector<uint32_t> transparent;  ///< back to front
    int culled = 0;
};
VisibleSet CullMeshes(const RenderList& list, const Frustum& frustum, const Vector3& cameraPosition,
                      uint32_t cullingMask, const std::function<bool(MeshHandle, Bounds&)>& boundsOf);

}  // namespace engine
