// Mesh storage and the apply step from writable mesh data.

#include "engine/mesh/Mesh.h"

#include <atomic>
#include <limits>
#include <mutex>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/mesh/WritableMeshData.h"

namespace engine {

namespace {
// Implements a mesh as parallel vertex arrays plus an index buffer in one of two widths, and
// reports destroyed meshes to interested caches. Data comes in either through the setters or in
// one move through ApplyMeshData; both paths bump the version counter that users poll, unless
// flags suppress it. Bounds are separate state that the setters leave alone. Each mesh draws its
// id from the atomic counter, and its destructor appends that id to the registered release queues,
// all guarded by one process-wide lock.
std::atomic<int> nextInstanceId{1};

// The live release queues. One lock for all: meshes die rarely next to everything else a frame does.
struct ReleaseQueues {
    std::mutex lock;
    std::vector<MeshReleaseQueue*> queues;
};
ReleaseQueues& Queues() {
    static ReleaseQueues* queues = new ReleaseQueues();  // never destroyed: meshes may outlive statics
    return *queues;
}
}  // namespace

// Relaxed order is enough because the atomic increment alone makes ids unique; no other data is
// published through the counter.
Mesh::Mesh() : instanceId(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Mesh::~Mesh() {
    ReleaseQueues& q = Queues();
    std::lock_guard<std::mutex> hold(q.lock);
    // Each live queue gets its own copy of the id, so several caches can drain independently. A
    // queue created after this point does not learn of it.
    for (MeshReleaseQueue* queue : q.queues)
        queue->released.push_back(instanceId);
}

MeshReleaseQueue::MeshReleaseQueue() {
    ReleaseQueues& q = Queues();
    std::lock_guard<std::mutex> hold(q.lock);
    q.queues.push_back(this);
}

MeshReleaseQueue::~MeshReleaseQueue() {
    ReleaseQueues& q = Queues();
    std::lock_guard<std::mutex> hold(q.lock);
    // Unregistering under the shared lock means a mesh dying on another thread either finishes its
    // push first or no longer sees this queue.
    std::erase(q.queues, this);
}

std::vector<int> MeshReleaseQueue::Take() {
    ReleaseQueues& q = Queues();
    std::lock_guard<std::mutex> hold(q.lock);
    std::vector<int> out;
    // Swapping empties the queue while the lock is held, so an id is handed out once and the
    // caller processes the list without blocking mesh destructors.
    out.swap(released);
    return out;
}

int Mesh::IndexCount() const {
    return int(indexFormat == IndexFormat::UInt16 ? indices16.size() : indices32.size());
}

std::vector<uint32_t> Mesh::GetIndices(int subMesh) const {
    size_t total = size_t(IndexCount());
    size_t start = 0;
    size_t count = total;
    if (subMesh >= 0) {
        if (size_t(subMesh) >= subMeshes.size()) return {};
        start = size_t(subMeshes[size_t(subMesh)].indexStart);
        count = size_t(subMeshes[size_t(subMesh)].indexCount);
        // A negative start or count turns into a huge size_t and is rejected here. Testing start
        // first keeps the subtraction from wrapping: with 6 indices, start 4 and count 3, 3 > 2
        // gives an empty result.
        if (start > total || count > total - start) return {};
    }
    std::vector<uint32_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        out[i] = indexFormat == IndexFormat::UInt16 ? indices16[start + i] : indices32[start + i];
    }
    return out;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        meshBounds = {};
        return;
    }
    // Seeding from the first vertex rather than zero keeps the origin out of the box. Vertices
    // with x from 2 to 6 give centre 4 and size 4 on that axis.
    Vector3 min = positions[0];
    Vector3 max = positions[0];
    for (const Vector3& p : positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    meshBounds = Bounds::FromMinMax(min, max);
}

void Mesh::SetVertices(std::span<const Vector3> values) {
    positions.assign(values.begin(), values.end());
    // Attributes are matched to vertices by position in the array, so a stream of another length
    // could no longer be paired up.
    if (normals.size() != positions.size()) normals.clear();
    if (colors.size() != positions.size()) colors.clear();
    ++version;
}

void Mesh::SetNormals(std::span<const Vector3> values) {
    normals.assign(values.begin(), values.end());
    ++version;
}

void Mesh::SetColors(std::span<const Color> values) {
    colors.assign(values.begin(), values.end());
    ++version;
}

void Mesh::SetTriangles(std::span<const int> triangles) {
    indices16.clear();
    indices32.clear();
    subMeshes.clear();
    for (int i : triangles) {
        if (i < 0 || i >= VertexCount()) {
            Debug::LogError(
                fmt::format("Mesh {}: triangle index {} outside {} vertices", name, i, VertexCount()));
            // The old indices are already gone, so the version must change on this failure path
            // too.
            ++version;
            return;
        }
    }
    // Every index of a mesh with at most 65536 vertices fits in 16 bits.
    indexFormat = VertexCount() <= 65536 ? IndexFormat::UInt16 : IndexFormat::UInt32;
    if (indexFormat == IndexFormat::UInt16) {
        indices16.assign(triangles.begin(), triangles.end());
    } else {
        indices32.assign(triangles.begin(), triangles.end());
    }
    // An empty triangle list also gets here and yields one submesh with no indices.
    subMeshes.push_back({0, int(triangles.size()), MeshTopology::Triangles});
    ++version;
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    indices16.clear();
    indices32.clear();
    subMeshes.clear();
    meshBounds = {};
    ++version;
}

bool Mesh::IndicesValid() const {
    const size_t total = size_t(IndexCount());
    const uint32_t n = uint32_t(VertexCount());
    for (const auto& s : subMeshes) {
        // Negative values are ruled out before the casts, and the sum is taken in size_t so that
        // two large ints cannot overflow.
        if (s.indexStart < 0 || s.indexCount < 0 || size_t(s.indexStart) + size_t(s.indexCount) > total) {
            return false;
        }
    }
    for (uint16_t i : indices16) {
        if (i >= n) return false;
    }
    for (uint32_t i : indices32) {
        if (i >= n) return false;
    }
    return true;
}

void Mesh::ApplyMeshData(WritableMeshData&& data, MeshUpdateFlags flags) {
    positions = std::move(data.positions);
    normals = std::move(data.normals);
    colors = std::move(data.colors);
    indexFormat = data.indexFormat;
    indices16 = std::move(data.indices16);
    indices32 = std::move(data.indices32);
    subMeshes = std::move(data.subMeshes);
    // The moves leave the vertex count and layout behind; assigning a fresh object resets those as
    // well.
    data = WritableMeshData();
    // Validation has to follow the moves, since it compares this mesh's indices with its own new
    // vertex count. On failure the vertices stay.
    if (!HasFlag(flags, MeshUpdateFlags::DontValidateIndices) && !IndicesValid()) {
        Debug::LogError(fmt::format(
            "Mesh {}: mesh data has an index or submesh outside its buffers; indices dropped", name));
        indices16.clear();
        indices32.clear();
        subMeshes.clear();
    }
    // The incoming data carries no bounds, so skipping this keeps whatever the mesh had before.
    if (!HasFlag(flags, MeshUpdateFlags::DontRecalculateBounds)) RecalculateBounds();
    if (!HasFlag(flags, MeshUpdateFlags::DontNotifyMeshUsers)) ++version;
}

}  // namespace engine
