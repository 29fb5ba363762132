/*
 * Cuts the loose components of a labelled grid into separate boxes of cells, once with run
 * bookkeeping and once by plain rescanning as a reference. Both cutters clear the output, check
 * the shapes through the same helper, and number fragments by the first cell met in cell order, so
 * their results can be compared directly. The run-based cutter first gathers box corners and runs
 * of loose cells, then fixes sizes and offsets, then copies the runs. That order matters, because
 * a run's destination depends on the final box and on the boxes placed before it.
 */
#include "game/voxel/isolation/FragmentCutting.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/voxel/isolation/CclLabeling.h"

namespace game {

namespace {

bool CheckSizes(std::span<const IsolationLabel> labels, std::span<const Voxel> voxels,
                const engine::Vector3Int& length, const char* what) {
    // Checked first because the callers cast the sides to size_t, which a negative side would turn
    // into a huge value. The grid check logs its own reason.
    if (!IsValidIsolationGrid(length, labels.size(), what)) return false;
    if (voxels.size() != labels.size()) {
        engine::Debug::LogError(
            fmt::format("{}: {} cells for {} labels", what, voxels.size(), labels.size()));
        return false;
    }
    return true;
}

// Gives every box its place in the cell list; the list starts out empty everywhere.
void PlaceBoxes(IsolationCut& out) {
    // Running sum of box volumes, so the sizes must be final here: boxes of 6 and 4 cells start at
    // 0 and 6, and the list gets 10 cells.
    size_t total = 0;
    for (IsolationFragmentBox& f : out.fragments) {
        f.firstCell = total;
        total += f.CellCount();
    }
    // The fill matters as well as the size: cells of a box that belong to other labels are not
    // written later and keep this empty value.
    out.cells.assign(total, Voxel::emptyVoxel);
}

// Branch-free test of eight labels in a row.
inline bool AnyLoose8(const IsolationLabel* p) {
    // Results are gathered without an early exit, which lets the compiler turn the loop into
    // vector instructions.
    unsigned any = 0;
    for (int k = 0; k < 8; ++k)
        any |= p[k] > kAnchoredLabel ? 1u : 0u;
    return any != 0;
}

}  // namespace

bool FragmentCutter::Cut(std::span<const IsolationLabel> labels, std::span<const Voxel> voxels,
                         const engine::Vector3Int& length, IsolationCut& out) {
    out.Clear();
    if (!CheckSizes(labels, voxels, length, "FragmentCutter")) return false;
    const size_t lx = static_cast<size_t>(length.x);
    const size_t ly = static_cast<size_t>(length.y);
    const size_t rows = ly * static_cast<size_t>(length.z);
    // A labelling never hands out a label above cells + 1, so a table indexed by label suffices.
    const size_t labelLimit = labels.size() + 2;
    // The table only grows, and its entries are -1 between cuts, so a new call need not refill it.
    if (fragmentOfLabel.size() < labelLimit) fragmentOfLabel.resize(labelLimit, -1);
    looseRuns.clear();
    highest.clear();

    bool corrupt = false;
    for (size_t row = 0; row < rows && !corrupt; ++row) {
        const IsolationLabel* line = labels.data() + row * lx;
        // Rows are numbered y + ly * z: with ly = 3, row 7 is y = 1, z = 2. If ly is 0 there are
        // no rows, so the division is not reached.
        const int y = static_cast<int>(row % ly);
        const int z = static_cast<int>(row / ly);
        size_t x = 0;
        while (x < lx) {
            // Most of a grid is empty or anchored: pass over blocks of eight such labels at once.
            while (x + 8 <= lx && !AnyLoose8(line + x))
                x += 8;
            // Skipping blocks can end exactly at the row's end, where line[x] would belong to the
            // next row or lie past the buffer.
            if (x == lx) break;
            const IsolationLabel g = line[x];
            if (g <= kAnchoredLabel) {
                ++x;
                continue;
            }
            // Guards the table index below. For 4 cells the limit is 6, so labels up to 5 pass.
            if (g >= labelLimit) {
                engine::Debug::LogError(
                    fmt::format("FragmentCutter: label {} cannot come from a labelling", g));
                corrupt = true;
                break;
            }
            const size_t begin = x;
            // The run also stops at the row's end, so it stays contiguous both in the grid and in
            // its box.
            while (x < lx && line[x] == g)
                ++x;
            int32_t& slot = fragmentOfLabel[g];
            if (slot < 0) {
                // The fragment's index is its position in order of discovery; highest grows in
                // step and shares that index.
                slot = static_cast<int32_t>(out.fragments.size());
                out.fragments.push_back(
                    {engine::Vector3Int(static_cast<int>(begin), y, z), engine::Vector3Int(0), 0, 0, g});
                highest.emplace_back(static_cast<int>(x) - 1, y, z);
            }
            IsolationFragmentBox& f = out.fragments[static_cast<size_t>(slot)];
            engine::Vector3Int& hi = highest[static_cast<size_t>(slot)];
            // Rows come in cell order, so z only grows and the first row set the lowest z already.
            f.lowest.x = std::min(f.lowest.x, static_cast<int>(begin));
            f.lowest.y = std::min(f.lowest.y, y);
            hi = glm::max(hi, engine::Vector3Int(static_cast<int>(x) - 1, y, z));
            looseRuns.push_back({static_cast<uint32_t>(row), static_cast<uint32_t>(begin),
                                 static_cast<uint32_t>(x), static_cast<uint32_t>(slot)});
        }
    }
    // Done before the corrupt exit, while the fragments still name the labels used; otherwise
    // stale slots would point into the next cut's list.
    for (const IsolationFragmentBox& f : out.fragments)
        fragmentOfLabel[f.label] = -1;
    if (corrupt) {
        out.Clear();
        return false;
    }
    for (size_t i = 0; i < out.fragments.size(); ++i) {
        // Corners are inclusive, hence the added one: x from 3 to 5 gives a size of 3.
        out.fragments[i].size = highest[i] + engine::Vector3Int(1) - out.fragments[i].lowest;
    }
    PlaceBoxes(out);

    for (const LooseRun& run : looseRuns) {
        IsolationFragmentBox& f = out.fragments[run.fragment];
        const size_t y = run.row % ly - static_cast<size_t>(f.lowest.y);
        const size_t z = run.row / ly - static_cast<size_t>(f.lowest.z);
        const size_t sx = static_cast<size_t>(f.size.x);
        const size_t sy = static_cast<size_t>(f.size.y);
        // Offset within the box, x fastest. With lowest (2, 1, 0) and size (3, 2, 1), a run
        // starting at x = 3, y = 2, z = 0 lands at firstCell + 1 + 3 * 1, the fifth cell.
        const size_t dst = f.firstCell + (run.begin - static_cast<size_t>(f.lowest.x)) + sx * (y + sy * z);
        const Voxel* src = voxels.data() + run.row * lx + run.begin;
        const size_t count = run.end - run.begin;
        std::memcpy(out.cells.data() + dst, src, count * sizeof(Voxel));
        // Counts the cells as copied, not the labels: a loose label over an inactive voxel adds
        // nothing.
        for (size_t k = 0; k < count; ++k)
            f.solidCount += src[k].active != 0 ? 1 : 0;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The plain cutting, written as plainly as it is described; only the tests and benchmarks use it.
// ---------------------------------------------------------------------------------------------------

bool CutFragmentsReference(std::span<const IsolationLabel> labels, std::span<const Voxel> voxels,
                           const engine::Vector3Int& l, IsolationCut& out) {
    out.Clear();
    if (!CheckSizes(labels, voxels, l, "CutFragmentsReference")) return false;
    auto index = [&](int x, int y, int z) {
        return static_cast<size_t>(x) + static_cast<size_t>(l.x) * (y + static_cast<size_t>(l.y) * z);
    };
    std::vector<IsolationLabel> checkedLabels;
    for (size_t i = 0; i < labels.size(); ++i) {
        const IsolationLabel g = labels[i];
        // A label already cut is skipped, so each component is handled at its first cell, which
        // gives the same fragment order as the run-based cutter.
        if (g < 2 || std::find(checkedLabels.begin(), checkedLabels.end(), g) != checkedLabels.end())
            continue;
        checkedLabels.push_back(g);
        // Starting past the far corner and at -1 makes the first matching cell set both corners;
        // cell i guarantees there is one.
        engine::Vector3Int lo(l.x, l.y, l.z);
        engine::Vector3Int hi(-1);
        for (int z = 0; z < l.z; ++z)
            for (int y = 0; y < l.y; ++y)
                for (int x = 0; x < l.x; ++x) {
                    if (labels[index(x, y, z)] != g) continue;
                    lo = glm::min(lo, engine::Vector3Int(x, y, z));
                    hi = glm::max(hi, engine::Vector3Int(x, y, z));
                }
        IsolationFragmentBox f;
        f.lowest = lo;
        f.size = hi + engine::Vector3Int(1) - lo;
        // Taken before the box's cells are appended, so it is the index of the first of them.
        f.firstCell = out.cells.size();
        f.label = g;
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x) {
                    const size_t c = index(x, y, z);
                    const bool mine = labels[c] == g;
                    out.cells.push_back(mine ? voxels[c] : Voxel::emptyVoxel);
                    f.solidCount += mine && voxels[c].active != 0 ? 1 : 0;
                }
        out.fragments.push_back(f);
    }
    return true;
}

}  // namespace game
