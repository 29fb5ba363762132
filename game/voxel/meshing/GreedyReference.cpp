// The plain greedy mesher: builds the face mask of each plane cell by cell, then merges it into
// rectangles, growing width before height, scanning u within rows of v.

#include "game/voxel/meshing/GreedyReference.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector3;
using engine::Vector3Int;

// Appends quads to the output lists; vertIndex runs on across planes and axes, so it must start at
// 0 with empty lists.
struct Emitter {
    std::span<const Color> palette;
    float cellSize;
    GreedyMeshLists& out;
    int vertIndex = 0;

    void AddToMesh(Vector3 bottomLeft, Vector3 topLeft, Vector3 topRight, Vector3 bottomRight, Voxel voxel,
                   Vector3 axisMask) {
        const int vi = vertIndex;
        const int f = voxel.normal == 2 ? -1 : voxel.normal;
        // Corners are stored as base, base+dv, base+du, base+du+dv, and f picks the winding: f =
        // -1 gives offsets 0,3,1 3,0,2 and f = 1 gives 0,1,3 3,2,0. Each triangle thus turns to
        // the side its normal points to.
        const int tris[6] = {vi, vi - f + 2, vi + f + 2, vi + 3, vi + f + 1, vi - f + 1};
        out.triangles.insert(out.triangles.end(), tris, tris + 6);
        out.vertices.push_back(bottomLeft * cellSize);
        out.vertices.push_back(bottomRight * cellSize);
        out.vertices.push_back(topLeft * cellSize);
        out.vertices.push_back(topRight * cellSize);
        vertIndex = vi + 4;
        const Color c = voxel.color < palette.size() ? palette[voxel.color] : kMissingPaletteColor;
        for (int k = 0; k < 4; ++k)
            out.colors.push_back(c);
        // Normal code 2 (f = -1) points along +d and code 1 along -d; in the latter case the zero
        // components become -0.0, which matters to a bytewise comparison.
        const Vector3 normal = axisMask * float(-f);
        for (int k = 0; k < 4; ++k)
            out.normals.push_back(normal);
    }
};

}  // namespace

void ReferenceGreedyMesh(std::span<const Voxel> cells, std::span<const Color> palette, Vector3Int size,
                         float cellSize, int startD, int endD, GreedyMeshLists& out) {
    out.vertices.clear();
    out.triangles.clear();
    out.normals.clear();
    out.colors.clear();
    Emitter emit{palette, cellSize, out};
    const int S[3] = {size.x, size.y, size.z};
    int maxSide = S[0] > S[1] ? S[0] : S[1];
    maxSide = maxSide > S[2] ? maxSide : S[2];
    // Sized for the largest side squared, so one buffer fits the plane of whichever axis is swept;
    // rows are packed with stride S[u], not maxSide.
    std::vector<Voxel> mask(size_t(maxSide) * size_t(maxSide));
    auto cellAt = [&](const int p[3]) {
        return cells[size_t(p[0]) + size_t(S[0]) * (p[1] + size_t(S[1]) * p[2])];
    };

    for (int d = startD; d < endD; ++d) {
        // The cyclic choice (d = 1 gives u = 2, v = 0) keeps du x dv pointing along +d, so the
        // winding depends on the face side alone.
        const int u = (d + 1) % 3;
        const int v = (d + 2) % 3;
        int q[3] = {0, 0, 0};
        q[d] = 1;
        int P[3] = {0, 0, 0};
        P[d] = -1;
        // Visits S[d] + 1 boundaries: P[d] = -1 compares outside with layer 0, and P[d] = S[d] - 1
        // compares the last layer with outside. Cells beyond the grid count as empty, so border
        // faces are kept.
        while (P[d] < S[d]) {
            int n = 0;
            for (P[v] = 0; P[v] < S[v]; ++P[v]) {
                for (P[u] = 0; P[u] < S[u]; ++P[u]) {
                    const int Pq[3] = {P[0] + q[0], P[1] + q[1], P[2] + q[2]};
                    const Voxel a = P[d] >= 0 ? cellAt(P) : Voxel::emptyVoxel;
                    const Voxel b = P[d] < S[d] - 1 ? cellAt(Pq) : Voxel::emptyVoxel;
                    // Two solid or two empty neighbours hide the boundary. Otherwise the solid
                    // side gives the colour, and the normal code records which side it was.
                    if (a.IsActive() == b.IsActive()) {
                        mask[n] = Voxel::emptyVoxel;
                    } else if (a.IsActive()) {
                        mask[n] = Voxel(a.color, 0);
                        mask[n].normal = 2;
                    } else {
                        mask[n] = Voxel(b.color, 0);
                        mask[n].normal = 1;
                    }
                    ++n;
                }
            }
            // Steps to the upper layer before emitting, because the face lies on that layer's low
            // side: for a one-cell grid the planes land at -0.5 and 0.5. It also advances the
            // while loop.
            ++P[d];
            n = 0;
            for (int j = 0; j < S[v]; ++j) {
                for (int i = 0; i < S[u];) {
                    if (mask[n].normal == 0) {
                        ++i;
                        ++n;
                        continue;
                    }
                    int w = 1;
                    while (i + w < S[u] && mask[n + w].Equals(mask[n]))
                        ++w;
                    int h = 1;
                    // Height grows only by whole rows of width w that match the first cell; one
                    // mismatch ends it, and the width is never reduced to gain height.
                    for (; j + h < S[v]; ++h) {
                        bool rowMatches = true;
                        for (int k = 0; k < w; ++k) {
                            if (!mask[n + k + h * S[u]].Equals(mask[n])) {
                                rowMatches = false;
                                break;
                            }
                        }
                        if (!rowMatches) break;
                    }
                    P[u] = i;
                    P[v] = j;
                    Vector3 du(0, 0, 0);
                    Vector3 dv(0, 0, 0);
                    du[u] = float(w);
                    dv[v] = float(h);
                    const Vector3 bottomLeft(float(P[0]) - 0.5f, float(P[1]) - 0.5f, float(P[2]) - 0.5f);
                    const Vector3 axisMask{float(q[0]), float(q[1]), float(q[2])};
                    emit.AddToMesh(bottomLeft, bottomLeft + du, bottomLeft + du + dv, bottomLeft + dv,
                                   mask[n], axisMask);
                    // Clears the rectangle so later rows skip its cells instead of emitting them
                    // again. This has to follow the emit and the growth tests, which still read
                    // mask[n].
                    for (int l = 0; l < h; ++l) {
                        for (int k = 0; k < w; ++k)
                            mask[n + k + l * S[u]] = Voxel::emptyVoxel;
                    }
                    i += w;
                    n += w;
                }
            }
        }
    }
}

}  // namespace game
