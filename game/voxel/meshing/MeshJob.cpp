// Both mesh jobs write through one routine that takes up to three lists in order.

#include "game/voxel/meshing/MeshJob.h"

#include <algorithm>

namespace game {

namespace {

using engine::Color;
using engine::Vector3;

template <class Index>
void CopyIndices(std::span<const GreedyListsView> parts, std::span<Index> out) {
    size_t at = 0;
    int offset = 0;
    for (const auto& p : parts) {
        for (int t : *p.tris)
            out[at++] = Index(t + offset);
        offset += p.vert->Length();
    }
}

void WriteMesh(std::span<const GreedyListsView> parts, engine::WritableMeshData& md,
               std::span<Vector3> boundsValues) {
    int vertexCount = 0;
    int indexCount = 0;
    for (const auto& p : parts) {
        vertexCount += p.vert->Length();
        indexCount += p.tris->Length();
    }
    md.SetVertexBufferParams(vertexCount, {{engine::VertexAttribute::Position, 3, 0},
                                           {engine::VertexAttribute::Normal, 3, 1},
                                           {engine::VertexAttribute::Color, 4, 2}});
    std::span<Vector3> pos = md.GetVertexData<Vector3>(0);
    std::span<Vector3> nrm = md.GetVertexData<Vector3>(1);
    std::span<Color> col = md.GetVertexData<Color>(2);
    size_t at = 0;
    for (const auto& p : parts) {
        std::copy(p.vert->begin(), p.vert->end(), pos.begin() + ptrdiff_t(at));
        std::copy(p.normals->begin(), p.normals->end(), nrm.begin() + ptrdiff_t(at));
        std::copy(p.colors->begin(), p.colors->end(), col.begin() + ptrdiff_t(at));
        at += p.vert->size();
    }
    if (vertexCount < kMaxVerticesFor16BitIndices) {
        md.SetIndexBufferParams(indexCount, engine::IndexFormat::UInt16);
        CopyIndices(parts, md.GetIndexData<uint16_t>());
    } else {
        md.SetIndexBufferParams(indexCount, engine::IndexFormat::UInt32);
        CopyIndices(parts, md.GetIndexData<uint32_t>());
    }
    md.SetSubMeshCount(1);
    md.SetSubMesh(0, {0, indexCount, engine::MeshTopology::Triangles}, kMesherUpdateFlags);

    Vector3 min(3.4028235e38f);
    Vector3 max(-3.4028235e38f);
    for (const Vector3& v : pos) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    if (boundsValues.size() < 2) return;
    if (vertexCount == 0) {
        // No vertex would leave the box inside out (infinite centre and size): give an empty box.
        boundsValues[0] = Vector3(0);
        boundsValues[1] = Vector3(0);
        return;
    }
    boundsValues[0] = min + (max - min) * 0.5f;
    boundsValues[1] = max - min;
}

}  // namespace

void MeshJob::Execute() const {
    const GreedyListsView parts[] = {{vert, tris, colors, normals}};
    WriteMesh(parts, *dataArray, boundsValues);
}

void TripleMeshJob::Execute() const {
    const GreedyListsView parts[] = {{vert1, tris1, colors1, normals1},
                                     {vert2, tris2, colors2, normals2},
                                     {vert3, tris3, colors3, normals3}};
    WriteMesh(parts, *dataArray, boundsValues);
}

}  // namespace game
