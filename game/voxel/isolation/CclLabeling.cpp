#include "game/voxel/isolation/CclLabeling.h"

#include <algorithm>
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

// Branch-free tests of eight cells in a row.
inline unsigned AnySolid8(const Voxel* p) {
    unsigned any = 0;
    for (int k = 0; k < 8; ++k)
        any |= p[k].active;
    return any;
}
inline bool AllSolid8(const Voxel* p) {
    bool all = true;
    for (int k = 0; k < 8; ++k)
        all &= p[k].active != 0;
    return all;
}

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

// Joins every pair of overlapping runs of two rows (both lists sorted by x and disjoint).
void ComponentLabeler::JoinRows(uint32_t prevFirst, uint32_t prevEnd, uint32_t curFirst, uint32_t curEnd) {
    uint32_t i = prevFirst;
    uint32_t j = curFirst;
    while (i < prevEnd && j < curEnd) {
        const Run& a = runs[i];
        const Run& b = runs[j];
        if (a.end <= b.begin) {
            ++i;
        } else if (b.end <= a.begin) {
            ++j;
        } else {
            Union(i, j);
            // Advance the run that ends first; the other may still overlap the next run.
            if (a.end < b.end) {
                ++i;
            } else {
                ++j;
            }
        }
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
    if (labels.size() != cells.size()) {
        engine::Debug::LogError(
            fmt::format("ComponentLabeler: {} labels for {} cells", labels.size(), cells.size()));
        return false;
    }
    const Dims d(length);
    const size_t rows = d.y * d.z;
    const size_t slice = d.Slice();
    runs.clear();
    parent.clear();
    runLabel.clear();
    rowFirstRun.assign(rows + 1, 0);
    looseRuns.clear();
    looseCount = 0;
    IsolationLabel next = origin == IsolationOrigin::None ? kAnchoredLabel : kAnchoredLabel + 1;

    // Sweep: collect the runs of each row, give a provisional label to each run whose first cell has no
    // solid neighbour below (y - 1) or behind (z - 1), and join the row to the two earlier rows it touches.
    for (size_t row = 0; row < rows; ++row) {
        const size_t y = row % d.y;
        const size_t z = row / d.y;
        const size_t base = row * d.x;
        const Voxel* line = cells.data() + base;
        const uint32_t first = static_cast<uint32_t>(runs.size());
        rowFirstRun[row] = first;
        size_t x = 0;
        while (x < d.x) {
            // Whole blocks of eight empty (or eight solid) cells are passed over at once: large grids
            // are mostly long stretches of one kind.
            while (x + 8 <= d.x && AnySolid8(line + x) == 0)
                x += 8;
            while (x < d.x && line[x].active == 0)
                ++x;
            if (x == d.x) break;
            const size_t begin = x;
            while (x + 8 <= d.x && AllSolid8(line + x))
                x += 8;
            while (x < d.x && line[x].active != 0)
                ++x;
            const size_t i = base + begin;
            const bool belowEmpty = y == 0 || cells[i - d.x].active == 0;
            const bool behindEmpty = z == 0 || cells[i - slice].active == 0;
            const auto index = static_cast<uint32_t>(runs.size());
            runs.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(x)});
            parent.push_back(index);
            runLabel.push_back(belowEmpty && behindEmpty ? next++ : kEmptyLabel);
        }
        const auto end = static_cast<uint32_t>(runs.size());
        if (y >= 1) JoinRows(rowFirstRun[row - 1], first, first, end);
        if (z >= 1) JoinRows(rowFirstRun[row - d.y], rowFirstRun[row - d.y + 1], first, end);
    }
    rowFirstRun[rows] = static_cast<uint32_t>(runs.size());

    // Flatten: parents are never later than their run, so one ascending pass leaves every run on its root.
    for (size_t r = 0; r < parent.size(); ++r)
        parent[r] = parent[parent[r]];
    AnchorFace(length, origin);

    for (size_t r = 0; r < parent.size(); ++r) {
        if (parent[r] == r && runLabel[r] != kAnchoredLabel) ++looseCount;
    }
    for (size_t row = 0; row < rows; ++row) {
        IsolationLabel* out = labels.data() + row * d.x;
        size_t x = 0;
        for (uint32_t r = rowFirstRun[row]; r < rowFirstRun[row + 1]; ++r) {
            std::fill(out + x, out + runs[r].begin, kEmptyLabel);
            const IsolationLabel label = runLabel[parent[r]];
            std::fill(out + runs[r].begin, out + runs[r].end, label);
            if (label > kAnchoredLabel)
                looseRuns.push_back({row * d.x + runs[r].begin, row * d.x + runs[r].end});
            x = runs[r].end;
        }
        std::fill(out + x, out + d.x, kEmptyLabel);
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
    size_t emptied = 0;
    const size_t n = voxels.size();
    if (!looseRuns.empty()) {
        for (const CellRun& run : looseRuns) {
            if (run.begin >= run.end || run.end > n) continue;  // not of this grid: nothing to empty
            for (size_t k = run.begin; k < run.end; ++k)
                emptied += voxels[k].active != 0 ? 1 : 0;
            std::memset(static_cast<void*>(voxels.data() + run.begin), 0,
                        (run.end - run.begin) * sizeof(Voxel));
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
            }
        }
    }
    for (; i < n; ++i) {
        if (data[i] > kAnchoredLabel) {
            emptied += voxels[i].active != 0 ? 1 : 0;
            voxels[i] = Voxel::emptyVoxel;
        }
    }
    return emptied;
}

}  // namespace game
