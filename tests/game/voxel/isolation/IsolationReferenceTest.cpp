// The fast labelling and cutting give exactly the plain sweep's results on a table of grids (random
// fills around the percolation density and rows that span several 64-cell words, combs and spirals that force
// many merges, buildings) and every origin face.

#include <gtest/gtest.h>

#include <random>

#include <functional>
#include <string>
#include <vector>

#include "game/voxel/isolation/CclLabeling.h"
#include "game/voxel/isolation/FragmentCutting.h"
#include "tests/game/voxel/isolation/GridShapes.h"

namespace {

using engine::Vector3Int;
using game::IsolationLabel;
using game::IsolationOrigin;
using isolation_shapes::ShapeGrid;

struct GridCase {
    std::string name;
    std::function<ShapeGrid()> make;
};
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<GridCase> Grids() {
    namespace s = isolation_shapes;
    std::vector<GridCase> cases = {
        {"Solid",
         [] {
             return s::Solid({9, 7, 5});
         }},
        {"Checkerboard",
         [] {
             return s::Checkerboard({11, 8, 7});
         }},
        {"Comb",
         [] {
             return s::Comb({23, 9, 7});
         }},
        {"CombWide",
         [] {
             return s::Comb({30, 5, 3}, 3);
         }},
        {"Spiral",
         [] {
             return s::Spiral({21, 19, 5});
         }},
        {"SpiralThin",
         [] {
             return s::Spiral({2, 33, 4});
         }},
        {"Building",
         [] {
             return s::Building({25, 26, 19}, 6, 0);
         }},
        {"BuildingCut",
         [] {
             return s::Building({25, 26, 19}, 6, 13);
         }},
        {"Row",
         [] {
             return s::RandomFill({40, 1, 1}, 0.6, 3);
         }},
        {"Column",
         [] {
             return s::RandomFill({1, 40, 1}, 0.6, 4);
         }},
        {"SolidAcrossWords",
         [] {
             return s::Solid({129, 3, 2});
         }},
        {"BuildingWide",
         [] {
             return s::Building({70, 20, 9}, 5, 11);
         }},
        {"Pillar",
         [] {
             return s::RandomFill({1, 1, 40}, 0.6, 5);
         }},
        {"ColumnsHeldFromInFront",
         [] {
             // Columns standing on the ground at z = 1 and 3 hold columns that start in mid-air behind
             // them (z = 0 and 2): the rows in front repeat the rows below them while the rows behind
             // change, so a repeated row's joins are not always those of the row below.
             ShapeGrid g(Vector3Int(7, 12, 4));
             for (int x = 0; x < g.length.x; x += 2) {
                 g.Box({x, 0, 1}, {x, 11, 1}, true, 2);
                 g.Box({x, 0, 3}, {x, 11, 3}, true, 2);
                 g.Box({x, 3 + x % 4, 0}, {x, 9, 0}, true, 3);
                 g.Box({x, 5, 2}, {x, 11 - x, 2}, true, 3);
             }
             return g;
         }},
    };
    uint32_t seed = 100;
    // Rows of 63 to 130 cells put runs and overlaps across the 64-cell words of the bit rows.
    for (double density : {0.2, 0.28, 0.3116, 0.35, 0.6, 0.9}) {
        for (const Vector3Int l :
             {Vector3Int(17, 13, 11), Vector3Int(6, 30, 9), Vector3Int(24, 24, 24), Vector3Int(63, 5, 4),
              Vector3Int(64, 4, 5), Vector3Int(65, 6, 3), Vector3Int(130, 3, 4)}) {
            const uint32_t s0 = seed++;
            cases.push_back({"Random" + std::to_string(static_cast<int>(density * 10000)) + "_" +
                                 std::to_string(l.x) + "x" + std::to_string(l.y) + "x" + std::to_string(l.z),
                             [l, density, s0] { return s::RandomFill(l, density, s0); }});
        }
    }
    return cases;
}

class IsolationMatchesReference : public testing::TestWithParam<GridCase> {};

TEST_P(IsolationMatchesReference, LabelsAndFragmentsOnEveryOrigin) {
    const ShapeGrid g = GetParam().make();
    game::ComponentLabeler labeler;  // reused across origins, as the isolator reuses it across passes
    game::FragmentCutter cutter;
    for (int o = 0; o <= 6; ++o) {
        const auto origin = static_cast<IsolationOrigin>(o);
        SCOPED_TRACE(std::string(game::IsolationOriginName(origin)));
        std::vector<IsolationLabel> expected(g.cells.size());
        std::vector<IsolationLabel> actual(g.cells.size(), 777);
        ASSERT_TRUE(game::LabelComponentsReference(g.cells, g.length, origin, expected));
        ASSERT_TRUE(labeler.Label(g.cells, g.length, origin, actual));
        ASSERT_EQ(actual, expected);

        game::IsolationCut expectedCut;
        game::IsolationCut actualCut;
        ASSERT_TRUE(game::CutFragmentsReference(expected, g.cells, g.length, expectedCut));
        ASSERT_TRUE(cutter.Cut(actual, g.cells, g.length, actualCut));
        ASSERT_EQ(actualCut.fragments, expectedCut.fragments);
        ASSERT_EQ(actualCut.cells.size(), expectedCut.cells.size());
        for (size_t i = 0; i < actualCut.cells.size(); ++i) {
            const game::Voxel& a = actualCut.cells[i];
            const game::Voxel& b = expectedCut.cells[i];
            ASSERT_TRUE(a.color == b.color && a.active == b.active && a.normal == b.normal) << "cell " << i;
        }
        EXPECT_EQ(labeler.LooseComponentCount(), actualCut.fragments.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, IsolationMatchesReference, testing::ValuesIn(Grids()),
                         [](const testing::TestParamInfo<GridCase>& info) { return info.param.name; });

}  // namespace
