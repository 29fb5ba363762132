// Fragmenting kernels: the generator's draws, the carved-cell set against the plain list, the counts
// the game's rules give, and the fast jobs equal to the plain ones on a table of carves and seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/jobs/NativeList.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/data/VoxelSettings.h"
#include "game/voxel/fragments/CarvedCellSet.h"
#include "game/voxel/fragments/FragmenterJobs.h"
#include "game/voxel/fragments/XorShift.h"

namespace {

using engine::Vector3Int;
using game::Voxel;

// A bare cell array in the flat order the jobs expect, x fastest and z slowest. It starts with
// every cell empty.
struct Grid {
    Vector3Int length;
    std::vector<Voxel> cells;
    explicit Grid(Vector3Int l) : length(l), cells(size_t(l.x) * l.y * l.z) {}
    // In a 6 x 6 x 6 grid, (3, 1, 2) becomes 3 + 6 * (1 + 6 * 2) = 81. Coordinates are not
    // checked.
    int Index(int x, int y, int z) const { return x + length.x * (y + length.y * z); }
    // One number is drawn per cell, filled or not, so the seed and density alone fix the pattern.
    // Colours run from 1 to 250 by index, which makes a cell copied from a neighbouring place show
    // up as a wrong colour.
    void Fill(double density, uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0, 1);
        for (size_t i = 0; i < cells.size(); ++i)
            if (u(rng) < density) cells[i] = Voxel(uint8_t(1 + i % 250), 1);
    }
};

// Indices of a carved ball (ascending, empty cells included, as the destructor gives them).
std::vector<int> Ball(const Grid& g, Vector3Int c, int r) {
    std::vector<int> out;
    // Walking z, then y, then x follows the index order, so the result is ascending without a
    // sort. Looping over the grid rather than the ball's box also clips balls that reach outside.
    for (int z = 0; z < g.length.z; ++z)
        for (int y = 0; y < g.length.y; ++y)
            for (int x = 0; x < g.length.x; ++x) {
                const Vector3Int d = Vector3Int(x, y, z) - c;
                // Integer arithmetic keeps the surface exact: with r = 5 the offset (3, 4, 0)
                // gives 9 + 16 = 25 and is included.
                if (d.x * d.x + d.y * d.y + d.z * d.z <= r * r) out.push_back(g.Index(x, y, z));
            }
    return out;
}

TEST(XorShift32, StepsAndDrawsAsSpecified) {
    EXPECT_EQ(game::XorShift32::Step(1), 270369u);  // 1 ^ 1<<13 = 8193; >>17 adds nothing; ^ <<5
    // The constructor already advances the seed once, so the first draw is Step(seed) and not the
    // seed itself.
    game::XorShift32 rng(1);
    EXPECT_EQ(rng.state, 270369u);
    EXPECT_EQ(rng.Next(), 270369u);  // returns the current state, then advances
    EXPECT_EQ(rng.state, game::XorShift32::Step(270369u));

    // Two generators with one seed move in lockstep: a reveals the raw draw that b then scales, so
    // each call on b must consume exactly one draw.
    game::XorShift32 a(123456), b(123456);
    const uint32_t s = a.Next();
    // Scaling takes the high half of a 64-bit product, so a draw of 2^31 would give 500. The
    // product has to be widened first, since 32 bits would overflow.
    EXPECT_EQ(b.NextIndex(1000), int((uint64_t(s) * 1000u) >> 32));
    const uint32_t t = a.Next();
    // The upper bound is exclusive: a width of 5 adds 0 to 4, giving 5 to 9.
    EXPECT_EQ(b.NextRange(5, 10), 5 + int((uint64_t(t) * 5u) >> 32));

    game::XorShift32 zero(0);  // a seed of 0 stays at 0: every draw is the low end
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(zero.NextIndex(50), 0);
        EXPECT_EQ(zero.NextRange(5, 10), 5);
    }
    game::XorShift32 same(99);
    // An empty range has width 0, so the scaled draw adds nothing and the low end is returned.
    EXPECT_EQ(same.NextRange(7, 7), 7);
}

// A std::vector serves as the model. Every operation is applied to both, and order and duplicates
// must match as well as membership, because a draw picks a cell by its position in the remaining
// list.
TEST(CarvedCellSet, BehavesLikeThePlainListUnderRandomOperations) {
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<int> value(0, 60);  // small range: duplicates happen
        std::vector<int> list(size_t(std::uniform_int_distribution<int>(0, 80)(rng)));
        for (int& v : list)
            v = value(rng);
        game::CarvedCellSet set;
        set.Assign(list);
        // The loop condition also protects the position draw below, whose range would be invalid
        // for an empty list. Every RemoveAt shrinks the list by one, so the rounds come to an end.
        while (!list.empty()) {
            ASSERT_EQ(set.Count(), int(list.size()));
            const int probe = value(rng);
            ASSERT_EQ(set.Contains(probe), std::find(list.begin(), list.end(), probe) != list.end());
            const int at = std::uniform_int_distribution<int>(0, int(list.size()) - 1)(rng);
            ASSERT_EQ(set.At(at), list[at]);
            // Removing by value takes out only the first occurrence and keeps later duplicates.
            // For an absent value it returns false and changes nothing.
            if (rng() % 2) {
                auto it = std::find(list.begin(), list.end(), probe);
                ASSERT_EQ(set.Remove(probe), it != list.end());
                if (it != list.end()) list.erase(it);
            } else {
                // Removing by position returns the value and closes the gap, so later entries move
                // down by one as they do in the vector.
                ASSERT_EQ(set.RemoveAt(at), list[at]);
                list.erase(list.begin() + at);
            }
        }
        EXPECT_TRUE(set.Empty());
        EXPECT_FALSE(set.Contains(0));
    }
}

TEST(FragmentCounts, FollowTheRules) {
    EXPECT_EQ(game::SphereChunkCount(0.5f, 150, 5, 10), 10);  // 0.5 * 150 / 7.5
    EXPECT_EQ(game::SphereChunkCount(0.5f, 7, 5, 10), 0);     // 0.4667: nothing
    // NaN yields no chunks here, whereas VoxelPickCount below answers NaN with every cell. The two
    // rules must not be merged.
    EXPECT_EQ(game::SphereChunkCount(std::numeric_limits<float>::quiet_NaN(), 100, 5, 10), 0);
    EXPECT_EQ(game::SphereChunkCount(1.0f, 3, 0, 0), 3);  // no mean radius: never more chunks than cells
    EXPECT_EQ(game::VoxelPickCount(0.5f, 5), 2);          // 2.5 to the even neighbour
    EXPECT_EQ(game::VoxelPickCount(0.5f, 7), 4);          // 3.5 likewise
    EXPECT_EQ(game::VoxelPickCount(3.0f, 7), 7);          // cover clamped to 1
    EXPECT_EQ(game::VoxelPickCount(-1.0f, 7), 0);
    EXPECT_EQ(game::VoxelPickCount(std::numeric_limits<float>::quiet_NaN(), 7), 7);
    // The bounds are corrected in place: a negative minimum rises to 0 and a valid maximum is left
    // alone.
    int lo = -3, hi = 2;
    game::SanitizeSphereRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2);
    lo = 8, hi = 4;  // reversed: always the minimum
    game::SanitizeSphereRange(lo, hi);
    EXPECT_EQ(hi, 8);
}

// The lists one job run works on. removed is the input, the others are written by the jobs. Jobs
// keep pointers to these members, so the object must outlive them.
struct Outputs {
    engine::NativeList<int> removed{8};
    engine::NativeList<Voxel> cells{8};
    engine::NativeList<Vector3Int> lengths{8};
    engine::NativeList<Vector3Int> positions{8};
    game::CarvedCellSet carved;
};

// A fragment is described by two entries in lengths, its lowest corner and the corner just past
// its highest cell. Here they are (3, 1, 2) and (5, 3, 4), and their difference is the size.
TEST(SingleFragmenterJob, CarvedBlockIsOneFragmentWithItsColours) {
    Grid g({6, 6, 6});
    std::vector<int> block;
    for (int z = 2; z < 4; ++z)
        for (int y = 1; y < 3; ++y)
            for (int x = 3; x < 5; ++x) {
                // The weights 1, 2 and 4 give the eight cells eight different colours, 23 to 30,
                // so any swap of axes or cells is noticed.
                g.cells[g.Index(x, y, z)] = Voxel(uint8_t(10 + x + 2 * y + 4 * z), 1);
                block.push_back(g.Index(x, y, z));
            }
    Outputs o;
    o.removed.AddRange(block);
    game::SingleFragmenterJob job{g.cells, &o.removed, &o.cells, &o.lengths, {6, 6}};
    job.Execute();
    ASSERT_EQ(o.lengths.size(), 2u);
    EXPECT_EQ(o.lengths[0], Vector3Int(3, 1, 2));
    EXPECT_EQ(o.lengths[1] - o.lengths[0], Vector3Int(2, 2, 2));
    ASSERT_EQ(o.cells.size(), 8u);
    // block was filled with x fastest, so this also fixes the order of cells inside a fragment.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(o.cells[i].Equals(g.cells[block[i]])) << i;

    std::vector<int> empties = {g.Index(0, 0, 0), g.Index(5, 5, 5)};  // carved cells that were empty
    // The same job runs again on lists that still hold the first fragment. It has to clear its
    // outputs itself, even when no solid cell is found.
    o.removed.Clear();
    o.removed.AddRange(empties);
    job.Execute();
    EXPECT_TRUE(o.lengths.empty());
    EXPECT_TRUE(o.cells.empty());
}

TEST(SphereFragmenterJob, ChunksFollowTheDefaults) {
    Grid g({24, 24, 24});
    std::vector<int> carved;
    // Ball lists indices in ascending order, so these are the 150 lowest cells of the ball, and
    // only they are made solid.
    for (int i : Ball(g, {12, 12, 12}, 8))
        if (carved.size() < 150) {
            g.cells[i] = Voxel(3, 1);
            carved.push_back(i);
        }
    ASSERT_EQ(carved.size(), 150u);
    for (uint32_t seed : {1u, 77u, 4000000000u}) {
        Outputs o;
        o.removed.AddRange(carved);
        game::SphereFragmenterJob job{g.cells, &o.removed, &o.cells, &o.lengths, &o.carved,
                                      seed,    5,          10,       0.5f,       g.length};
        job.Execute();
        const size_t chunks = o.lengths.size() / 2;
        // The count rule gives 0.5 * 150 / 7.5 = 10 chunks as the ceiling; the test accepts fewer.
        EXPECT_GE(chunks, 1u);
        EXPECT_LE(chunks, 10u);
        size_t offset = 0;
        for (size_t f = 0; f < chunks; ++f) {
            const Vector3Int size = o.lengths[2 * f + 1] - o.lengths[2 * f];
            // A chunk is a cube of side r + 1, so its radius can be read back from its size. It
            // lies in 5 to 9 because the maximum of 10 is exclusive.
            const int r = size.x - 1;
            EXPECT_GE(r, 5);
            EXPECT_LE(r, 9);
            EXPECT_EQ(size, Vector3Int(r + 1));
            for (int i = 0; i <= r; ++i)
                for (int j = 0; j <= r; ++j)
                    for (int k = 0; k <= r; ++k) {
                        // Chunks lie one after another in cells, and offset is where the current
                        // one starts. Within a chunk k runs fastest: for r = 5, k = 1, j = 2, i =
                        // 0 is at offset + 1 + 6 * 2 = offset + 13.
                        const Voxel v = o.cells[offset + size_t(k + (r + 1) * (j + (r + 1) * i))];
                        if (v.IsActive()) {
                            // The bound on the squared distance is r itself: for r = 5 the cell
                            // (1, 2, 0) may be solid, with 1 + 4 = 5, but (2, 2, 0) may not, with
                            // 8. Empty cells are allowed anywhere in the cube.
                            EXPECT_LE(k * k + j * j + i * i, r);
                        }
                    }
            offset += size_t(size.x) * size.y * size.z;
        }
        // The chunk sizes must account for every output cell, with nothing left over at the end.
        EXPECT_EQ(offset, o.cells.size());
    }
    // Seven carved cells: 0.4667 chunks, nothing at all.
    Outputs few;
    few.removed.AddRange(std::span<const int>(carved).first(7));
    game::SphereFragmenterJob small{g.cells, &few.removed, &few.cells, &few.lengths, &few.carved, 1,
                                    5,       10,           0.5f,       g.length};
    small.Execute();
    EXPECT_TRUE(few.lengths.empty());
}

TEST(VoxelFragmenterJob, PicksCoverOfTheCarvedCells) {
    Grid g({8, 8, 8});
    std::vector<int> carved;
    for (int i = 0; i < 7; ++i) {
        g.cells[g.Index(i, 2, 3)] = Voxel(1, 1);
        carved.push_back(g.Index(i, 2, 3));
    }
    // The empty cell added below must not enter the count either. For n = 5 it would turn 2.5 into
    // 3 and give three picks instead of two.
    for (auto [n, expected] : {std::pair{5, 2}, std::pair{7, 4}}) {
        Outputs o;
        o.removed.AddRange(std::span<const int>(carved).first(size_t(n)));
        o.removed.Add(g.Index(7, 7, 7));  // an empty carved cell never becomes a piece
        game::VoxelFragmenterJob job{g.cells, &o.removed, &o.positions, &o.carved, 42, 0.5f, {8, 8}};
        job.Execute();
        ASSERT_EQ(o.positions.size(), size_t(expected));
        for (const Vector3Int& p : o.positions) {
            // The empty cell has y = 7, so this check would catch it being picked.
            EXPECT_EQ(p.y, 2);
            EXPECT_LT(p.x, n);
        }
        EXPECT_NE(o.positions[0], o.positions[1]);  // picked cells leave the list
    }
}

// ---- fast equals plain ----

struct Carve {
    const char* name;
    Vector3Int grid;
    double density;
    // The carve is a function because its indices depend on the grid, which is only built inside
    // the test.
    std::vector<int> (*cells)(const Grid&);
};

// Only the part of the ball with no negative coordinate lies in the grid, about an eighth of it.
std::vector<int> CornerBall(const Grid& g) {
    return Ball(g, {0, 0, 0}, 5);
}
std::vector<int> FarCornerBall(const Grid& g) {
    return Ball(g, g.length - Vector3Int(1), 6);
}
std::vector<int> WholeGrid(const Grid& g) {
    std::vector<int> all(g.cells.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    return all;
}
std::vector<int> Scrambled(const Grid& g) {
    // Any order, duplicates and indices outside the grid: a direct caller may hand over anything.
    std::vector<int> cells = Ball(g, g.length / 2, 4);
    std::mt19937 rng(11);
    std::shuffle(cells.begin(), cells.end(), rng);
    // The size is read again on each pass, so appended entries are sampled too. It still ends,
    // since i grows by 7 while the list grows by 1: 257 ball cells gain 43 duplicates.
    for (size_t i = 0; i < cells.size(); i += 7)
        cells.push_back(cells[i]);
    // One index below the grid and one past its end; both versions of a job must cope with them in
    // the same way.
    cells.push_back(-4);
    cells.push_back(int(g.cells.size()) + 3);
    return cells;
}

TEST(FragmenterJobs, FastEqualsPlainOnATableOfCarvesAndSeeds) {
    const std::vector<Carve> carves = {
        {"corner ball", {20, 20, 20}, 0.9, CornerBall},
        {"far corner ball", {13, 9, 17}, 0.7, FarCornerBall},
        {"whole small grid", {9, 7, 8}, 0.5, WholeGrid},
        {"scrambled with duplicates", {16, 16, 16}, 0.8, Scrambled},
        {"thin grid", {40, 3, 2}, 1.0, WholeGrid},
        {"more carved cells than a flat pick list takes", {20, 18, 17}, 0.9, WholeGrid},
    };
    // Besides ordinary ranges there are a zero mean radius {0, 0}, a reversed range {9, 4} and a
    // cover above 1, so the corrections of odd settings are compared as well.
    const std::vector<game::SphereFragmenterData> sphereSettings = {
        {5, 10, 0.5f}, {1, 3, 1.0f}, {2, 2, 0.8f}, {0, 1, 1.0f}, {0, 0, 1.0f}, {9, 4, 2.0f}};
    for (const Carve& carve : carves) {
        Grid g(carve.grid);
        g.Fill(carve.density, 3);
        const std::vector<int> cells = carve.cells(g);
        // Seed 0 makes every draw the low end, the most repetitive sequence the generator can
        // give.
        for (uint32_t seed : {0u, 1u, 2463534242u}) {
            // Each run gets its own copy of the list, so nothing one version does to its input can
            // reach the other.
            Outputs a, b;
            a.removed.AddRange(cells);
            b.removed.AddRange(cells);
            game::SingleFragmenterJob single{
                g.cells, &a.removed, &a.cells, &a.lengths, {g.length.x, g.length.y}};
            single.Execute();
            single = {g.cells, &b.removed, &b.cells, &b.lengths, {g.length.x, g.length.y}};
            single.ExecuteReference();
            EXPECT_EQ(std::vector<Vector3Int>(a.lengths.begin(), a.lengths.end()),
                      std::vector<Vector3Int>(b.lengths.begin(), b.lengths.end()));
            // Sizes are asserted first because the loop indexes both lists with one counter.
            ASSERT_EQ(a.cells.size(), b.cells.size()) << carve.name;
            for (size_t i = 0; i < a.cells.size(); ++i)
                ASSERT_TRUE(a.cells[i].Equals(b.cells[i])) << carve.name << " single cell " << i;

            for (const game::SphereFragmenterData& s : sphereSettings) {
                Outputs c, d;
                c.removed.AddRange(cells);
                d.removed.AddRange(cells);
                game::SphereFragmenterJob fast{
                    g.cells, &c.removed,        &c.cells,          &c.lengths,      &c.carved,
                    seed,    s.minSphereRadius, s.maxSphereRadius, s.fragmentCover, g.length};
                // The copy is taken before fast runs and then given its own input and outputs. Its
                // carved pointer still refers to the set in c, so the two must run one after the
                // other.
                game::SphereFragmenterJob plain = fast;
                plain.removedVoxels = &d.removed;
                plain.outputFragments = &d.cells;
                plain.outputLengths = &d.lengths;
                fast.Execute();
                plain.ExecuteReference();
                // The corner pairs are compared before the cells: a different draw of radius or
                // place shows here first, with the seed and radii in the message.
                ASSERT_EQ(std::vector<Vector3Int>(c.lengths.begin(), c.lengths.end()),
                          std::vector<Vector3Int>(d.lengths.begin(), d.lengths.end()))
                    << carve.name << " seed " << seed << " radii " << s.minSphereRadius << ".."
                    << s.maxSphereRadius;
                ASSERT_EQ(c.cells.size(), d.cells.size());
                for (size_t i = 0; i < c.cells.size(); ++i)
                    ASSERT_TRUE(c.cells[i].Equals(d.cells[i])) << carve.name << " sphere cell " << i;
            }

            for (float cover : {0.5f, 1.0f, 0.0f, 0.13f}) {
                Outputs e, f;
                e.removed.AddRange(cells);
                f.removed.AddRange(cells);
                game::VoxelFragmenterJob fast{
                    g.cells, &e.removed, &e.positions, &e.carved, seed, cover, {g.length.x, g.length.y}};
                // The plain version gets no carved set, so it has to work from the removed list
                // alone.
                game::VoxelFragmenterJob plain{
                    g.cells, &f.removed, &f.positions, nullptr, seed, cover, {g.length.x, g.length.y}};
                fast.Execute();
                plain.ExecuteReference();
                // Positions are compared in order, so both versions must pick the same cells in
                // the same sequence, not merely the same set.
                ASSERT_EQ(std::vector<Vector3Int>(e.positions.begin(), e.positions.end()),
                          std::vector<Vector3Int>(f.positions.begin(), f.positions.end()))
                    << carve.name << " seed " << seed << " cover " << cover;
            }
        }
    }
}

}  // namespace
