#pragma once
// The mesh stage of meshing: worker jobs that expand the greedy job's quads into writable mesh data
// and compute the bounds, so the main thread only moves the data into a mesh.
//
//   game::MeshJob job{&quads, palette, cellSize, &meshDataArray[0], bounds.AsSpan()};
//   engine::Jobs().Schedule("MeshJob", [job] { job.Execute(); }, greedyHandle);
//
// Layout written: stream 0 positions, stream 1 normals (three floats each), stream 2 RGBA colours
// (four floats); indices 16-bit below 65000 vertices, else 32-bit; one triangle submesh over all
// indices. bounds[0] = centre, bounds[1] = size of the box around every vertex (zero for no vertex).

#include <span>

#include "engine/core/Math.h"
#include "engine/jobs/NativeList.h"
#include "engine/mesh/WritableMeshData.h"
#include "game/voxel/meshing/PackedQuad.h"

namespace game {

/// Vertex counts from this one on get 32-bit indices.
inline constexpr int kMaxVerticesFor16BitIndices = 65000;

/// The update flags the meshers use: validation and bounds were done by the jobs.
inline constexpr engine::MeshUpdateFlags kMesherUpdateFlags = engine::kMeshUpdateSkipAll;

struct MeshJob {
    const engine::NativeList<PackedQuad>* quads = nullptr;  ///< the greedy job's quads
    std::span<const engine::Color> palette;                 ///< the grid's palette (read only)
    float cellSize = 1.0f;                                  ///< every position is multiplied by it
    engine::WritableMeshData* dataArray = nullptr;          ///< the one mesh data to fill
    std::span<engine::Vector3> boundsValues;                ///< two entries: centre, size

    /// Fills dataArray and boundsValues. Worker thread (or the caller's, for an instant build).
    void Execute() const;
};

struct TripleMeshJob {
    const engine::NativeList<PackedQuad>*quads1 = nullptr, *quads2 = nullptr, *quads3 = nullptr;
    std::span<const engine::Color> palette;
    float cellSize = 1.0f;
    engine::WritableMeshData* dataArray = nullptr;
    std::span<engine::Vector3> boundsValues;

    /// Fills dataArray with list 1, then 2, then 3 (indices offset by the vertices before them).
    void Execute() const;
};

}  // namespace game
