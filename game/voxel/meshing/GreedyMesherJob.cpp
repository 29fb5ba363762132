// Row-at-a-time greedy meshing. The grid's solid flags are packed into bit rows once per run (x rows
// straight from the cells, y and z rows by 64x64 bit transposes), so a plane's faces are the XOR of
// two layers' rows, found a word at a time; empty stretches cost nothing. Face runs are then merged
// in the same scan order as the plain algorithm (rows of v, u within a row, width before height),
// with a bit set of the faces not yet covered standing in for the cleared mask cells.

#include "game/voxel/meshing/GreedyMesherJob.h"

#include <algorithm>
#include <bit>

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

// In-place transpose of a 64x64 bit matrix: bit c of word r moves to bit r of word c.
void Transpose64(uint64_t a[64]) {
    uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, m ^= (m << j)) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k] ^= t << j;
            a[k | j] ^= t;
        }
    }
}

// Bit rows over x, one per (y, z): xRows[(z * Sy + y) * Wx + w], bit x & 63 of word x >> 6.
void BuildXRows(const Voxel* cells, const int S[3], uint64_t* xRows) {
    const int wx = Words(S[0]);
    const size_t rows = size_t(S[1]) * size_t(S[2]);
    for (size_t r = 0; r < rows; ++r) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(cells + r * size_t(S[0]));
        uint64_t* out = xRows + r * size_t(wx);
        for (int w = 0; w < wx; ++w) {
            const int n = std::min(64, S[0] - 64 * w);
            const uint8_t* active = bytes + size_t(w) * 64 * sizeof(Voxel) + 1;
            uint64_t m = 0;
            for (int i = 0; i < n; ++i)
                m |= uint64_t(active[i * 3] != 0) << i;
            out[w] = m;
        }
    }
}

// Transposes slices of the x rows. For every slice s (z for the y rows, y for the z rows) the
// matrix "row t -> bits over x" becomes "row x -> bits over t", stored at out[(a * s) ...] as laid out
// by the callers through `srcRow` and `dstRow`.
template <class SrcRow, class DstRow>
void TransposeSlices(int slices, int rowsT, int sx, const uint64_t* xRows, SrcRow srcRow, DstRow dstRow,
                     uint64_t* out) {
    const int wx = Words(sx);
    const int wt = Words(rowsT);
    uint64_t block[64];
    for (int s = 0; s < slices; ++s) {
        for (int bt = 0; bt < wt; ++bt) {
            for (int bx = 0; bx < wx; ++bx) {
                uint64_t any = 0;
                for (int k = 0; k < 64; ++k) {
                    const int t = bt * 64 + k;
                    block[k] = t < rowsT ? xRows[srcRow(s, t) * size_t(wx) + size_t(bx)] : 0;
                    any |= block[k];
                }
                if (any != 0) Transpose64(block);
                const int xEnd = std::min(64, sx - bx * 64);
                for (int k = 0; k < xEnd; ++k)
                    out[dstRow(s, bx * 64 + k) * size_t(wt) + size_t(bt)] = block[k];
            }
        }
    }
}

struct Sweep {
    const GreedyMesherJob& job;
    const int* S;
    const uint64_t* layerRows[3];  // rows of each axis's layers (y rows for d=0, z rows for 1, x rows for 2)
    uint64_t* rem;                 // faces of the current plane not yet covered by a quad
    size_t strides[3];
    int missingColors = 0;
    int vertIndex = 0;

    void Plane(int d, int layer);
    void Merge(int d, int plane);
    void Emit(int d, int plane, int i, int j, int w, int h, Voxel voxel);
};

void Sweep::Plane(int d, int layer) {
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    const int su = S[u];
    const int sv = S[v];
    const int wu = Words(su);
    const size_t layerWords = size_t(sv) * size_t(wu);
    const uint64_t* A = layer >= 0 ? layerRows[d] + size_t(layer) * layerWords : nullptr;
    const uint64_t* B = layer + 1 < S[d] ? layerRows[d] + size_t(layer + 1) * layerWords : nullptr;
    const Voxel* cells = job.inputVoxels.data();
    Voxel* mask = job.mask.data();
    uint64_t anyFace = 0;
    for (int j = 0; j < sv; ++j) {
        const size_t rowCell = size_t(j) * strides[v];
        for (int w = 0; w < wu; ++w) {
            const size_t at = size_t(j) * size_t(wu) + size_t(w);
            const uint64_t a = A ? A[at] : 0;
            const uint64_t b = B ? B[at] : 0;
            rem[at] = a ^ b;
            anyFace |= a ^ b;
            // Near-side faces take the colour of the solid cell below the plane, far-side ones above.
            for (uint64_t near = a & ~b; near != 0; near &= near - 1) {
                const int pos = w * 64 + std::countr_zero(near);
                const Voxel& c = cells[size_t(layer) * strides[d] + size_t(pos) * strides[u] + rowCell];
                mask[size_t(j) * size_t(su) + size_t(pos)] = {c.color, 0};
                mask[size_t(j) * size_t(su) + size_t(pos)].normal = 2;
            }
            for (uint64_t far = b & ~a; far != 0; far &= far - 1) {
                const int pos = w * 64 + std::countr_zero(far);
                const Voxel& c = cells[size_t(layer + 1) * strides[d] + size_t(pos) * strides[u] + rowCell];
                mask[size_t(j) * size_t(su) + size_t(pos)] = {c.color, 0};
                mask[size_t(j) * size_t(su) + size_t(pos)].normal = 1;
            }
        }
    }
    if (anyFace != 0) Merge(d, layer + 1);
}

inline bool SameFace(const Voxel& a, const Voxel& b) {
    return a.color == b.color && a.normal == b.normal;
}

void Sweep::Merge(int d, int plane) {
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    const int su = S[u];
    const int sv = S[v];
    const int wu = Words(su);
    const Voxel* mask = job.mask.data();
    for (int j = 0; j < sv; ++j) {
        uint64_t* row = rem + size_t(j) * size_t(wu);
        for (int w = 0; w < wu; ++w) {
            while (row[w] != 0) {
                const int i = w * 64 + std::countr_zero(row[w]);
                const Voxel* faces = mask + size_t(j) * size_t(su) + size_t(i);
                const Voxel key = faces[0];
                const int run = RunLength(row, i, su);
                int width = 1;
                while (width < run && SameFace(faces[width], key))
                    ++width;
                int h = 1;
                while (j + h < sv) {
                    if (!AllSet(row + size_t(h) * size_t(wu), i, width)) break;
                    const Voxel* next = faces + size_t(h) * size_t(su);
                    int k = 0;
                    while (k < width && SameFace(next[k], key))
                        ++k;
                    if (k < width) break;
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
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    int P[3];
    P[d] = plane;
    P[u] = i;
    P[v] = j;
    Vector3 du(0, 0, 0);
    Vector3 dv(0, 0, 0);
    du[u] = float(w);
    dv[v] = float(h);
    Vector3 axisMask(0, 0, 0);
    axisMask[d] = 1.0f;
    // The same float operations as the plain algorithm, so the positions match bit for bit.
    const Vector3 bottomLeft(float(P[0]) - 0.5f, float(P[1]) - 0.5f, float(P[2]) - 0.5f);
    const Vector3 topLeft = bottomLeft + du;
    const Vector3 topRight = bottomLeft + du + dv;
    const Vector3 bottomRight = bottomLeft + dv;
    const float s = job.inputTargetSize;
    const int vi = vertIndex;
    const int f = voxel.normal == 2 ? -1 : voxel.normal;
    auto& tris = *job.triangles;
    tris.Add(vi);
    tris.Add(vi - f + 2);
    tris.Add(vi + f + 2);
    tris.Add(vi + 3);
    tris.Add(vi + f + 1);
    tris.Add(vi - f + 1);
    auto& verts = *job.vertices;
    verts.Add(bottomLeft * s);
    verts.Add(bottomRight * s);
    verts.Add(topLeft * s);
    verts.Add(topRight * s);
    vertIndex = vi + 4;
    Color c = kMissingPaletteColor;
    if (voxel.color < job.inputPalette.size()) {
        c = job.inputPalette[voxel.color];
    } else {
        ++missingColors;
    }
    auto& cols = *job.colors;
    for (int k = 0; k < 4; ++k)
        cols.Add(c);
    const Vector3 normal = axisMask * float(-f);
    auto& nrms = *job.normals;
    for (int k = 0; k < 4; ++k)
        nrms.Add(normal);
}

struct RowBitsLayout {
    size_t x = 0, y = 0, z = 0, plane = 0, total = 0;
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
    l.total = l.plane + planeWords;
    return l;
}

}  // namespace

size_t GreedyMesherJob::RowBitsLength(Vector3Int size, int startD, int endD) {
    return LayoutFor(size, startD, endD).total;
}

void GreedyMesherJob::Execute() {
    vertices->Clear();
    triangles->Clear();
    normals->Clear();
    colors->Clear();
    vertIndex = 0;
    const int S[3] = {inputSize.x, inputSize.y, inputSize.z};
    const size_t cellCount =
        size_t(std::max(S[0], 0)) * size_t(std::max(S[1], 0)) * size_t(std::max(S[2], 0));
    const int maxSide = std::max({S[0], S[1], S[2]});
    const RowBitsLayout layout = LayoutFor(inputSize, startD, endD);
    if (S[0] < 0 || S[1] < 0 || S[2] < 0 || inputVoxels.size() < cellCount || rowBits.size() < layout.total ||
        mask.size() < size_t(maxSide) * size_t(maxSide)) {
        engine::Debug::LogError(
            fmt::format("GreedyMesherJob: buffers do not fit a {}x{}x{} grid; no mesh", S[0], S[1], S[2]));
        return;
    }
    uint64_t* bits = rowBits.data();
    BuildXRows(inputVoxels.data(), S, bits + layout.x);
    const size_t sx = size_t(S[0]);
    const size_t sy = size_t(S[1]);
    const size_t sz = size_t(S[2]);
    if (layout.z > layout.y) {  // y rows: [(x * Sz + z) * Wy], from slices of constant z
        TransposeSlices(
            S[2], S[1], S[0], bits, [sy](int z, int y) { return size_t(z) * sy + size_t(y); },
            [sz](int z, int x) { return size_t(x) * sz + size_t(z); }, bits + layout.y);
    }
    if (layout.plane > layout.z) {  // z rows: [(y * Sx + x) * Wz], from slices of constant y
        TransposeSlices(
            S[1], S[2], S[0], bits, [sy](int y, int z) { return size_t(z) * sy + size_t(y); },
            [sx](int y, int x) { return size_t(y) * sx + size_t(x); }, bits + layout.z);
    }
    Sweep sweep{
        *this, S, {bits + layout.y, bits + layout.z, bits + layout.x}, bits + layout.plane, {1, sx, sx * sy}};
    for (int d = std::max(startD, 0); d < std::min(endD, 3); ++d) {
        for (int layer = -1; layer < S[d]; ++layer)
            sweep.Plane(d, layer);
    }
    vertIndex = sweep.vertIndex;
    if (sweep.missingColors > 0) {
        engine::Debug::LogWarning(
            fmt::format("GreedyMesherJob: {} faces use a colour index outside the {}-entry "
                        "palette; drawn white",
                        sweep.missingColors, inputPalette.size()));
    }
}

}  // namespace game
