// The isolation pass with its jobs: the labelling works on a copy taken at Begin, a pass obeys the
// destruction locks, the three modes, minVoxelCount, and loose parts handed over with their corner and
// a copy of the palette.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/isolation/CCL_Isolator.h"
#include "game/voxel/isolation/IsolationCore.h"
#include "game/voxel/isolation/IsolationProcessor.h"
#include "tests/game/voxel/isolation/GridShapes.h"

namespace {

using engine::Vector3;
using engine::Vector3Int;
using game::IsolationCore;
using game::IsolationLabel;
using game::IsolationMode;
using game::IsolationOrigin;
using game::VoxelData;
using isolation_shapes::ShapeGrid;

const std::vector<engine::Color> kPalette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

VoxelData ToGrid(const ShapeGrid& g) {
    return VoxelData(g.cells, kPalette, g.length);
}

// A 3x3x3 cube whose middle layer is gone: the top layer is loose.
ShapeGrid HollowedCube() {
    ShapeGrid g = isolation_shapes::Solid({3, 3, 3});
    g.Box({0, 1, 0}, {2, 1, 2}, false);
    g.Set(1, 2, 1, 2);
    return g;
}

struct Spawned {
    std::vector<VoxelData> grids;
    std::vector<Vector3> corners;
    std::vector<size_t> labelCounts;
    game::IsolationHooks Hooks() {
        game::IsolationHooks hooks;
        hooks.spawnFragment = [this](VoxelData grid, Vector3 lowest) {
            grids.push_back(std::move(grid));
            corners.push_back(lowest);
        };
        hooks.onIsolationDataReturned = [this](std::span<const IsolationLabel> l) {
            labelCounts.push_back(l.size());
        };
        return hooks;
    }
};

// Steps frames until the pass has nothing running (thread-pool runs).
void RunUntilIdle(IsolationCore& iso, VoxelData& grid, const game::IsolationHooks& hooks) {
    for (int frame = 0; frame < 10000; ++frame) {
        iso.Update(grid, hooks);
        if (iso.CanDestroyObject() && !iso.isolatorRequested) return;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    FAIL() << "the pass never finished";
}

TEST(CCL_Isolator, LabelsTheCopyTakenAtBegin) {
    const ShapeGrid shape = HollowedCube();
    VoxelData grid = ToGrid(shape);
    game::CCL_Isolator isolator(IsolationOrigin::YNeg, grid);
    isolator.Begin(grid);
    // Carving the grid while the job may be running must not change what it labels.
    grid.FillCells(game::Voxel::emptyVoxel);
    const auto labels = isolator.GetResults();
    std::vector<IsolationLabel> expected(shape.cells.size());
    ASSERT_TRUE(game::LabelComponents(shape.cells, shape.length, IsolationOrigin::YNeg, expected));
    EXPECT_TRUE(std::equal(labels.begin(), labels.end(), expected.begin(), expected.end()));
    EXPECT_EQ(isolator.LooseComponentCount(), 1u);
    EXPECT_TRUE(isolator.IsFinished());
}

TEST(CCL_Isolator, NewGridSizeGetsNewBuffersAndDisposalStopsEverything) {
    engine::InlineJobsScope inlineJobs;
    VoxelData small = ToGrid(HollowedCube());
    game::CCL_Isolator isolator(IsolationOrigin::None, small);
    VoxelData big = ToGrid(isolation_shapes::Checkerboard({5, 4, 3}));
    isolator.Begin(big);
    EXPECT_EQ(isolator.GetResults().size(), 60u);
    EXPECT_EQ(isolator.Length(), Vector3Int(5, 4, 3));
    EXPECT_EQ(isolator.LooseComponentCount(), 29u);
    isolator.Dispose();
    isolator.Begin(big);
    EXPECT_TRUE(isolator.GetResults().empty());
    EXPECT_TRUE(isolator.IsFinished());
}

TEST(IsolationCore, FragmentModeEmptiesTheLoosePartAndHandsItOver) {
    engine::InlineJobsScope inlineJobs;
    VoxelData grid = ToGrid(HollowedCube());
    IsolationCore iso;
    iso.CreateJobs(grid);
    iso.isolatorRequested = true;
    Spawned spawned;
    const game::IsolationFrame frame = iso.Update(grid, spawned.Hooks());
    EXPECT_TRUE(frame.labellingStarted && frame.labellingFinished);
    EXPECT_TRUE(frame.meshRegenerationRequested);
    EXPECT_EQ(frame.cellsEmptied, 9u);
    EXPECT_EQ(grid.GetActiveVoxelCount(), 9);
    ASSERT_EQ(spawned.grids.size(), 1u);
    EXPECT_EQ(spawned.corners[0], Vector3(0, 2, 0));
    const VoxelData& part = spawned.grids[0];
    EXPECT_EQ(part.length, Vector3Int(3, 1, 3));
    EXPECT_EQ(part.GetActiveVoxelCount(), 9);
    EXPECT_EQ(part.voxels[VoxelData::To1D(1, 0, 1, part.length)].color, 2);
    ASSERT_EQ(part.palette.size(), kPalette.size());
    EXPECT_EQ(part.palette[2], kPalette[2]);
    EXPECT_NE(part.palette.data(), grid.palette.data());
    EXPECT_EQ(spawned.labelCounts, std::vector<size_t>{27});
    EXPECT_TRUE(iso.CanDestroyObject());

    // A second pass finds nothing loose.
    iso.isolatorRequested = true;
    EXPECT_EQ(iso.Update(grid, spawned.Hooks()).cellsEmptied, 0u);
    EXPECT_EQ(spawned.grids.size(), 1u);
}

// A carve may be taken while the labelling runs on its copy: the loose part is cut from the live grid, so
// a carved cell never comes back inside the falling part (it is debris only).
struct CarvedDuringPassCase {
    const char* name;
    std::vector<Vector3Int> carved;  // cells of the loose 2x2x2 block emptied after Begin
    size_t partCells;                // solid cells of the part that falls (0: none falls)
};

class CarvedDuringPass : public ::testing::TestWithParam<CarvedDuringPassCase> {};

INSTANTIATE_TEST_SUITE_P(
    Carves, CarvedDuringPass,
    ::testing::Values(
        CarvedDuringPassCase{"None", {}, 8}, CarvedDuringPassCase{"OneCell", {{1, 4, 1}}, 7},
        CarvedDuringPassCase{"TwoCells", {{1, 4, 1}, {2, 5, 2}}, 6},
        CarvedDuringPassCase{
            "WholeBlock",
            {{1, 4, 1}, {2, 4, 1}, {1, 5, 1}, {2, 5, 1}, {1, 4, 2}, {2, 4, 2}, {1, 5, 2}, {2, 5, 2}},
            0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CarvedDuringPass, LoosePartHoldsOnlyCellsThatAreStillThere) {
    engine::InlineJobsScope inlineJobs;
    ShapeGrid shape = isolation_shapes::Solid({4, 6, 4});
    shape.Box({0, 1, 0}, {3, 5, 3}, false);    // a floor at y = 0
    shape.Box({1, 4, 1}, {2, 5, 2}, true, 2);  // and a loose 2x2x2 block above it
    VoxelData grid = ToGrid(shape);
    IsolationCore iso;
    iso.CreateJobs(grid);
    iso.isolatorRequested = true;
    ASSERT_TRUE(iso.StartRequestedPass(grid));  // the labelling holds its copy from here on
    for (const Vector3Int& c : GetParam().carved)
        grid.SetCell(size_t(VoxelData::To1D(c.x, c.y, c.z, grid.length)), game::Voxel::emptyVoxel);
    Spawned spawned;
    iso.Update(grid, spawned.Hooks());  // labels applied, cutting scheduled (and run inline)
    iso.Update(grid, spawned.Hooks());  // parts handed over
    EXPECT_TRUE(iso.CanDestroyObject());
    EXPECT_EQ(grid.GetActiveVoxelCount(), 16);  // the floor only
    if (GetParam().partCells == 0) {
        EXPECT_TRUE(spawned.grids.empty());
        return;
    }
    ASSERT_EQ(spawned.grids.size(), 1u);
    const VoxelData& part = spawned.grids[0];
    EXPECT_EQ(size_t(part.GetActiveVoxelCount()), GetParam().partCells);
    for (const Vector3Int& c : GetParam().carved) {
        const Vector3& corner = spawned.corners[0];
        const Vector3Int local = c - Vector3Int(int(corner.x), int(corner.y), int(corner.z));
        EXPECT_FALSE(part.voxels[size_t(VoxelData::To1D(local.x, local.y, local.z, part.length))].IsActive());
    }
}

TEST(IsolationCore, ModesRemoveAndNone) {
    engine::InlineJobsScope inlineJobs;
    {
        VoxelData grid = ToGrid(HollowedCube());
        IsolationCore iso;
        iso.isolationMode = IsolationMode::Remove;
        iso.CreateJobs(grid);
        EXPECT_EQ(iso.isolationProcessor, nullptr);
        iso.isolatorRequested = true;
        Spawned spawned;
        const auto frame = iso.Update(grid, spawned.Hooks());
        EXPECT_EQ(frame.cellsEmptied, 9u);
        EXPECT_TRUE(frame.meshRegenerationRequested);
        EXPECT_TRUE(spawned.grids.empty());
        EXPECT_EQ(grid.GetActiveVoxelCount(), 9);
    }
    {
        VoxelData grid = ToGrid(HollowedCube());
        IsolationCore iso;
        iso.isolationMode = IsolationMode::None;
        iso.CreateJobs(grid);
        EXPECT_EQ(iso.isolator, nullptr);
        iso.isolatorRequested = true;
        Spawned spawned;
        const auto frame = iso.Update(grid, spawned.Hooks());
        EXPECT_FALSE(frame.labellingStarted);
        EXPECT_EQ(grid.GetActiveVoxelCount(), 18);
    }
}

TEST(IsolationCore, MinVoxelCountDropsTenKeepsEleven) {
    engine::InlineJobsScope inlineJobs;
    ShapeGrid g(Vector3Int(12, 3, 3));
    g.Box({0, 0, 0}, {11, 0, 0});           // anchored floor strip
    g.Box({0, 2, 0}, {9, 2, 0});            // 10 cells, loose
    g.Box({0, 2, 2}, {10, 2, 2}, true, 1);  // 11 cells, loose
    VoxelData grid = ToGrid(g);
    IsolationCore iso;
    iso.minVoxelCount = 10;
    iso.CreateJobs(grid);
    iso.isolatorRequested = true;
    Spawned spawned;
    const auto frame = iso.Update(grid, spawned.Hooks());
    EXPECT_EQ(frame.fragmentsDropped, 1u);
    EXPECT_EQ(frame.fragmentsSpawned, 1u);
    ASSERT_EQ(spawned.grids.size(), 1u);
    EXPECT_EQ(spawned.grids[0].GetActiveVoxelCount(), 11);
    EXPECT_EQ(spawned.corners[0], Vector3(0, 2, 2));
    EXPECT_EQ(grid.GetActiveVoxelCount(), 12);  // both loose parts left the parent
}

TEST(IsolationCore, DestructionLocksHoldThePassAndTheRebuild) {
    engine::InlineJobsScope inlineJobs;
    VoxelData grid = ToGrid(HollowedCube());
    IsolationCore iso;
    iso.CreateJobs(grid);
    iso.isolatorRequested = true;
    iso.lockIsolatorRun = true;
    Spawned spawned;
    EXPECT_FALSE(iso.Update(grid, spawned.Hooks()).labellingStarted);
    EXPECT_TRUE(iso.isolatorRequested);
    EXPECT_EQ(grid.GetActiveVoxelCount(), 18);

    iso.lockIsolatorRun = false;
    iso.lockIsolatorRebuild = true;
    const auto frame = iso.Update(grid, spawned.Hooks());
    EXPECT_TRUE(frame.labellingFinished);
    EXPECT_EQ(frame.cellsEmptied, 9u);
    EXPECT_FALSE(frame.meshRegenerationRequested);
    EXPECT_EQ(spawned.grids.size(), 1u);
}

TEST(IsolationCore, RequestDuringAPassStartsAnotherAfterItAndDestroyWaits) {
    // One worker, held busy, so the labelling job is certainly still queued after the first frame.
    auto pool = engine::CreateThreadPoolJobSystem(1);
    engine::ScopedJobSystem scope(*pool);
    std::atomic<bool> release{false};
    auto blocker = pool->Schedule("Blocker", [&] {
        while (!release.load())
            std::this_thread::yield();
    });
    VoxelData grid = ToGrid(HollowedCube());
    IsolationCore iso;
    iso.CreateJobs(grid);
    iso.isolatorRequested = true;
    Spawned spawned;
    EXPECT_TRUE(iso.Update(grid, spawned.Hooks()).labellingStarted);
    EXPECT_TRUE(iso.isolatorActive);
    EXPECT_FALSE(iso.CanDestroyObject());
    iso.isolatorRequested = true;  // carving again while the pass runs
    EXPECT_FALSE(iso.Update(grid, spawned.Hooks()).labellingStarted);
    release = true;
    blocker.Complete();
    RunUntilIdle(iso, grid, spawned.Hooks());
    EXPECT_EQ(spawned.labelCounts.size(), 2u);  // the second pass ran after the first
    EXPECT_EQ(spawned.grids.size(), 1u);
    EXPECT_EQ(grid.GetActiveVoxelCount(), 9);
    EXPECT_TRUE(iso.CanDestroyObject());
}

TEST(IsolationCore, NewDataOfAnotherSizeGetsNewJobs) {
    engine::InlineJobsScope inlineJobs;
    VoxelData grid = ToGrid(HollowedCube());
    IsolationCore iso;
    iso.CreateJobs(grid);
    ShapeGrid wide(Vector3Int(4, 3, 1));
    wide.Box({0, 0, 0}, {3, 0, 0});
    wide.Box({1, 2, 0}, {2, 2, 0});
    grid = ToGrid(wide);
    iso.CreateJobs(grid);
    EXPECT_EQ(iso.isolator->Length(), Vector3Int(4, 3, 1));
    EXPECT_EQ(iso.isolationProcessor->Length(), Vector3Int(4, 3, 1));
    iso.isolatorRequested = true;
    Spawned spawned;
    iso.Update(grid, spawned.Hooks());
    ASSERT_EQ(spawned.grids.size(), 1u);
    EXPECT_EQ(spawned.grids[0].length, Vector3Int(2, 1, 1));
    EXPECT_EQ(spawned.corners[0], Vector3(1, 2, 0));
}

}  // namespace

namespace {

TEST(IsolationProcessor, LabelsOfAnotherGridGiveNoFragments) {
    engine::InlineJobsScope inlineJobs;
    engine::LogCapture capture;
    VoxelData grid = ToGrid(HollowedCube());
    game::IsolationProcessor processor(grid);
    std::vector<IsolationLabel> labels(8, 2);
    processor.ProcessIsolationData(labels);
    std::vector<Vector3> positions{Vector3(9)};
    EXPECT_TRUE(processor.CreateFragments(grid, positions).empty());
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "FragmentCutter"));
    processor.Dispose();
    processor.ProcessIsolationData(labels);
    EXPECT_TRUE(processor.CreateFragments(grid, positions).empty());
}

TEST(IsolationCore, AGridReplacedDuringThePassIsLeftAlone) {
    engine::InlineJobsScope inlineJobs;
    VoxelData grid = ToGrid(HollowedCube());
    IsolationCore iso;
    iso.CreateJobs(grid);
    iso.isolator->Begin(grid);
    iso.isolatorActive = true;
    VoxelData other = ToGrid(isolation_shapes::Checkerboard({4, 4, 4}));
    Spawned spawned;
    const auto frame = iso.Update(other, spawned.Hooks());
    EXPECT_TRUE(frame.labellingFinished);
    EXPECT_EQ(frame.cellsEmptied, 0u);
    EXPECT_FALSE(frame.meshRegenerationRequested);
    EXPECT_EQ(other.GetActiveVoxelCount(), 32);
    EXPECT_TRUE(spawned.grids.empty());
    EXPECT_TRUE(iso.CanDestroyObject());
}

}  // namespace

namespace {

// A 40x40x40 box (above the size that is copied at once) whose top slab, y 30 and up, rests on a gap.
ShapeGrid TallBoxWithLooseTop() {
    ShapeGrid g = isolation_shapes::Solid({40, 40, 40});
    g.Box({0, 29, 0}, {39, 29, 39}, false);
    return g;
}

}  // namespace

// With the copy on a worker, the labels are still those of the grid at Begin once CompleteCellCopy has
// returned, whatever happens to the grid after that.
TEST(CCL_Isolator, CopyOnAWorkerIsTheGridAtBegin) {
    auto pool = engine::CreateThreadPoolJobSystem(2);
    engine::ScopedJobSystem workers(*pool);
    const ShapeGrid shape = TallBoxWithLooseTop();
    ASSERT_GE(shape.cells.size(), game::CCL_Isolator::kWorkerCopyMinCells);
    VoxelData grid = ToGrid(shape);
    game::CCL_Isolator isolator(IsolationOrigin::YNeg, grid);
    isolator.copyCellsOnWorker = true;
    isolator.Begin(grid);
    isolator.CompleteCellCopy();
    grid.FillCells(game::Voxel::emptyVoxel);
    const auto labels = isolator.GetResults();
    std::vector<IsolationLabel> expected(shape.cells.size());
    ASSERT_TRUE(game::LabelComponents(shape.cells, shape.length, IsolationOrigin::YNeg, expected));
    EXPECT_TRUE(std::equal(labels.begin(), labels.end(), expected.begin(), expected.end()));
    EXPECT_EQ(isolator.LooseComponentCount(), 1u);
}

// The pass touches the grid only when something is loose, and tells its owner first, while the loose
// cells are still there.
TEST(IsolationCore, GridIsChangedOnlyWhenSomethingIsLooseAndTheOwnerIsToldFirst) {
    struct Case {
        const char* name;
        bool cutTop;
        bool expectChange;
    };
    for (const Case c : {Case{"whole", false, false}, Case{"loose top", true, true}}) {
        SCOPED_TRACE(c.name);
        auto pool = engine::CreateThreadPoolJobSystem(2);
        engine::ScopedJobSystem workers(*pool);
        const ShapeGrid shape = c.cutTop ? TallBoxWithLooseTop() : isolation_shapes::Solid({40, 40, 40});
        VoxelData grid = ToGrid(shape);
        const int solidBefore = grid.GetActiveVoxelCount();
        IsolationCore iso;
        iso.isolationMode = IsolationMode::Remove;
        iso.copyCellsOnWorker = true;
        iso.CreateJobs(grid);
        iso.isolatorRequested = true;
        int told = 0;
        int solidWhenTold = -1;
        game::IsolationHooks hooks;
        hooks.writableGrid = [&] {
            ++told;
            solidWhenTold = grid.GetActiveVoxelCount();
            return &grid;
        };
        size_t emptied = 0;
        for (int frame = 0; frame < 10000 && (iso.isolatorRequested || iso.isolatorActive); ++frame) {
            emptied += iso.Update(grid, hooks).cellsEmptied;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_FALSE(iso.isolatorActive);
        EXPECT_EQ(told, c.expectChange ? 1 : 0);
        if (c.expectChange) {
            EXPECT_EQ(solidWhenTold, solidBefore);
            EXPECT_EQ(emptied, size_t(40 * 10 * 40));
            EXPECT_EQ(grid.GetActiveVoxelCount(), 40 * 29 * 40);
        } else {
            EXPECT_EQ(emptied, 0u);
            EXPECT_EQ(grid.GetActiveVoxelCount(), solidBefore);
        }
    }
}

namespace {

// In Fragment mode a pass that finds nothing loose cuts nothing, and never hands out the parts an
// earlier pass cut: the first pass sheds the loose top, the second (on the grid now whole) spawns none.
TEST(IsolationCore, APassWithNothingLooseSpawnsNoPartOfAnEarlierPass) {
    auto pool = engine::CreateThreadPoolJobSystem(2);
    engine::ScopedJobSystem workers(*pool);
    VoxelData grid = ToGrid(TallBoxWithLooseTop());
    IsolationCore iso;
    iso.isolationMode = IsolationMode::Fragment;
    iso.CreateJobs(grid);
    game::IsolationHooks hooks;
    size_t spawned = 0;
    hooks.spawnFragment = [&](VoxelData, Vector3) { ++spawned; };
    for (size_t expected : {size_t(1), size_t(0)}) {
        spawned = 0;
        iso.isolatorRequested = true;
        for (int frame = 0; frame < 10000 && (iso.isolatorRequested || !iso.CanDestroyObject()); ++frame) {
            iso.Update(grid, hooks);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_TRUE(iso.CanDestroyObject());
        EXPECT_EQ(spawned, expected);
    }
    EXPECT_EQ(grid.GetActiveVoxelCount(), 40 * 29 * 40);
}

}  // namespace
