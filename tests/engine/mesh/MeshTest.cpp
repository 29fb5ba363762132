// Meshes built from writable mesh data and through the setters.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/WritableMeshData.h"

namespace engine {
namespace {

// Fills one mesh data with a single quad of four vertices and two triangles.
void FillQuad(WritableMeshData& md, IndexFormat format, uint32_t lastIndex = 2) {
    // Each attribute gets a stream of its own, so that a stream can be viewed as a plain span of
    // Vector3 or Color.
    md.SetVertexBufferParams(
        4,
        {{VertexAttribute::Position, 3, 0}, {VertexAttribute::Normal, 3, 1}, {VertexAttribute::Color, 4, 2}});
    auto pos = md.GetVertexData<Vector3>(0);
    auto nrm = md.GetVertexData<Vector3>(1);
    auto col = md.GetVertexData<Color>(2);
    // A failed ASSERT returns from this helper only; the calling test carries on with a
    // half-filled mesh data.
    ASSERT_EQ(pos.size(), 4u);
    ASSERT_EQ(nrm.size(), 4u);
    ASSERT_EQ(col.size(), 4u);
    const Vector3 corners[] = {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 2, 0}};
    for (int i = 0; i < 4; ++i) {
        pos[i] = corners[i];
        nrm[i] = {0, 0, -1};
        col[i] = {1, 0.5f, 0.25f, 1};
    }
    // By default the second triangle is 3, 2, 2, which is degenerate but valid. A test passes 4 to
    // point just past the last vertex, 3.
    const uint32_t tris[] = {0, 1, 3, 3, 2, lastIndex};
    md.SetIndexBufferParams(6, format);
    if (format == IndexFormat::UInt16) {
        auto idx = md.GetIndexData<uint16_t>();
        ASSERT_EQ(idx.size(), 6u);
        // Asking for the index data in the wrong width gives an empty span, not a reinterpretation
        // of the bytes.
        EXPECT_TRUE(md.GetIndexData<uint32_t>().empty());
        for (int i = 0; i < 6; ++i)
            idx[i] = uint16_t(tris[i]);
    } else {
        auto idx = md.GetIndexData<uint32_t>();
        ASSERT_EQ(idx.size(), 6u);
        for (int i = 0; i < 6; ++i)
            idx[i] = tris[i];
    }
    // One submesh covers all six indices. Skipping the updates here does not hold them back later:
    // applying with the default flags still computes the bounds.
    md.SetSubMesh(0, {0, 6, MeshTopology::Triangles}, kMeshUpdateSkipAll);
}

TEST(WritableMeshDataTest, AppliesStreamsIndicesAndSubmeshInBothIndexWidths) {
    for (IndexFormat format : {IndexFormat::UInt16, IndexFormat::UInt32}) {
        WritableMeshDataArray array(1);
        FillQuad(array[0], format);
        Mesh mesh;
        array.ApplyAndDispose(mesh, MeshUpdateFlags::Default);
        // Applying consumes the array, so it must not be used for another mesh afterwards.
        EXPECT_FALSE(array.IsCreated());
        ASSERT_EQ(mesh.VertexCount(), 4);
        EXPECT_EQ(mesh.Vertices()[3], Vector3(1, 2, 0));
        EXPECT_EQ(mesh.Normals()[0], Vector3(0, 0, -1));
        EXPECT_EQ(mesh.Colors()[2], Color(1, 0.5f, 0.25f, 1));
        EXPECT_EQ(mesh.GetIndexFormat(), format);
        EXPECT_EQ(mesh.GetIndices(), (std::vector<uint32_t>{0, 1, 3, 3, 2, 2}));
        // Submesh 0 spans the whole index buffer, so both ways of reading the indices must agree.
        EXPECT_EQ(mesh.GetIndices(0), mesh.GetIndices());
        ASSERT_EQ(mesh.SubMeshCount(), 1);
        EXPECT_EQ(mesh.GetSubMesh(0), (SubMeshDescriptor{0, 6, MeshTopology::Triangles}));
        // Default flags recalculate the bounds from the vertices.
        EXPECT_EQ(mesh.bounds(), Bounds::FromMinMax({0, 0, 0}, {1, 2, 0}));
    }
}

TEST(WritableMeshDataTest, SkipFlagsKeepExplicitBoundsAndVersion) {
    WritableMeshDataArray array(1);
    FillQuad(array[0], IndexFormat::UInt16);
    Mesh mesh;
    // These bounds do not fit the quad, so any recalculation during the apply would show.
    mesh.SetBounds({{5, 5, 5}, {1, 1, 1}});
    // Read after SetBounds, so that a version change made by that call is not blamed on the apply.
    const uint32_t before = mesh.Version();
    array.ApplyAndDispose(mesh, kMeshUpdateSkipAll);
    EXPECT_EQ(mesh.bounds(), (Bounds{{5, 5, 5}, {1, 1, 1}}));
    EXPECT_EQ(mesh.Version(), before);
    EXPECT_EQ(mesh.VertexCount(), 4);
}

TEST(WritableMeshDataTest, ValidationDropsIndicesOutsideTheVertices) {
    LogCapture capture;
    WritableMeshDataArray array(1);
    // Four vertices allow indices 0 to 3, so 4 is the smallest one out of range.
    FillQuad(array[0], IndexFormat::UInt32, /*lastIndex=*/4);
    Mesh mesh;
    array.ApplyAndDispose(mesh, MeshUpdateFlags::Default);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "outside its buffers"));
    // One bad index drops the whole index buffer, the valid first triangle included, while the
    // vertices are kept.
    EXPECT_EQ(mesh.IndexCount(), 0);
    EXPECT_EQ(mesh.VertexCount(), 4);
}

TEST(WritableMeshDataTest, WrongStreamTypeOrLayoutGivesNoData) {
    WritableMeshData md;
    md.SetVertexBufferParams(3, {{VertexAttribute::Position, 3, 0}, {VertexAttribute::Color, 4, 2}});
    EXPECT_EQ(md.GetVertexData<Vector3>(0).size(), 3u);
    EXPECT_TRUE(md.GetVertexData<Color>(0).empty());
    // The layout uses streams 0 and 2, so stream 1 holds nothing, whatever type is asked for.
    EXPECT_TRUE(md.GetVertexData<Vector3>(1).empty());
    LogCapture capture;
    // A color needs four components here. The rejected layout also clears the earlier one, so the
    // vertex count falls from 3 to 0.
    md.SetVertexBufferParams(3, {{VertexAttribute::Color, 3, 0}});
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "invalid vertex layout"));
    EXPECT_EQ(md.VertexCount(), 0);
}

TEST(WritableMeshDataTest, ArrayOfWrongLengthAppliesNothing) {
    LogCapture capture;
    // Two mesh data for a single mesh do not match. Nothing is applied, but the array is disposed
    // all the same.
    WritableMeshDataArray array(2);
    Mesh mesh;
    array.ApplyAndDispose(mesh, MeshUpdateFlags::Default);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "nothing applied"));
    EXPECT_FALSE(array.IsCreated());
}

TEST(MeshTest, SetTrianglesPicksIndexWidthAndRejectsBadIndices) {
    Mesh mesh;
    std::vector<Vector3> verts(70000, Vector3(1, 1, 1));
    verts[5] = {-1, 0, 3};
    mesh.SetVertices(verts);
    // Index 69999 exceeds 65535, the largest value 16 bits can hold, so the mesh has to choose
    // 32-bit indices.
    const int tris[] = {0, 1, 69999};
    mesh.SetTriangles(tris);
    EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt32);
    EXPECT_EQ(mesh.GetIndices(), (std::vector<uint32_t>{0, 1, 69999}));
    mesh.RecalculateBounds();
    // All vertices are (1, 1, 1) except (-1, 0, 3), so the minimum takes x and y from that one and
    // z from the others, and the maximum the reverse.
    EXPECT_EQ(mesh.bounds(), Bounds::FromMinMax({-1, 0, 1}, {1, 1, 3}));

    verts.resize(3);
    mesh.SetVertices(verts);
    const int small[] = {0, 1, 2};
    // The width is chosen anew on each call: with three vertices the mesh goes back to 16 bits.
    mesh.SetTriangles(small);
    EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt16);

    LogCapture capture;
    const int bad[] = {0, 1, 3};
    mesh.SetTriangles(bad);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "outside 3 vertices"));
    // The rejected call also discards the triangles set before it, so the mesh is left without
    // indices instead of with the old ones.
    EXPECT_EQ(mesh.IndexCount(), 0);
}

TEST(MeshTest, InstanceIdsAreUnique) {
    // Both meshes are alive at the same time, so the test says nothing about an ID being reused
    // after a mesh is gone.
    Mesh a, b;
    EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
}

}  // namespace
}  // namespace engine
