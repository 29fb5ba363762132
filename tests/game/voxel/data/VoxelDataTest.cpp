/*
 * Checks the voxel grid and the small types around it: cell comparison, cell order, buffer
 * ownership, solid bits, grids made from models, destruction ranges and the release of jobs. Most
 * tests build a small grid from a list of cells or from a model, make one change and read back
 * cells, palette and counts. The solid bits are a second record of which cells are active, so grid
 * writes have to keep both in step. Tests that expect a log message start the capture before the
 * call that reports it.
 */
#include "engine/core/Log.h"
#include "engine/vox/VoxReader.h"
#include "engine/vox/VoxWriter.h"
#include "game/voxel/data/DestructionData.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/data/VoxelJob.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Color;
using engine::Vector3Int;
using game::Voxel;
using game::VoxelData;

TEST(Voxel, EqualsComparesActiveAsTruthValueAndNormalExactly) {
    struct Case {
        Voxel a, b;
        bool equal;
    };
    // The constructor takes only colour and active state and leaves the normal at 0, so a cell
    // with another normal is made by setting the field afterwards.
    auto withNormal = [](uint8_t n) {
        Voxel v(3, 1);
        v.normal = n;
        return v;
    };
    const Case cases[] = {
        {Voxel(3, 1), Voxel(3, 2), true},  // 1 and 2 are both solid
        {Voxel(3, 1), Voxel(3, 7), true},     {Voxel(3, 1), Voxel(3, 0), false},
        {Voxel(3, 1), Voxel(4, 1), false},    {withNormal(1), withNormal(2), false},
        {withNormal(2), withNormal(2), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Equals(c.b), c.equal) << int(c.a.active) << "/" << int(c.b.active);
}

// A copy keeps the raw active value, here 5 and not reduced to 1, but its normal starts again at
// 0.
TEST(Voxel, CopyAndEmptyCell) {
    Voxel v(9, 5);
    v.normal = 2;
    Voxel copy = v.CreateCopy();
    EXPECT_EQ(copy.color, 9);
    EXPECT_EQ(copy.active, 5);
    EXPECT_EQ(copy.normal, 0);
    EXPECT_EQ(Voxel(1, 1).normal, 0);
    EXPECT_TRUE(Voxel::emptyVoxel.Equals(Voxel(0, 0)));
    EXPECT_EQ(Voxel::emptyVoxel.normal, 0);
}

// The index is x + 3 * (y + 4 * z) for this size, so (2, 3, 4) gives 2 + 9 + 48 = 59, the last of
// the 60 cells. The loop proves that To3D is the exact inverse for each of them.
TEST(VoxelData, CellOrderIsXFastestThenYThenZ) {
    const Vector3Int len{3, 4, 5};
    EXPECT_EQ(VoxelData::To1D(2, 0, 0, len), 2);
    EXPECT_EQ(VoxelData::To1D(0, 1, 0, len), 3);
    EXPECT_EQ(VoxelData::To1D(0, 0, 1, len), 12);
    EXPECT_EQ(VoxelData::To1D(2, 3, 4, len), 59);
    for (int i = 0; i < 60; ++i) {
        Vector3Int p = VoxelData::To3D(i, len);
        EXPECT_EQ(VoxelData::To1D(p.x, p.y, p.z, len), i);
    }
}

TEST(VoxelData, ConstructorsCopyAndNeverShareBuffers) {
    std::vector<Voxel> cells(8, Voxel(1, 1));
    std::vector<Color> colors = {Color(1, 0, 0), Color(0, 1, 0)};
    VoxelData a(cells, colors, {2, 2, 2});
    // Changing the source vectors after construction would show through if the grid still referred
    // to them.
    cells[0] = Voxel::emptyVoxel;
    colors[0] = Color(0, 0, 1);
    EXPECT_EQ(a.voxels[0].active, 1);
    EXPECT_EQ(a.palette[0], Color(1, 0, 0));

    VoxelData b(a.voxels.AsSpan(), a.palette, a.length);  // cells + the palette buffer of a parent
    EXPECT_NE(b.voxels.data(), a.voxels.data());
    EXPECT_NE(b.palette.data(), a.palette.data());
    // Writes to the child grid and then reads the parent, which must not change.
    b.SetCell(1, Voxel::emptyVoxel);
    EXPECT_EQ(a.voxels[1].active, 1);

    VoxelData c(a.ToCachedVoxelData());
    EXPECT_EQ(c.length, a.length);
    EXPECT_EQ(c.GetActiveVoxelCount(), 8);
    EXPECT_EQ(c.palette.size(), 2u);
}

// Three cells for a grid of four: the missing one is filled in as empty, so the size is 4 while
// the active count stays 3.
TEST(VoxelData, CellCountNotMatchingTheSizeIsPaddedAndReported) {
    engine::LogCapture capture;
    std::vector<Voxel> cells(3, Voxel(0, 1));
    VoxelData g(cells, std::vector<Color>{Color()}, {2, 2, 1});
    EXPECT_EQ(g.voxels.size(), 4u);
    EXPECT_EQ(g.GetActiveVoxelCount(), 3);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "3 cells given for a grid of 2x2x1"));
}

VoxelData GridWithSolid(int solid, int total = 10) {
    std::vector<Voxel> cells(static_cast<size_t>(total));
    // Places solid cells from the far end at every second index: 9, 7, 5, 3, 1 for a total of 10.
    // More than 5 solid cells would land on used positions again, so callers stay within that. The
    // active values are 1, 2, 3 and so on, which catches a count that sums them: three cells would
    // give 6.
    for (int i = 0; i < solid; ++i)
        cells[size_t(total - 1 - i * 2 % total)] = Voxel(0, uint8_t(1 + i));
    return VoxelData(cells, std::vector<Color>{Color()}, {total, 1, 1});
}

// The comparison is strict: 3 solid cells are not more than 3, but 4 are.
TEST(VoxelData, CountsAndEmptiness) {
    struct Case {
        int solid, min;
        bool larger;
    };
    const Case cases[] = {{3, 3, false}, {4, 3, true}, {0, 0, false}, {1, 0, true}, {5, 5, false}};
    for (const Case& c : cases) {
        VoxelData g = GridWithSolid(c.solid);
        EXPECT_EQ(g.ActiveCountLarger(c.min), c.larger) << c.solid << " > " << c.min;
        EXPECT_EQ(g.GetActiveVoxelCount(), c.solid);
        EXPECT_EQ(g.IsEmpty(), c.solid == 0);
    }
    VoxelData none(std::vector<Voxel>{}, std::vector<Color>{}, {0, 0, 0});
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.ActiveCountLarger(0));
    // A grid without cells answers false even for a negative minimum, although 0 is larger than
    // -1.
    EXPECT_FALSE(none.ActiveCountLarger(-1));
}

// The solid bits beside the cells follow every kind of write, on grids whose rows end inside a word,
// fill one exactly or span two, so that the mesher and the labelling never read a stale flag.
TEST(VoxelData, SolidBitsFollowEveryWrite) {
    struct Case {
        const char* what;
        void (*write)(VoxelData&);
    };
    const Case cases[] = {
        {"SetCell solid and empty",
         [](VoxelData& g) {
             g.SetCell(0, Voxel(2, 1));
             g.SetCell(size_t(g.Size() - 1), Voxel(3, 7));
             // The index equals the row length, so this is the first cell of the second row, where
             // an error in splitting an index into rows would show.
             g.SetCell(size_t(g.length.x), Voxel::emptyVoxel);
             g.SetCell(size_t(g.Size()), Voxel(1, 1));  // outside: ignored
         }},
        {"EmptyCells with indices outside the grid",
         [](VoxelData& g) {
             // At side 5 the grid has 60 cells, so 63 to 65 lie outside it. At side 64 they run
             // from the end of one row into the next, and at side 70 they straddle a word inside
             // the first row.
             const std::vector<int> cells = {1, 63, 64, 65, g.length.x - 1, -4, g.Size(), g.Size() + 9};
             g.EmptyCells(cells);
         }},
        {"EmptyRun across a word boundary",
         [](VoxelData& g) { g.EmptyRun(size_t(g.length.x) * 2 + 60, size_t(g.length.x) * 3); }},
        {"FillCells", [](VoxelData& g) { g.FillCells(Voxel::emptyVoxel); }},
        {"raw writes then RefreshSolidBits",
         [](VoxelData& g) {
             // Writing through the cell buffer bypasses the grid's own methods, so the bits are
             // out of date until RefreshSolidBits runs. Code that writes this way has to make that
             // call itself.
             for (size_t i = 0; i < g.voxels.size(); i += 3)
                 g.voxels[i] = Voxel(1, uint8_t(i % 2));
             g.RefreshSolidBits();
         }},
    };
    for (int side : {5, 64, 70}) {
        for (const Case& c : cases) {
            const Vector3Int size(side, 4, 3);
            std::vector<Voxel> cells(size_t(side) * 12);
            // Every third cell starts empty, beginning with index 0, so the writes meet both solid
            // and empty cells.
            for (size_t i = 0; i < cells.size(); ++i)
                cells[i] = Voxel(uint8_t(i % 5), uint8_t((i * 7) % 3 != 0));
            VoxelData g(cells, std::vector<Color>{Color(1, 1, 1)}, size);
            // Confirms that the bits are right before the write, so a later mismatch comes from
            // the write and not from construction.
            ASSERT_TRUE(g.solidBits.Matches(g.voxels.AsSpan()));
            c.write(g);
            EXPECT_TRUE(g.solidBits.Matches(g.voxels.AsSpan())) << c.what << ", side " << side;
            int solid = 0;
            // Counts from the cells themselves, which gives a figure independent of the solid
            // bits.
            for (const Voxel& v : g.voxels)
                solid += v.IsActive() ? 1 : 0;
            EXPECT_EQ(g.GetActiveVoxelCount(), solid) << c.what << ", side " << side;
        }
    }
}

// Moving hands over the buffers and leaves the source not created. Disposing twice is allowed, and
// a disposed grid reports size 0 and counts as empty.
TEST(VoxelData, DisposeIsIdempotentAndMovesTransferOwnership) {
    VoxelData g = GridWithSolid(2);
    VoxelData moved = std::move(g);
    EXPECT_FALSE(g.IsCreated());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_TRUE(moved.IsCreated());
    moved.Dispose();
    EXPECT_FALSE(moved.IsCreated());
    moved.Dispose();
    EXPECT_EQ(moved.Size(), 0);
    EXPECT_TRUE(moved.IsEmpty());
}

// The copy resets normals to 0 but keeps the palette exactly, including its alpha of 0.4. The
// write at the end shows that the two have separate cell buffers.
TEST(CachedVoxelData, GetCopyClearsNormalsAndCopiesColours) {
    game::CachedVoxelData cached;
    Voxel v(2, 1);
    v.normal = 2;
    cached.voxels = {v, Voxel::emptyVoxel};
    cached.palette = {Color(0.1f, 0.2f, 0.3f, 0.4f)};
    cached.length = {2, 1, 1};
    game::CachedVoxelData copy = cached.GetCopy();
    EXPECT_EQ(copy.voxels[0].normal, 0);
    EXPECT_EQ(copy.voxels[0].color, 2);
    EXPECT_EQ(copy.palette[0], cached.palette[0]);
    EXPECT_EQ(copy.length, cached.length);
    copy.voxels[0] = Voxel::emptyVoxel;
    EXPECT_EQ(cached.voxels[0].active, 1);
}

// --- grids from models ---------------------------------------------------------------------------

engine::VoxModel ModelOf(Vector3Int size, std::vector<engine::VoxCell> cells, engine::VoxPalette palette) {
    // Assembles a model in memory without going through the file format, so a test can hand over
    // cells that lie outside the size.
    engine::VoxModel m;
    m.shapeId = 0;
    m.shape = std::make_shared<engine::VoxShape>(engine::VoxShape{size, std::move(cells)});
    m.palette = std::make_shared<engine::VoxPalette>(palette);
    return m;
}

// Sends the model through the writer and the decoder, then builds the grid. Cells use colours 40,
// 7, 40, 200 in that order, so the palette becomes those three with indices 0, 1 and 2, and the
// other colours of the file are left out.
TEST(VoxelDataFromModel, PaletteHoldsColoursInOrderOfFirstUseWithAlphaOne) {
    // The file has 255 colours; the model uses three of them (and index 40 twice).
    engine::VoxWriter w;
    for (int i = 1; i <= 255; ++i)
        w.SetColor(i, {uint8_t(i), 0, 0, 255});
    w.SetColor(40, {40, 80, 120, 0});  // alpha 0 in the file
    w.AddModel({3, 1, 2},
               std::vector<engine::VoxCell>{{2, 0, 1, 40}, {0, 0, 0, 7}, {1, 0, 0, 40}, {0, 0, 1, 200}});
    auto file = engine::DecodeVox(w.Write(), "three.vox").file;
    ASSERT_TRUE(file);
    auto grid = VoxelData::FromModel(file->models[0]);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->length, (Vector3Int{3, 1, 2}));
    ASSERT_EQ(grid->palette.size(), 3u);
    EXPECT_EQ(grid->palette[0], Color(40 / 255.0f, 80 / 255.0f, 120 / 255.0f, 1.0f));
    EXPECT_EQ(grid->palette[1], Color(7 / 255.0f, 0, 0, 1));
    EXPECT_EQ(grid->palette[2], Color(200 / 255.0f, 0, 0, 1));
    auto at = [&](int x, int y, int z) {
        return grid->voxels[size_t(VoxelData::To1D(x, y, z, grid->length))];
    };
    EXPECT_EQ(at(2, 0, 1).color, 0);  // colour index 0 names the first colour used
    EXPECT_EQ(at(0, 0, 0).color, 1);
    EXPECT_EQ(at(1, 0, 0).color, 0);
    EXPECT_EQ(at(0, 0, 1).color, 2);
    EXPECT_EQ(at(0, 0, 1).active, 1);
    EXPECT_EQ(grid->GetActiveVoxelCount(), 4);
}

// Colour indices 5 and 10 hold equal colours and share palette entry 0; index 3 adds entry 1. The
// third cell lands on the position of the first, (1, 1, 1), which is cell 1 + 2 + 4 = 7, so three
// model cells leave two solid ones.
TEST(VoxelDataFromModel, EqualColoursShareAnEntryAndLaterCellsReplaceEarlierOnes) {
    engine::VoxPalette p = engine::DefaultVoxPalette();
    p[4] = p[9] = {1, 2, 3, 255};  // colour indices 5 and 10 hold the same colour
    auto grid = VoxelData::FromModel(ModelOf({2, 2, 2}, {{1, 1, 1, 5}, {0, 0, 0, 10}, {1, 1, 1, 3}}, p));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->palette.size(), 2u);
    EXPECT_EQ(grid->voxels[0].color, 0);
    EXPECT_EQ(grid->voxels[7].color, 1);  // replaced by the later cell of colour index 3
    EXPECT_EQ(grid->GetActiveVoxelCount(), 2);
}

// The second cell has y = 3 in a grid of height 2. One bad cell rejects the whole model: the
// result is empty rather than a grid with that cell left out.
TEST(VoxelDataFromModel, CellOutsideTheSizeIsReportedAndGivesNoGrid) {
    engine::LogCapture capture;
    auto grid =
        VoxelData::FromModel(ModelOf({2, 2, 2}, {{0, 0, 0, 1}, {1, 3, 0, 1}}, engine::DefaultVoxPalette()));
    EXPECT_FALSE(grid);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                                 "Error sorting Voxel Array! \n Voxel: 1, Array Position: 1/3/0"));
}

// --- destruction requests and the job base ---------------------------------------------------------

TEST(DestructionData, RangeBelowOneCellIsInvalid) {
    using game::DestructionData;
    using game::DestructionType;
    // The limit is inclusive: 0.99 is refused, and exactly 1 is accepted.
    EXPECT_FALSE(DestructionData(DestructionType::Sphere, {}, {}, 0.99f).IsValidData());
    EXPECT_TRUE(DestructionData(DestructionType::Line, {}, {}, 1.0f).IsValidData());
    EXPECT_EQ(int(DestructionType::Cube), 2);
}

// Counts releases through a pointer to the test's variable, so the number can still be read after
// the job is gone. Finalize is called in this destructor because, once the base destructor runs, a
// virtual call no longer reaches this DisposeAll.
struct CountingJob : game::VoxelJob {
    int* released;
    explicit CountingJob(int* r) : released(r) {}
    ~CountingJob() override { Finalize(); }
    void DisposeAll() override { ++*released; }
};

// The first job is disposed twice and then destroyed, yet releases once. The second is never
// disposed, so its destructor does the release and the total becomes 2.
TEST(VoxelJob, DisposeReleasesOnceAndFinalizationOnlyWhenNotDisposed) {
    int released = 0;
    {
        CountingJob job(&released);
        job.Dispose();
        job.Dispose();
        EXPECT_TRUE(job.dataDisposed);
    }
    EXPECT_EQ(released, 1);
    { CountingJob forgotten(&released); }
    EXPECT_EQ(released, 2);
}

}  // namespace
