#pragma once
// Writable mesh data: vertex streams, an index buffer and submeshes that a worker job fills, and
// that the main thread then moves into a Mesh without copying.
//
//   engine::WritableMeshDataArray array(1);                       // main thread
//   engine::WritableMeshData& md = array[0];
//   // ... on a worker job:
//   md.SetVertexBufferParams(n, {{VertexAttribute::Position, 3, 0}, {VertexAttribute::Normal, 3, 1},
//                                {VertexAttribute::Color, 4, 2}});
//   std::span<Vector3> pos = md.GetVertexData<Vector3>(0);
//   md.SetIndexBufferParams(indexCount, IndexFormat::UInt16);
//   std::span<uint16_t> idx = md.GetIndexData<uint16_t>();
//   md.SetSubMesh(0, {0, indexCount, MeshTopology::Triangles}, kMeshUpdateSkipAll);
//   // ... back on the main thread, after the job completed:
//   auto mesh = std::make_shared<engine::Mesh>();
//   array.ApplyAndDispose(*mesh, kMeshUpdateSkipAll);     // the array is empty afterwards
//
// One WritableMeshData is written by one job at a time; nothing here locks.

#include <initializer_list>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/MeshTypes.h"

namespace engine {

class Mesh;

class WritableMeshData {
public:
    /// Sets the vertex count and the streams (at most one stream per attribute; Position and Normal
    /// take 3 floats, Color 4). The stream contents are value-initialised. A bad layout logs an
    /// error and leaves the data without streams.
    void SetVertexBufferParams(int vertexCount, std::span<const VertexAttributeDescriptor> layout);
    void SetVertexBufferParams(int vertexCount, std::initializer_list<VertexAttributeDescriptor> layout) {
        SetVertexBufferParams(vertexCount,
                              std::span<const VertexAttributeDescriptor>(layout.begin(), layout.size()));
    }
    /// The contents of stream `stream`, typed as Vector3 (position, normal) or Color. A stream that
    /// does not exist or holds another type gives an empty span.
    template <class T>
    std::span<T> GetVertexData(int stream);
    int VertexCount() const { return vertexCount; }

    /// Sets the index count and format; the indices are zero-filled.
    void SetIndexBufferParams(int indexCount, IndexFormat format);
    /// The index buffer as uint16_t (UInt16) or uint32_t (UInt32); the other type gives an empty span.
    template <class T>
    std::span<T> GetIndexData();
    IndexFormat GetIndexFormat() const { return indexFormat; }
    int IndexCount() const;

    /// Number of submeshes; extra ones start as empty ranges.
    void SetSubMeshCount(int count) { subMeshes.resize(count < 0 ? 0 : size_t(count)); }
    int SubMeshCount() const { return int(subMeshes.size()); }
    /// Sets submesh `index` (grows the submesh list when needed). `flags` are kept for the apply step.
    void SetSubMesh(int index, const SubMeshDescriptor& desc,
                    MeshUpdateFlags flags = MeshUpdateFlags::Default);
    const SubMeshDescriptor& GetSubMesh(int index) const { return subMeshes.at(size_t(index)); }

private:
    friend class Mesh;
    int StreamOf(VertexAttribute attribute) const;

    int vertexCount = 0;
    std::vector<VertexAttributeDescriptor> layout;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    IndexFormat indexFormat = IndexFormat::UInt16;
    std::vector<uint16_t> indices16;
    std::vector<uint32_t> indices32;
    std::vector<SubMeshDescriptor> subMeshes;
};

/// A set of writable mesh data, one per mesh to build. Move-only.
class WritableMeshDataArray {
public:
    WritableMeshDataArray() = default;
    /// `count` empty mesh data.
    explicit WritableMeshDataArray(int count) : items(count < 0 ? 0 : size_t(count)) {}
    WritableMeshDataArray(WritableMeshDataArray&&) noexcept = default;
    WritableMeshDataArray& operator=(WritableMeshDataArray&&) noexcept = default;
    WritableMeshDataArray(const WritableMeshDataArray&) = delete;
    WritableMeshDataArray& operator=(const WritableMeshDataArray&) = delete;

    int Length() const { return int(items.size()); }
    WritableMeshData& operator[](int i) { return items.at(size_t(i)); }
    const WritableMeshData& operator[](int i) const { return items.at(size_t(i)); }

    /// Moves entry i into meshes[i] for every i (the counts must match, else an error is logged and
    /// nothing is applied), then releases the array. Main thread.
    void ApplyAndDispose(std::span<Mesh* const> meshes, MeshUpdateFlags flags);
    /// The same for an array of one.
    void ApplyAndDispose(Mesh& mesh, MeshUpdateFlags flags);
    /// Releases the data without applying it.
    void Dispose() { items.clear(); }
    bool IsCreated() const { return !items.empty(); }

private:
    std::vector<WritableMeshData> items;
};

template <>
std::span<Vector3> WritableMeshData::GetVertexData<Vector3>(int stream);
template <>
std::span<Color> WritableMeshData::GetVertexData<Color>(int stream);
template <>
std::span<uint16_t> WritableMeshData::GetIndexData<uint16_t>();
template <>
std::span<uint32_t> WritableMeshData::GetIndexData<uint32_t>();

}  // namespace engine
