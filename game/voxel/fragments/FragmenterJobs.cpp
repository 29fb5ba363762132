/*
 * Turns a list of carved cell indices into fragments in three ways: one box, several
 * corner-anchored chunks, or single positions. Each Execute clears its outputs, drops carved
 * entries that are empty or out of range, and stops early when nothing is left. The two random
 * kernels draw from a seeded generator, so the order of the draws and the order of the surviving
 * cells both decide the result. Each ExecuteReference reaches the same output through plain list
 * searches, so a change to one form must be mirrored in the other.
 */
#include "game/voxel/fragments/FragmenterJobs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/voxel/fragments/XorShift.h"

namespace game {

namespace {

using engine::Vector3Int;

// Inverse of IndexOf, with x running fastest. With lx = 4 and ly = 3, index 17 gives x = 17 % 4 =
// 1, y = (17 / 4) % 3 = 1 and z = 17 / 12 = 1. Both lengths divide, so the jobs return early
// unless they are above zero.
Vector3Int PositionOf(int index, int lx, int ly) {
    return Vector3Int(index % lx, (index / lx) % ly, index / (lx * ly));
}

int IndexOf(Vector3Int p, int lx, int ly) {
    return p.x + lx * (p.y + ly * p.z);
}

// The carved solid cells as the plain list the rules are written for.
std::vector<int> FilteredList(std::span<const Voxel> voxels, engine::NativeList<int>& removed) {
    // Walk from the last entry to the first, deleting the entries whose cell is empty.
    std::vector<int> r(removed.begin(), removed.end());
    for (int i = static_cast<int>(r.size()) - 1; i >= 0; --i) {
        const int cell = r[i];
        const bool solid = cell >= 0 && size_t(cell) < voxels.size() && voxels[cell].IsActive();
        if (!solid) r.erase(r.begin() + i);
    }
    removed.Clear();
    removed.AddRange(r);
    return r;
}

// List.Remove: the first occurrence, the rest keeps its order.
bool RemoveFirst(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

void SanitizeSphereRange(int& sphereMin, int& sphereMax) {
    sphereMin = std::clamp(sphereMin, 0, kMaxSphereFragmentRadius);
    // Uses the minimum just clamped, so the bounds given to std::clamp stay in order. The pair 80
    // and 3 becomes 64 and then clamp(3, 64, 65) = 64, a range of width 0.
    sphereMax = std::clamp(sphereMax, sphereMin, kMaxSphereFragmentRadius + 1);
}

int SphereChunkCount(float fragmentCover, int carved, int sphereMin, int sphereMax) {
    // Cover 0.5, 300 carved cells and radii 5 to 10 give 300 / 7.5 = 40, times 0.5 = 20 chunks. A
    // range of 0 to 0 divides by zero and yields infinity, or NaN when the cover is 0.
    const float count = fragmentCover * (float(carved) / (float(sphereMin + sphereMax) * 0.5f));
    // Written as a negation so that NaN, for which the comparison is false, also ends here.
    if (!(count >= 1.0f)) return 0;
    // Has to precede the cast, since converting infinity or a float beyond the int range is
    // undefined.
    if (count >= float(carved)) return carved;
    return static_cast<int>(count);
}

int VoxelPickCount(float cover, int carved) {
    const float c = std::isnan(cover) ? 1.0f : std::clamp(cover, 0.0f, 1.0f);
    // In the default rounding mode halves go to the even neighbour: 0.5 * 5 = 2.5 picks 2, 0.5 * 7
    // = 3.5 picks 4. As c is at most 1, the result never exceeds carved, so the pick loops cannot
    // draw from an emptied list.
    return static_cast<int>(std::nearbyint(double(c) * double(carved)));
}

void FilterCarvedCells(std::span<const Voxel> voxels, engine::NativeList<int>& removed) {
    // Stable compaction: the same survivors in the same order as deleting from the back.
    size_t kept = 0;
    for (size_t i = 0; i < removed.size(); ++i) {
        const int cell = removed[i];
        // The range tests come before the read of voxels. kept never passes i, so a write lands on
        // an entry that has already been read.
        if (cell >= 0 && size_t(cell) < voxels.size() && voxels[cell].IsActive()) removed[kept++] = cell;
    }
    removed.Resize(kept);
}

// ---- SingleFragmenterJob ----

void SingleFragmenterJob::Execute() const {
    outputFragments->Clear();
    outputLengths->Clear();
    FilterCarvedCells(voxels, *removedVoxels);
    if (removedVoxels->empty() || indexLength.x <= 0 || indexLength.y <= 0) return;
    const int lx = indexLength.x, ly = indexLength.y;
    // Reversed extremes, so the first cell sets both corners. The list is known not to be empty by
    // now; otherwise the size below would overflow.
    Vector3Int lo(INT32_MAX), hi(INT32_MIN);
    for (int cell : *removedVoxels) {
        const Vector3Int p = PositionOf(cell, lx, ly);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vector3Int size = hi - lo + Vector3Int(1);
    outputLengths->Add(lo);
    outputLengths->Add(hi + Vector3Int(1));
    // Every box cell that is carved holds its copy and the rest stay empty: scatter R into the box
    // instead of testing every box cell against R.
    outputFragments->Resize(size_t(size.x) * size_t(size.y) * size_t(size.z));
    for (int cell : *removedVoxels) {
        const Vector3Int local = PositionOf(cell, lx, ly) - lo;
        (*outputFragments)[size_t(local.x) + size_t(size.x) * (size_t(local.y) + size_t(size.y) * local.z)] =
            voxels[cell];
    }
}

void SingleFragmenterJob::ExecuteReference() const {
    outputFragments->Clear();
    outputLengths->Clear();
    std::vector<int> r = FilteredList(voxels, *removedVoxels);
    if (r.empty() || indexLength.x <= 0 || indexLength.y <= 0) return;
    const int lx = indexLength.x, ly = indexLength.y;
    Vector3Int lo(INT32_MAX), hi(INT32_MIN);
    for (int cell : r) {
        const Vector3Int p = PositionOf(cell, lx, ly);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    outputLengths->Add(lo);
    outputLengths->Add(hi + Vector3Int(1));
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                const int index = IndexOf(Vector3Int(x, y, z), lx, ly);
                outputFragments->Add(RemoveFirst(r, index) ? voxels[index] : Voxel::emptyVoxel);
            }
}

// ---- SphereFragmenterJob ----

namespace {

// One chunk's box: `take(index)` answers whether the carved cell at `index` is claimed (and removes it).
template <class Take>
void CutChunk(Vector3Int c, int r, Vector3Int grid, std::span<const Voxel> voxels,
              engine::NativeList<Voxel>& out, Take&& take) {
    // i, j and k are the z, y and x offsets. The sum of their squares is compared with r itself:
    // for r = 5 the offset (2, 1, 0) with sum 5 is in, (2, 1, 1) with sum 6 is out.
    for (int i = 0; i <= r; ++i)
        for (int j = 0; j <= r; ++j)
            for (int k = 0; k <= r; ++k) {
                if (k * k + j * j + i * i > r || c.x + k >= grid.x || c.y + j >= grid.y ||
                    c.z + i >= grid.z) {
                    // Skipped places still get an entry, as the box must hold exactly (r + 1)^3
                    // cells for the next chunk to start where GridsFrom expects it.
                    out.Add(Voxel::emptyVoxel);
                    continue;
                }
                const int index = IndexOf(c + Vector3Int(k, j, i), grid.x, grid.y);
                out.Add(take(index) ? voxels[index] : Voxel::emptyVoxel);
            }
}

// The same chunk, written at once: the box starts empty and only the offsets within sqrt(r) of the
// corner that lie inside the grid are looked up, in the same order.
void CutChunkFast(Vector3Int c, int r, Vector3Int grid, std::span<const Voxel> voxels,
                  engine::NativeList<Voxel>& out, CarvedCellSet& carved) {
    const size_t side = size_t(r) + 1;
    const size_t base = out.size();
    out.Resize(base + side * side * side);
    // Last offsets that stay inside the grid; a corner in the top layer gives 0. Without such
    // limits an x offset past the edge would index into the next row.
    const int iEnd = std::min(r, grid.z - 1 - c.z);
    const int jEnd = std::min(r, grid.y - 1 - c.y);
    const int kEnd = std::min(r, grid.x - 1 - c.x);
    for (int i = 0; i <= iEnd && i * i <= r; ++i)
        for (int j = 0; j <= jEnd && i * i + j * j <= r; ++j)
            for (int k = 0; k <= kEnd && i * i + j * j + k * k <= r; ++k) {
                const int index = IndexOf(c + Vector3Int(k, j, i), grid.x, grid.y);
                if (carved.Remove(index))
                    out[base + size_t(k) + side * (size_t(j) + side * size_t(i))] = voxels[index];
            }
}

}  // namespace

void SphereFragmenterJob::Execute() const {
    outputFragments->Clear();
    outputLengths->Clear();
    FilterCarvedCells(voxels, *removedVoxels);
    if (removedVoxels->empty() || indexLength.x <= 0 || indexLength.y <= 0 || indexLength.z <= 0) return;
    int rMin = sphereMin, rMax = sphereMax;
    SanitizeSphereRange(rMin, rMax);
    const int count = SphereChunkCount(fragmentCover, removedVoxels->Length(), rMin, rMax);
    if (count < 1) return;
    CarvedCellSet local;
    CarvedCellSet& r = carved != nullptr ? *carved : local;
    r.Assign(removedVoxels->AsSpan());
    XorShift32 rng(seed);
    // A chunk can claim several cells, so the set may run out before count is reached. Offset 0
    // passes the distance test for each radius, so a chunk takes at least its own corner.
    for (int chunk = 0; chunk < count && !r.Empty(); ++chunk) {
        // Corner first, radius second: swapping the two draws would change the fragments of a
        // given seed and break the match with ExecuteReference.
        const Vector3Int c = PositionOf(r.At(rng.NextIndex(r.Count())), indexLength.x, indexLength.y);
        const int radius = rng.NextRange(rMin, rMax);
        outputLengths->Add(c);
        // A radius of 5 makes a box 6 cells wide, 216 in total. The box is not cut at the grid
        // edge; places beyond it stay empty.
        outputLengths->Add(c + Vector3Int(radius + 1));
        CutChunkFast(c, radius, indexLength, voxels, *outputFragments, r);
    }
}

void SphereFragmenterJob::ExecuteReference() const {
    outputFragments->Clear();
    outputLengths->Clear();
    std::vector<int> r = FilteredList(voxels, *removedVoxels);
    if (r.empty() || indexLength.x <= 0 || indexLength.y <= 0 || indexLength.z <= 0) return;
    int rMin = sphereMin, rMax = sphereMax;
    SanitizeSphereRange(rMin, rMax);
    const int count = SphereChunkCount(fragmentCover, static_cast<int>(r.size()), rMin, rMax);
    if (count < 1) return;
    XorShift32 rng(seed);
    for (int chunk = 0; chunk < count && !r.empty(); ++chunk) {
        const Vector3Int c =
            PositionOf(r[rng.NextIndex(static_cast<int>(r.size()))], indexLength.x, indexLength.y);
        const int radius = rng.NextRange(rMin, rMax);
        outputLengths->Add(c);
        outputLengths->Add(c + Vector3Int(radius + 1));
        CutChunk(c, radius, indexLength, voxels, *outputFragments,
                 [&r](int index) { return RemoveFirst(r, index); });
    }
}

// ---- VoxelFragmenterJob ----

void VoxelFragmenterJob::Execute() const {
    outputVoxels->Clear();
    FilterCarvedCells(voxels, *removedVoxels);
    if (removedVoxels->empty() || indexLength.x <= 0 || indexLength.y <= 0) return;
    const int count = VoxelPickCount(cover, removedVoxels->Length());
    // Both branches draw by position from a list that keeps its order, so the threshold affects
    // speed and not which cells are picked.
    if (removedVoxels->Length() <= kSmallPickList) {
        // A short list: erasing from a flat array (one small memmove) beats any tree.
        std::vector<int> r(removedVoxels->begin(), removedVoxels->end());
        XorShift32 rng(seed);
        for (int n = 0; n < count; ++n) {
            const int at = rng.NextIndex(static_cast<int>(r.size()));
            outputVoxels->Add(PositionOf(r[at], indexLength.x, indexLength.y));
            // The erase must preserve order; moving the last entry into the gap would change which
            // cells later draws hit.
            r.erase(r.begin() + at);
        }
        return;
    }
    CarvedCellSet local;
    CarvedCellSet& r = carved != nullptr ? *carved : local;
    r.Assign(removedVoxels->AsSpan(), /*lookup=*/false);  // drawn by position only
    XorShift32 rng(seed);
    for (int n = 0; n < count; ++n)
        outputVoxels->Add(PositionOf(r.RemoveAt(rng.NextIndex(r.Count())), indexLength.x, indexLength.y));
}

void VoxelFragmenterJob::ExecuteReference() const {
    outputVoxels->Clear();
    std::vector<int> r = FilteredList(voxels, *removedVoxels);
    if (r.empty() || indexLength.x <= 0 || indexLength.y <= 0) return;
    const int count = VoxelPickCount(cover, static_cast<int>(r.size()));
    XorShift32 rng(seed);
    for (int n = 0; n < count; ++n) {
        const int at = rng.NextIndex(static_cast<int>(r.size()));
        outputVoxels->Add(PositionOf(r[at], indexLength.x, indexLength.y));
        r.erase(r.begin() + at);
    }
}

}  // namespace game
