#pragma once
// The three shape tests of a carve: which cells of a grid lie inside a sphere, a cube or a line with a
// radius. Each job lists every cell index inside its shape, ascending, empty cells included (the tests
// look at positions only), and needs only the grid's size, never its cells.
//
//   engine::NativeList<int> cells(256);
//   game::SphereDestructorJob job;
//   job.outputIndex = &cells;  job.indexLength = {len.x, len.y};  job.length = len.x * len.y * len.z;
//   job.targetPoint = {4, 4, 4};  job.getRadiusSqr = 1.5f * 1.5f;
//   job.Execute();             // 19 cells for an inner cell: itself and the 18 within sqrt(2)
//
// Execute visits only the cells of the shape's bounding box clipped to the grid (widened by a cell, so
// that float rounding can never push a passing cell outside it) and applies the same per-cell test as
// ExecuteReference, the plain sweep over every cell that tests and benchmarks compare against. Any thread;
// a job writes only its output list.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/jobs/NativeList.h"
#include "game/voxel/data/CellBox.h"

namespace game {

/// True when the squared distance from `p` to the segment a..b is at most `radiusSqr`. The segment
/// parameter is clamped to [0, 1], a parameter that is not a number (a == b) going to 1 first, so a line
/// with equal ends tests as a sphere around that point.
bool IsPointWithinRadius(engine::Vector3 p, engine::Vector3 a, engine::Vector3 b, float radiusSqr);

/// Fields shared by the three jobs: where they write and the grid's size.
struct DestructorJobBase {
    engine::NativeList<int>* outputIndex = nullptr;  ///< appended to; the caller clears it
    engine::Vector2Int indexLength{0};               ///< (length.x, length.y) of the grid
    int length = 0;                                  ///< cells of the grid, length.x * length.y * length.z

    /// The grid's size as a triple (z derived from the cell count); zero when it has no cells.
    engine::Vector3Int GridLength() const;
};

/// Cells whose squared distance to `targetPoint` is at most `getRadiusSqr`.
struct SphereDestructorJob : DestructorJobBase {
    engine::Vector3 targetPoint{0};
    float getRadiusSqr = 0;

    bool Test(engine::Vector3 p) const;
    /// The bounding box clipped to the grid (the whole grid for inputs that are not finite).
    CellBox Box() const;
    void Execute() const;
    void ExecuteReference() const;
};

/// Cells within `cubeHalfExtend` of `targetPoint` along every axis.
struct CubeDestructorJob : DestructorJobBase {
    engine::Vector3 targetPoint{0};
    float cubeHalfExtend = 0;

    bool Test(engine::Vector3 p) const;
    CellBox Box() const;
    void Execute() const;
    void ExecuteReference() const;
};

/// Cells within sqrt(`radiusSqr`) of the segment `startPoint`..`endPoint` (IsPointWithinRadius).
struct LineDestructorJob : DestructorJobBase {
    engine::Vector3 startPoint{0};
    engine::Vector3 endPoint{0};
    float radiusSqr = 0;

    bool Test(engine::Vector3 p) const { return IsPointWithinRadius(p, startPoint, endPoint, radiusSqr); }
    CellBox Box() const;
    void Execute() const;
    void ExecuteReference() const;
};

}  // namespace game
