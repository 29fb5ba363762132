#include "game/voxel/isolation/CclLabeling.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace game {

namespace {

// Grid sizes in size_t so that no product of sides overflows an int.
struct Dims {
    size_t x = 0, y = 0, z = 0;
    explicit Dims(const engine::Vector3Int& l)
        : x(static_cast<size_t>(l.x)), y(static_cast<size_t>(l.y)), z(static_cast<size_t>(l.z)) {}
    size_t Slice() const { return x * y; }
    size_t Cells() const { return x * y * z; }
};

// For every byte value, eight label masks: all ones where the byte has a bit, zero elsewhere.
struct ByteMasks {
    IsolationLabel mask[256][8];
    constexpr ByteMasks() : mask() {
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k)
                mask[b][k] = ((b >> k) & 1) != 0 ? ~IsolationLabel{0} : 0;
    }
};
constexpr ByteMasks kByteMasks;

// Writes `label` at the set bits of a row of `n` cells and 0 elsewhere, eight cells per table lookup
// (a fixed eight-lane AND the compiler turns into vector code).
void WriteRowLabels(const uint64_t* bits, size_t n, IsolationLabel label, IsolationLabel* out) {
    size_t x = 0;
    for (; x + 8 <= n; x += 8) {
        const unsigned byte = unsigned(bits[x >> 6] >> (x & 63)) & 0xFF;
        const IsolationLabel* m = kByteMasks.mask[byte];
        for (int k = 0; k < 8; ++k)
            out[x + size_t(k)] = m[k] & label;
    }
    for (; x < n; ++x)
        out[x] = ((bits[x >> 6] >> (x & 63)) & 1) != 0 ? label : kEmptyLabel;
}

// Writes `label` into n cells, eight at a time (a fixed-width store the compiler makes vector code of).
void FillLabels(IsolationLabel* out, size_t n, IsolationLabel label) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (size_t k = 0; k < 8; ++k)
            out[i + k] = label;
    for (; i < n; ++i)
        out[i] = label;
}

// Rows of at most this many runs are written run by run.
constexpr uint32_t kFewRuns = 4;

}  // namespace

bool IsValidIsolationGrid(const engine::Vector3Int& length, size_t cellCount, std::string_view what) {
    if (length.x < 0 || length.y < 0 || length.z < 0) {
        engine::Debug::LogError(
            fmt::format("{}: negative grid size ({}, {}, {})", what, length.x, length.y, length.z));
        return false;
    }
    const Dims d(length);
    // Two labels are reserved (empty, anchored) and every cell may start a label of its own.
    const size_t limit = std::numeric_limits<IsolationLabel>::max() - 2;
    if ((d.x != 0 && d.y > limit / d.x) || (d.Slice() != 0 && d.z > limit / d.Slice())) {
        engine::Debug::LogError(
            fmt::format("{}: grid ({}, {}, {}) is too large to label", what, length.x, length.y, length.z));
        return false;
    }
    if (d.Cells() != cellCount) {
        engine::Debug::LogError(fmt::format("{}: grid ({}, {}, {}) needs {} cells but {} were given", what,
                                            length.x, length.y, length.z, d.Cells(), cellCount));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Fast labelling.
//
// Why the result equals the plain sweep's: the sweep hands out a new provisional label exactly at the
// cells whose three earlier neighbours (x - 1, y - 1, z - 1) are empty, in cell order, and at the end a
// component carries the smallest label given to any of its cells, which is the one of its first cell in
// cell order (that cell has no earlier solid neighbour, so it always starts a label). A solid cell with a
// solid x - 1 neighbour never starts a label, so only the first cell of each run along x can. The
// union-find links every root to the smaller root, so a component's root is its earliest run, whose first
// cell is the component's first cell; the root's provisional label is the component's label.
// ---------------------------------------------------------------------------------------------------

uint32_t ComponentLabeler::Find(uint32_t run) {
    while (parent[run] != run) {
        parent[run] = parent[parent[run]];  // path halving
        run = parent[run];
    }
    return run;
}

void ComponentLabeler::Union(uint32_t a, uint32_t b) {
    a = Find(a);
    b = Find(b);
    if (a < b) {
        parent[b] = a;
    } else if (b < a) {
        parent[a] = b;
    }
}

// Joins every pair of overlapping runs of two rows. Where two runs overlap, the AND of the rows has a
// stretch of set bits, one stretch per pair (two runs of one row are apart by an empty cell), so each
// stretch's first bit names the pair: the run of a row holding position p is the number of run starts
// at or before p, less one, counted with the rows' start bits.
void ComponentLabeler::JoinRows(const uint64_t* prevBits, const uint64_t* prevStarts, uint32_t prevFirst,
                                const uint64_t* curBits, const uint64_t* curStarts, uint32_t curFirst,
                                size_t words) {
    uint64_t carry = 0;
    for (size_t w = 0; w < words; ++w) {
        const uint64_t both = prevBits[w] & curBits[w];
        uint64_t pairs = both & ~((both << 1) | carry);
        carry = both >> 63;
        while (pairs != 0) {
            const int bit = std::countr_zero(pairs);
            const uint64_t upTo = bit == 63 ? ~uint64_t(0) : ((uint64_t(2) << bit) - 1);
            const uint32_t a = prevFirst + uint32_t(PopCount(prevStarts[w] & upTo)) - 1;
            const uint32_t c = curFirst + uint32_t(PopCount(curStarts[w] & upTo)) - 1;
            // A run of the current row that is still its own root has no run under it (every root a
            // join makes is at most a run of an earlier row), so it simply hangs under a's root.
            if (parent[c] == c)
                parent[c] = Find(a);
            else
                Union(a, c);
            pairs &= pairs - 1;
        }
        prevFirst += uint32_t(PopCount(prevStarts[w]));
        curFirst += uint32_t(PopCount(curStarts[w]));
    }
}

void ComponentLabeler::AnchorFace(const engine::Vector3Int& length, IsolationOrigin origin) {
    const Dims d(length);
    auto anchor = [&](uint32_t run) { runLabel[Find(run)] = kAnchoredLabel; };
    auto anchorRow = [&](size_t row) {
        for (uint32_t r = rowFirstRun[row]; r < rowFirstRun[row + 1]; ++r)
            anchor(r);
    };
    const size_t rows = d.y * d.z;
    switch (origin) {
        case IsolationOrigin::XNeg:
        case IsolationOrigin::XPos:
            for (size_t row = 0; row < rows; ++row) {
                const uint32_t first = rowFirstRun[row];
                const uint32_t end = rowFirstRun[row + 1];
                if (first == end) continue;
                if (origin == IsolationOrigin::XNeg && runs[first].begin == 0) anchor(first);
                if (origin == IsolationOrigin::XPos && runs[end - 1].end == d.x) anchor(end - 1);
            }
            break;
        case IsolationOrigin::YNeg:
        case IsolationOrigin::YPos:
            if (d.y == 0) break;
            for (size_t z = 0; z < d.z; ++z)
                anchorRow((origin == IsolationOrigin::YNeg ? 0 : d.y - 1) + d.y * z);
            break;
        case IsolationOrigin::ZNeg:
        case IsolationOrigin::ZPos:
            if (d.z == 0) break;
            for (size_t y = 0; y < d.y; ++y)
                anchorRow(y + d.y * (origin == IsolationOrigin::ZNeg ? 0 : d.z - 1));
            break;
        case IsolationOrigin::None:
            break;
    }
}

bool ComponentLabeler::Label(std::span<const Voxel> cells, const engine::Vector3Int& length,
                             IsolationOrigin origin, std::span<IsolationLabel> labels) {
    if (!IsValidIsolationGrid(length, cells.size(), "ComponentLabeler")) return false;
    scratch.Build(cells, length);
    return Label(scratch, origin, labels);
}

bool ComponentLabeler::Label(const SolidBits& solid, IsolationOrigin origin,
                             std::span<IsolationLabel> labels) {
    const engine::Vector3Int length = solid.Length();
    if (!IsValidIsolationGrid(length, labels.size(), "ComponentLabeler")) return false;
    const Dims d(length);
    const size_t rows = d.y * d.z;
    const size_t words = solid.WordsPerRow();
    runs.clear();
    parent.clear();
    runLabel.clear();
    // Every entry of these two is written by the sweep below.
    rowFirstRun.resize(rows + 1);
    startBits.resize(rows * words);
    rowRepeats.resize(rows);
    looseRuns.clear();
    looseCount = 0;
    IsolationLabel next = origin == IsolationOrigin::None ? kAnchoredLabel : kAnchoredLabel + 1;

    // Sweep: the runs of each row from its start and end bits, a provisional label for each run whose
    // first cell has no solid neighbour below (y - 1) or behind (z - 1), and the joins to the two
    // earlier rows it touches.
    for (size_t row = 0; row < rows; ++row) {
        const size_t y = row % d.y;
        const size_t z = row / d.y;
        const uint64_t* bits = solid.Row(row);
        const uint64_t* below = y >= 1 ? solid.Row(row - 1) : nullptr;
        const uint64_t* behind = z >= 1 ? solid.Row(row - d.y) : nullptr;
        uint64_t* starts = startBits.data() + row * words;
        const auto first = static_cast<uint32_t>(runs.size());
        rowFirstRun[row] = first;
        rowRepeats[row] = 0;
        if (below != nullptr && std::memcmp(bits, below, words * sizeof(uint64_t)) == 0) {
            // The row repeats the one below (walls and columns of a standing structure): the same runs,
            // each on the run under it, and no fresh label (every run's first cell has one below).
            const uint32_t belowFirst = rowFirstRun[row - 1];
            std::memcpy(starts, starts - words, words * sizeof(uint64_t));
            for (uint32_t r = belowFirst; r < first; ++r) {
                runs.push_back(runs[r]);
                parent.push_back(Find(r));
                runLabel.push_back(kEmptyLabel);
            }
            rowRepeats[row] = 1;
            // When the row behind repeats its own row below too, every pair of runs this row and that
            // one overlap in is the pair below it, joined already (or skipped by this same rule).
            const auto end = static_cast<uint32_t>(runs.size());
            if (z >= 1 && end != first && rowRepeats[row - d.y] == 0 &&
                rowFirstRun[row - d.y] != rowFirstRun[row - d.y + 1])
                JoinRows(behind, startBits.data() + (row - d.y) * words, rowFirstRun[row - d.y], bits, starts,
                         first, words);
            continue;
        }
        uint64_t carry = 0;
        for (size_t w = 0; w < words; ++w) {
            const uint64_t b = bits[w];
            uint64_t s = b & ~((b << 1) | carry);
            carry = b >> 63;
            starts[w] = s;
            const uint64_t fresh = s & ~((below ? below[w] : 0) | (behind ? behind[w] : 0));
            for (; s != 0; s &= s - 1) {
                const int sb = std::countr_zero(s);
                const auto index = static_cast<uint32_t>(runs.size());
                const bool isFresh = ((fresh >> sb) & 1) != 0;
                runs.push_back({static_cast<uint32_t>(w * 64 + size_t(sb)), 0});
                parent.push_back(index);
                runLabel.push_back(isFresh ? next : kEmptyLabel);
                next += isFresh ? 1 : 0;
            }
        }
        // The k-th last cell of a run in the row closes the k-th run.
        uint32_t closing = first;
        for (size_t w = 0; w < words; ++w) {
            const uint64_t b = bits[w];
            const uint64_t after = w + 1 < words ? bits[w + 1] << 63 : 0;
            for (uint64_t e = b & ~((b >> 1) | after); e != 0; e &= e - 1)
                runs[closing++].end = static_cast<uint32_t>(w * 64 + size_t(std::countr_zero(e)) + 1);
        }
        const auto end = static_cast<uint32_t>(runs.size());
        if (first == end) continue;
        if (y >= 1 && rowFirstRun[row - 1] != first)
            JoinRows(below, startBits.data() + (row - 1) * words, rowFirstRun[row - 1], bits, starts, first,
                     words);
        if (z >= 1 && rowFirstRun[row - d.y] != rowFirstRun[row - d.y + 1])
            JoinRows(behind, startBits.data() + (row - d.y) * words, rowFirstRun[row - d.y], bits, starts,
                     first, words);
    }
    rowFirstRun[rows] = static_cast<uint32_t>(runs.size());

    // Flatten: parents are never later than their run, so one ascending pass leaves every run on its root.
    for (size_t r = 0; r < parent.size(); ++r)
        parent[r] = parent[parent[r]];
    AnchorFace(length, origin);

    for (size_t r = 0; r < parent.size(); ++r) {
        if (parent[r] == r && runLabel[r] != kAnchoredLabel) ++looseCount;
    }
    // Every label 0 first in one sweep (the library's widest stores), then the runs written over it.
    if (!labels.empty()) std::memset(labels.data(), 0, labels.size() * sizeof(IsolationLabel));
    for (size_t row = 0; row < rows; ++row) {
        IsolationLabel* out = labels.data() + row * d.x;
        const uint32_t firstRun = rowFirstRun[row];
        const uint32_t endRun = rowFirstRun[row + 1];
        if (firstRun == endRun) continue;
        // Rows of one component with many runs are written from their bits in one branch-free pass
        // instead of run by run; rows of a few runs (walls seen end-on, floors) are quicker run by run.
        const IsolationLabel rowLabel = runLabel[parent[firstRun]];
        bool oneLabel = endRun - firstRun > kFewRuns;
        for (uint32_t r = firstRun + 1; r < endRun && oneLabel; ++r)
            oneLabel = runLabel[parent[r]] == rowLabel;
        if (oneLabel) {
            WriteRowLabels(solid.Row(row), d.x, rowLabel, out);
            if (rowLabel > kAnchoredLabel) {
                for (uint32_t r = firstRun; r < endRun; ++r)
                    looseRuns.push_back({row * d.x + runs[r].begin, row * d.x + runs[r].end});
            }
            continue;
        }
        for (uint32_t r = firstRun; r < endRun; ++r) {
            const IsolationLabel label = runLabel[parent[r]];
            FillLabels(out + runs[r].begin, runs[r].end - runs[r].begin, label);
            if (label > kAnchoredLabel)
                looseRuns.push_back({row * d.x + runs[r].begin, row * d.x + runs[r].end});
        }
    }
    return true;
}

bool LabelComponents(std::span<const Voxel> cells, const engine::Vector3Int& length, IsolationOrigin origin,
                     std::span<IsolationLabel> labels) {
    ComponentLabeler labeler;
    return labeler.Label(cells, length, origin, labels);
}

// ---------------------------------------------------------------------------------------------------
// The plain sweep, written as plainly as it is described; only the tests and benchmarks use it.
// ---------------------------------------------------------------------------------------------------

namespace {

void ReplaceLabel(std::span<IsolationLabel> labels, size_t count, IsolationLabel from, IsolationLabel to) {
    for (size_t j = 0; j < count; ++j) {
        if (labels[j] == from) labels[j] = to;
    }
}

void AnchorFaceReference(std::span<const Voxel> cells, const engine::Vector3Int& l, IsolationOrigin origin,
                         std::span<IsolationLabel> labels) {
    auto visit = [&](int x, int y, int z) {
        const size_t i =
            static_cast<size_t>(x) + static_cast<size_t>(l.x) * (y + static_cast<size_t>(l.y) * z);
        const IsolationLabel b = labels[i];
        if (cells[i].active != 0 && b != kAnchoredLabel)
            ReplaceLabel(labels, labels.size(), b, kAnchoredLabel);
    };
    switch (origin) {
        case IsolationOrigin::XPos:
        case IsolationOrigin::XNeg: {
            const int x = origin == IsolationOrigin::XPos ? l.x - 1 : 0;
            for (int y = 0; y < l.y; ++y)
                for (int z = 0; z < l.z; ++z)
                    visit(x, y, z);
            break;
        }
        case IsolationOrigin::YPos:
        case IsolationOrigin::YNeg: {
            const int y = origin == IsolationOrigin::YPos ? l.y - 1 : 0;
            for (int x = 0; x < l.x; ++x)
                for (int z = 0; z < l.z; ++z)
                    visit(x, y, z);
            break;
        }
        case IsolationOrigin::ZPos:
        case IsolationOrigin::ZNeg: {
            const int z = origin == IsolationOrigin::ZPos ? l.z - 1 : 0;
            for (int x = 0; x < l.x; ++x)
                for (int y = 0; y < l.y; ++y)
                    visit(x, y, z);
            break;
        }
        case IsolationOrigin::None:
            break;
    }
}

}  // namespace

bool LabelComponentsReference(std::span<const Voxel> cells, const engine::Vector3Int& l,
                              IsolationOrigin origin, std::span<IsolationLabel> labels,
                              IsolationLabel counterMask) {
    if (!IsValidIsolationGrid(l, cells.size(), "LabelComponentsReference") || labels.size() != cells.size()) {
        return false;
    }
    const size_t lx = static_cast<size_t>(l.x);
    const size_t slice = lx * static_cast<size_t>(l.y);
    IsolationLabel next = origin == IsolationOrigin::None ? 1 : 2;
    for (size_t i = 0; i < cells.size(); ++i) {
        const size_t x = i % lx;
        const size_t y = (i / lx) % static_cast<size_t>(l.y);
        const size_t z = i / slice;
        if (cells[i].active == 0) {
            labels[i] = 0;
            continue;
        }
        const IsolationLabel ly = y >= 1 ? labels[i - lx] : 0;
        const IsolationLabel lxv = x >= 1 ? labels[i - 1] : 0;
        const IsolationLabel lz = z >= 1 ? labels[i - slice] : 0;
        if (ly == 0 && lxv == 0 && lz == 0) {
            labels[i] = next;
            next = (next + 1) & counterMask;
            continue;
        }
        IsolationLabel m = std::numeric_limits<IsolationLabel>::max();
        for (IsolationLabel v : {ly, lxv, lz}) {
            if (v != 0) m = std::min(m, v);
        }
        labels[i] = m;
        for (IsolationLabel v : {ly, lxv, lz}) {
            if (v != 0 && v != m) ReplaceLabel(labels, i, v, m);
        }
    }
    AnchorFaceReference(cells, l, origin, labels);
    return true;
}

size_t VoxelOverride::Execute() const {
    if (voxels.size() != data.size()) {
        engine::Debug::LogError(fmt::format("VoxelOverride: {} labels for {} cells; nothing emptied",
                                            data.size(), voxels.size()));
        return 0;
    }
    if (solidBits != nullptr && solidBits->RowCount() * size_t(solidBits->Length().x) != voxels.size()) {
        engine::Debug::LogError("VoxelOverride: solid bits of another grid; nothing emptied");
        return 0;
    }
    size_t emptied = 0;
    const size_t n = voxels.size();
    if (!looseRuns.empty()) {
        for (const CellRun& run : looseRuns) {
            if (run.begin >= run.end || run.end > n) continue;  // not of this grid: nothing to empty
            for (size_t k = run.begin; k < run.end; ++k)
                emptied += voxels[k].active != 0 ? 1 : 0;
            std::memset(static_cast<void*>(voxels.data() + run.begin), 0,
                        (run.end - run.begin) * sizeof(Voxel));
            if (solidBits != nullptr) solidBits->ClearRun(run.begin, run.end);
        }
        return emptied;
    }
    constexpr size_t kBlock = 32;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        // Most blocks hold no loose cell: one branch-free test per block (vectorised) passes them over.
        IsolationLabel top = 0;
        for (size_t k = 0; k < kBlock; ++k)
            top = std::max(top, data[i + k]);
        if (top <= kAnchoredLabel) continue;
        for (size_t k = i; k < i + kBlock; ++k) {
            if (data[k] > kAnchoredLabel) {
                emptied += voxels[k].active != 0 ? 1 : 0;
                voxels[k] = Voxel::emptyVoxel;
                if (solidBits != nullptr) solidBits->Set(k, false);
            }
        }
    }
    for (; i < n; ++i) {
        if (data[i] > kAnchoredLabel) {
            emptied += voxels[i].active != 0 ? 1 : 0;
            voxels[i] = Voxel::emptyVoxel;
            if (solidBits != nullptr) solidBits->Set(i, false);
        }
    }
    return emptied;
}

}  // namespace game
