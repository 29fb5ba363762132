// The row-at-a-time greedy job against the plain algorithm: its quads, expanded, are byte-identical to
// the plain lists on a table of grids.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "game/voxel/data/SolidBits.h"
#include "game/voxel/meshing/GreedyBuffers.h"
#include "game/voxel/meshing/GreedyMesherJob.h"
#include "game/voxel/meshing/GreedyReference.h"
#include "game/voxel/meshing/PackedQuad.h"
#include "tests/game/voxel/meshing/MeshingGrids.h"

namespace game {
namespace {

using meshing_grids::Grid;

template <class A, class B>
bool SameBytes(const A& a, const B& b) {
    return a.size() == b.size() &&
           (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

// Expands the job's quads into the plain form's lists; returns the faces drawn white.
size_t Expand(const GreedyBuffers& buffers, const Grid& g, float cellSize, GreedyMeshLists& out) {
    return ExpandQuadsToLists({buffers.quads.data(), buffers.quads.size()}, g.palette, cellSize, out);
}

void ExpectSameLists(const GreedyMeshLists& a, const GreedyMeshLists& ref) {
    ASSERT_EQ(a.vertices.size(), ref.vertices.size());
    EXPECT_TRUE(SameBytes(a.vertices, ref.vertices));
    EXPECT_TRUE(SameBytes(a.triangles, ref.triangles));
    EXPECT_TRUE(SameBytes(a.normals, ref.normals));
    EXPECT_TRUE(SameBytes(a.colors, ref.colors));
}

// Runs the shipped job over startD..endD-1 (deriving the solid bits from the cells, and given the
// grid's kept bits) and the reference, and expects identical lists once the quads are expanded.
void ExpectJobMatchesReference(const Grid& g, float cellSize, int startD, int endD) {
    GreedyMeshLists ref;
    ReferenceGreedyMesh(g.cells, g.palette, g.size, cellSize, startD, endD, ref);
    SolidBits solid;
    solid.Build(g.cells, g.size);

    GreedyBuffers buffers;
    buffers.Allocate(g.size, startD, endD);
    GreedyMesherJob job;
    buffers.Bind(job);
    job.inputVoxels = g.cells;
    job.inputPalette = g.palette;
    job.inputSize = g.size;
    job.inputTargetSize = cellSize;
    job.startD = startD;
    job.endD = endD;
    // Runs on the same buffers: a later one must not see anything left by an earlier one.
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run % 2 == 0 ? "bits from the cells" : "bits given");
        GreedyMesherJob copy = job;
        if (run % 2 == 1) copy.inputSolidRows = solid.Words();
        copy.Execute();
        GreedyMeshLists lists;
        Expand(buffers, g, cellSize, lists);
        ExpectSameLists(lists, ref);
    }
}

struct GridCase {
    std::string name;
    Grid grid;
};

std::vector<GridCase> KernelCases() {
    using namespace meshing_grids;
    std::vector<GridCase> cases;
    uint64_t seed = 1;
    for (double density : {0.05, 0.3, 0.5, 0.9}) {
        for (int colors : {1, 3, 16}) {
            cases.push_back({"random " + std::to_string(density) + " x" + std::to_string(colors),
                             Random({21, 17, 13}, density, colors, seed++)});
        }
    }
    // Sizes that are not multiples of 8 or 64, around word boundaries of the row bits.
    cases.push_back({"random 65x3x70", Random({65, 3, 70}, 0.5, 4, seed++)});
    cases.push_back({"random 63x65x2", Random({63, 65, 2}, 0.7, 2, seed++)});
    cases.push_back({"random 2x130x67", Random({2, 130, 67}, 0.4, 3, seed++)});
    cases.push_back({"dense 129x5x64", Random({129, 5, 64}, 0.97, 2, seed++)});
    cases.push_back({"sparse 130x7x9", Random({130, 7, 9}, 0.03, 3, seed++)});
    cases.push_back({"building 70x20x66", Building({70, 20, 66}, 5)});
    cases.push_back({"solid 70x66x5", Solid({70, 66, 5})});
    cases.push_back({"building 33x27x41", Building({33, 27, 41}, 6)});
    cases.push_back({"line 1x1x150", Solid({1, 1, 150})});
    cases.push_back({"line 150x1x1", Random({150, 1, 1}, 0.8, 2, seed++)});
    cases.push_back({"single 1x1x1", Solid({1, 1, 1})});
    {
        Grid g = Empty({9, 70, 11}, 3);
        g.At(8, 69, 10) = Voxel(2, 1);
        cases.push_back({"single cell in a corner", g});
    }
    {
        // Thin walls one cell thick across each axis, in two colours, with a hole.
        Grid g = Empty({20, 19, 66}, 2);
        for (int a = 0; a < 19; ++a) {
            for (int b = 0; b < 66; ++b)
                g.At(7, a, b) = Voxel(0, 1);
        }
        for (int a = 0; a < 20; ++a) {
            for (int b = 0; b < 66; ++b)
                g.At(a, 11, b) = Voxel(uint8_t(b < 33 ? 0 : 1), 1);
        }
        for (int a = 0; a < 20; ++a) {
            for (int b = 0; b < 19; ++b)
                g.At(a, b, 64) = Voxel(1, 1);
        }
        g.At(7, 3, 3) = Voxel::emptyVoxel;
        cases.push_back({"thin walls", g});
    }
    {
        // One sheet whose rows run across the 64-cell words and change colour next to a word edge
        // (at 63, 64 and 65), and whose rows of one pattern stack up and then change pattern, so runs
        // and heights end on colour alone while the faces go on.
        Grid g = Empty({130, 9, 3}, 4);
        const int edges[3] = {63, 64, 65};
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 130; ++x)
                g.At(x, y, 1) = Voxel(uint8_t(x < edges[y / 3] ? 0 : 1 + (y % 2)), 1);
        }
        cases.push_back({"colour edges at word edges", g});
    }
    {
        // Near and far faces of one colour alternating in one plane: they never merge.
        Grid g = Empty({70, 2, 2}, 1);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 70; ++x)
                g.At(x, y, x % 2) = Voxel(0, 1);
        }
        cases.push_back({"near and far faces alternating", g});
    }
    {
        // Empty cells that still carry colour bytes: only solid cells have a colour that counts.
        Grid g = Random({67, 9, 11}, 0.5, 3, seed++);
        Rng rng{99};
        for (auto& c : g.cells) {
            if (!c.IsActive()) c.color = uint8_t(rng.Next() % 3);
        }
        cases.push_back({"empty cells with colour bytes", g});
    }
    cases.push_back({"empty 5x6x7", Empty({5, 6, 7})});
    cases.push_back({"flat 0x5x5", Empty({0, 5, 5})});
    return cases;
}

TEST(GreedyKernelTest, MatchesReferenceOnEveryGridAndAxisRange) {
    for (const auto& c : KernelCases()) {
        SCOPED_TRACE(c.name);
        ExpectJobMatchesReference(c.grid, 1.0f, 0, 3);
        for (int d = 0; d < 3; ++d)
            ExpectJobMatchesReference(c.grid, 0.25f, d, d + 1);
    }
}

TEST(GreedyKernelTest, RunsOnReusedListsGiveExactlyTheirOwnOutput) {
    // The lists keep their length between runs and are overwritten: a smaller output must not
    // leave a tail of the earlier one, a larger one must grow them.
    using namespace meshing_grids;
    const Grid grids[] = {Random({30, 20, 25}, 0.5, 5, 11), Random({30, 20, 25}, 0.02, 5, 12),
                          Solid({30, 20, 25}), Random({30, 20, 25}, 0.6, 2, 13)};
    GreedyBuffers buffers;
    buffers.Allocate({30, 20, 25}, 0, 3);
    for (const Grid& g : grids) {
        GreedyMesherJob job;
        buffers.Bind(job);
        job.inputVoxels = g.cells;
        job.inputPalette = g.palette;
        job.inputSize = g.size;
        job.Execute();
        GreedyMeshLists ref;
        ReferenceGreedyMesh(g.cells, g.palette, g.size, 1.0f, 0, 3, ref);
        GreedyMeshLists lists;
        Expand(buffers, g, 1.0f, lists);
        ExpectSameLists(lists, ref);
    }
}

TEST(GreedyKernelTest, ColourOutsidePaletteIsDrawnWhiteAndLogged) {
    Grid g = meshing_grids::Empty({2, 1, 1}, 2);
    g.At(0, 0, 0) = Voxel(1, 1);
    g.At(1, 0, 0) = Voxel(9, 1);
    ExpectJobMatchesReference(g, 1.0f, 0, 3);
    GreedyBuffers buffers;
    buffers.Allocate(g.size, 0, 3);
    GreedyMesherJob job;
    buffers.Bind(job);
    job.inputVoxels = g.cells;
    job.inputSize = g.size;
    job.Execute();
    GreedyMeshLists lists;
    EXPECT_EQ(Expand(buffers, g, 1.0f, lists), 5u);  // every outer face of cell 1 (the mesh stage logs it)
    GreedyMeshLists ref;
    ReferenceGreedyMesh(g.cells, g.palette, g.size, 1.0f, 0, 3, ref);
    // The -x face of cell 0 comes first; the +x face of cell 1 second.
    EXPECT_EQ(ref.colors[0], g.palette[1]);
    EXPECT_EQ(ref.colors[4], kMissingPaletteColor);
}

TEST(GreedyKernelTest, BuffersThatDoNotFitTheGridGiveNoMeshAndAnError) {
    Grid g = meshing_grids::Solid({4, 4, 4});
    GreedyBuffers buffers;
    buffers.Allocate({2, 2, 2}, 0, 3);
    GreedyMesherJob job;
    buffers.Bind(job);
    job.inputVoxels = g.cells;
    job.inputPalette = g.palette;
    job.inputSize = g.size;
    engine::LogCapture capture;
    job.Execute();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "do not fit"));
    EXPECT_TRUE(buffers.quads.empty());
}

}  // namespace
}  // namespace game
