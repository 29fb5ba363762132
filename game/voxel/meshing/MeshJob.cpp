// Both mesh jobs write through one routine that takes up to three quad lists in order.

#include "game/voxel/meshing/MeshJob.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector3;

// Keeps one running quad count from which both offsets follow: after a list of 3 quads the next
// starts at vertex 12 and index 18. Returns the missing-colour count summed over the lists.
template <class Index>
size_t ExpandAll(std::span<const std::span<const PackedQuad>> parts, std::span<const Color> palette,
                 float cellSize, std::span<Vector3> pos, std::span<Vector3> nrm, std::span<Color> col,
                 std::span<Index> idx) {
    size_t missing = 0;
    size_t at = 0;
    for (const auto& quads : parts) {
        missing += ExpandQuads<Index>(quads, palette, cellSize, int(at * 4), pos.data() + at * 4,
                                      nrm.data() + at * 4, col.data() + at * 4, idx.data() + at * 6);
        at += quads.size();
    }
    return missing;
}

void WriteMesh(std::span<const std::span<const PackedQuad>> parts, std::span<const Color> palette,
               float cellSize, engine::WritableMeshData& md, std::span<Vector3> boundsValues) {
    size_t quadCount = 0;
    for (const auto& quads : parts)
        quadCount += quads.size();
    const int vertexCount = int(quadCount * 4);
    const int indexCount = int(quadCount * 6);
    // The buffers are sized from the quad total before their spans are fetched, since the
    // expansion writes straight into them.
    md.SetVertexBufferParams(vertexCount, {{engine::VertexAttribute::Position, 3, 0},
                                           {engine::VertexAttribute::Normal, 3, 1},
                                           {engine::VertexAttribute::Color, 4, 2}});
    std::span<Vector3> pos = md.GetVertexData<Vector3>(0);
    std::span<Vector3> nrm = md.GetVertexData<Vector3>(1);
    std::span<Color> col = md.GetVertexData<Color>(2);
    size_t missing = 0;
    // 16249 quads make 64996 vertices and still use 16-bit indices; 16250 make 65000 and switch to
    // 32-bit.
    if (vertexCount < kMaxVerticesFor16BitIndices) {
        md.SetIndexBufferParams(indexCount, engine::IndexFormat::UInt16);
        missing = ExpandAll(parts, palette, cellSize, pos, nrm, col, md.GetIndexData<uint16_t>());
    } else {
        md.SetIndexBufferParams(indexCount, engine::IndexFormat::UInt32);
        missing = ExpandAll(parts, palette, cellSize, pos, nrm, col, md.GetIndexData<uint32_t>());
    }
    // Logged once per mesh with the total, not once per face; the mesh is still completed.
    if (missing > 0) {
        engine::Debug::LogWarning(fmt::format(
            "GreedyMesherJob: {} faces use a colour index outside the {}-entry palette; drawn white", missing,
            palette.size()));
    }
    md.SetSubMeshCount(1);
    md.SetSubMesh(0, {0, indexCount, engine::MeshTopology::Triangles}, kMesherUpdateFlags);

    // Starting from the largest float and its negative lets the first vertex replace both corners.
    // The loop reads positions back from the vertex stream, so it must come after the expansion.
    Vector3 min(3.4028235e38f);
    Vector3 max(-3.4028235e38f);
    for (const Vector3& v : pos) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    // The mesh data is complete by now, so a caller passing fewer than two entries only goes
    // without bounds.
    if (boundsValues.size() < 2) return;
    if (vertexCount == 0) {
        // No vertex would leave the box inside out (infinite centre and size): give an empty box.
        boundsValues[0] = Vector3(0);
        boundsValues[1] = Vector3(0);
        return;
    }
    // Corners at -0.5 and 7.5 on an axis give centre 3.5 and size 8.
    boundsValues[0] = min + (max - min) * 0.5f;
    boundsValues[1] = max - min;
}

// Treats a null list as empty. The span borrows the list's memory, so the list must stay alive and
// unchanged until the expansion ends.
std::span<const PackedQuad> View(const engine::NativeList<PackedQuad>* list) {
    if (list == nullptr) return {};
    return {list->data(), list->size()};
}

}  // namespace

void MeshJob::Execute() const {
    const std::span<const PackedQuad> parts[] = {View(quads)};
    WriteMesh(parts, palette, cellSize, *dataArray, boundsValues);
}

// All three lists end up in one vertex range and one submesh; a null or empty list adds nothing
// and shifts no offset.
void TripleMeshJob::Execute() const {
    const std::span<const PackedQuad> parts[] = {View(quads1), View(quads2), View(quads3)};
    WriteMesh(parts, palette, cellSize, *dataArray, boundsValues);
}

}  // namespace game
