// Row-at-a-time greedy meshing. The grid's solid flags are packed into bit rows once per run (x rows
// straight from the cells, y and z rows by 64x64 bit transposes), so a plane's faces are the XOR of
// two layers' rows, found a word at a time; empty stretches cost nothing. Face runs are then merged
// in the same scan order as the plain algorithm (rows of v, u within a row, width before height),
// with a bit set of the faces not yet covered standing in for the cleared mask cells.

#include "game/voxel/meshing/GreedyMesherJob.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/voxel/meshing/GreedyReference.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector3;
using engine::Vector3Int;

constexpr int Words(int n) {
    return (n + 63) >> 6;
}

// Mask of `take` bits starting at bit `b` of one word (1 <= take <= 64 - b).
inline uint64_t BitSpan(int b, int take) {
    return (take == 64 ? ~uint64_t(0) : ((uint64_t(1) << take) - 1)) << b;
}

// True when positions [i, i + n) of a bit row are all set.
inline bool AllSet(const uint64_t* row, int i, int n) {
    const int end = i + n;
    while (i < end) {
        const int b = i & 63;
        const int take = std::min(64 - b, end - i);
        const uint64_t m = BitSpan(b, take);
        if ((row[i >> 6] & m) != m) return false;
        i += take;
    }
    return true;
}

inline void ClearRange(uint64_t* row, int i, int n) {
    const int end = i + n;
    while (i < end) {
        const int b = i & 63;
        const int take = std::min(64 - b, end - i);
        row[i >> 6] &= ~BitSpan(b, take);
        i += take;
    }
}

// Number of consecutive set positions from `i` on, at most up to `limit`.
inline int RunLength(const uint64_t* row, int i, int limit) {
    const int start = i;
    while (i < limit) {
        const int b = i & 63;
        const uint64_t inverted = ~(row[i >> 6] >> b);  // the shifted-in top bits read as "unset"
        const int run = inverted == 0 ? 64 : std::countr_zero(inverted);
        i += run;
        if (run < 64 - b) break;
    }
    return std::min(i, limit) - start;
}

// In-place transpose of a 64x64 bit matrix: bit c of word r moves to bit r of word c. Six rounds
// swap ever smaller off-diagonal blocks; in the five rounds with a block height of two or more,
// neighbouring rows do the same work, so they go two at a time in 128-bit vectors (SSE2 / NEON).
void Transpose64(uint64_t a[64]) {
    using Pair = uint64_t __attribute__((vector_size(16)));
    uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 1; j >>= 1, m ^= (m << j)) {
        const Pair mask = {m, m};
        for (int k = 0; k < 64; k = ((k | j) + 2) & ~j) {
            Pair lo, hi;
            std::memcpy(&lo, a + k, sizeof(Pair));
            std::memcpy(&hi, a + (k | j), sizeof(Pair));
            const Pair t = ((lo >> j) ^ hi) & mask;
            lo ^= t << j;
            hi ^= t;
            std::memcpy(a + k, &lo, sizeof(Pair));
            std::memcpy(a + (k | j), &hi, sizeof(Pair));
        }
    }
    // j == 1, m == 0x5555...: rows pair with their direct neighbour.
    for (int k = 0; k < 64; k += 2) {
        const uint64_t t = ((a[k] >> 1) ^ a[k + 1]) & 0x5555555555555555ull;
        a[k] ^= t << 1;
        a[k + 1] ^= t;
    }
}

// Marks the colour table entry of an x row whose solid cells do not all share one colour.
constexpr uint16_t kMixedColors = 0xFFFF;

// Solid flags of 8 cells (24 bytes, read as three words g0, g1, g2). The active bytes sit at byte
// offsets 1, 4, 7 | 10, 13 | 16, 19, 22, that is bytes 1, 4, 7 of g0, 2, 5 of g1 and 0, 3, 6 of g2:
// eight different byte slots, so one word holds all eight (byte k holds cell 5, 0, 3, 6, 1, 4, 7, 2).
// A byte test leaves bit 0 of each byte set for a non-zero byte, and one multiply moves the bit of
// byte k to bit 56 + its cell: every partial product either leaves the word or lands below bit 56
// on a bit of its own, so nothing carries into the result.
inline uint64_t SolidBits8(uint64_t g0, uint64_t g1, uint64_t g2) {
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t bytes0 = (0xFFull << 8) | (0xFFull << 32) | (0xFFull << 56);
    constexpr uint64_t bytes1 = (0xFFull << 16) | (0xFFull << 40);
    constexpr uint64_t bytes2 = 0xFFull | (0xFFull << 24) | (0xFFull << 48);
    // The shift for byte k is 56 + cell - 8k.
    constexpr uint64_t gather = (1ull << 61) | (1ull << 48) | (1ull << 43) | (1ull << 38) | (1ull << 25) |
                                (1ull << 20) | (1ull << 15) | (1ull << 2);
    const uint64_t c = (g0 & bytes0) | (g1 & bytes1) | (g2 & bytes2);
    const uint64_t nonZero = ((((c & low7) + low7) | c) & ~low7) >> 7;
    return (nonZero * gather) >> 56;
}

// Bit rows over x, one per (y, z): xRows[(z * Sy + y) * Wx + w], bit x & 63 of word x >> 6. Also
// notes per row a colour that every solid cell of the row has, when the row's first cell and every
// cell of its groups of eight that are not all zero bytes share one colour byte (a cheap test that
// holds for walls and floors of one colour); otherwise kMixedColors. The table spares the face
// pass most of its scattered cell reads.
void BuildXRows(const Voxel* cells, const int S[3], uint64_t* xRows, uint16_t* rowColors) {
    // Colour bytes of 8 cells sit at offsets 0, 3, 6 | 9, 12, 15 | 18, 21.
    constexpr uint64_t colorBytes0 = 0xFFull | (0xFFull << 24) | (0xFFull << 48);
    constexpr uint64_t colorBytes1 = (0xFFull << 8) | (0xFFull << 32) | (0xFFull << 56);
    constexpr uint64_t colorBytes2 = (0xFFull << 16) | (0xFFull << 40);
    const int sx = S[0];
    const int wx = Words(sx);
    const size_t rows = size_t(S[1]) * size_t(S[2]);
    for (size_t r = 0; r < rows; ++r) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(cells + r * size_t(sx));
        uint64_t* out = xRows + r * size_t(wx);
        const uint8_t first = sx > 0 ? bytes[0] : 0;
        const uint64_t pattern = first * 0x0101010101010101ull;
        // Differences from the first colour byte, per word slot; only colour bytes count, at the end.
        uint64_t diff0 = 0, diff1 = 0, diff2 = 0, diffTail = 0;
        for (int w = 0; w < wx; ++w) {
            const int begin = w * 64;
            const int end = std::min(sx, begin + 64);
            uint64_t m = 0;
            int x = begin;
            if (end - begin == 64) {
                // A full word: fixed trip count, unrolled, no per-group bound check.
#pragma GCC unroll 8
                for (int g8 = 0; g8 < 8; ++g8) {
                    uint64_t g[3];
                    std::memcpy(g, bytes + size_t(begin + g8 * 8) * 3, sizeof(g));
                    // Empty stretches (most of a hollow model) take the short way. Their colour bytes
                    // do not matter: the row colour only ever stands for its solid cells.
                    if ((g[0] | g[1] | g[2]) != 0) {
                        diff0 |= g[0] ^ pattern;
                        diff1 |= g[1] ^ pattern;
                        diff2 |= g[2] ^ pattern;
                        m |= SolidBits8(g[0], g[1], g[2]) << (g8 * 8);
                    }
                }
                x = end;
            }
            for (; x + 8 <= end; x += 8) {
                uint64_t g[3];
                std::memcpy(g, bytes + size_t(x) * 3, sizeof(g));
                diff0 |= g[0] ^ pattern;
                diff1 |= g[1] ^ pattern;
                diff2 |= g[2] ^ pattern;
                m |= SolidBits8(g[0], g[1], g[2]) << (x - begin);
            }
            for (; x < end; ++x) {
                const uint8_t* cell = bytes + size_t(x) * 3;
                m |= uint64_t(cell[1] != 0) << (x - begin);
                diffTail |= uint64_t(cell[0] ^ first);
            }
            out[w] = m;
        }
        const bool oneColor =
            ((diff0 & colorBytes0) | (diff1 & colorBytes1) | (diff2 & colorBytes2) | diffTail) == 0;
        rowColors[r] = oneColor ? first : kMixedColors;
    }
}

// A row without a solid cell: it has no colour and leaves its layers' colours alone.
constexpr uint16_t kNoSolidCell = 0xFFFE;

// The row colours of BuildXRows for a grid whose x rows are given: only the solid cells, found from
// the bits run by run, are read.
// The rows of y in [y0, y1) and z in [z0, z1) only (the whole grid by default).
void RowColorsFromBits(const Voxel* cells, const int S[3], const uint64_t* xRows, uint16_t* rowColors,
                       int y0 = 0, int y1 = -1, int z0 = 0, int z1 = -1) {
    const size_t sx = size_t(S[0]);
    const size_t wx = size_t(Words(S[0]));
    if (y1 < 0) y1 = S[1];
    if (z1 < 0) z1 = S[2];
    for (int z = z0; z < z1; ++z)
        for (int y = y0; y < y1; ++y) {
            const size_t r = size_t(z) * size_t(S[1]) + size_t(y);
            const uint64_t* row = xRows + r * wx;
            const Voxel* line = cells + r * sx;
            uint16_t color = kNoSolidCell;
            for (size_t w = 0; w < wx && color != kMixedColors; ++w) {
                uint64_t bits = row[w];
                while (bits != 0) {
                    const int b = std::countr_zero(bits);
                    // The run from bit b: the set bits up to the first clear one.
                    const uint64_t fromB = bits >> b;
                    const int len = ~fromB == 0 ? 64 - b : std::countr_zero(~fromB);
                    const Voxel* cell = line + w * 64 + size_t(b);
                    if (color == kNoSolidCell) color = cell->color;
                    unsigned diff = 0;  // no early exit: the loop stays branch-free
                    for (int k = 0; k < len; ++k)
                        diff |= unsigned(cell[k].color ^ color);
                    if (diff != 0) {
                        color = kMixedColors;
                        break;
                    }
                    bits &= len + b >= 64 ? 0 : (~uint64_t(0) << (len + b));
                }
            }
            rowColors[r] = color;
        }
}

// From the x-row colours, the one colour of each y layer, each z layer and the whole grid (or
// kMixedColors), stored after the rows: [Sy * Sz rows][Sy y layers][Sz z layers][grid].
void GatherLayerColors(const int S[3], uint16_t* rowColors) {
    constexpr uint16_t unset = kNoSolidCell;
    auto merge = [](uint16_t& into, uint16_t c) {
        if (c == kNoSolidCell) return;
        into = into == unset ? c : (into == c ? into : kMixedColors);
    };
    uint16_t* layerY = rowColors + size_t(S[1]) * size_t(S[2]);
    uint16_t* layerZ = layerY + S[1];
    uint16_t& grid = layerZ[S[2]];
    std::fill(layerY, layerZ + S[2] + 1, unset);
    for (int z = 0; z < S[2]; ++z) {
        for (int y = 0; y < S[1]; ++y) {
            const uint16_t c = rowColors[size_t(z) * size_t(S[1]) + size_t(y)];
            merge(layerY[y], c);
            merge(layerZ[z], c);
            merge(grid, c);
        }
    }
}

// Transposes slices of the x rows. For every slice s (z for the y rows, y for the z rows) the
// matrix "row t -> bits over x" becomes "row x -> bits over t", stored at out[(a * s) ...] as laid out
// by the callers through `srcRow` and `dstRow`.
// Only slices [s0, s1) and the 64-cell x blocks holding x in [x0, x1) when given (an incremental build).
template <class SrcRow, class DstRow>
void TransposeSlices(int slices, int rowsT, int sx, const uint64_t* xRows, SrcRow srcRow, DstRow dstRow,
                     uint64_t* out, int s0 = 0, int s1 = -1, int x0 = 0, int x1 = -1) {
    const int wx = Words(sx);
    const int wt = Words(rowsT);
    if (s1 < 0) s1 = slices;
    const int bx0 = x0 >> 6;
    const int bx1 = x1 < 0 ? wx : std::min(wx, ((x1 - 1) >> 6) + 1);
    uint64_t block[64];
    for (int s = s0; s < s1; ++s) {
        for (int bt = 0; bt < wt; ++bt) {
            for (int bx = bx0; bx < bx1; ++bx) {
                uint64_t any = 0;
                uint64_t all = ~uint64_t(0);
                for (int k = 0; k < 64; ++k) {
                    const int t = bt * 64 + k;
                    block[k] = t < rowsT ? xRows[srcRow(s, t) * size_t(wx) + size_t(bx)] : 0;
                    any |= block[k];
                    all &= block[k];
                }
                // Empty and full blocks are their own transpose.
                if (any != 0 && all != ~uint64_t(0)) Transpose64(block);
                const int xEnd = std::min(64, sx - bx * 64);
                for (int k = 0; k < xEnd; ++k)
                    out[dstRow(s, bx * 64 + k) * size_t(wt) + size_t(bt)] = block[k];
            }
        }
    }
}

// Where quads are written: straight into the output list's storage. The list keeps the length of the
// previous run (its values are overwritten), grows in big steps when a run needs more, and is cut to
// the exact length at the end, so a rebuild of a similar grid neither copies nor fills.
struct QuadOutput {
    const GreedyMesherJob& job;
    size_t count = 0;
    size_t room = 0;
    PackedQuad* quads = nullptr;

    void Begin() {
        room = job.quads->size();
        quads = job.quads->data();
    }
    void Grow() {
        room = std::max<size_t>(room * 2, 256);
        job.quads->Resize(room);
        quads = job.quads->data();
    }
    void End() { job.quads->Resize(count); }
    /// Appends `n` quads kept from the previous run.
    void Append(const PackedQuad* from, size_t n) {
        while (count + n > room)
            Grow();
        if (n != 0) std::memcpy(static_cast<void*>(quads + count), from, n * sizeof(PackedQuad));
        count += n;
    }
};

struct Sweep {
    const GreedyMesherJob& job;
    const int* S;
    const uint64_t* layerRows[3];  // rows of each axis's layers (y rows for d=0, z rows for 1, x rows for 2)
    uint64_t* remNear;             // near-side faces of the current plane not yet covered by a quad
    uint64_t* remFar;              // far-side faces, likewise
    size_t strides[3];             // cell index step per unit of x, y, z
    size_t rowStrides[3];          // x-row index step per unit of x, y, z (x rows are indexed z * Sy + y)
    const uint16_t* rowColors;     // per x row, then per y layer, per z layer, and the whole grid
    QuadOutput out;

    void Plane(int d, int layer);
    void Merge(int d, int plane);
    void MergeOneColourPerSide(int d, int plane, uint8_t nearColor, uint8_t farColor);
    void Emit(int d, int plane, int i, int j, int w, int h, Voxel voxel);

    // The one colour of every cell of layer `layer` across axis d, or kMixedColors.
    uint16_t LayerColor(int d, int layer) const {
        const uint16_t* layers = rowColors + size_t(S[1]) * size_t(S[2]);
        if (d == 1) return layers[layer];
        if (d == 2) return layers[size_t(S[1]) + size_t(layer)];
        return layers[size_t(S[1]) + size_t(S[2])];
    }

    // Writes the mask entries of the faces in `bits` (positions 64 * w + bit of row j), all on
    // side `side`, of cells in layer `layer`.
    void FillFaces(uint64_t bits, int w, int j, int d, int layer, uint8_t side) {
        const int u = (d + 1) % 3;
        const int v = (d + 2) % 3;
        Voxel* row = job.mask.data() + size_t(j) * size_t(S[u]);
        const size_t cellBase = size_t(layer) * strides[d] + size_t(j) * strides[v];
        const size_t colorBase = size_t(layer) * rowStrides[d] + size_t(j) * rowStrides[v];
        for (; bits != 0; bits &= bits - 1) {
            const int pos = w * 64 + std::countr_zero(bits);
            uint16_t color = rowColors[colorBase + size_t(pos) * rowStrides[u]];
            if (color == kMixedColors) color = job.inputVoxels[cellBase + size_t(pos) * strides[u]].color;
            row[pos].color = uint8_t(color);
            row[pos].active = 0;
            row[pos].normal = side;
        }
    }
};

void Sweep::Plane(int d, int layer) {
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    const int sv = S[v];
    const int wu = Words(S[u]);
    const size_t planeWords = size_t(sv) * size_t(wu);
    const uint64_t* A = layer >= 0 ? layerRows[d] + size_t(layer) * planeWords : nullptr;
    const uint64_t* B = layer + 1 < S[d] ? layerRows[d] + size_t(layer + 1) * planeWords : nullptr;
    uint64_t anyNear = 0;
    uint64_t anyFar = 0;
    for (size_t at = 0; at < planeWords; ++at) {
        const uint64_t a = A ? A[at] : 0;
        const uint64_t b = B ? B[at] : 0;
        remNear[at] = a & ~b;  // faces of the solid cell below the plane, facing +d
        remFar[at] = b & ~a;   // faces of the solid cell above it, facing -d
        anyNear |= a & ~b;
        anyFar |= b & ~a;
    }
    if ((anyNear | anyFar) == 0) return;
    const uint16_t nearColor = anyNear != 0 ? LayerColor(d, layer) : 0;
    const uint16_t farColor = anyFar != 0 ? LayerColor(d, layer + 1) : 0;
    if (nearColor != kMixedColors && farColor != kMixedColors) {
        // Each side has one colour, so two faces match exactly when they are on the same side:
        // the merge needs the bit rows only.
        MergeOneColourPerSide(d, layer + 1, uint8_t(nearColor), uint8_t(farColor));
        return;
    }
    for (int j = 0; j < sv; ++j) {
        for (int w = 0; w < wu; ++w) {
            const size_t at = size_t(j) * size_t(wu) + size_t(w);
            if (remNear[at] != 0) FillFaces(remNear[at], w, j, d, layer, 2);
            if (remFar[at] != 0) FillFaces(remFar[at], w, j, d, layer + 1, 1);
            remNear[at] |= remFar[at];
        }
    }
    Merge(d, layer + 1);
}

void Sweep::MergeOneColourPerSide(int d, int plane, uint8_t nearColor, uint8_t farColor) {
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    const int su = S[u];
    const int sv = S[v];
    const size_t wu = size_t(Words(su));
    Voxel nearFace(nearColor, 0);
    nearFace.normal = 2;
    Voxel farFace(farColor, 0);
    farFace.normal = 1;
    for (int j = 0; j < sv; ++j) {
        uint64_t* nearRow = remNear + size_t(j) * wu;
        uint64_t* farRow = remFar + size_t(j) * wu;
        for (size_t w = 0; w < wu; ++w) {
            while ((nearRow[w] | farRow[w]) != 0) {
                const int bit = std::countr_zero(nearRow[w] | farRow[w]);
                const int i = int(w) * 64 + bit;
                const bool isNear = ((nearRow[w] >> bit) & 1) != 0;
                uint64_t* side = isNear ? nearRow : farRow;
                const int width = RunLength(side, i, su);
                int h = 1;
                while (j + h < sv && AllSet(side + size_t(h) * wu, i, width))
                    ++h;
                for (int l = 0; l < h; ++l)
                    ClearRange(side + size_t(l) * wu, i, width);
                Emit(d, plane, i, j, width, h, isNear ? nearFace : farFace);
            }
        }
    }
}

// Mask entries only ever hold active 0, so equal bytes are equal faces (same colour and side).
inline bool SameFace(const Voxel& a, const Voxel& b) {
    return a.color == b.color && a.normal == b.normal;
}

// True when the `n` mask entries at `a` equal those at `b`.
inline bool SameFaces(const Voxel* a, const Voxel* b, int n) {
    if (n > 8) return std::memcmp(a, b, size_t(n) * sizeof(Voxel)) == 0;
    for (int k = 0; k < n; ++k) {
        if (!SameFace(a[k], b[k])) return false;
    }
    return true;
}

void Sweep::Merge(int d, int plane) {
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    const int su = S[u];
    const int sv = S[v];
    const int wu = Words(su);
    const Voxel* mask = job.mask.data();
    for (int j = 0; j < sv; ++j) {
        uint64_t* row = remNear + size_t(j) * size_t(wu);
        for (int w = 0; w < wu; ++w) {
            while (row[w] != 0) {
                const int i = w * 64 + std::countr_zero(row[w]);
                const Voxel* faces = mask + size_t(j) * size_t(su) + size_t(i);
                const Voxel key = faces[0];
                const int run = RunLength(row, i, su);
                int width = 1;
                while (width < run && SameFace(faces[width], key))
                    ++width;
                // faces[0 .. width) all equal key, so a row above matches when its faces are
                // uncovered and its mask bytes equal these.
                int h = 1;
                while (j + h < sv && AllSet(row + size_t(h) * size_t(wu), i, width) &&
                       SameFaces(faces + size_t(h) * size_t(su), faces, width)) {
                    ++h;
                }
                for (int l = 0; l < h; ++l)
                    ClearRange(row + size_t(l) * size_t(wu), i, width);
                Emit(d, plane, i, j, width, h, key);
            }
        }
    }
}

void Sweep::Emit(int d, int plane, int i, int j, int w, int h, Voxel voxel) {
    if (out.count == out.room) out.Grow();
    PackedQuad& q = out.quads[out.count++];
    q.plane = uint16_t(plane);
    q.i = uint16_t(i);
    q.j = uint16_t(j);
    q.w = uint16_t(w);
    q.h = uint16_t(h);
    q.color = voxel.color;
    q.axisSide = uint8_t(d | (voxel.normal << 2));
}

struct RowBitsLayout {
    size_t x = 0, y = 0, z = 0, plane = 0, planeWords = 0, total = 0;
};

RowBitsLayout LayoutFor(Vector3Int size, int startD, int endD) {
    const int S[3] = {std::max(size.x, 0), std::max(size.y, 0), std::max(size.z, 0)};
    RowBitsLayout l;
    const size_t xWords = size_t(S[1]) * size_t(S[2]) * size_t(Words(S[0]));
    const bool sweepX = startD <= 0 && 0 < endD;
    const bool sweepY = startD <= 1 && 1 < endD;
    size_t planeWords = 0;
    for (int d = std::max(startD, 0); d < std::min(endD, 3); ++d) {
        const int u = (d + 1) % 3;
        const int v = (d + 2) % 3;
        planeWords = std::max(planeWords, size_t(S[v]) * size_t(Words(S[u])));
    }
    l.x = 0;
    l.y = xWords;
    l.z = l.y + (sweepX ? size_t(S[0]) * size_t(S[2]) * size_t(Words(S[1])) : 0);
    l.plane = l.z + (sweepY ? size_t(S[1]) * size_t(S[0]) * size_t(Words(S[2])) : 0);
    l.planeWords = planeWords;
    l.total = l.plane + 2 * planeWords;
    return l;
}

}  // namespace

size_t GreedyMesherJob::RowColorsLength(Vector3Int size) {
    const size_t sy = size_t(std::max(size.y, 0));
    const size_t sz = size_t(std::max(size.z, 0));
    return sy * sz + sy + sz + 1;
}

size_t GreedyMesherJob::RowBitsLength(Vector3Int size, int startD, int endD) {
    return LayoutFor(size, startD, endD).total;
}

size_t GreedyMesherJob::PlaneStartsLength(Vector3Int size, int startD, int endD) {
    const int S[3] = {std::max(size.x, 0), std::max(size.y, 0), std::max(size.z, 0)};
    size_t n = 0;
    for (int d = std::max(startD, 0); d < std::min(endD, 3); ++d)
        n += size_t(S[d]) + 2;
    return n;
}

void GreedyMesherJob::Execute() {
    // The list is not cleared here but overwritten and cut to length at the end (QuadOutput).
    vertIndex = 0;
    const int S[3] = {inputSize.x, inputSize.y, inputSize.z};
    const size_t cellCount =
        size_t(std::max(S[0], 0)) * size_t(std::max(S[1], 0)) * size_t(std::max(S[2], 0));
    const int maxSide = std::max({S[0], S[1], S[2]});
    const RowBitsLayout layout = LayoutFor(inputSize, startD, endD);
    const size_t xWords = layout.y - layout.x;
    const bool bitsGiven = !inputSolidRows.empty();
    if (S[0] < 0 || S[1] < 0 || S[2] < 0 || maxSide > 0xFFFF || inputVoxels.size() < cellCount ||
        rowBits.size() < layout.total || rowColors.size() < RowColorsLength(inputSize) ||
        mask.size() < size_t(maxSide) * size_t(maxSide) || (bitsGiven && inputSolidRows.size() != xWords)) {
        engine::Debug::LogError(
            fmt::format("GreedyMesherJob: buffers do not fit a {}x{}x{} grid; no mesh", S[0], S[1], S[2]));
        quads->Clear();
        return;
    }
    const bool keepStarts = planeStarts.size() >= PlaneStartsLength(inputSize, startD, endD);
    const bool partial = incremental && bitsGiven && keepStarts && previousQuads != nullptr;
    // The changed box inside the grid; `partial` runs rebuild the planes touching it.
    Vector3Int lo(0), hi(S[0] - 1, S[1] - 1, S[2] - 1);
    if (partial) {
        lo = glm::max(changedBox.lo, Vector3Int(0));
        hi = glm::min(changedBox.hi, Vector3Int(S[0] - 1, S[1] - 1, S[2] - 1));
        std::swap(*quads, *previousQuads);  // the last run's quads are read from previousQuads
    }
    const bool nothingChanged = partial && (hi.x < lo.x || hi.y < lo.y || hi.z < lo.z);
    uint64_t* bits = rowBits.data();
    // The x rows: the grid's own bits when given (then only solid cells are read, for their colours),
    // else derived from the cells with the colours.
    const uint64_t* xRows = bits + layout.x;
    const size_t sx = size_t(S[0]);
    const size_t sy = size_t(S[1]);
    const size_t sz = size_t(S[2]);
    if (bitsGiven) {
        xRows = inputSolidRows.data();
        if (!partial)
            RowColorsFromBits(inputVoxels.data(), S, xRows, rowColors.data());
        else if (!nothingChanged)
            RowColorsFromBits(inputVoxels.data(), S, xRows, rowColors.data(), lo.y, hi.y + 1, lo.z, hi.z + 1);
    } else {
        BuildXRows(inputVoxels.data(), S, bits + layout.x, rowColors.data());
    }
    GatherLayerColors(S, rowColors.data());
    // The rows across x: whole, or (partial) the slices and x blocks the box touches; the rest are
    // still those of the last run.
    const int s0z = partial ? lo.z : 0, s1z = partial ? hi.z + 1 : S[2];
    const int s0y = partial ? lo.y : 0, s1y = partial ? hi.y + 1 : S[1];
    const int x0 = partial ? lo.x : 0, x1 = partial ? hi.x + 1 : S[0];
    if (layout.z > layout.y && !nothingChanged) {  // y rows: [(x * Sz + z) * Wy], from slices of constant z
        TransposeSlices(
            S[2], S[1], S[0], xRows, [sy](int z, int y) { return size_t(z) * sy + size_t(y); },
            [sz](int z, int x) { return size_t(x) * sz + size_t(z); }, bits + layout.y, s0z, s1z, x0, x1);
    }
    if (layout.plane > layout.z &&
        !nothingChanged) {  // z rows: [(y * Sx + x) * Wz], from slices of constant y
        TransposeSlices(
            S[1], S[2], S[0], xRows, [sy](int y, int z) { return size_t(z) * sy + size_t(y); },
            [sx](int y, int x) { return size_t(y) * sx + size_t(x); }, bits + layout.z, s0y, s1y, x0, x1);
    }
    Sweep sweep{*this,
                S,
                {bits + layout.y, bits + layout.z, xRows},
                bits + layout.plane,
                bits + layout.plane + layout.planeWords,
                {1, sx, sx * sy},
                {0, 1, sy},
                rowColors.data(),
                {*this}};
    sweep.out.Begin();
    const int boxLo[3] = {lo.x, lo.y, lo.z};
    const int boxHi[3] = {hi.x, hi.y, hi.z};
    const PackedQuad* old = partial ? previousQuads->data() : nullptr;
    size_t base = 0;  // first plane start of the axis
    for (int d = std::max(startD, 0); d < std::min(endD, 3); ++d) {
        uint32_t* starts = keepStarts ? planeStarts.data() + base : nullptr;
        // Plane `layer` (between layers layer and layer + 1) changed when either layer is in the box.
        uint32_t oldStart = partial ? starts[0] : 0;
        for (int layer = -1; layer < S[d]; ++layer) {
            const size_t k = size_t(layer + 1);
            const uint32_t oldEnd = partial ? starts[k + 1] : 0;
            if (starts) starts[k] = uint32_t(sweep.out.count);
            if (partial && (nothingChanged || layer + 1 < boxLo[d] || layer > boxHi[d]))
                sweep.out.Append(old + oldStart, oldEnd - oldStart);
            else
                sweep.Plane(d, layer);
            oldStart = oldEnd;
        }
        if (starts) starts[size_t(S[d]) + 1] = uint32_t(sweep.out.count);
        base += size_t(S[d]) + 2;
    }
    sweep.out.End();
    vertIndex = int(sweep.out.count * 4);
}

}  // namespace game
