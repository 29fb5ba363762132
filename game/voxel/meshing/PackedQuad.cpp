/*
 * Turns packed face rectangles into vertex and index streams. Each quad is unpacked into its axis,
 * side and cell rectangle, from which the requested streams are written independently of each
 * other. Quad q fills slots from q * 4 (vertices) and q * 6 (indices), so the output depends only
 * on the order of the quads. ExpandQuadsToLists sizes four lists and runs the same expansion over
 * them.
 */
#include "game/voxel/meshing/PackedQuad.h"

namespace game {

using engine::Color;
using engine::Vector3;

template <class Index>
size_t ExpandQuads(std::span<const PackedQuad> quads, std::span<const Color> palette, float cellSize,
                   int firstVertex, Vector3* positions, Vector3* normals, Color* colors, Index* indices) {
    size_t missing = 0;
    int vi = firstVertex;
    // `firstVertex` shifts only the index values, not the write positions: a caller appending to a
    // shared buffer must pass pointers already advanced to its own part.
    for (size_t q = 0; q < quads.size(); ++q, vi += 4) {
        const PackedQuad& quad = quads[q];
        const int d = quad.Axis();
        // u and v follow d cyclically: for d = 1 (y), u is 2 (z) and v is 0 (x).
        const int u = (d + 1) % 3;
        const int v = (d + 2) % 3;
        // f is 1 for side 1 and -1 for side 2; it flips both the winding and the normal.
        const int f = quad.Side() == 2 ? -1 : quad.Side();
        if (indices != nullptr) {
            Index* t = indices + q * 6;
            // With vi = 0, side 1 gives 0, 1, 3 and 3, 2, 0; side 2 gives 0, 3, 1 and 3, 0, 2, the
            // same triangles wound the other way. The largest vertex number must fit Index, which
            // for uint16_t means 65535.
            t[0] = Index(vi);
            t[1] = Index(vi - f + 2);
            t[2] = Index(vi + f + 2);
            t[3] = Index(vi + 3);
            t[4] = Index(vi + f + 1);
            t[5] = Index(vi - f + 1);
        }
        if (positions != nullptr) {
            // Example: d = 0, plane 3, i 1, j 2, w 4, h 5 gives P = (3, 1, 2), bottom left (2.5,
            // 0.5, 1.5) and top right (2.5, 4.5, 6.5), before scaling. The half-cell shift puts
            // integer cell coordinates at cell centres.
            int P[3];
            P[d] = quad.plane;
            P[u] = quad.i;
            P[v] = quad.j;
            Vector3 du(0, 0, 0);
            Vector3 dv(0, 0, 0);
            du[u] = float(quad.w);
            dv[v] = float(quad.h);
            // The same float operations as the plain algorithm, so the positions match bit for bit.
            const Vector3 bottomLeft(float(P[0]) - 0.5f, float(P[1]) - 0.5f, float(P[2]) - 0.5f);
            const Vector3 topLeft = bottomLeft + du;
            const Vector3 topRight = bottomLeft + du + dv;
            const Vector3 bottomRight = bottomLeft + dv;
            Vector3* p = positions + q * 4;
            p[0] = bottomLeft * cellSize;
            p[1] = bottomRight * cellSize;
            p[2] = topLeft * cellSize;
            p[3] = topRight * cellSize;
        }
        if (normals != nullptr) {
            Vector3 axisMask(0, 0, 0);
            axisMask[d] = 1.0f;
            // Side 1 has f = 1 and so points along the negative axis, side 2 along the positive
            // one.
            const Vector3 normal = axisMask * float(-f);
            for (int k = 0; k < 4; ++k)
                normals[q * 4 + size_t(k)] = normal;
        }
        if (colors != nullptr) {
            Color c = kMissingPaletteColor;
            // Misses are counted once per quad, not per vertex, and only when colours are
            // requested; without that stream the function returns 0.
            if (quad.color < palette.size())
                c = palette[quad.color];
            else
                ++missing;
            for (int k = 0; k < 4; ++k)
                colors[q * 4 + size_t(k)] = c;
        }
    }
    return missing;
}

// The template body is visible only in this source file, so an index type not instantiated here
// fails at link time.
template size_t ExpandQuads<uint16_t>(std::span<const PackedQuad>, std::span<const Color>, float, int,
                                      Vector3*, Vector3*, Color*, uint16_t*);
template size_t ExpandQuads<uint32_t>(std::span<const PackedQuad>, std::span<const Color>, float, int,
                                      Vector3*, Vector3*, Color*, uint32_t*);
template size_t ExpandQuads<int>(std::span<const PackedQuad>, std::span<const Color>, float, int, Vector3*,
                                 Vector3*, Color*, int*);

size_t ExpandQuadsToLists(std::span<const PackedQuad> quads, std::span<const Color> palette, float cellSize,
                          GreedyMeshLists& out) {
    // The sizes must be set before data() is taken, since resizing may move the storage. Old
    // contents need no clearing because every element is overwritten.
    out.vertices.resize(quads.size() * 4);
    out.normals.resize(quads.size() * 4);
    out.colors.resize(quads.size() * 4);
    out.triangles.resize(quads.size() * 6);
    return ExpandQuads<int>(quads, palette, cellSize, 0, out.vertices.data(), out.normals.data(),
                            out.colors.data(), out.triangles.data());
}

}  // namespace game
