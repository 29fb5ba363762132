#pragma once
// Plain types shared by meshes and writable mesh data: vertex attributes, index formats, submeshes
// and the flags that let a producer skip work it has already done.

#include <cstdint>

namespace engine {

/// What a vertex stream holds. Every stream is one attribute of 32-bit floats.
enum class VertexAttribute : uint8_t {
    Position = 0,  ///< three floats
    Normal = 1,    ///< three floats
    Color = 2,     ///< four floats, RGBA 0..1
};

/// One vertex stream: its attribute, its float count per vertex and the stream slot it goes to.
struct VertexAttributeDescriptor {
    VertexAttribute attribute = VertexAttribute::Position;
    int dimension = 3;
    int stream = 0;
};

/// Width of the index buffer's entries.
enum class IndexFormat : uint8_t { UInt16 = 0, UInt32 = 1 };

enum class MeshTopology : uint8_t { Triangles = 0, Lines = 1 };

/// A range of the index buffer drawn with one topology.
struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
    MeshTopology topology = MeshTopology::Triangles;
    friend bool operator==(const SubMeshDescriptor&, const SubMeshDescriptor&) = default;
};

/// Work a mesh update may skip because the producer already did it (combine with |).
enum class MeshUpdateFlags : uint32_t {
    Default = 0,
    DontValidateIndices = 1,    ///< trust that every index is below the vertex count
    DontResetBoneBounds = 2,    ///< no bones here; kept for the full set of 15
    DontNotifyMeshUsers = 4,    ///< leave Version() unchanged
    DontRecalculateBounds = 8,  ///< keep the bounds the producer sets
};

constexpr MeshUpdateFlags operator|(MeshUpdateFlags a, MeshUpdateFlags b) {
    return MeshUpdateFlags(uint32_t(a) | uint32_t(b));
}
constexpr bool HasFlag(MeshUpdateFlags flags, MeshUpdateFlags flag) {
    return (uint32_t(flags) & uint32_t(flag)) != 0;
}
/// All four skips (the value 15).
inline constexpr MeshUpdateFlags kMeshUpdateSkipAll =
    MeshUpdateFlags::DontValidateIndices | MeshUpdateFlags::DontResetBoneBounds |
    MeshUpdateFlags::DontNotifyMeshUsers | MeshUpdateFlags::DontRecalculateBounds;

}  // namespace engine
