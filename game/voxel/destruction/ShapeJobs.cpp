#include "game/voxel/destruction/ShapeJobs.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Relative slack for float rounding in the per-cell tests: a cell can pass only if its true distance is
// within about 2^-20 of the limit, far below this.
constexpr double kRelativeSlack = 1e-5;
// Absolute widening of every box, in cells.
constexpr double kCellMargin = 1.0;

bool Finite(engine::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

CellBox WholeGrid(engine::Vector3Int grid) {
    return CellBox{engine::Vector3Int(0), grid - engine::Vector3Int(1)};
}

// Cells whose positions lie in [lo, hi] on one axis, clipped to 0 .. size - 1.
void ClipAxis(double lo, double hi, int size, int& outLo, int& outHi) {
    double l = std::max(0.0, std::ceil(lo));
    double h = std::min(double(size) - 1.0, std::floor(hi));
    if (l > h) {
        outLo = 1;
        outHi = 0;
        return;
    }
    outLo = static_cast<int>(l);
    outHi = static_cast<int>(h);
}

// The box of [lo - extent, hi + extent] per axis, clipped to the grid.
CellBox ClippedBox(engine::Vector3 lo, engine::Vector3 hi, double extent, engine::Vector3Int grid) {
    CellBox box;
    ClipAxis(double(lo.x) - extent, double(hi.x) + extent, grid.x, box.lo.x, box.hi.x);
    ClipAxis(double(lo.y) - extent, double(hi.y) + extent, grid.y, box.lo.y, box.hi.y);
    ClipAxis(double(lo.z) - extent, double(hi.z) + extent, grid.z, box.lo.z, box.hi.z);
    return box;
}

double MaxAbs(engine::Vector3 v) {
    return std::max({std::fabs(double(v.x)), std::fabs(double(v.y)), std::fabs(double(v.z))});
}

// Appends, in ascending index order, every cell of `box` that passes the job's test.
template <class Job>
void ScanBox(const Job& job, const CellBox& box) {
    if (job.outputIndex == nullptr || box.Empty()) return;
    const engine::Vector3Int grid = job.GridLength();
    for (int z = box.lo.z; z <= box.hi.z; ++z) {
        for (int y = box.lo.y; y <= box.hi.y; ++y) {
            const int rowBase = grid.x * (y + grid.y * z);
            for (int x = box.lo.x; x <= box.hi.x; ++x) {
                if (job.Test(engine::Vector3(float(x), float(y), float(z))))
                    job.outputIndex->Add(rowBase + x);
            }
        }
    }
}

// The plain sweep: every index, its position from the inverse cell order, the test.
template <class Job>
void ScanAll(const Job& job) {
    if (job.outputIndex == nullptr) return;
    const engine::Vector3Int grid = job.GridLength();
    if (grid.x == 0) return;
    const int lx = job.indexLength.x;
    const int lxy = job.indexLength.x * job.indexLength.y;
    for (int i = 0; i < job.length; ++i) {
        engine::Vector3 p(float(i % lx), float((i / lx) % job.indexLength.y), float(i / lxy));
        if (job.Test(p)) job.outputIndex->Add(i);
    }
}

}  // namespace

bool IsPointWithinRadius(engine::Vector3 p, engine::Vector3 a, engine::Vector3 b, float radiusSqr) {
    const engine::Vector3 ab = b - a;
    const engine::Vector3 ap = p - a;
    float s = (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / (ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
    if (std::isnan(s) || s > 1.0f) s = 1.0f;
    if (std::isnan(s) || s < 0.0f) s = 0.0f;
    const engine::Vector3 closest = a + s * ab;
    const engine::Vector3 d = p - closest;
    return d.x * d.x + d.y * d.y + d.z * d.z <= radiusSqr;
}

engine::Vector3Int DestructorJobBase::GridLength() const {
    if (indexLength.x <= 0 || indexLength.y <= 0 || length <= 0) return engine::Vector3Int(0);
    const int64_t layer = int64_t(indexLength.x) * int64_t(indexLength.y);
    const int64_t z = int64_t(length) / layer;
    if (z <= 0) return engine::Vector3Int(0);
    return engine::Vector3Int(indexLength.x, indexLength.y, static_cast<int>(z));
}

bool SphereDestructorJob::Test(engine::Vector3 p) const {
    const engine::Vector3 d = p - targetPoint;
    return d.x * d.x + d.y * d.y + d.z * d.z <= getRadiusSqr;
}

CellBox SphereDestructorJob::Box() const {
    const engine::Vector3Int grid = GridLength();
    if (grid.x == 0) return CellBox{};
    if (!Finite(targetPoint) || !std::isfinite(getRadiusSqr)) return WholeGrid(grid);
    const double radius = std::sqrt(std::max(0.0, double(getRadiusSqr)));
    return ClippedBox(targetPoint, targetPoint, radius * (1.0 + kRelativeSlack) + kCellMargin, grid);
}

void SphereDestructorJob::Execute() const {
    ScanBox(*this, Box());
}

void SphereDestructorJob::ExecuteReference() const {
    ScanAll(*this);
}

bool CubeDestructorJob::Test(engine::Vector3 p) const {
    return std::fabs(p.x - targetPoint.x) <= cubeHalfExtend &&
           std::fabs(p.y - targetPoint.y) <= cubeHalfExtend &&
           std::fabs(p.z - targetPoint.z) <= cubeHalfExtend;
}

CellBox CubeDestructorJob::Box() const {
    const engine::Vector3Int grid = GridLength();
    if (grid.x == 0) return CellBox{};
    if (!Finite(targetPoint) || !std::isfinite(cubeHalfExtend)) return WholeGrid(grid);
    const double h = std::max(0.0, double(cubeHalfExtend));
    return ClippedBox(targetPoint, targetPoint, h * (1.0 + kRelativeSlack) + kCellMargin, grid);
}

void CubeDestructorJob::Execute() const {
    ScanBox(*this, Box());
}

void CubeDestructorJob::ExecuteReference() const {
    ScanAll(*this);
}

CellBox LineDestructorJob::Box() const {
    const engine::Vector3Int grid = GridLength();
    if (grid.x == 0) return CellBox{};
    if (!Finite(startPoint) || !Finite(endPoint) || !std::isfinite(radiusSqr)) return WholeGrid(grid);
    const double radius = std::sqrt(std::max(0.0, double(radiusSqr)));
    // The projection onto the segment rounds with the size of the coordinates and of the segment too.
    const double scale = std::max(MaxAbs(startPoint), MaxAbs(endPoint)) + MaxAbs(endPoint - startPoint);
    const double extent = radius * (1.0 + kRelativeSlack) + kCellMargin + scale * 1e-4;
    return ClippedBox(glm::min(startPoint, endPoint), glm::max(startPoint, endPoint), extent, grid);
}

void LineDestructorJob::Execute() const {
    ScanBox(*this, Box());
}

void LineDestructorJob::ExecuteReference() const {
    ScanAll(*this);
}

}  // namespace game
