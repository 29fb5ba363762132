#pragma once
// The three fragmenting kernels: what becomes of the solid cells a carve removed. Each job first drops
// the carved entries whose cell is empty in its copy of the grid; what remains (R) is cut into
//  - SingleFragmenterJob: one box fragment holding exactly R, in the places the cells had;
//  - SphereFragmenterJob: up to cover * |R| / mean radius chunks, each an (r + 1)^3 box anchored at a
//    random carved cell and filled with the carved cells within sqrt(r) of that corner;
//  - VoxelFragmenterJob: a share `cover` of R, picked at random, as single cell positions.
// The random jobs draw from XorShift32(seed), so one seed always gives the same fragments.
//
//   game::SphereFragmenterJob job;
//   job.voxels = copy.AsSpan();  job.removedVoxels = &carved;  job.indexLength = grid.length;
//   job.outputFragments = &cells;  job.outputLengths = &boxes;  job.carved = &scratch;
//   job.seed = 1234;  job.sphereMin = 5;  job.sphereMax = 10;  job.fragmentCover = 0.5f;
//   job.Execute();     // boxes: lowest corner, highest corner + 1 per fragment; cells one after another
//
// Execute uses a CarvedCellSet (constant-time membership, the list's removal semantics);
// ExecuteReference is the plain form with linear searches that tests and benchmarks compare against.
// Both give identical output. Any thread; a job writes its removed list (filtered in place) and outputs.

#include <cstdint>
#include <span>

#include "engine/core/Math.h"
#include "engine/jobs/NativeList.h"
#include "game/voxel/data/Voxel.h"
#include "game/voxel/fragments/CarvedCellSet.h"

namespace game {

/// Chunk radii above this are clamped: a chunk box holds (r + 1)^3 cells, and settings data with a
/// runaway radius would otherwise ask for gigabytes.
inline constexpr int kMaxSphereFragmentRadius = 64;

/// Per-cell picks from at most this many carved cells erase from a flat list; longer lists use the
/// position tree of CarvedCellSet (a flat erase costs O(n) per pick).
inline constexpr int kSmallPickList = 4096;

/// The radius range a sphere job really draws from: min in [0, kMax], max in [min, kMax + 1] (a range
/// of width 0 draws min every time; negative or reversed ranges would make boxes of no size).
void SanitizeSphereRange(int& sphereMin, int& sphereMax);
/// Chunks a sphere job cuts from `carved` solid cells: truncation of cover * (carved / ((min + max) * 0.5))
/// in single precision; 0 below 1 or for a value that is not a number; never more than `carved` (every
/// chunk claims at least its corner cell). Expects a sanitized range.
int SphereChunkCount(float fragmentCover, int carved, int sphereMin, int sphereMax);
/// Cells a per-cell job picks: clamp(cover, 0, 1) (not a number: 1) * carved, rounded half to even.
int VoxelPickCount(float cover, int carved);
/// Keeps, in order, the entries of `removed` whose cell is solid in `voxels` (indices outside the grid
/// are dropped too).
void FilterCarvedCells(std::span<const Voxel> voxels, engine::NativeList<int>& removed);

struct SingleFragmenterJob {
    std::span<const Voxel> voxels;                                    ///< copy of the parent grid
    engine::NativeList<int>* removedVoxels = nullptr;                 ///< carved indices; filtered in place
    engine::NativeList<Voxel>* outputFragments = nullptr;             ///< cells of the fragment box
    engine::NativeList<engine::Vector3Int>* outputLengths = nullptr;  ///< lowest, highest + 1
    engine::Vector2Int indexLength{0};                                ///< (length.x, length.y) of the parent

    void Execute() const;
    void ExecuteReference() const;
};

struct SphereFragmenterJob {
    std::span<const Voxel> voxels;
    engine::NativeList<int>* removedVoxels = nullptr;
    engine::NativeList<Voxel>* outputFragments = nullptr;
    engine::NativeList<engine::Vector3Int>* outputLengths = nullptr;  ///< two entries per chunk
    CarvedCellSet* carved = nullptr;  ///< scratch for Execute (a local one when null)
    uint32_t seed = 0;
    int sphereMin = 5;
    int sphereMax = 10;
    float fragmentCover = 0.5f;
    engine::Vector3Int indexLength{0};  ///< the parent's length triple

    void Execute() const;
    void ExecuteReference() const;
};

struct VoxelFragmenterJob {
    std::span<const Voxel> voxels;
    engine::NativeList<int>* removedVoxels = nullptr;
    engine::NativeList<engine::Vector3Int>* outputVoxels = nullptr;  ///< positions of the picked cells
    CarvedCellSet* carved = nullptr;
    uint32_t seed = 0;
    float cover = 0.5f;
    engine::Vector2Int indexLength{0};

    void Execute() const;
    void ExecuteReference() const;
};

}  // namespace game
