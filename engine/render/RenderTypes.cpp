/*
 * Implements the helpers behind the render records: box transformation, mesh validation, pixel
 * access and the process-wide device pointer. Validation reports its reason as text and leaves
 * logging to the caller. The device pointer is the only state held here.
 */
#include "engine/render/RenderTypes.h"

#include <cmath>

#include "engine/render/RenderDevice.h"

namespace engine {

Bounds TransformBounds(const Bounds& box, const Matrix4x4& m) {
    // The transformed box's half size on each world axis is the sum of the absolute projections of the
    // local half axes: no need to transform all eight corners.
    const Vector3 c = Vector3(m * Vector4(box.center, 1.0f));
    const Vector3 extents = box.Extents();
    Vector3 e{0, 0, 0};
    // A cube with half size 1 turned 45 degrees about y gets 0.707 + 0.707 = 1.414 on x and z and
    // stays 1 on y. The absolute values keep mirrored or rotated axes from cancelling out.
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3 col = Vector3(m[axis]) * extents[axis];
        e += Vector3(std::abs(col.x), std::abs(col.y), std::abs(col.z));
    }
    return {c, e * 2.0f};
}

// The order matters: whole position triples make VertexCount exact for the later tests, and ruling
// out two index streams makes IndexCount unambiguous. With 12 position floats there are 4
// vertices, so index 3 passes and 4 fails.
std::string ValidateMeshData(const MeshDataView& data) {
    if (data.positions.size() % 3 != 0) return "position stream is not a whole number of xyz triples";
    const size_t vertices = data.VertexCount();
    if (!data.normals.empty() && data.normals.size() != vertices * 3)
        return "normal stream has " + std::to_string(data.normals.size() / 3) + " normals for " +
               std::to_string(vertices) + " vertices";
    if (!data.colors.empty() && data.colors.size() != vertices * 4)
        return "colour stream has " + std::to_string(data.colors.size() / 4) + " colours for " +
               std::to_string(vertices) + " vertices";
    if (!data.indices16.empty() && !data.indices32.empty()) return "both 16- and 32-bit indices given";
    if (data.IndexCount() % 3 != 0) return "index count is not a whole number of triangles";
    if (vertices > 0xFFFFFFFFull) return "too many vertices";
    auto check = [&](auto indices) -> std::string {
        for (size_t i = 0; i < indices.size(); ++i)
            if (indices[i] >= vertices)
                return "index " + std::to_string(indices[i]) + " at " + std::to_string(i) +
                       " is out of range";
        return {};
    };
    if (std::string e = check(data.indices16); !e.empty()) return e;
    if (std::string e = check(data.indices32); !e.empty()) return e;
    for (float f : data.positions)
        if (!std::isfinite(f)) return "position stream holds a non-finite value";
    return {};
}

// For width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. A buffer too short for its stated
// size also reads as black.
Color Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.size() < size_t(width) * height * 4)
        return Color::Black();
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

namespace {
// Not owned: whoever sets it must keep the device alive, and set null before destroying it. It is
// null until the first SetRenderDevice.
RenderDevice* gDevice = nullptr;
}

RenderDevice* GetRenderDevice() {
    return gDevice;
}
void SetRenderDevice(RenderDevice* device) {
    gDevice = device;
}

}  // namespace engine
