// Row-at-a-time greedy meshing. The grid's solid flags are packed into bit rows once per run (x rows
// straight from the cells, y and z rows by 64x64 bit transposes), so a plane's faces are the XOR of
// two layers' rows, found a word at a time; empty stretches cost nothing. Face runs are then merged
// in the same scan order as the plain algorithm (rows of v, u within a row, width before height),
// with bit sets of the faces not yet covered standing in for the cleared mask cells, and bit rows of
// "same colour as the neighbour" per layer standing in for comparing mask cells: a run is found
// with bit scans, and a cell's colour is read once per quad.

#include "game/voxel/meshing/GreedyMesherJob.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <fmt/format.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// True when any of the `n` cells from `cell` on has a colour other than `color`. Eight cells (24
// bytes, three words) at a time, their colour bytes compared all at once; no early exit, so the loop
// stays branch-free.
inline bool ColorsDiffer(const Voxel* cell, int n, uint8_t color) {
    constexpr uint64_t colorBytes0 = 0xFFull | (0xFFull << 24) | (0xFFull << 48);
    constexpr uint64_t colorBytes1 = (0xFFull << 8) | (0xFFull << 32) | (0xFFull << 56);
    constexpr uint64_t colorBytes2 = (0xFFull << 16) | (0xFFull << 40);
    const uint64_t pattern = color * 0x0101010101010101ull;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(cell);
    uint64_t diff = 0;
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t g[3];
        std::memcpy(g, bytes + size_t(k) * 3, sizeof(g));
        diff |= ((g[0] ^ pattern) & colorBytes0) | ((g[1] ^ pattern) & colorBytes1) |
                ((g[2] ^ pattern) & colorBytes2);
    }
    for (; k < n; ++k)
        diff |= uint64_t(cell[k].color ^ color);
    return diff != 0;
}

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
                    if (ColorsDiffer(cell, len, uint8_t(color))) {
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
// the exact length at the end, so a rebuild of a similar grid neither copies nor fills. A plane makes
// room for as many quads as it has faces before merging, so writing a quad needs no room check.
struct QuadOutput {
    const GreedyMesherJob& job;
    size_t count = 0;
    size_t room = 0;
    PackedQuad* quads = nullptr;

    void Begin() {
        room = job.quads->size();
        quads = job.quads->data();
    }
    /// Makes room for `n` more quads.
    /// The list grows by what is asked and a little more (its own storage grows in big steps), so
    /// the run that meets the end of the last run's length fills only a few new entries.
    void Reserve(size_t n) {
        if (count + n <= room) return;
        room = count + n + 1024;
        job.quads->Resize(room);
        quads = job.quads->data();
    }
    void End() { job.quads->Resize(count); }
    /// Appends `n` quads kept from the previous run.
    void Append(const PackedQuad* from, size_t n) {
        Reserve(n);
        if (n != 0) std::memcpy(static_cast<void*>(quads + count), from, n * sizeof(PackedQuad));
        count += n;
    }
};

// Bit k set where a[k] == b[k], for k in 0..63.
inline uint64_t EqualBytes64(const uint8_t* a, const uint8_t* b) {
    uint64_t m = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
        m |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu) << (16 * k);
    }
#else
    // Eight bytes at a time: a zero byte of the XOR is an equal pair; the multiply gathers bit 0 of
    // byte k into bit 56 + k (the partial products never meet, so nothing carries).
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    for (int k = 0; k < 8; ++k) {
        uint64_t x, y;
        std::memcpy(&x, a + 8 * k, sizeof(x));
        std::memcpy(&y, b + 8 * k, sizeof(y));
        const uint64_t t = x ^ y;
        const uint64_t nonZero = (((t & low7) + low7) | t) & ~low7;
        const uint64_t equal = (~nonZero & ~low7) >> 7;
        m |= ((equal * 0x0102040810204080ull) >> 56) << (8 * k);
    }
#endif
    return m;
}

// Number of consecutive positions from `from` on (at most up to `limit`) set in both rows.
inline int LinkRun(const uint64_t* a, const uint64_t* b, int from, int limit) {
    int i = from;
    while (i < limit) {
        const int bit = i & 63;
        const uint64_t inverted = ~((a[i >> 6] & b[i >> 6]) >> bit);  // shifted-in top bits read as unset
        const int run = inverted == 0 ? 64 : std::countr_zero(inverted);
        i += run;
        if (run < 64 - bit) break;
    }
    return std::min(i, limit) - from;
}

// True when positions [i, i + n) are set in both rows.
inline bool AllSetInBoth(const uint64_t* a, const uint64_t* b, int i, int n) {
    const int end = i + n;
    while (i < end) {
        const int bit = i & 63;
        const int take = std::min(64 - bit, end - i);
        const uint64_t m = BitSpan(bit, take);
        if ((a[i >> 6] & b[i >> 6] & m) != m) return false;
        i += take;
    }
    return true;
}

// What the merge needs of one layer's cells: where a face's colour equals its neighbour's along u
// (`same`, bit i: colour i == colour i - 1) and along v (`up`, row j: colour (i, j) == (i, j - 1)),
// and the colours themselves for the quads. A layer of one colour has all-set rows and that colour.
struct LayerFaces {
    const uint64_t* same = nullptr;
    const uint64_t* up = nullptr;
    const uint8_t* colors = nullptr;  ///< position (i, j) at colors[(j * pitch + i) & positionMask]
    size_t pitch = 0;
    size_t positionMask = 0;
};

struct Sweep {
    const GreedyMesherJob& job;
    const int* S;
    const uint64_t* layerRows[3];  // rows of each axis's layers (y rows for d=0, z rows for 1, x rows for 2)
    uint64_t* remNear;             // near-side faces of the current plane not yet covered by a quad
    uint64_t* remFar;              // far-side faces, likewise
    uint64_t* sameRows[2];         // per layer slot: LayerFaces::same
    uint64_t* upRows[2];           // per layer slot: LayerFaces::up
    const uint64_t* ones;          // an all-set plane, for layers of one colour
    uint8_t* colorSlots;           // per layer slot: the layer's colours, rows of `pitch` bytes
    size_t slotBytes;
    const uint16_t* rowColors;  // per x row, then per y layer, per z layer, and the whole grid
    QuadOutput out;
    // Layers go into slot layer & 1, so the two layers of a plane never share one; each is built once
    // and serves the plane below it and the plane above it.
    int slotAxis[2] = {-1, -1};
    int slotLayer[2] = {-1, -1};
    LayerFaces slots[2];
    uint8_t slotColor[2] = {0, 0};

    void Plane(int d, int layer);
    void MergePlane(int d, int plane, const LayerFaces& nearFaces, const LayerFaces& farFaces);
    const LayerFaces& Layer(int d, int layer);

    // The one colour of every cell of layer `layer` across axis d, or kMixedColors.
    uint16_t LayerColor(int d, int layer) const {
        const uint16_t* layers = rowColors + size_t(S[1]) * size_t(S[2]);
        if (d == 1) return layers[layer];
        if (d == 2) return layers[size_t(S[1]) + size_t(layer)];
        return layers[size_t(S[1]) + size_t(S[2])];
    }
};

// Row pitch of a layer's colours along axis d: the row's 64-cell words plus a byte before the first
// cell (read as "position -1", never used) and room for whole-word reads.
size_t ColorPitch(const int S[3], int d) {
    return size_t(Words(S[(d + 1) % 3])) * 64 + 16;
}

// Copies the colours of the solid cells of layer `layer` across axis d into rows over u, one per v,
// row j at out + j * pitch. `solid` holds the layer's bit rows (wu words a row), `xRows` the grid's.
// Other positions keep what they held: the merge only ever compares and reads the colours of faces,
// and every face is a solid cell.
void GatherLayerColours(const Voxel* cells, const int S[3], int d, int layer, const uint64_t* solid,
                        const uint64_t* xRows, uint8_t* out, size_t pitch) {
    const size_t sx = size_t(S[0]);
    const size_t sy = size_t(S[1]);
    if (d == 1) {
        // Rows x, positions z. The z neighbours of a cell lie whole slices apart (a multiple of the
        // page size on common grids, so they would fight over the same cache sets); the cells are
        // read along their x lines instead, each line filling one position of every row.
        const size_t wx = size_t(Words(S[0]));
        for (int z = 0; z < S[2]; ++z) {
            const size_t r = size_t(z) * sy + size_t(layer);
            const Voxel* line = cells + r * sx;
            for (size_t w = 0; w < wx; ++w) {
                for (uint64_t bits = xRows[r * wx + w]; bits != 0; bits &= bits - 1) {
                    const size_t x = w * 64 + size_t(std::countr_zero(bits));
                    out[x * pitch + size_t(z)] = line[x].color;
                }
            }
        }
        return;
    }
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    const size_t strides[3] = {1, sx, sx * sy};
    const size_t su = strides[u];
    const size_t wu = size_t(Words(S[u]));
    const Voxel* layerCells = cells + size_t(layer) * strides[d];
    for (int j = 0; j < S[v]; ++j) {
        const Voxel* line = layerCells + size_t(j) * strides[v];
        uint8_t* row = out + size_t(j) * pitch;
        for (size_t w = 0; w < wu; ++w) {
            uint64_t bits = solid[size_t(j) * wu + w];
            const size_t base = w * 64;
            if (bits == ~uint64_t(0)) {
                for (size_t k = 0; k < 64; ++k)
                    row[base + k] = line[(base + k) * su].color;
                continue;
            }
            for (; bits != 0; bits &= bits - 1) {
                const size_t p = base + size_t(std::countr_zero(bits));
                row[p] = line[p * su].color;
            }
        }
    }
}

const LayerFaces& Sweep::Layer(int d, int layer) {
    const int slot = layer & 1;
    LayerFaces& f = slots[slot];
    if (slotAxis[slot] == d && slotLayer[slot] == layer) return f;
    slotAxis[slot] = d;
    slotLayer[slot] = layer;
    const uint16_t one = LayerColor(d, layer);
    if (one != kMixedColors) {
        slotColor[slot] = uint8_t(one);
        f = {ones, ones, &slotColor[slot], 0, 0};
        return f;
    }
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    const int su = S[u];
    const int sv = S[v];
    const size_t wu = size_t(Words(su));
    const size_t pitch = ColorPitch(S, d);
    // Row -1 and position -1 of each row are padding that stays as allocated.
    uint8_t* row0 = colorSlots + size_t(slot) * slotBytes + pitch + 8;
    const uint64_t* solid = layerRows[d] + size_t(layer) * size_t(sv) * wu;
    GatherLayerColours(job.inputVoxels.data(), S, d, layer, solid, layerRows[2], row0, pitch);
    uint64_t* same = sameRows[slot];
    uint64_t* up = upRows[slot];
    for (int j = 0; j < sv; ++j) {
        const uint8_t* row = row0 + size_t(j) * pitch;
        for (size_t w = 0; w < wu; ++w) {
            const size_t at = size_t(j) * wu + w;
            // Only the layer's solid cells carry faces; the rest is never looked at.
            if (solid[at] == 0) {
                same[at] = 0;
                up[at] = 0;
                continue;
            }
            same[at] = EqualBytes64(row + w * 64, row + w * 64 - 1);
            up[at] = EqualBytes64(row + w * 64, row + w * 64 - pitch);
        }
    }
    f = {same, up, row0, pitch, ~size_t(0)};
    return f;
}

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
    // A plane never has more quads than faces, nor faces than cells; the faces are counted only
    // when the list might be too short for a plane full of them.
    const size_t cells = size_t(sv) * size_t(S[u]);
    if (out.count + cells > out.room) {
        size_t faces = 0;
        for (size_t at = 0; at < planeWords; ++at)
            faces += size_t(std::popcount(remNear[at] | remFar[at]));
        out.Reserve(faces);
    }
    static const LayerFaces none{};
    const LayerFaces& nearFaces = anyNear != 0 ? Layer(d, layer) : none;
    const LayerFaces& farFaces = anyFar != 0 ? Layer(d, layer + 1) : none;
    MergePlane(d, layer + 1, nearFaces, farFaces);
}

// Merges the plane's faces in the plain scan order (rows of v, u within a row; width first, then
// height), near and far sides together. Two faces are the same when they are on the same side and
// their colours are equal, which the layer's `same` and `up` bits answer for whole runs: a run along
// u continues while the next face is uncovered and has its left neighbour's colour, and a row above
// matches while its faces are uncovered and have the colour of the faces below them. The colour of
// a quad is read once, for its first face.
void Sweep::MergePlane(int d, int plane, const LayerFaces& nearFaces, const LayerFaces& farFaces) {
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    const int su = S[u];
    const int sv = S[v];
    const size_t wu = size_t(Words(su));
    struct Side {
        uint64_t* rem;
        LayerFaces faces;
        uint32_t tail;  // the quad's last four bytes but its height: colour 0, axis and side
    };
    const Side sides[2] = {{remNear, nearFaces, uint32_t(d | (2 << 2)) << 24},
                           {remFar, farFaces, uint32_t(d | (1 << 2)) << 24}};
    PackedQuad* quads = out.quads;
    size_t count = out.count;
    auto emit = [&](int i, int j, int width, int h, uint8_t color, uint32_t tail) {
        PackedQuad& q = quads[count++];
        if constexpr (std::endian::native == std::endian::little) {
            // Two stores instead of seven: plane, i, j, w, then h, colour, axis and side.
            const uint64_t head =
                uint64_t(plane) | (uint64_t(i) << 16) | (uint64_t(j) << 32) | (uint64_t(width) << 48);
            const uint32_t rest = uint32_t(h) | (uint32_t(color) << 16) | tail;
            std::memcpy(reinterpret_cast<uint8_t*>(&q), &head, sizeof(head));
            std::memcpy(reinterpret_cast<uint8_t*>(&q) + sizeof(head), &rest, sizeof(rest));
        } else {
            q.plane = uint16_t(plane);
            q.i = uint16_t(i);
            q.j = uint16_t(j);
            q.w = uint16_t(width);
            q.h = uint16_t(h);
            q.color = color;
            q.axisSide = uint8_t(tail >> 24);
        }
    };
    for (int j = 0; j < sv; ++j) {
        const size_t rowAt = size_t(j) * wu;
        const bool rowAbove = j + 1 < sv;
        for (size_t w = 0; w < wu; ++w) {
            const size_t at = rowAt + w;
            // The word's uncovered faces stay in registers while quads are single faces: such a
            // quad only takes the lowest bit of `any`, and near and far are asked only about that bit
            // and those above it. Only a longer quad goes through the rows in memory.
            uint64_t nearBits = remNear[at];
            uint64_t farBits = remFar[at];
            uint64_t any = nearBits | farBits;
            while (any != 0) {
                const int b = std::countr_zero(any);
                const uint64_t bit = uint64_t(1) << b;
                const int k = int(((nearBits >> b) & 1) ^ 1);
                const Side& s = sides[k];
                const int i = int(w) * 64 + b;
                const uint8_t color =
                    s.faces.colors[(size_t(j) * s.faces.pitch + size_t(i)) & s.faces.positionMask];
                const uint64_t mine = k == 0 ? nearBits : farBits;
                // Most faces of a noisy grid start and end a quad: the next bit of the run and the
                // face above say so.
                const bool right = b == 63 || ((mine & s.faces.same[at]) >> (b + 1)) & 1;
                const bool up = rowAbove && (s.rem[at + wu] & s.faces.up[at + wu] & bit) != 0;
                if (!(right | up)) {
                    any &= any - 1;
                    emit(i, j, 1, 1, color, s.tail);
                    continue;
                }
                remNear[at] = nearBits & any;
                remFar[at] = farBits & any;
                uint64_t* rem = s.rem + rowAt;
                const int width = 1 + (right ? LinkRun(rem, s.faces.same + rowAt, i + 1, su) : 0);
                int h = 1;
                while (j + h < sv &&
                       AllSetInBoth(rem + size_t(h) * wu, s.faces.up + rowAt + size_t(h) * wu, i, width))
                    ++h;
                for (int l = 0; l < h; ++l)
                    ClearRange(rem + size_t(l) * wu, i, width);
                nearBits = remNear[at];
                farBits = remFar[at];
                any = nearBits | farBits;
                emit(i, j, width, h, color, s.tail);
            }
            // Row j is done with this word: later quads start further on or in rows above.
        }
    }
    out.count = count;
}

struct RowBitsLayout {
    size_t x = 0, y = 0, z = 0, plane = 0, planeWords = 0, same = 0, up = 0, ones = 0, total = 0;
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
    l.same = l.plane + 2 * planeWords;  // two layer slots each
    l.up = l.same + 2 * planeWords;
    l.ones = l.up + 2 * planeWords;
    l.total = l.ones + planeWords;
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

size_t GreedyMesherJob::ColorPlanesLength(Vector3Int size, int startD, int endD) {
    const int S[3] = {std::max(size.x, 0), std::max(size.y, 0), std::max(size.z, 0)};
    size_t slot = 0;
    for (int d = std::max(startD, 0); d < std::min(endD, 3); ++d)
        slot = std::max(slot, (size_t(S[(d + 2) % 3]) + 1) * ColorPitch(S, d));
    return 2 * slot;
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
        colorPlanes.size() < ColorPlanesLength(inputSize, startD, endD) ||
        (bitsGiven && inputSolidRows.size() != xWords)) {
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
    std::fill(bits + layout.ones, bits + layout.ones + layout.planeWords, ~uint64_t(0));
    Sweep sweep{*this,
                S,
                {bits + layout.y, bits + layout.z, xRows},
                bits + layout.plane,
                bits + layout.plane + layout.planeWords,
                {bits + layout.same, bits + layout.same + layout.planeWords},
                {bits + layout.up, bits + layout.up + layout.planeWords},
                bits + layout.ones,
                colorPlanes.data(),
                ColorPlanesLength(inputSize, startD, endD) / 2,
                rowColors.data(),
                {*this},
                {-1, -1},
                {-1, -1},
                {},
                {0, 0}};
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
