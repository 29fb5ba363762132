#include "game/voxel/isolation/CarveRelabel.h"

#include <algorithm>
#include <bit>

namespace game {

namespace {

// Bits [x0, x0 + n) of a row of `rowWords` words into `out` (WordsFor(n) words, the tail clear).
void ExtractBits(const uint64_t* row, size_t rowWords, size_t x0, size_t n, uint64_t* out) {
    const size_t outWords = (n + 63) >> 6;
    for (size_t k = 0; k < outWords; ++k) {
        const size_t bit = x0 + k * 64;
        const size_t w = bit >> 6;
        const size_t s = bit & 63;
        uint64_t v = w < rowWords ? row[w] >> s : 0;
        if (s != 0 && w + 1 < rowWords) v |= row[w + 1] << (64 - s);
        out[k] = v;
    }
    if ((n & 63) != 0) out[outWords - 1] &= (uint64_t(1) << (n & 63)) - 1;
}

// True when cell (x, y, z) lies on the face the origin anchors to.
bool OnAnchorFace(IsolationOrigin origin, const engine::Vector3Int& l, int x, int y, int z) {
    switch (origin) {
        case IsolationOrigin::XNeg:
            return x == 0;
        case IsolationOrigin::XPos:
            return x == l.x - 1;
        case IsolationOrigin::YNeg:
            return y == 0;
        case IsolationOrigin::YPos:
            return y == l.y - 1;
        case IsolationOrigin::ZNeg:
            return z == 0;
        case IsolationOrigin::ZPos:
            return z == l.z - 1;
        case IsolationOrigin::None:
            return true;
    }
    return true;
}

bool SolidAt(const SolidBits& bits, const engine::Vector3Int& l, int x, int y, int z) {
    if (x < 0 || y < 0 || z < 0 || x >= l.x || y >= l.y || z >= l.z) return false;
    return (bits.Row(size_t(y) + size_t(l.y) * size_t(z))[size_t(x) >> 6] >> (x & 63)) & 1;
}

}  // namespace

bool CarveRelabeler::TryPatch(const SolidBits& before, std::span<const CellRun> beforeLoose,
                              const SolidBits& after, IsolationOrigin origin,
                              std::span<IsolationLabel> labels) {
    removedCount = 0;
    const engine::Vector3Int l = after.Length();
    // With no anchored face every component is labelled by its order, which a carve can shift.
    if (origin == IsolationOrigin::None || before.Length() != l || l.x <= 0 || l.y <= 0 || l.z <= 0)
        return false;
    const size_t cells = size_t(l.x) * size_t(l.y) * size_t(l.z);
    if (labels.size() != cells || after.Words().size() != before.Words().size()) return false;

    for (const CellRun& run : beforeLoose) {
        if (run.begin >= run.end || run.end > cells ||
            (run.begin / size_t(l.x) != (run.end - 1) / size_t(l.x)))
            return false;  // not runs of this grid
    }
    // Most passes find nothing loose: then the anchored part is `before` itself, and no copy is made.
    if (!beforeLoose.empty()) {
        anchoredScratch.CopyFrom(before);
        for (const CellRun& run : beforeLoose)
            anchoredScratch.ClearRun(run.begin, run.end);
    }
    const SolidBits& anchored = beforeLoose.empty() ? before : anchoredScratch;

    // Compare the grids: nothing may appear (a new cell could stand alone, and a loose cell still in
    // place stays loose), and no anchored-face cell may go. The box of the taken cells bounds the look.
    Box box;
    box.lo[0] = l.x;
    box.lo[1] = l.y;
    box.lo[2] = l.z;
    const size_t words = after.WordsPerRow();
    for (size_t row = 0; row < after.RowCount(); ++row) {
        const uint64_t* a = anchored.Row(row);
        const uint64_t* n = after.Row(row);
        uint64_t any = 0;
        int xlo = l.x, xhi = -1;
        for (size_t w = 0; w < words; ++w) {
            if ((n[w] & ~a[w]) != 0) return false;
            const uint64_t gone = a[w] & ~n[w];
            if (gone == 0) continue;
            any |= gone;
            removedCount += size_t(PopCount(gone));
            xlo = std::min(xlo, int(w * 64) + std::countr_zero(gone));
            xhi = std::max(xhi, int(w * 64) + 63 - std::countl_zero(gone));
        }
        if (any == 0) continue;
        const int y = int(row % size_t(l.y));
        const int z = int(row / size_t(l.y));
        box.lo[0] = std::min(box.lo[0], xlo);
        box.hi[0] = std::max(box.hi[0], xhi);
        box.lo[1] = std::min(box.lo[1], y);
        box.hi[1] = std::max(box.hi[1], y);
        box.lo[2] = std::min(box.lo[2], z);
        box.hi[2] = std::max(box.hi[2], z);
        switch (origin) {
            case IsolationOrigin::XNeg:
                if (SolidAt(anchored, l, 0, y, z) && !SolidAt(after, l, 0, y, z)) return false;
                break;
            case IsolationOrigin::XPos:
                if (SolidAt(anchored, l, l.x - 1, y, z) && !SolidAt(after, l, l.x - 1, y, z)) return false;
                break;
            default:
                if (OnAnchorFace(origin, l, 0, y, z)) return false;  // a taken cell in a face row
                break;
        }
    }
    if (removedCount > 0) {
        // The first look stays close to the carve; a wider one catches rims joined a little further.
        bool joined = false;
        for (int margin : {4, 16}) {
            if ((joined = RimsJoined(anchored, after, box, margin))) break;
        }
        if (!joined) return false;
    }

    // The whole labelling of `after` would give every solid cell 1: only the loose cells of before and
    // the cells taken since change.
    for (const CellRun& run : beforeLoose)
        std::fill(labels.begin() + ptrdiff_t(run.begin), labels.begin() + ptrdiff_t(run.end), kEmptyLabel);
    if (removedCount > 0) {
        for (int z = box.lo[2]; z <= box.hi[2]; ++z)
            for (int y = box.lo[1]; y <= box.hi[1]; ++y) {
                const size_t row = size_t(y) + size_t(l.y) * size_t(z);
                const uint64_t* a = anchored.Row(row);
                const uint64_t* n = after.Row(row);
                for (size_t w = 0; w < words; ++w)
                    for (uint64_t gone = a[w] & ~n[w]; gone != 0; gone &= gone - 1)
                        labels[row * size_t(l.x) + w * 64 + size_t(std::countr_zero(gone))] = kEmptyLabel;
            }
    }
    return true;
}

// True when every remaining cell next to a taken one lies in one component of `after` within the
// box of the taken cells grown by `margin`.
bool CarveRelabeler::RimsJoined(const SolidBits& anchored, const SolidBits& after, const Box& box,
                                int margin) {
    const engine::Vector3Int l = after.Length();
    int lo[3], hi[3];
    const int side[3] = {l.x, l.y, l.z};
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::max(0, box.lo[a] - margin);
        hi[a] = std::min(side[a] - 1, box.hi[a] + margin);
    }
    const engine::Vector3Int wl(hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1);
    window.Reset(wl);
    for (int z = 0; z < wl.z; ++z)
        for (int y = 0; y < wl.y; ++y)
            ExtractBits(after.Row(size_t(y + lo[1]) + size_t(l.y) * size_t(z + lo[2])), after.WordsPerRow(),
                        size_t(lo[0]), size_t(wl.x), window.MutableRow(size_t(y) + size_t(wl.y) * size_t(z)));
    windowLabels.resize(size_t(wl.x) * size_t(wl.y) * size_t(wl.z));
    if (!labeler.Label(window, IsolationOrigin::None, windowLabels)) return false;

    IsolationLabel rim = kEmptyLabel;
    static constexpr int kSteps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int z = box.lo[2]; z <= box.hi[2]; ++z)
        for (int y = box.lo[1]; y <= box.hi[1]; ++y) {
            const size_t row = size_t(y) + size_t(l.y) * size_t(z);
            const uint64_t* a = anchored.Row(row);
            const uint64_t* n = after.Row(row);
            for (size_t w = 0; w < after.WordsPerRow(); ++w)
                for (uint64_t gone = a[w] & ~n[w]; gone != 0; gone &= gone - 1) {
                    const int x = int(w * 64) + std::countr_zero(gone);
                    for (const auto& s : kSteps) {
                        const int nx = x + s[0], ny = y + s[1], nz = z + s[2];
                        if (!SolidAt(after, l, nx, ny, nz)) continue;
                        const IsolationLabel label =
                            windowLabels[size_t(nx - lo[0]) +
                                         size_t(wl.x) *
                                             (size_t(ny - lo[1]) + size_t(wl.y) * size_t(nz - lo[2]))];
                        if (rim == kEmptyLabel) rim = label;
                        if (label != rim) return false;
                    }
                }
        }
    return true;
}

}  // namespace game
