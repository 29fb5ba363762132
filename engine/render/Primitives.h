#pragma once
// Owned mesh data in the engine mesh format, and builders for the primitive shapes.
//
//   MeshData box = BuildBox({2, 1, 1}, Color{1, 0, 0});
//   MeshHandle h = device.MeshCreate(box.View());
//
// Every builder centres the shape on the origin, gives flat or smooth normals as the shape needs,
// winds front faces clockwise seen from outside (left-handed) and fills the bounds.

#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine {

/// Three float streams, 32-bit indices and explicit bounds.
struct MeshData {
    std::vector<float> positions;  ///< xyz
    std::vector<float> normals;    ///< xyz
    std::vector<float> colors;     ///< rgba
    std::vector<uint32_t> indices;
    Bounds bounds;

    size_t VertexCount() const { return positions.size() / 3; }
    /// Appends one vertex and returns its index.
    uint32_t AddVertex(const Vector3& p, const Vector3& n, const Color& c);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    /// Recomputes `bounds` from the positions.
    void RecalculateBounds();
    /// A view for RenderDevice::MeshCreate; valid while this object lives unchanged.
    MeshDataView View() const;
};

/// Box of `size` (full lengths), 24 vertices with flat normals.
MeshData BuildBox(const Vector3& size = {1, 1, 1}, const Color& color = Color::White());
/// Flat plane in x/z facing +y, `width` along x and `depth` along z, split into cells.
MeshData BuildPlane(float width = 10, float depth = 10, int cells = 1, const Color& color = Color::White());
/// UV sphere; `segments` around, `rings` from pole to pole (clamped to at least 3 and 2).
MeshData BuildSphere(float radius = 0.5f, int segments = 24, int rings = 16,
                     const Color& color = Color::White());
/// Cylinder along y with capped ends; `height` is the full length.
MeshData BuildCylinder(float radius = 0.5f, float height = 2, int segments = 24,
                       const Color& color = Color::White());
/// Capsule along y; `height` is the full length including both half-sphere ends (at least 2 * radius).
MeshData BuildCapsule(float radius = 0.5f, float height = 2, int segments = 24, int capRings = 8,
                      const Color& color = Color::White());

}  // namespace engine
