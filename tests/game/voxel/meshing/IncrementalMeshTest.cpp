// A rebuild after a carve builds only the planes the changed cells touch and keeps the others' quads:
// the mesh must be exactly the full build's (the plain algorithm's) on a table of carves - at corners
// and edges, one-cell walls cut through, carves larger than the grid, cells made solid, several
// carves between two builds and several builds in a row - for both meshers.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/mesh/Mesh.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/meshing/GreedyMesher.h"
#include "game/voxel/meshing/GreedyReference.h"
#include "game/voxel/meshing/TripleGreedyMesher.h"
#include "tests/game/voxel/meshing/MeshingGrids.h"

namespace game {
namespace {

using engine::Vector3Int;
using meshing_grids::Grid;

std::shared_ptr<engine::Mesh> Build(MesherBase& mesher, const VoxelData& data) {
    mesher.Prepare(data);
    while (!mesher.IsGreedyJobFinished()) {
    }
    return mesher.CreateMeshInstantly();
}

template <class A, class B>
bool SameBytes(const A& a, const B& b) {
    return a.size() == b.size() &&
           (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

// The mesh equals the plain algorithm run on the grid's cells as they are now.
void ExpectPlainMesh(const engine::Mesh& mesh, const VoxelData& data, float cellSize) {
    GreedyMeshLists ref;
    ReferenceGreedyMesh(data.voxels.AsSpan(), data.palette.AsSpan(), data.length, cellSize, 0, 3, ref);
    ASSERT_EQ(size_t(mesh.VertexCount()), ref.vertices.size());
    EXPECT_TRUE(SameBytes(mesh.Vertices(), ref.vertices));
    EXPECT_TRUE(SameBytes(mesh.Normals(), ref.normals));
    EXPECT_TRUE(SameBytes(mesh.Colors(), ref.colors));
    const std::vector<uint32_t> indices = mesh.GetIndices();
    EXPECT_EQ(indices, std::vector<uint32_t>(ref.triangles.begin(), ref.triangles.end()));
}

// Empties (or fills with colour `color`) the box [lo, hi], clipped to the grid, as one write.
void Write(VoxelData& g, Vector3Int lo, Vector3Int hi, int color = -1) {
    std::vector<int> cells;
    for (int z = std::max(lo.z, 0); z <= std::min(hi.z, g.length.z - 1); ++z)
        for (int y = std::max(lo.y, 0); y <= std::min(hi.y, g.length.y - 1); ++y)
            for (int x = std::max(lo.x, 0); x <= std::min(hi.x, g.length.x - 1); ++x) {
                const int i = VoxelData::To1D(x, y, z, g.length);
                if (color < 0)
                    cells.push_back(i);
                else
                    g.SetCell(size_t(i), Voxel(uint8_t(color), 1));
            }
    if (color < 0) g.EmptyCells(cells);
}

struct Carve {
    const char* name;
    void (*apply)(VoxelData&);
};

const Carve kCarves[] = {
    {"nothing changed", [](VoxelData&) {}},
    {"corner cell",
     [](VoxelData& g) {
         Write(g, {0, 0, 0}, {0, 0, 0});
     }},
    {"far corner block", [](VoxelData& g) { Write(g, g.length - Vector3Int(2), g.length - Vector3Int(1)); }},
    {"edge along x",
     [](VoxelData& g) {
         Write(g, {0, 0, g.length.z - 1}, {g.length.x - 1, 0, g.length.z - 1});
     }},
    {"one-cell wall through y",
     [](VoxelData& g) {
         Write(g, {0, 3, 0}, {g.length.x - 1, 3, g.length.z - 1});
     }},
    {"one-cell wall through x",
     [](VoxelData& g) {
         Write(g, {5, 0, 0}, {5, g.length.y - 1, g.length.z - 1});
     }},
    {"sphere-like middle hole",
     [](VoxelData& g) { Write(g, g.length / 2 - Vector3Int(2), g.length / 2 + Vector3Int(2)); }},
    {"larger than the grid", [](VoxelData& g) { Write(g, Vector3Int(-7), g.length + Vector3Int(9)); }},
    {"cells made solid",
     [](VoxelData& g) {
         Write(g, {1, 1, 1}, {3, 2, 2}, 2);
     }},
    {"two carves apart",
     [](VoxelData& g) {
         Write(g, {0, 0, 0}, {1, 1, 1});
         Write(g, g.length - Vector3Int(3), g.length - Vector3Int(1));
     }},
    {"run emptied across a word",
     [](VoxelData& g) { g.EmptyRun(size_t(g.length.x) * 2 + 1, size_t(g.length.x) * 3 - 1); }},
    {"raw writes then a refresh",
     [](VoxelData& g) {
         g.voxels[7] = Voxel::emptyVoxel;
         g.RefreshSolidBits();
     }},
};

struct GridCase {
    const char* name;
    Grid (*make)();
};

const GridCase kGrids[] = {
    {"random",
     [] {
         return meshing_grids::Random({21, 17, 13}, 0.5, 3, 77);
     }},
    {"building across words",
     [] {
         return meshing_grids::Building({70, 20, 9}, 5);
     }},
    {"solid",
     [] {
         return meshing_grids::Solid({9, 9, 9});
     }},
    {"one colour sparse",
     [] {
         return meshing_grids::Random({66, 6, 7}, 0.2, 1, 5);
     }},
};

class IncrementalMeshTest : public ::testing::TestWithParam<bool> {
protected:
    std::unique_ptr<MesherBase> Make(const VoxelData& data) const {
        if (GetParam()) return std::make_unique<TripleGreedyMesher>(0.5f, data);
        return std::make_unique<GreedyMesher>(0.5f, data);
    }
    engine::InlineJobsScope inlineJobs;
};

INSTANTIATE_TEST_SUITE_P(BothMeshers, IncrementalMeshTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Parallel3" : "Simple"; });

TEST_P(IncrementalMeshTest, EachCarveGivesTheFullBuildsMesh) {
    for (const GridCase& gc : kGrids) {
        for (const Carve& c : kCarves) {
            SCOPED_TRACE(std::string(gc.name) + ", " + c.name);
            const Grid g = gc.make();
            VoxelData data(g.cells, g.palette, g.size);
            auto mesher = Make(data);
            Build(*mesher, data);
            c.apply(data);
            auto mesh = Build(*mesher, data);
            ASSERT_NE(mesh, nullptr);
            ExpectPlainMesh(*mesh, data, 0.5f);
        }
    }
}

// Every carve of the table one after another on one grid, a build after each: each build starts
// from the last incremental one.
TEST_P(IncrementalMeshTest, BuildsInARowStayExact) {
    for (const GridCase& gc : kGrids) {
        SCOPED_TRACE(gc.name);
        const Grid g = gc.make();
        VoxelData data(g.cells, g.palette, g.size);
        auto mesher = Make(data);
        Build(*mesher, data);
        for (const Carve& c : kCarves) {
            SCOPED_TRACE(c.name);
            c.apply(data);
            auto mesh = Build(*mesher, data);
            ASSERT_NE(mesh, nullptr);
            ExpectPlainMesh(*mesh, data, 0.5f);
        }
    }
}

// A mesher handed another grid of the same size builds it whole: the changes it knows are the other
// grid's.
TEST_P(IncrementalMeshTest, AnotherGridOfTheSameSizeIsBuiltWhole) {
    const Grid a = meshing_grids::Solid({8, 8, 8});
    const Grid b = meshing_grids::Random({8, 8, 8}, 0.5, 4, 3);
    VoxelData first(a.cells, a.palette, a.size);
    VoxelData second(b.cells, b.palette, b.size);
    auto mesher = Make(first);
    Build(*mesher, first);
    auto mesh = Build(*mesher, second);
    ExpectPlainMesh(*mesh, second, 0.5f);
}

}  // namespace
}  // namespace game
