// Shape tests of a carve: the counts the game relies on, and the clipped-box jobs equal to the plain
// sweep over the whole grid on a table of requests at corners, edges, outside and larger than the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "game/voxel/destruction/ShapeJobs.h"
#include "game/voxel/destruction/VoxelDestructor.h"

namespace {

using engine::Vector3;
using engine::Vector3Int;
using game::DestructionData;
using game::DestructionType;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

template <class Job>
Job MakeJob(engine::NativeList<int>& out, Vector3Int grid) {
    Job job;
    job.outputIndex = &out;
    job.indexLength = {grid.x, grid.y};
    job.length = grid.x * grid.y * grid.z;
    return job;
}

// Runs one request both ways; returns {fast, reference}.
std::pair<std::vector<int>, std::vector<int>> RunBoth(const DestructionData& d, Vector3Int grid) {
    engine::NativeList<int> fast(16), ref(16);
    auto both = [&](auto job) {
        auto jf = job;
        jf.outputIndex = &fast;
        jf.Execute();
        job.outputIndex = &ref;
        job.ExecuteReference();
    };
    switch (d.destructionType) {
        case DestructionType::Sphere: {
            auto job = MakeJob<game::SphereDestructorJob>(ref, grid);
            job.targetPoint = d.start;
            job.getRadiusSqr = d.range * d.range;
            both(job);
            break;
        }
        case DestructionType::Cube: {
            auto job = MakeJob<game::CubeDestructorJob>(ref, grid);
            job.targetPoint = d.start;
            job.cubeHalfExtend = d.range;
            both(job);
            break;
        }
        case DestructionType::Line: {
            auto job = MakeJob<game::LineDestructorJob>(ref, grid);
            job.startPoint = d.start;
            job.endPoint = d.end;
            job.radiusSqr = d.range * d.range;
            both(job);
            break;
        }
    }
    return {std::vector<int>(fast.begin(), fast.end()), std::vector<int>(ref.begin(), ref.end())};
}

std::vector<int> Fast(const DestructionData& d, Vector3Int grid) {
    return RunBoth(d, grid).first;
}

DestructionData Sphere(Vector3 c, float r) {
    return DestructionData(DestructionType::Sphere, c, engine::Vec3::zero, r);
}
DestructionData Cube(Vector3 c, float h) {
    return DestructionData(DestructionType::Cube, c, engine::Vec3::zero, h);
}
DestructionData Line(Vector3 a, Vector3 b, float r) {
    return DestructionData(DestructionType::Line, a, b, r);
}

TEST(ShapeJobs, SphereCountsAroundAnInnerCell) {
    const Vector3Int grid(9, 9, 9);
    EXPECT_EQ(Fast(Sphere({4, 4, 4}, 1.5f), grid).size(), 19u);  // itself, 6 faces, 12 edges
    EXPECT_EQ(Fast(Sphere({4, 4, 4}, 1.0f), grid).size(), 7u);   // itself and the 6 face neighbours
    EXPECT_EQ(Fast(Cube({4, 4, 4}, 1.0f), grid).size(), 27u);
}

TEST(ShapeJobs, LineWithEqualEndsIsASphere) {
    const Vector3Int grid(11, 7, 9);
    for (float r : {1.0f, 1.5f, 2.2f, 3.7f}) {
        const Vector3 c(5.3f, 2.0f, 4.6f);
        EXPECT_EQ(Fast(Line(c, c, r), grid), Fast(Sphere(c, r), grid)) << "radius " << r;
    }
}

TEST(ShapeJobs, ListsEmptyAndSolidPositionsAscending) {
    // The tests never look at cells: a grid of nothing but positions still lists the shape.
    auto cells = Fast(Line({0, 0, 0}, {6, 0, 0}, 1.0f), {7, 3, 3});
    EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end()));
    EXPECT_EQ(cells.size(), 7u * 3u);  // the row and its neighbours at y = 1 and z = 1
}

TEST(ShapeJobs, FastJobsEqualTheWholeGridSweepOnATableOfRequests) {
    const std::vector<Vector3Int> grids = {{1, 1, 1}, {7, 5, 9}, {16, 16, 16}, {33, 4, 2}};
    for (const Vector3Int& g : grids) {
        const Vector3 hi(float(g.x - 1), float(g.y - 1), float(g.z - 1));
        const Vector3 mid = hi * 0.5f;
        const std::vector<DestructionData> table = {
            Sphere({0, 0, 0}, 1.0f),                                    // corner
            Sphere(hi, 2.5f),                                           // far corner
            Sphere({mid.x, 0, 0}, 1.5f),                                // edge
            Sphere({-2.0f, mid.y, mid.z}, 3.0f),                        // partly outside
            Sphere({-5.0f, -5.0f, -5.0f}, 1.0f),                        // wholly outside
            Sphere(mid, 100.0f),                                        // larger than the grid
            Sphere({mid.x + 0.37f, mid.y - 0.5f, mid.z + 0.5f}, 2.0f),  // between cells, on halves
            Cube({0, 0, 0}, 1.0f), Cube(hi + Vector3(0.5f), 1.5f), Cube({mid.x, -1.0f, mid.z}, 1.0f),
            Cube(mid, 64.0f), Cube({mid.x + 0.5f, mid.y + 0.5f, mid.z + 0.5f}, 0.5f),
            Line({0, 0, 0}, hi, 1.0f),                                 // the diagonal
            Line({-3, mid.y, mid.z}, {hi.x + 3, mid.y, mid.z}, 1.5f),  // through, both ends outside
            Line(hi, {hi.x + 10, hi.y + 10, hi.z + 10}, 2.0f),         // leaving at a corner
            Line(mid, mid, 2.0f),                                      // equal ends
            Line({0, hi.y, 0}, {hi.x, hi.y, 0}, 1.0f),                 // along an edge
            Line({-50, -50, -50}, {50, 50, 50}, 40.0f),                // larger than the grid
            // Inputs that are not finite: the box falls back to the whole grid and the test decides.
            Sphere({kNaN, 0, 0}, 2.0f), Sphere(mid, kInf), Cube({kInf, 0, 0}, 1.0f),
            Line({0, 0, 0}, {kNaN, 1, 1}, 1.0f), Line({0, 0, 0}, {1e20f, 0, 0}, 1.0f),
            Sphere({1e7f, 0, 0}, 1e7f + 2.0f),  // huge but finite
        };
        for (size_t i = 0; i < table.size(); ++i) {
            auto [fast, ref] = RunBoth(table[i], g);
            EXPECT_EQ(fast, ref) << "grid " << g.x << "x" << g.y << "x" << g.z << ", request " << i;
        }
    }
}

TEST(ShapeJobs, FastJobsEqualTheSweepOnRandomRequests) {
    std::mt19937 rng(20261223);
    std::uniform_real_distribution<float> pos(-6.0f, 26.0f), range(1.0f, 9.0f);
    std::uniform_int_distribution<int> kind(0, 2);
    const Vector3Int grid(20, 13, 17);
    for (int n = 0; n < 300; ++n) {
        const Vector3 a(pos(rng), pos(rng), pos(rng));
        const Vector3 b(pos(rng), pos(rng), pos(rng));
        const float r = range(rng);
        DestructionData d = kind(rng) == 0 ? Sphere(a, r) : kind(rng) == 1 ? Cube(a, r) : Line(a, b, r);
        auto [fast, ref] = RunBoth(d, grid);
        ASSERT_EQ(fast, ref) << "request " << n;
    }
}

TEST(ShapeJobs, BoxIsTheShapesBoundsClippedToTheGrid) {
    engine::NativeList<int> out(8);
    auto sphere = MakeJob<game::SphereDestructorJob>(out, {128, 128, 128});
    sphere.targetPoint = {64, 64, 64};
    sphere.getRadiusSqr = 25.0f;
    const game::CellBox box = sphere.Box();
    EXPECT_EQ(box.lo, Vector3Int(58));  // one cell of margin beyond the radius on each side
    EXPECT_EQ(box.hi, Vector3Int(70));

    sphere.targetPoint = {0, 127, 130};  // centre outside: only the part inside the grid is visited
    const game::CellBox clipped = sphere.Box();
    EXPECT_EQ(clipped.lo, Vector3Int(0, 121, 124));
    EXPECT_EQ(clipped.hi, Vector3Int(6, 127, 127));

    sphere.targetPoint = {-20, 0, 0};
    EXPECT_TRUE(sphere.Box().Empty());
}

TEST(VoxelDestructor, PreparesEachShapeAndReusesItsList) {
    engine::InlineJobsScope inlineJobs;
    game::VoxelDestructor destructor({9, 9, 9});
    EXPECT_EQ(destructor.length, 729);
    EXPECT_TRUE(destructor.isFinished());

    destructor.Prepare(Sphere({4, 4, 4}, 1.5f));
    EXPECT_TRUE(destructor.isFinished());
    EXPECT_EQ(destructor.GetData().size(), 19u);

    destructor.Prepare(Cube({0, 0, 0}, 1.0f));  // the list is cleared, not appended to
    EXPECT_EQ(destructor.GetData().size(), 8u);

    destructor.Prepare(Line({0, 0, 0}, {8, 0, 0}, 1.0f));
    const auto& cells = destructor.GetData();
    EXPECT_EQ(cells.size(), 27u);
    EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end()));

    destructor.Prepare(DestructionData(static_cast<DestructionType>(7), {4, 4, 4}, {}, 2.0f));
    EXPECT_TRUE(destructor.GetData().empty());  // an unknown shape schedules nothing

    destructor.Dispose();
    destructor.Prepare(Sphere({4, 4, 4}, 1.5f));  // ignored after disposal
    EXPECT_TRUE(destructor.isFinished());
}

TEST(VoxelDestructor, RunsOnTheWorkerPool) {
    auto pool = engine::CreateThreadPoolJobSystem(2);
    engine::ScopedJobSystem scope(*pool);
    game::VoxelDestructor destructor({32, 32, 32});
    destructor.Prepare(Sphere({16, 16, 16}, 1.0f));
    EXPECT_EQ(destructor.GetData().size(), 7u);  // GetData waits for the job
}

}  // namespace
