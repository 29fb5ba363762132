#pragma once
// A triangle mesh: three vertex streams of 32-bit floats (position, normal, RGBA colour), a 16- or
// 32-bit index buffer, submeshes and explicit bounds. Meshes are shared, ref-counted assets
// (std::shared_ptr<Mesh>): a holder, a renderer and a collider bake may all keep the same one
// alive; nobody holds a back-pointer.
//
//   auto mesh = std::make_shared<engine::Mesh>();
//   mesh->SetVertices(positions);
//   mesh->SetTriangles(indices);        // 16-bit when every vertex fits, one triangle submesh
//   mesh->RecalculateBounds();
//   holder->SetMesh(mesh);
//
// Main thread only; worker jobs fill a WritableMeshData (WritableMeshData.h) instead. Every change that users
// of the mesh should pick up (renderer upload, collider rebuild) bumps Version().

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/Bounds.h"
#include "engine/mesh/MeshTypes.h"

namespace engine {

class WritableMeshData;

class Mesh {
public:
    /// An empty mesh with a new, process-unique instance id.
    Mesh();
    /// Tells every MeshReleaseQueue that this mesh's id is gone.
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// Identity of this mesh (never reused while the process runs); collider bakes refer to it.
    int GetInstanceID() const { return instanceId; }
    std::string name;

    int VertexCount() const { return int(positions.size()); }
    std::span<const Vector3> Vertices() const { return positions; }
    std::span<const Vector3> Normals() const { return normals; }
    std::span<const Color> Colors() const { return colors; }

    IndexFormat GetIndexFormat() const { return indexFormat; }
    int IndexCount() const;
    /// The index buffer in its own width; the other width gives an empty span.
    std::span<const uint16_t> Indices16() const { return indices16; }
    std::span<const uint32_t> Indices32() const { return indices32; }
    /// A widened copy of the indices of submesh `subMesh` (all indices for -1).
    std::vector<uint32_t> GetIndices(int subMesh = -1) const;

    int SubMeshCount() const { return int(subMeshes.size()); }
    const SubMeshDescriptor& GetSubMesh(int index) const { return subMeshes.at(size_t(index)); }

    const Bounds& bounds() const { return meshBounds; }
    /// Sets the bounds as given (no check against the vertices).
    void SetBounds(const Bounds& b) { meshBounds = b; }
    /// Bounds of every vertex; zero bounds for a mesh without vertices.
    void RecalculateBounds();

    /// Replaces the positions. Normals and colours of another length are dropped.
    void SetVertices(std::span<const Vector3> values);
    void SetNormals(std::span<const Vector3> values);
    void SetColors(std::span<const Color> values);
    /// Replaces the indices with one triangle submesh: 16-bit when the vertex count is at most
    /// 65536, else 32-bit. An index outside the vertices logs an error and leaves the indices empty.
    void SetTriangles(std::span<const int> triangles);
    /// Removes every vertex, index and submesh; bounds become zero.
    void Clear();

    /// Bumped by every change users should see (unless MeshUpdateFlags::DontNotifyMeshUsers).
    uint32_t Version() const { return version; }

    /// Moves `data` into this mesh (data is left empty). Unless skipped by `flags`: indices are
    /// checked against the vertex count (a bad one logs an error and drops the indices), bounds are
    /// recalculated, and Version() is bumped.
    void ApplyMeshData(WritableMeshData&& data, MeshUpdateFlags flags);

private:
    bool IndicesValid() const;

    int instanceId;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    IndexFormat indexFormat = IndexFormat::UInt16;
    std::vector<uint16_t> indices16;
    std::vector<uint32_t> indices32;
    std::vector<SubMeshDescriptor> subMeshes;
    Bounds meshBounds;
    uint32_t version = 0;
};

/// Collects the instance ids of meshes destroyed while it lives, so that a cache keyed by mesh
/// (the renderer's uploads) frees its entries without visiting every entry to find the dead ones.
/// A mesh may die on any thread that drops its last reference; Take is called by the owner.
class MeshReleaseQueue {
public:
    MeshReleaseQueue();
    ~MeshReleaseQueue();
    MeshReleaseQueue(const MeshReleaseQueue&) = delete;
    MeshReleaseQueue& operator=(const MeshReleaseQueue&) = delete;

    /// The ids of meshes destroyed since the last call, oldest first.
    std::vector<int> Take();

private:
    friend class Mesh;
    std::vector<int> released;  ///< guarded by the queues' shared lock
};

}  // namespace engine
