// The two meshers end to end: greedy job, mesh job and the mesh they produce.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/mesh/Mesh.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/meshing/GreedyMesher.h"
#include "game/voxel/meshing/GreedyReference.h"
#include "game/voxel/meshing/MeshJob.h"
#include "game/voxel/meshing/TripleGreedyMesher.h"
#include "tests/game/voxel/meshing/MeshingGrids.h"

namespace game {
namespace {

using engine::Color;
using engine::Mesh;
using engine::Vector3;
using meshing_grids::Grid;

VoxelData ToData(const Grid& g) {
    return VoxelData(g.cells, g.palette, g.size);
}

enum class Kind { Simple, Parallel3 };

// Both meshers take the same arguments and are returned through their common base, so one test
// body can drive either of them.
std::unique_ptr<MesherBase> MakeMesher(Kind kind, float scale, const VoxelData& data) {
    if (kind == Kind::Simple) return std::make_unique<GreedyMesher>(scale, data);
    return std::make_unique<TripleGreedyMesher>(scale, data);
}

// Prepare, poll, mesh job, complete: the calling order of a voxel object at run time.
std::shared_ptr<Mesh> Build(MesherBase& mesher, const VoxelData& data) {
    // For a grid of zero size this whole sequence still has to run through: both polling loops
    // must end, and the result is then nullptr, so a caller that may pass such a grid must check
    // before it dereferences.
    mesher.Prepare(data);
    while (!mesher.IsGreedyJobFinished()) {
    }
    mesher.StartBuildMesh();
    while (!mesher.IsMeshJobFinished()) {
    }
    return mesher.CompleteMeshBuilding();
}

template <class A, class B>
bool SameBytes(const A& a, const B& b) {
    return a.size() == b.size() &&
           (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

void ExpectSameMesh(const Mesh& a, const Mesh& b) {
    EXPECT_TRUE(SameBytes(a.Vertices(), b.Vertices()));
    EXPECT_TRUE(SameBytes(a.Normals(), b.Normals()));
    EXPECT_TRUE(SameBytes(a.Colors(), b.Colors()));
    // The format needs its own check, because GetIndices hands back 32-bit values whatever the
    // stored width, so two meshes that differ only in index width would pass the comparison below.
    EXPECT_EQ(a.GetIndexFormat(), b.GetIndexFormat());
    EXPECT_EQ(a.GetIndices(), b.GetIndices());
    EXPECT_EQ(a.bounds(), b.bounds());
}

class MesherTest : public ::testing::TestWithParam<Kind> {
protected:
    // A new fixture is built for each test, so the scope is opened before the test body and closed
    // after it. The MesherAgreementTest cases do not use this fixture and install a thread pool
    // instead.
    engine::InlineJobsScope inlineJobs;
};

// Each TEST_P below runs once per kind. The returned text becomes the test name's suffix, so it
// must be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothMeshers, MesherTest, ::testing::Values(Kind::Simple, Kind::Parallel3),
                         [](const auto& info) {
                             return info.param == Kind::Simple ? "Simple" : "Parallel3";
                         });

TEST_P(MesherTest, SingleCellGivesSixQuadsInAxisOrder) {
    Grid g = meshing_grids::Empty({1, 1, 1}, 5);
    g.At(0, 0, 0) = Voxel(3, 1);
    const VoxelData data = ToData(g);
    const float s = 0.5f;
    auto mesher = MakeMesher(GetParam(), s, data);
    auto mesh = Build(*mesher, data);
    ASSERT_NE(mesh, nullptr);
    // Six faces of four vertices make 24, and two triangles per face make 6 * 6 = 36 indices.
    ASSERT_EQ(mesh->VertexCount(), 24);
    ASSERT_EQ(mesh->IndexCount(), 36);
    EXPECT_EQ(mesh->GetIndexFormat(), engine::IndexFormat::UInt16);

    // The corners are in cell units before scaling. Cell 0 is centred on the origin, so its -x
    // face lies at x = -0.5, and z changes fastest, then y. With s = 0.5 the first corner becomes
    // (-0.25, -0.25, -0.25). These are exact in binary, so plain equality works.
    const Vector3 firstQuad[4] = {
        {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(mesh->Vertices()[k], firstQuad[k] * s) << k;
        EXPECT_EQ(mesh->Colors()[k], g.palette[3]) << k;
    }
    const std::vector<uint32_t> indices = mesh->GetIndices();
    // A -side quad winds (vi, vi+1, vi+3), (vi+3, vi+2, vi). The cross product of the edges 0->1
    // and 0->3 is then (-1, 0, 0), the face's own normal; a +side quad needs the reverse order to
    // point outwards too.
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.begin() + 6),
              (std::vector<uint32_t>{0, 1, 3, 3, 2, 0}));
    // Quads come -x, +x, -y, +y, -z, +z; a +side quad winds (vi, vi+3, vi+1), (vi+3, vi, vi+2).
    const Vector3 order[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int q = 0; q < 6; ++q) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(mesh->Normals()[q * 4 + k], order[q]) << "quad " << q;
    }
    // The second quad owns vertices 4 to 7 and indices 6 to 11, so vi is 4 here.
    EXPECT_EQ(std::vector<uint32_t>(indices.begin() + 6, indices.begin() + 12),
              (std::vector<uint32_t>{4, 7, 5, 7, 4, 6}));
    // Bounds hold the centre and the full size, not the half extent: one cell of edge s around the
    // origin.
    EXPECT_EQ(mesh->bounds(), (engine::Bounds{{0, 0, 0}, {s, s, s}}));
}

TEST_P(MesherTest, OneColourCubeGivesOneQuadPerSide) {
    const Grid g = meshing_grids::Solid({4, 4, 4});
    const VoxelData data = ToData(g);
    auto mesher = MakeMesher(GetParam(), 1.0f, data);
    auto mesh = Build(*mesher, data);
    ASSERT_EQ(mesh->VertexCount(), 24);
    for (int q = 0; q < 6; ++q) {
        // Each quad spans the whole 4 x 4 side: its first and last corners are opposite.
        const Vector3 extent = glm::abs(mesh->Vertices()[q * 4 + 3] - mesh->Vertices()[q * 4]);
        // Quads come in pairs per axis, so 0 and 1 give x, 2 and 3 give y, 4 and 5 give z. The
        // extent is zero along that axis and the full side along the other two.
        const int d = q / 2;
        EXPECT_EQ(extent[d], 0.0f);
        EXPECT_EQ(extent[(d + 1) % 3], 4.0f);
        EXPECT_EQ(extent[(d + 2) % 3], 4.0f);
    }
    // Cell centres run from 0 to 3, so the cube reaches from -0.5 to 3.5: centre 1.5, size 4.
    EXPECT_EQ(mesh->bounds(), (engine::Bounds{{1.5f, 1.5f, 1.5f}, {4, 4, 4}}));
}

TEST_P(MesherTest, FacesDoNotMergeAcrossColours) {
    Grid g = meshing_grids::Empty({2, 1, 1}, 3);
    g.At(0, 0, 0) = Voxel(1, 1);
    g.At(1, 0, 0) = Voxel(2, 1);
    const VoxelData data = ToData(g);
    auto mesher = MakeMesher(GetParam(), 1.0f, data);
    auto mesh = Build(*mesher, data);
    // Five faces per cell, none between them, none spanning both.
    ASSERT_EQ(mesh->VertexCount(), 40);
    for (int q = 0; q < 10; ++q) {
        const Vector3 extent = glm::abs(mesh->Vertices()[q * 4 + 3] - mesh->Vertices()[q * 4]);
        // A quad merged over both cells would be 2 wide in x.
        EXPECT_LE(extent.x, 1.0f) << q;
        const Color c = mesh->Colors()[q * 4];
        // Cell 0 covers x from -0.5 to 0.5 and cell 1 from 0.5 to 1.5. A quad's first corner is
        // its low one, so quads of cell 0 start at -0.5, while those of cell 1 start at 0.5, or at
        // 1.5 for its +x face.
        const bool leftCell =
            mesh->Vertices()[q * 4].x < 0.0f || (extent.x == 0 && mesh->Vertices()[q * 4].x < 0.5f);
        EXPECT_EQ(c, leftCell ? g.palette[1] : g.palette[2]) << q;
    }
}

TEST_P(MesherTest, BorderFacesFaceTheOutside) {
    // A cell in the far corner: its +x, +y, +z faces lie on the grid's border planes.
    Grid g = meshing_grids::Empty({3, 2, 2});
    g.At(2, 1, 1) = Voxel(0, 1);
    const VoxelData data = ToData(g);
    auto mesher = MakeMesher(GetParam(), 1.0f, data);
    auto mesh = Build(*mesher, data);
    ASSERT_EQ(mesh->VertexCount(), 24);
    // Quad q starts at vertex q * 4, so the + sides, quads 1, 3 and 5, start at 4, 12 and 20. Cell
    // (2, 1, 1) ends half a cell past its centre, at 2.5, 1.5 and 1.5.
    EXPECT_EQ(mesh->Vertices()[4].x, 2.5f);   // the +x quad
    EXPECT_EQ(mesh->Vertices()[12].y, 1.5f);  // the +y quad
    EXPECT_EQ(mesh->Vertices()[20].z, 1.5f);  // the +z quad
}

TEST_P(MesherTest, IndexWidthSwitchesAt65000Vertices) {
    // A 3D checkerboard: every solid cell is alone, 24 vertices each.
    Grid g = meshing_grids::Empty({19, 19, 19});
    // Cells with an even coordinate sum never share a face, so nothing is hidden or merged. Of the
    // 6859 cells 3430 are solid, which gives 82320 vertices, more than 16-bit indices can address.
    for (int z = 0; z < 19; ++z)
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 19; ++x)
                if ((x + y + z) % 2 == 0) g.At(x, y, z) = Voxel(0, 1);
    const VoxelData data = ToData(g);
    auto mesher = MakeMesher(GetParam(), 1.0f, data);
    auto mesh = Build(*mesher, data);
    ASSERT_GE(mesh->VertexCount(), 65000);
    EXPECT_EQ(mesh->GetIndexFormat(), engine::IndexFormat::UInt32);
    GreedyMeshLists ref;
    ReferenceGreedyMesh(g.cells, g.palette, g.size, 1.0f, 0, 3, ref);
    EXPECT_TRUE(SameBytes(mesh->Vertices(), ref.vertices));
    EXPECT_EQ(mesh->GetIndices(), std::vector<uint32_t>(ref.triangles.begin(), ref.triangles.end()));
}

TEST_P(MesherTest, EmptyGridsGiveNoVertexAndZeroSizeGivesNothing) {
    // A grid that has cells but no solid one still yields a mesh object, only without vertices.
    // The zero-size grid further down yields no object at all.
    const VoxelData hollow = ToData(meshing_grids::Empty({3, 3, 3}));
    auto mesher = MakeMesher(GetParam(), 1.0f, hollow);
    auto mesh = Build(*mesher, hollow);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 0);
    EXPECT_EQ(mesh->bounds(), engine::Bounds{});

    const VoxelData none = ToData(meshing_grids::Empty({0, 0, 0}));
    auto zero = MakeMesher(GetParam(), 1.0f, none);
    EXPECT_EQ(Build(*zero, none), nullptr);
    EXPECT_TRUE(zero->isEmpty);
}

TEST_P(MesherTest, RebuildShowsTheCellsAsTheyWereAtPrepare) {
    const Grid g = meshing_grids::Solid({4, 4, 4});
    VoxelData data = ToData(g);
    auto mesher = MakeMesher(GetParam(), 1.0f, data);
    // This first build makes the next one a rebuild, so the mesher already holds state from the
    // uncarved cube.
    Build(*mesher, data);
    data.SetCell(0, Voxel::emptyVoxel);  // carve a corner
    mesher->Prepare(data);
    data.SetCell(1, Voxel::emptyVoxel);  // a change after Prepare is not in this build
    while (!mesher->IsGreedyJobFinished()) {
    }
    auto mesh = mesher->CreateMeshInstantly();
    // The reference gets a copy with only cell 0 emptied. If the later write to cell 1 leaked into
    // the build, the vertices would differ from it.
    Grid carved = g;
    carved.cells[0] = Voxel::emptyVoxel;
    GreedyMeshLists ref;
    ReferenceGreedyMesh(carved.cells, carved.palette, carved.size, 1.0f, 0, 3, ref);
    EXPECT_TRUE(SameBytes(mesh->Vertices(), ref.vertices));
    EXPECT_TRUE(SameBytes(mesh->Colors(), ref.colors));
}

TEST_P(MesherTest, GridOfAnotherSizeStillMeshesCorrectly) {
    // A mesher is made per grid size; handed a bigger grid anyway it resizes instead of overrunning.
    const VoxelData small = ToData(meshing_grids::Solid({2, 2, 2}));
    const Grid big = meshing_grids::Building({12, 9, 10}, 4);
    const VoxelData bigData = ToData(big);
    // The mesher is made for 2 x 2 x 2 cells but prepared with 12 x 9 x 10, so whatever it sized
    // at construction is too small.
    auto mesher = MakeMesher(GetParam(), 1.0f, small);
    auto mesh = Build(*mesher, bigData);
    GreedyMeshLists ref;
    ReferenceGreedyMesh(big.cells, big.palette, big.size, 1.0f, 0, 3, ref);
    EXPECT_TRUE(SameBytes(mesh->Vertices(), ref.vertices));
    EXPECT_EQ(mesh->GetIndices(), std::vector<uint32_t>(ref.triangles.begin(), ref.triangles.end()));
}

TEST_P(MesherTest, CallsAfterDisposeDoNothing) {
    const VoxelData data = ToData(meshing_grids::Solid({2, 2, 2}));
    auto mesher = MakeMesher(GetParam(), 1.0f, data);
    // Disposing twice must be harmless. Afterwards the build calls are ignored, yet completing
    // still returns an empty mesh and not nullptr, unlike the zero-size grid.
    mesher->Dispose();
    mesher->Dispose();
    EXPECT_TRUE(mesher->dataDisposed);
    mesher->Prepare(data);
    mesher->StartBuildMesh();
    auto mesh = mesher->CompleteMeshBuilding();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 0);
}

TEST(MesherAgreementTest, BothMeshersGiveIdenticalArraysOnWorkerThreads) {
    // The pool is declared before the scope that installs it, so on leaving the test the scope
    // ends first and the pool is still alive then.
    auto pool = engine::CreateThreadPoolJobSystem(3);
    engine::ScopedJobSystem scope(*pool);
    const Grid grids[] = {meshing_grids::Random({23, 31, 17}, 0.5, 8, 7),
                          meshing_grids::Building({40, 33, 29}, 7),
                          meshing_grids::Random({70, 9, 66}, 0.2, 3, 8)};
    for (const Grid& g : grids) {
        const VoxelData data = ToData(g);
        GreedyMesher simple(0.3f, data);
        TripleGreedyMesher triple(0.3f, data);
        auto a = Build(simple, data);
        auto b = Build(triple, data);
        // This match lets the reference checks below look at the first mesh only: they hold for
        // the second one as well.
        ExpectSameMesh(*a, *b);
        GreedyMeshLists ref;
        ReferenceGreedyMesh(g.cells, g.palette, g.size, 0.3f, 0, 3, ref);
        EXPECT_TRUE(SameBytes(a->Vertices(), ref.vertices));
        EXPECT_TRUE(SameBytes(a->Normals(), ref.normals));
        // Instant builds give the same mesh as the threaded path.
        simple.Prepare(data);
        // CreateMeshInstantly is called right after Prepare with no polling, so it has to see the
        // greedy job through itself. The mesh in a was handed out earlier and must not be changed
        // by this later build.
        ExpectSameMesh(*simple.CreateMeshInstantly(), *a);
    }
}

// The object path: the cells are copied on a worker and the mesh job is queued behind the greedy job,
// for a grid large enough to take that path and for a small one. Once CompleteCellCopy has returned
// the grid may change; the build still shows it as it was at Prepare, exactly as the reference does.
TEST(MesherAgreementTest, CopyOnAWorkerShowsTheGridAtPrepare) {
    auto pool = engine::CreateThreadPoolJobSystem(3);
    engine::ScopedJobSystem scope(*pool);
    const Grid grids[] = {meshing_grids::Building({48, 40, 44}, 6),
                          meshing_grids::Random({9, 7, 8}, 0.5, 4, 3)};
    // The grids have 84480 and 504 cells. These checks keep them on either side of the threshold,
    // so that a changed constant cannot silently leave one path untested.
    ASSERT_GE(grids[0].cells.size(), MesherBase::kWorkerCopyMinCells);
    ASSERT_LT(grids[1].cells.size(), MesherBase::kWorkerCopyMinCells);
    for (const Grid& g : grids) {
        for (Kind kind : {Kind::Simple, Kind::Parallel3}) {
            VoxelData data = ToData(g);
            auto mesher = MakeMesher(kind, 0.5f, data);
            // Must be set before Prepare, which is where the copy starts.
            mesher->copyCellsOnWorker = true;
            mesher->Prepare(data);
            // Until this returns a worker may still be reading the grid's cells, so the write on
            // the next line would race with it.
            mesher->CompleteCellCopy();
            // Emptying the whole grid makes any late read of it show up as missing faces.
            data.FillCells(Voxel::emptyVoxel);
            while (!mesher->IsGreedyJobFinished()) {
            }
            mesher->StartBuildMesh();
            while (!mesher->IsMeshJobFinished()) {
            }
            auto mesh = mesher->CompleteMeshBuilding();
            GreedyMeshLists ref;
            ReferenceGreedyMesh(g.cells, g.palette, g.size, 0.5f, 0, 3, ref);
            // Without this check two empty meshes would compare equal and the test would prove
            // nothing.
            ASSERT_GT(ref.vertices.size(), 0u);
            EXPECT_TRUE(SameBytes(mesh->Vertices(), ref.vertices));
            EXPECT_TRUE(SameBytes(mesh->Normals(), ref.normals));
            EXPECT_TRUE(SameBytes(mesh->Colors(), ref.colors));
            // The next build of the emptied grid has no vertex.
            mesher->Prepare(data);
            EXPECT_EQ(mesher->CreateMeshInstantly()->VertexCount(), 0);
        }
    }
}

TEST(MeshJobTest, SixteenBitIndicesBelow65000VerticesOnly) {
    // The two counts sit right at the limit: 65000 vertices already take 32-bit indices, 64996 do
    // not.
    for (int quadCount : {16249, 16250}) {  // 64996 and 65000 vertices
        engine::NativeList<PackedQuad> quads(0);
        PackedQuad q;
        q.w = q.h = 1;
        // The axis is in the low bits and the side value is shifted above it: axis 0 with side 2
        // gives 8.
        q.axisSide = 0 | (2 << 2);  // +x faces
        for (int k = 0; k < quadCount; ++k)
            quads.Add(q);
        quads[size_t(quadCount) - 1].plane = 3;  // the far corner of the bounds: (2.5, 2.5, 4.5)
        quads[size_t(quadCount) - 1].i = 2;
        quads[size_t(quadCount) - 1].j = 4;
        const Color palette[] = {Color(1, 0, 0)};
        engine::WritableMeshDataArray array(1);
        Vector3 bounds[2];
        // The job gets pointers to the quads, the mesh data and the bounds and writes its results
        // through them, so all of these must outlive Execute.
        MeshJob job{&quads, palette, 1.0f, &array[0], bounds};
        job.Execute();
        EXPECT_EQ(array[0].GetIndexFormat(),
                  quadCount * 4 < 65000 ? engine::IndexFormat::UInt16 : engine::IndexFormat::UInt32);
        EXPECT_EQ(array[0].IndexCount(), quadCount * 6);
        // The first entry is the centre and the second the size. The quads reach from (-0.5, -0.5,
        // -0.5) to (2.5, 2.5, 4.5), so the centre is (1, 1, 2) and the size (3, 3, 5).
        EXPECT_EQ(bounds[0], Vector3(1, 1, 2));
        EXPECT_EQ(bounds[1], Vector3(3, 3, 5));
    }
}

// A colour index past the palette's end is drawn white, and the mesh stage says how many faces were.
TEST(MeshJobTest, ColourOutsidePaletteIsLogged) {
    engine::NativeList<PackedQuad> quads(0);
    PackedQuad q;
    q.w = q.h = 1;
    q.axisSide = 1 | (1 << 2);
    q.color = 1;
    quads.Add(q);
    // The same quad is added again with only its colour changed: index 1 is the palette's last
    // valid entry, 9 lies past the end.
    q.color = 9;
    quads.Add(q);
    const Color palette[] = {Color(1, 0, 0), Color(0, 1, 0)};
    engine::WritableMeshDataArray array(1);
    Vector3 bounds[2];
    // The capture must exist before the job runs in order to hold its warning.
    engine::LogCapture capture;
    MeshJob{&quads, palette, 1.0f, &array[0], bounds}.Execute();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                                 "1 faces use a colour index outside the 2-entry palette"));
    // Colours are in vertex stream 2, four per quad in quad order, so entry 0 belongs to the valid
    // quad and entry 4 to the one drawn white.
    const std::span<Color> colors = array[0].GetVertexData<Color>(2);
    // An ASSERT, because the reads below would run past the span if it were shorter.
    ASSERT_EQ(colors.size(), 8u);
    EXPECT_EQ(colors[0], palette[1]);
    EXPECT_EQ(colors[4], kMissingPaletteColor);
}

}  // namespace
}  // namespace game
