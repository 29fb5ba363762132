// Writable mesh data: typed per-attribute storage, so applying it to a mesh is a move, not a copy.

#include "engine/mesh/WritableMeshData.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"

namespace engine {

namespace {

// Holds mesh data while a job fills it, then hands it to meshes by moving the vectors. The vertex
// and index params calls size the typed arrays first; the typed getters then return spans straight
// into them, so a later params call invalidates spans taken earlier. A layout maps each attribute
// to a stream number, which the getters use to find the right array. ApplyAndDispose passes each
// entry to its mesh and empties the array whether or not the apply took place.
int DimensionOf(VertexAttribute attribute) {
    return attribute == VertexAttribute::Color ? 4 : 3;
}

// Compares each entry with the ones before it, so a repeated attribute or stream number fails.
// Stream numbers run from 0 to 3 and may leave gaps; an empty layout passes.
bool LayoutValid(std::span<const VertexAttributeDescriptor> layout) {
    for (size_t i = 0; i < layout.size(); ++i) {
        const auto& a = layout[i];
        if (a.dimension != DimensionOf(a.attribute) || a.stream < 0 || a.stream > 3) return false;
        for (size_t j = 0; j < i; ++j) {
            if (layout[j].attribute == a.attribute || layout[j].stream == a.stream) return false;
        }
    }
    return true;
}

}  // namespace

void WritableMeshData::SetVertexBufferParams(int count,
                                             std::span<const VertexAttributeDescriptor> newLayout) {
    // Clearing before the checks leaves a rejected call with zero vertices and no streams. It also
    // makes the later resize create every element anew instead of keeping values from an earlier
    // use.
    positions.clear();
    normals.clear();
    colors.clear();
    layout.clear();
    vertexCount = 0;
    if (count < 0 || !LayoutValid(newLayout)) {
        Debug::LogError(fmt::format("WritableMeshData: invalid vertex layout ({} vertices, {} streams)",
                                    count, newLayout.size()));
        return;
    }
    vertexCount = count;
    layout.assign(newLayout.begin(), newLayout.end());
    for (const auto& a : layout) {
        switch (a.attribute) {
            case VertexAttribute::Position:
                positions.resize(size_t(count));
                break;
            case VertexAttribute::Normal:
                normals.resize(size_t(count));
                break;
            case VertexAttribute::Color:
                colors.resize(size_t(count));
                break;
        }
    }
}

int WritableMeshData::StreamOf(VertexAttribute attribute) const {
    for (const auto& a : layout) {
        if (a.attribute == attribute) return a.stream;
    }
    // No valid stream is negative, so -1 can stand for an absent attribute.
    return -1;
}

template <>
std::span<Vector3> WritableMeshData::GetVertexData<Vector3>(int stream) {
    // The test for a negative stream keeps a request for -1 from matching the -1 that StreamOf
    // returns for an attribute not in the layout.
    if (stream >= 0 && stream == StreamOf(VertexAttribute::Position)) return positions;
    if (stream >= 0 && stream == StreamOf(VertexAttribute::Normal)) return normals;
    return {};
}

template <>
std::span<Color> WritableMeshData::GetVertexData<Color>(int stream) {
    if (stream >= 0 && stream == StreamOf(VertexAttribute::Color)) return colors;
    return {};
}

void WritableMeshData::SetIndexBufferParams(int indexCount, IndexFormat format) {
    indexFormat = format;
    size_t n = indexCount < 0 ? 0 : size_t(indexCount);
    // Both widths are emptied, so only the buffer of the chosen format holds data and a switch of
    // format leaves no stale indices behind.
    indices16.clear();
    indices32.clear();
    if (format == IndexFormat::UInt16) {
        indices16.resize(n);
    } else {
        indices32.resize(n);
    }
}

template <>
std::span<uint16_t> WritableMeshData::GetIndexData<uint16_t>() {
    if (indexFormat != IndexFormat::UInt16) return {};
    return indices16;
}

template <>
std::span<uint32_t> WritableMeshData::GetIndexData<uint32_t>() {
    if (indexFormat != IndexFormat::UInt32) return {};
    return indices32;
}

int WritableMeshData::IndexCount() const {
    return int(indexFormat == IndexFormat::UInt16 ? indices16.size() : indices32.size());
}

void WritableMeshData::SetSubMesh(int index, const SubMeshDescriptor& desc, MeshUpdateFlags /*flags*/) {
    if (index < 0) {
        Debug::LogError(fmt::format("WritableMeshData: submesh index {} is negative", index));
        return;
    }
    // Setting index 2 on an empty list makes three submeshes, with 0 and 1 left as empty triangle
    // ranges until they are set.
    if (size_t(index) >= subMeshes.size()) subMeshes.resize(size_t(index) + 1);
    subMeshes[size_t(index)] = desc;
}

void WritableMeshDataArray::ApplyAndDispose(std::span<Mesh* const> meshes, MeshUpdateFlags flags) {
    if (meshes.size() != items.size()) {
        Debug::LogError(fmt::format("WritableMeshDataArray: {} mesh data for {} meshes; nothing applied",
                                    items.size(), meshes.size()));
        // A count mismatch still releases the data, so the caller cannot retry with the same
        // array.
        Dispose();
        return;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // A null mesh skips its entry, whose data is then discarded by the Dispose below.
        if (meshes[i] != nullptr) meshes[i]->ApplyMeshData(std::move(items[i]), flags);
    }
    Dispose();
}

void WritableMeshDataArray::ApplyAndDispose(Mesh& mesh, MeshUpdateFlags flags) {
    // Wraps the mesh in a one-element list, so an array whose length is not 1 takes the mismatch
    // path above.
    Mesh* one[] = {&mesh};
    ApplyAndDispose(std::span<Mesh* const>(one), flags);
}

}  // namespace engine
