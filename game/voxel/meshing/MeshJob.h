#pragma once
// The mesh stage of meshing: worker jobs that write the greedy lists into writable mesh data and
// compute the bounds, so the main thread only moves the data into a mesh.
//
//   game::MeshJob job{&vertices, &triangles, &colors, &normals, &meshDataArray[0], bounds.AsSpan()};
//   engine::Jobs().Schedule("MeshJob", [job] { job.Execute(); }, greedyHandle);
//
// Layout written: stream 0 positions, stream 1 normals (three floats each), stream 2 RGBA colours
// (four floats); indices 16-bit below 65000 vertices, else 32-bit; one triangle submesh over all
// indices. bounds[0] = centre, bounds[1] = size of the box around every vertex (zero for no vertex).

#include <span>

#include "engine/core/Math.h"
#include "engine/jobs/NativeList.h"
#include "engine/mesh/WritableMeshData.h"

namespace game {

/// Vertex counts from this one on get 32-bit indices.
inline constexpr int kMaxVerticesFor16BitIndices = 65000;

/// The update flags the meshers use: validation and bounds were done by the jobs.
inline constexpr engine::MeshUpdateFlags kMesherUpdateFlags = engine::kMeshUpdateSkipAll;

/// One set of greedy lists as the mesh jobs read them.
struct GreedyListsView {
    const engine::NativeList<engine::Vector3>* vert = nullptr;
    const engine::NativeList<int>* tris = nullptr;
    const engine::NativeList<engine::Color>* colors = nullptr;
    const engine::NativeList<engine::Vector3>* normals = nullptr;
};

struct MeshJob {
    const engine::NativeList<engine::Vector3>* vert = nullptr;
    const engine::NativeList<int>* tris = nullptr;
    const engine::NativeList<engine::Color>* colors = nullptr;
    const engine::NativeList<engine::Vector3>* normals = nullptr;
    engine::WritableMeshData* dataArray = nullptr;  ///< the one mesh data to fill
    std::span<engine::Vector3> boundsValues;        ///< two entries: centre, size

    /// Fills dataArray and boundsValues. Worker thread (or the caller's, for an instant build).
    void Execute() const;
};

struct TripleMeshJob {
    const engine::NativeList<engine::Vector3>*vert1 = nullptr, *vert2 = nullptr, *vert3 = nullptr;
    const engine::NativeList<int>*tris1 = nullptr, *tris2 = nullptr, *tris3 = nullptr;
    const engine::NativeList<engine::Color>*colors1 = nullptr, *colors2 = nullptr, *colors3 = nullptr;
    const engine::NativeList<engine::Vector3>*normals1 = nullptr, *normals2 = nullptr, *normals3 = nullptr;
    engine::WritableMeshData* dataArray = nullptr;
    std::span<engine::Vector3> boundsValues;

    /// Fills dataArray with list 1, then 2, then 3 (indices offset by the vertices before them).
    void Execute() const;
};

}  // namespace game
