// The labelling and cutting kernels on the cases that matter: anchored and loose parts, contacts that
// are not connections, the order and boxes of fragments, bad input, and grids needing many labels.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "game/voxel/isolation/CclLabeling.h"
#include "game/voxel/isolation/FragmentCutting.h"
#include "game/voxel/isolation/IsolationSummary.h"
#include "tests/game/voxel/isolation/GridShapes.h"

namespace {

using engine::Vector3Int;
using game::IsolationCut;
using game::IsolationLabel;
using game::IsolationOrigin;
using isolation_shapes::ShapeGrid;

// The preset 12345 is no label these grids expect, so a cell that the labelling fails to write
// shows up as a wrong value instead of passing for an empty 0. The check is EXPECT because ASSERT
// cannot be used in a function that returns a value; after a refusal the test goes on with the
// preset labels.
std::vector<IsolationLabel> Label(const ShapeGrid& g, IsolationOrigin origin) {
    std::vector<IsolationLabel> labels(g.cells.size(), 12345);
    EXPECT_TRUE(game::LabelComponents(g.cells, g.length, origin, labels));
    return labels;
}

// Each call builds its own cutter and its own result, so no state is carried from one cut to the
// next. Tests that want a reused cutter, such as the one with corrupt labels, declare it
// themselves.
IsolationCut Cut(const ShapeGrid& g, const std::vector<IsolationLabel>& labels) {
    IsolationCut cut;
    game::FragmentCutter cutter;
    EXPECT_TRUE(cutter.Cut(labels, g.cells, g.length, cut));
    return cut;
}

// Also used to show that a whole grid holds one value, by comparing the count with the number of
// cells.
size_t CountLabel(const std::vector<IsolationLabel>& labels, IsolationLabel value) {
    return static_cast<size_t>(std::count(labels.begin(), labels.end(), value));
}

// Emptying y = 1 leaves two layers of 3 x 3 = 9 cells with no shared face. The lower one lies on
// the YNeg face and is anchored, the upper one becomes one loose part.
TEST(IsolationLabelling, CubeWithEmptiedMiddleLayerSheds3x1x3Top) {
    ShapeGrid g = isolation_shapes::Solid({3, 3, 3});
    g.Box({0, 1, 0}, {2, 1, 2}, false);
    const auto labels = Label(g, IsolationOrigin::YNeg);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(labels[g.Index(x, 0, z)], game::kAnchoredLabel);
            // Loose labels start at 2, because 0 marks empty cells and 1 anchored ones. Only the
            // range is checked here; the exact number depends on how many labels the sweep handed
            // out earlier.
            EXPECT_GE(labels[g.Index(x, 2, z)], 2u);
            // Comparing with the corner cell shows that the nine cells form one component and not
            // several loose ones.
            EXPECT_EQ(labels[g.Index(x, 2, z)], labels[g.Index(0, 2, 0)]);
        }
    const IsolationCut cut = Cut(g, labels);
    ASSERT_EQ(cut.fragments.size(), 1u);
    // The box is given in grid coordinates by its lowest corner and its size, so a flat layer at y
    // = 2 has height 1, not 3.
    EXPECT_EQ(cut.fragments[0].lowest, Vector3Int(0, 2, 0));
    EXPECT_EQ(cut.fragments[0].size, Vector3Int(3, 1, 3));
    EXPECT_EQ(cut.fragments[0].solidCount, 9u);
}

TEST(IsolationLabelling, UShapeStaysWholeUntilItsBottomIsCut) {
    // Arms at x = 0 (height 4) and x = 4 (height 2) stand on a bar at y = 1, which rests on a pillar.
    ShapeGrid g(Vector3Int(5, 6, 1));
    g.Box({0, 1, 0}, {4, 1, 0});
    // The arms are drawn over the ends of the bar, so the cells at y = 1 under them take the arm's
    // colour, 7 or 9. These two cells stay when the middle of the bar is cut.
    g.Box({0, 1, 0}, {0, 4, 0}, true, 7);
    g.Box({4, 1, 0}, {4, 2, 0}, true, 9);
    // This is the only solid cell at y = 0, so the whole shape is anchored through it alone.
    g.Set(2, 0, 0);
    auto labels = Label(g, IsolationOrigin::YNeg);
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], g.cells[i].active ? 1u : 0u) << i;
    EXPECT_TRUE(Cut(g, labels).fragments.empty());

    // Removing x = 1 to 3 takes away the cell above the pillar as well as both links to the arms.
    // The pillar stays anchored by itself and each arm becomes loose.
    g.Box({1, 1, 0}, {3, 1, 0}, false);
    labels = Label(g, IsolationOrigin::YNeg);
    const IsolationCut cut = Cut(g, labels);
    ASSERT_EQ(cut.fragments.size(), 2u);
    // The order of the fragments is part of the result: the arm at x = 0 comes first, as its first
    // cell precedes that of the arm at x = 4 in cell order.
    EXPECT_EQ(cut.fragments[0].lowest, Vector3Int(0, 1, 0));
    EXPECT_EQ(cut.fragments[0].size, Vector3Int(1, 4, 1));
    EXPECT_EQ(cut.fragments[1].lowest, Vector3Int(4, 1, 0));
    EXPECT_EQ(cut.fragments[1].size, Vector3Int(1, 2, 1));
    // The box is 1 x 4 x 1, so its cells differ only in y and index 3 is the top of the arm. The
    // colour shows that cell data is copied into the fragment, not just its shape.
    EXPECT_EQ(cut.CellsOf(cut.fragments[0])[3].color, 7);
    EXPECT_EQ(cut.CellsOf(cut.fragments[1])[0].color, 9);
    EXPECT_EQ(labels[g.Index(2, 0, 0)], game::kAnchoredLabel);
}

TEST(IsolationLabelling, OriginNoneKeepsTheBlockOfTheFirstSolidCell) {
    // Block A comes first in cell order (z = 0) although block B lies nearer to x = 0.
    ShapeGrid g(Vector3Int(6, 2, 4));
    g.Box({3, 0, 0}, {4, 1, 1});
    g.Box({0, 0, 3}, {1, 1, 3});
    // With no origin face there is nothing to be anchored to, so the component of the first solid
    // cell takes that role and everything else is loose. Both blocks touch y = 0, which must not
    // matter here.
    const auto labels = Label(g, IsolationOrigin::None);
    EXPECT_EQ(labels[g.Index(3, 0, 0)], game::kAnchoredLabel);
    // Block A is 2 x 2 x 2 = 8 cells; a count above 8 would mean that block B was anchored too.
    EXPECT_EQ(CountLabel(labels, game::kAnchoredLabel), 8u);
    const IsolationCut cut = Cut(g, labels);
    ASSERT_EQ(cut.fragments.size(), 1u);
    EXPECT_EQ(cut.fragments[0].lowest, Vector3Int(0, 0, 3));
    EXPECT_EQ(cut.fragments[0].size, Vector3Int(2, 2, 1));
}

// Only cells that share a face are connected. The three cells form a diagonal chain, so a
// labelling that also joined edges or corners would anchor them all through (0, 0, 0).
TEST(IsolationLabelling, EdgeAndCornerContactsAreNotConnections) {
    ShapeGrid g(Vector3Int(3, 3, 3));
    g.Set(0, 0, 0);
    g.Set(1, 1, 0);  // shares an edge with (0, 0, 0)
    g.Set(2, 2, 1);  // shares a corner with (1, 1, 0)
    const auto labels = Label(g, IsolationOrigin::YNeg);
    EXPECT_EQ(labels[g.Index(0, 0, 0)], game::kAnchoredLabel);
    EXPECT_GE(labels[g.Index(1, 1, 0)], 2u);
    EXPECT_GE(labels[g.Index(2, 2, 1)], 2u);
    // Being loose is not enough: the two cells must also differ from each other, or the corner
    // contact would have joined them.
    EXPECT_NE(labels[g.Index(1, 1, 0)], labels[g.Index(2, 2, 1)]);
    EXPECT_EQ(Cut(g, labels).fragments.size(), 2u);
}

TEST(IsolationLabelling, LooseLabelIsTheSmallestTheSweepGaveAnyCell) {
    // Two teeth start labels 2 and 3 and join only at the top; a lone cell after them gets 4.
    ShapeGrid g(Vector3Int(4, 4, 2));
    g.Box({0, 1, 0}, {0, 3, 0});
    g.Box({2, 1, 0}, {2, 3, 0});
    // This row joins the teeth at y = 3. Until the sweep reaches it, nothing shows that the second
    // tooth belongs to the first, so that tooth already holds label 3 and must be brought back to
    // 2.
    g.Box({0, 3, 0}, {2, 3, 0});
    g.Set(3, 0, 1);
    g.Set(3, 3, 1);
    const auto labels = Label(g, IsolationOrigin::YNeg);
    // The foot of the second tooth was given 3 first and reports 2 only because the later join is
    // carried back to cells already passed.
    EXPECT_EQ(labels[g.Index(2, 1, 0)], 2u);
    EXPECT_EQ(labels[g.Index(1, 3, 0)], 2u);
    EXPECT_EQ(labels[g.Index(3, 0, 1)], game::kAnchoredLabel);
    // Numbers are not closed up after joins or anchoring, so gaps in the loose labels are normal
    // and a label must not be taken as a fragment index.
    EXPECT_EQ(labels[g.Index(3, 3, 1)], 5u);  // labels 3 (second tooth) and 4 (anchored cell) came first
}

TEST(IsolationLabelling, EveryCellOfALargeCheckerboardKeepsALabelOfItsOwn) {
    // 98 304 separate cells need that many labels; a 16-bit counter wraps and merges unrelated cells.
    const ShapeGrid g = isolation_shapes::Checkerboard({64, 64, 48});
    // With no origin face only the first solid cell is anchored, so every other cell has to keep a
    // loose label of its own.
    const auto labels = Label(g, IsolationOrigin::None);
    std::set<IsolationLabel> solidLabels;
    size_t solid = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (g.cells[i].active == 0) continue;
        ++solid;
        solidLabels.insert(labels[i]);
    }
    // Two unrelated cells that shared a label would make the set smaller than the count of solid
    // cells.
    EXPECT_EQ(solidLabels.size(), solid);
    std::vector<IsolationLabel> reference(g.cells.size());
    ASSERT_TRUE(game::LabelComponentsReference(g.cells, g.length, IsolationOrigin::None, reference));
    EXPECT_EQ(labels, reference);
    std::vector<IsolationLabel> wrapped(g.cells.size());
    // The last argument limits the label numbers to what 16 bits hold. The result has to differ,
    // which proves that the grid really is large enough for this test: 98 304 labels are needed
    // and 0xFFFF is 65 535.
    ASSERT_TRUE(game::LabelComponentsReference(g.cells, g.length, IsolationOrigin::None, wrapped, 0xFFFF));
    EXPECT_NE(wrapped, labels);

    const IsolationCut cut = Cut(g, labels);
    // The anchored cell is not cut out, so one fragment fewer than there are solid cells remains:
    // 98 303.
    ASSERT_EQ(cut.fragments.size(), solid - 1);
    for (const auto& f : cut.fragments)
        ASSERT_EQ(f.size, Vector3Int(1));
    // The boxes are stored one after another in a single array; with boxes of one cell its length
    // equals the number of fragments.
    EXPECT_EQ(cut.cells.size(), solid - 1);
}

TEST(IsolationLabelling, EmptyAndDegenerateGrids) {
    // The first two sizes hold no cells at all, the second because a single axis is zero. The
    // other two have cells, all of them empty.
    for (const Vector3Int l :
         {Vector3Int(0, 0, 0), Vector3Int(4, 0, 3), Vector3Int(1, 1, 1), Vector3Int(5, 4, 3)}) {
        const ShapeGrid g(l);
        // The values 0 to 6 run through all seven origins: none and the six faces.
        for (int o = 0; o <= 6; ++o) {
            const auto labels = Label(g, static_cast<IsolationOrigin>(o));
            // Because Label presets 12345, this shows that empty cells are written as empty and
            // not skipped. For grids without cells both sides are 0.
            EXPECT_EQ(CountLabel(labels, game::kEmptyLabel), labels.size());
            EXPECT_TRUE(Cut(g, labels).fragments.empty());
        }
    }
    // A single cell lies on every face and is also the first solid cell, so it is anchored by
    // either rule.
    const ShapeGrid one = isolation_shapes::Solid({1, 1, 1});
    EXPECT_EQ(Label(one, IsolationOrigin::ZPos)[0], game::kAnchoredLabel);
    EXPECT_EQ(Label(one, IsolationOrigin::None)[0], game::kAnchoredLabel);
}

TEST(IsolationLabelling, MismatchedSizesAreRefusedWithALogLine) {
    engine::LogCapture capture;
    const ShapeGrid g = isolation_shapes::Solid({2, 2, 2});
    // One label too few for the 8 cells. The preset 99 lets the test see that a refused call
    // leaves the output as it was.
    std::vector<IsolationLabel> labels(7, 99);
    game::ComponentLabeler labeler;
    EXPECT_FALSE(labeler.Label(g.cells, g.length, IsolationOrigin::YNeg, labels));
    EXPECT_EQ(CountLabel(labels, 99), 7u);
    std::vector<IsolationLabel> right(8);
    // 2 x 2 x 3 asks for 12 cells while 8 were given; the log line checked below names both
    // numbers.
    EXPECT_FALSE(labeler.Label(g.cells, {2, 2, 3}, IsolationOrigin::YNeg, right));
    // The product of -2, -2 and 2 is 8, which matches the cell count. Only a check of the sign of
    // each axis can refuse this size.
    EXPECT_FALSE(labeler.Label(g.cells, {-2, -2, 2}, IsolationOrigin::YNeg, right));
    EXPECT_FALSE(game::LabelComponentsReference(g.cells, g.length, IsolationOrigin::YNeg, labels));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "needs 12 cells but 8 were given"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "negative grid size"));
}

TEST(IsolationCutting, CorruptLabelsAndMismatchedSizesGiveNoFragments) {
    engine::LogCapture capture;
    const ShapeGrid g = isolation_shapes::Solid({2, 2, 2});
    // Label 2 on all eight cells is a valid labelling with one loose cube, so the single changed
    // entry is the only reason for the refusal.
    std::vector<IsolationLabel> labels(8, 2);
    labels[5] = 1000;  // no labelling of 8 cells hands out label 1000
    IsolationCut cut;
    game::FragmentCutter cutter;
    EXPECT_FALSE(cutter.Cut(labels, g.cells, g.length, cut));
    EXPECT_TRUE(cut.fragments.empty());
    EXPECT_TRUE(cut.cells.empty());
    EXPECT_TRUE(capture.Contains("label 1000 cannot come from a labelling"));
    EXPECT_FALSE(cutter.Cut(std::span(labels).first(7), g.cells, g.length, cut));
    // The cutter stays usable after a refusal.
    labels[5] = 2;
    // The same cutter and the same result object are used again, so anything left over from the
    // two refusals would show in the fragment count or the 8 cells.
    ASSERT_TRUE(cutter.Cut(labels, g.cells, g.length, cut));
    ASSERT_EQ(cut.fragments.size(), 1u);
    EXPECT_EQ(cut.fragments[0].solidCount, 8u);
}

TEST(IsolationCutting, BoxesHoldOnlyTheirOwnComponentAndEmptyElsewhere) {
    // A loose ring around a loose cell that touches it nowhere: the ring's box holds that cell's place
    // as empty, and the cell is a fragment of its own after the ring.
    ShapeGrid g(Vector3Int(5, 6, 1));
    g.Box({0, 1, 0}, {4, 5, 0}, true, 20);
    // The emptied 3 x 3 area leaves a ring of 25 - 9 = 16 cells, and a gap one cell wide on each
    // side of the cell placed at its centre. Nothing lies at y = 0, so both parts are loose.
    g.Box({1, 2, 0}, {3, 4, 0}, false);
    g.Set(2, 3, 0, 22);
    const IsolationCut cut = Cut(g, Label(g, IsolationOrigin::YNeg));
    ASSERT_EQ(cut.fragments.size(), 2u);
    EXPECT_EQ(cut.fragments[0].lowest, Vector3Int(0, 1, 0));
    EXPECT_EQ(cut.fragments[0].size, Vector3Int(5, 5, 1));
    EXPECT_EQ(cut.fragments[0].solidCount, 16u);
    const auto ring = cut.CellsOf(cut.fragments[0]);
    // Index 12 is 2 + 2 * 5, the cell at x = 2, y = 2 of the box, which is (2, 3, 0) in the grid.
    EXPECT_EQ(ring[12].active, 0);  // the box's centre belongs to the other fragment
    EXPECT_EQ(ring[0].color, 20);
    EXPECT_EQ(cut.fragments[1].lowest, Vector3Int(2, 3, 0));
    EXPECT_EQ(cut.CellsOf(cut.fragments[1])[0].color, 22);
}

TEST(VoxelOverride, EmptiesLooseCellsOnly) {
    ShapeGrid g = isolation_shapes::Solid({3, 3, 3});
    g.Box({0, 1, 0}, {2, 1, 2}, false);
    const auto labels = Label(g, IsolationOrigin::YNeg);
    g.Clear(1, 2, 1);  // carved after the copy was labelled: stays empty, is not counted
    // The upper layer has 9 loose labels but one of its cells is already empty, so 8 cells are
    // emptied. The extra parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((game::VoxelOverride{g.cells, labels}.Execute()), 8u);
    for (size_t i = 0; i < g.cells.size(); ++i) {
        // The emptied middle layer fits this rule as well: its cells are inactive and their label
        // is not the anchored one.
        EXPECT_EQ(g.cells[i].active != 0, labels[i] == game::kAnchoredLabel) << i;
    }
    engine::LogCapture capture;
    // Three labels for 27 cells are refused as a whole: the count is 0 and the first three cells
    // are not treated on their own.
    EXPECT_EQ((game::VoxelOverride{g.cells, std::span(labels).first(3)}.Execute()), 0u);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "nothing emptied"));
}

// The override, reading the labels (blocks without loose cells passed over) or the labeller's loose runs,
// empties exactly what the plain per-cell loop empties, on grids whose cell count is and is not a whole
// number of blocks.
TEST(VoxelOverride, LabelsAndLooseRunsMatchThePlainLoop) {
    // The grids hold 64, 693 and 660 cells. The last two do not divide by 8, so they leave a
    // remainder for any block of 8, 16, 32 or 64 cells.
    for (const Vector3Int size : {Vector3Int(8, 4, 2), Vector3Int(7, 9, 11), Vector3Int(33, 5, 4)}) {
        for (const bool byRuns : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << size.x << "x" << size.y << "x" << size.z << (byRuns ? " runs" : ""));
            // The seed is fixed, so the pass by labels and the pass by runs work on the same grid.
            ShapeGrid g = isolation_shapes::RandomFill(size, 0.45, 11);
            std::vector<IsolationLabel> labels(g.cells.size());
            game::ComponentLabeler labeler;
            ASSERT_TRUE(labeler.Label(g.cells, g.length, IsolationOrigin::YNeg, labels));
            g.Clear(size.x - 1, size.y - 1, size.z - 1);  // carved after labelling: not counted
            // The copy is taken after the carving, so the carved cell is empty on both sides and
            // only the override itself is compared.
            std::vector<game::Voxel> expected = g.cells;
            size_t expectedCount = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                if (labels[i] > game::kAnchoredLabel) {
                    expectedCount += expected[i].active != 0 ? 1 : 0;
                    expected[i] = game::Voxel::emptyVoxel;
                }
            }
            // Without loose cells the comparison would pass even if the override did nothing.
            ASSERT_GT(expectedCount, 0u);
            // An empty span makes the override read the labels. The runs are only a view, so the
            // labeller has to live until Execute has returned.
            const std::span<const game::CellRun> runs =
                byRuns ? labeler.LooseRuns() : std::span<const game::CellRun>();
            EXPECT_EQ((game::VoxelOverride{g.cells, labels, runs}.Execute()), expectedCount);
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_TRUE(g.cells[i].Equals(expected[i])) << i;
        }
    }
}

TEST(IsolationNames, OriginsRoundTripAndUnknownNamesAreRefused) {
    for (int o = 0; o <= 6; ++o) {
        const auto origin = static_cast<IsolationOrigin>(o);
        // The parser returns an optional, so an origin whose name it did not know would compare
        // unequal here.
        EXPECT_EQ(game::ParseIsolationOrigin(game::IsolationOriginName(origin)), origin);
    }
    EXPECT_EQ(game::ParseIsolationOrigin("YNeg"), IsolationOrigin::YNeg);
    // Names are matched with their exact case; a wrong spelling gives no value instead of a
    // default origin.
    EXPECT_FALSE(game::ParseIsolationOrigin("yneg").has_value());
    EXPECT_FALSE(game::ParseIsolationOrigin("").has_value());
    EXPECT_EQ(game::IsolationModeName(game::IsolationMode::Remove), "Remove");
}

// A fragment is kept only if its count is strictly above the minimum: 10 against 10 is dropped, 11
// is kept. A negative minimum behaves like 0, as a fragment of one cell still lies above it.
TEST(IsolationMinVoxelCount, AtMostTheMinimumIsDroppedZeroKeepsAll) {
    EXPECT_FALSE(game::KeepsIsolationFragment(10, 10));
    EXPECT_TRUE(game::KeepsIsolationFragment(11, 10));
    EXPECT_TRUE(game::KeepsIsolationFragment(1, 0));
    EXPECT_TRUE(game::KeepsIsolationFragment(1, -5));
}

}  // namespace

namespace {

TEST(IsolationSummary, CountsAnchoredCellsAndDescribesEachLoosePart) {
    isolation_shapes::ShapeGrid g = isolation_shapes::Solid({3, 3, 3});
    g.Box({0, 1, 0}, {2, 1, 2}, false);
    // The cleared cell is the corner of the upper layer. It leaves 27 - 9 - 1 = 17 solid cells, 8
    // of them loose.
    g.Clear(0, 2, 0);
    const auto summary = game::SummarizeIsolation(g.cells, g.length, game::IsolationOrigin::YNeg);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->solidCells, 17u);
    EXPECT_EQ(summary->anchoredCells, 9u);
    ASSERT_EQ(summary->looseParts.size(), 1u);
    // The lowest corner is that of the box and need not be a solid cell: (0, 2, 0) is empty, but
    // other cells of the layer still reach x = 0 and z = 0.
    EXPECT_EQ(summary->looseParts[0].lowest, engine::Vector3Int(0, 2, 0));
    EXPECT_EQ(summary->looseParts[0].size, engine::Vector3Int(3, 1, 3));
    EXPECT_EQ(summary->looseParts[0].cells, 8u);
    // The first solid cell is (0, 0, 0) in the lower layer, so without an origin face the same 9
    // cells are anchored as with YNeg.
    const auto none = game::SummarizeIsolation(g.cells, g.length, game::IsolationOrigin::None);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->anchoredCells, 9u);
    EXPECT_EQ(none->looseParts.size(), 1u);
    engine::LogCapture capture;
    // 3 x 3 x 2 is 18 cells against the 27 given, so there is no summary at all rather than one of
    // zeros.
    EXPECT_FALSE(game::SummarizeIsolation(g.cells, {3, 3, 2}, game::IsolationOrigin::YNeg).has_value());
}

}  // namespace
