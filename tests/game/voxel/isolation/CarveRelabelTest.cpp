// Patching the last labelling after a carve: whenever the patch is taken, the labels are exactly those
// of a whole labelling of the carved grid; it is taken for the plain holes a weapon makes and refused
// where a whole pass is needed (a part split off, cells added, the anchored face cut, a loose part
// left standing).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/isolation/CCL_Isolator.h"
#include "game/voxel/isolation/CarveRelabel.h"
#include "game/voxel/isolation/CclLabeling.h"
#include "tests/game/voxel/isolation/GridShapes.h"

namespace {

using engine::Vector3Int;
using game::IsolationLabel;
using game::IsolationOrigin;
using isolation_shapes::ShapeGrid;

void Ball(ShapeGrid& g, Vector3Int c, int r) {
    for (int z = c.z - r; z <= c.z + r; ++z)
        for (int y = c.y - r; y <= c.y + r; ++y)
            for (int x = c.x - r; x <= c.x + r; ++x) {
                const Vector3Int d = Vector3Int(x, y, z) - c;
                if (d.x * d.x + d.y * d.y + d.z * d.z <= r * r) g.Clear(x, y, z);
            }
}

ShapeGrid Building32() {
    return isolation_shapes::Building({32, 32, 32}, 8);
}

// A single wall one cell thick standing on y = 0.
ShapeGrid Wall() {
    ShapeGrid g({20, 12, 3});
    g.Box({0, 0, 1}, {19, 11, 1});
    return g;
}

struct CarveCase {
    std::string name;
    std::function<ShapeGrid()> before;
    std::function<void(ShapeGrid&)> carve;
    IsolationOrigin origin = IsolationOrigin::YNeg;
    bool patched = false;  ///< the patch is expected to be taken
};

std::vector<CarveCase> Cases() {
    return {
        {"hole in the middle of a wall", Wall,
         [](ShapeGrid& g) {
             Ball(g, {10, 6, 1}, 3);
         },
         IsolationOrigin::YNeg, true},
        {"one cell out of a wall", Wall, [](ShapeGrid& g) { g.Clear(7, 5, 1); }, IsolationOrigin::YNeg, true},
        {"top corner of a wall", Wall,
         [](ShapeGrid& g) {
             Ball(g, {19, 11, 1}, 3);
         },
         IsolationOrigin::YNeg, true},
        {"top edge of a wall", Wall,
         [](ShapeGrid& g) {
             g.Box({3, 11, 0}, {15, 11, 2}, false);
         },
         IsolationOrigin::YNeg, true},
        {"wall cut through from top to bottom", Wall,
         [](ShapeGrid& g) {
             g.Box({9, 1, 1}, {10, 11, 1}, false);
         },
         IsolationOrigin::YNeg, true},
        {"top of a wall cut off", Wall,
         [](ShapeGrid& g) {
             g.Box({0, 6, 1}, {19, 6, 1}, false);
         },
         IsolationOrigin::YNeg, false},
        {"corner block cut off", Wall,
         [](ShapeGrid& g) {
             g.Box({16, 8, 1}, {19, 8, 1}, false);
             g.Box({16, 8, 1}, {16, 11, 1}, false);
         },
         IsolationOrigin::YNeg, false},
        {"the anchored face carved", Wall,
         [](ShapeGrid& g) {
             Ball(g, {10, 0, 1}, 2);
         },
         IsolationOrigin::YNeg, false},
        {"the anchored x face carved", Wall, [](ShapeGrid& g) { g.Clear(0, 5, 1); }, IsolationOrigin::XNeg,
         false},
        {"next to the anchored x face", Wall, [](ShapeGrid& g) { g.Clear(1, 5, 1); }, IsolationOrigin::XNeg,
         true},
        {"a cell added", Wall, [](ShapeGrid& g) { g.Set(10, 6, 0); }, IsolationOrigin::YNeg, false},
        {"carve larger than the grid", Wall,
         [](ShapeGrid& g) {
             Ball(g, {10, 6, 1}, 40);
         },
         IsolationOrigin::YNeg, false},
        {"nothing carved", Wall, [](ShapeGrid&) {}, IsolationOrigin::YNeg, true},
        {"no anchored face", Wall, [](ShapeGrid& g) { g.Clear(7, 5, 1); }, IsolationOrigin::None, false},
        {"hole in a building wall", Building32,
         [](ShapeGrid& g) {
             Ball(g, {12, 12, 0}, 5);
         },
         IsolationOrigin::YNeg, true},
        {"hole in a building's corner", Building32,
         [](ShapeGrid& g) {
             Ball(g, {31, 20, 31}, 5);
         },
         IsolationOrigin::YNeg, true},
        {"hole in a building from the top face", Building32,
         [](ShapeGrid& g) {
             Ball(g, {16, 31, 16}, 5);
         },
         IsolationOrigin::YPos, false},
        {"column cut loose in a building", Building32,
         [](ShapeGrid& g) {
             // A column between two floors, cut at both ends: a loose stick.
             g.Clear(6, 9, 6);
             g.Clear(6, 15, 6);
         },
         IsolationOrigin::YNeg, false},
        {"building cut through but for the ground floor", Building32,
         [](ShapeGrid& g) {
             g.Box({0, 1, 10}, {31, 31, 10}, false);
         },
         IsolationOrigin::ZNeg, true},
        {"building cut through", Building32,
         [](ShapeGrid& g) {
             g.Box({0, 0, 10}, {31, 31, 10}, false);
         },
         IsolationOrigin::ZNeg, false},
    };
}

std::vector<IsolationLabel> WholeLabels(const game::SolidBits& bits, IsolationOrigin origin,
                                        std::vector<game::CellRun>* loose = nullptr) {
    game::ComponentLabeler labeler;
    const engine::Vector3Int l = bits.Length();
    std::vector<IsolationLabel> labels(size_t(l.x) * size_t(l.y) * size_t(l.z));
    EXPECT_TRUE(labeler.Label(bits, origin, labels));
    if (loose != nullptr) loose->assign(labeler.LooseRuns().begin(), labeler.LooseRuns().end());
    return labels;
}

TEST(CarveRelabel, PatchedLabelsAreThoseOfAWholePass) {
    for (const CarveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ShapeGrid g = c.before();
        game::SolidBits before, after;
        before.Build(g.cells, g.length);
        std::vector<game::CellRun> loose;
        std::vector<IsolationLabel> labels = WholeLabels(before, c.origin, &loose);
        const std::vector<IsolationLabel> original = labels;
        c.carve(g);
        after.Build(g.cells, g.length);
        game::CarveRelabeler relabeler;
        const bool patched = relabeler.TryPatch(before, loose, after, c.origin, labels);
        EXPECT_EQ(patched, c.patched);
        if (patched) {
            EXPECT_EQ(labels, WholeLabels(after, c.origin));
        } else {
            EXPECT_EQ(labels, original);  // refused: the labels are left for the whole pass
        }
    }
}

// The pass after a pass that found a loose part: once that part is emptied, a hole elsewhere patches.
TEST(CarveRelabel, LoosePartsOfTheLastPassEmptiedThenCarved) {
    struct Step {
        std::string name;
        bool emptyLoose;  ///< the loose part of the first pass is emptied, as the isolation pass does
        bool patched;
    };
    for (const Step& s :
         {Step{"loose part emptied", true, true}, Step{"loose part left standing", false, false}}) {
        SCOPED_TRACE(s.name);
        ShapeGrid g = Wall();
        g.Box({0, 8, 1}, {19, 8, 1}, false);  // the top three rows are loose
        game::SolidBits before, after;
        before.Build(g.cells, g.length);
        std::vector<game::CellRun> loose;
        std::vector<IsolationLabel> labels = WholeLabels(before, IsolationOrigin::YNeg, &loose);
        ASSERT_FALSE(loose.empty());
        if (s.emptyLoose) g.Box({0, 9, 1}, {19, 11, 1}, false);
        g.Clear(5, 3, 1);
        after.Build(g.cells, g.length);
        game::CarveRelabeler relabeler;
        EXPECT_EQ(relabeler.TryPatch(before, loose, after, IsolationOrigin::YNeg, labels), s.patched);
        if (s.patched) {
            EXPECT_EQ(labels, WholeLabels(after, IsolationOrigin::YNeg));
        }
    }
}

// Runs not of the grid, or grids of another size, are refused rather than read out of bounds.
TEST(CarveRelabel, RefusesMismatchedInput) {
    ShapeGrid g = Wall();
    game::SolidBits bits, other;
    bits.Build(g.cells, g.length);
    ShapeGrid small({4, 4, 4});
    other.Build(small.cells, small.length);
    std::vector<IsolationLabel> labels = WholeLabels(bits, IsolationOrigin::YNeg);
    game::CarveRelabeler relabeler;
    const std::vector<game::CellRun> outside = {{g.cells.size() - 2, g.cells.size() + 5}};
    EXPECT_FALSE(relabeler.TryPatch(bits, outside, bits, IsolationOrigin::YNeg, labels));
    EXPECT_FALSE(relabeler.TryPatch(bits, {}, other, IsolationOrigin::YNeg, labels));
    std::vector<IsolationLabel> shortLabels(10);
    EXPECT_FALSE(relabeler.TryPatch(bits, {}, bits, IsolationOrigin::YNeg, shortLabels));
}

// The isolator's passes in a row: each gives the labels and loose count of a whole pass, and a pass
// after a plain hole patches.
TEST(CarveRelabel, IsolatorPassesInARowMatchWholePasses) {
    engine::InlineJobsScope inlineJobs;
    const std::vector<engine::Color> palette = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    ShapeGrid shape = Building32();
    game::VoxelData grid(shape.cells, palette, shape.length);
    game::CCL_Isolator isolator(IsolationOrigin::YNeg, grid);
    struct Carve {
        std::function<void(ShapeGrid&)> apply;
        bool patched;
    };
    const std::vector<Carve> carves = {
        {[](ShapeGrid&) {}, false},  // the first pass is whole
        {[](ShapeGrid& s) {
             Ball(s, {12, 12, 0}, 4);
         },
         true},  // a hole in a wall
        {[](ShapeGrid& s) {
             s.Box({0, 20, 0}, {31, 20, 31}, false);
         },
         false},  // the top falls
        {[](ShapeGrid& s) {
             s.Box({0, 21, 0}, {31, 31, 31}, false);
         },
         true},  // ...and is emptied
        {[](ShapeGrid& s) {
             Ball(s, {31, 10, 20}, 3);
         },
         true},
    };
    for (size_t i = 0; i < carves.size(); ++i) {
        SCOPED_TRACE(i);
        carves[i].apply(shape);
        grid = game::VoxelData(shape.cells, palette, shape.length);
        isolator.Begin(grid);
        std::vector<IsolationLabel> expected(shape.cells.size());
        game::ComponentLabeler whole;
        ASSERT_TRUE(whole.Label(shape.cells, shape.length, IsolationOrigin::YNeg, expected));
        const auto labels = isolator.GetResults();
        EXPECT_TRUE(std::equal(labels.begin(), labels.end(), expected.begin(), expected.end()));
        EXPECT_EQ(isolator.LooseComponentCount(), whole.LooseComponentCount());
        EXPECT_EQ(isolator.LastPassPatched(), carves[i].patched);
    }
}

}  // namespace
