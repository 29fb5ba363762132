// The Recast/Detour backend: queries on the built mesh, carving obstacles in the tile cache, and
// the per-frame update.

#include "engine/nav/NavWorldRecast.h"

#include "engine/core/Log.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace engine::nav::recast {
namespace {

constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
/// The box that snaps path ends onto the mesh (half extents).
constexpr float kEndSnap[3] = {1.0f, 2.0f, 1.0f};
/// Obstacle pieces handed to the tile cache per batch (see SubmitObstacles).
constexpr int kPiecesPerBatch = 16;
/// Tiles rebuilt per Update. A rebuild takes a few tenths of a millisecond at the City's tile size,
/// and a building carves up to four tiles: a city waking a building every frame or two must not
/// rebuild a dozen in one frame. A count, not a time budget, so a run carves on the same frames
/// every time (replays).
constexpr int kTilesPerUpdate = 2;

Vector3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

dtQueryFilter FilterOf(uint32_t areaMask) {
    dtQueryFilter f;
    // Polygon flags hold one bit per area (areas 15..31 share bit 15).
    unsigned short include = static_cast<unsigned short>(areaMask & 0x7fffu);
    if (areaMask & 0xffff8000u) include |= 0x8000u;
    f.setIncludeFlags(include);
    f.setExcludeFlags(0);
    return f;
}

}  // namespace

RecastWorld::RecastWorld() = default;
RecastWorld::~RecastWorld() {
    // The crowd and query point into the mesh; the cache hands tiles to it: tear down in order.
    crowd.reset();
    query.reset();
    tileCache.reset();
    navMesh.reset();
}

void RecastWorld::MeshClear() {
    agents.ForEach([this](AgentHandle, AgentRecord& r) {
        RemoveFromCrowd(r);
        r.hasDestination = false;
        r.arrived = false;
    });
    crowd.reset();
    query.reset();
    tileCache.reset();
    navMesh.reset();
    pendingRemovals.clear();
    tileCacheBusy = false;
    obstacles.ForEach([](ObstacleHandle, ObstacleRecord& r) {
        r.refs.clear();
        r.pendingAdd = true;
        r.nextPiece = 0;
    });
}

MeshInfo RecastWorld::MeshGetInfo() const {
    MeshInfo info;
    if (!navMesh) return info;
    const dtNavMesh& mesh = *navMesh;
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header || tile->header->polyCount == 0) continue;
        ++info.tileCount;
        info.polygonCount += tile->header->polyCount;
        info.triangleCount += tile->header->detailTriCount;
        for (int v = 0; v < tile->header->vertCount; ++v) {
            lo = glm::min(lo, ToVec(&tile->verts[v * 3]));
            hi = glm::max(hi, ToVec(&tile->verts[v * 3]));
        }
    }
    info.built = info.polygonCount > 0;
    info.tileCacheSteps = tileCacheSteps;
    if (info.built) info.bounds = Bounds::FromMinMax(lo, hi);
    obstacles.ForEach(
        [&](ObstacleHandle, const ObstacleRecord& r) { info.obstacleCount += r.refs.empty() ? 0 : 1; });
    return info;
}

void RecastWorld::MeshGetDebugGeometry(DebugGeometry& out) const {
    if (!navMesh) return;
    const dtNavMesh& mesh = *navMesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (int t = 0; t < pd.triCount; ++t) {
                const unsigned char* tri = &tile->detailTris[(pd.triBase + unsigned(t)) * 4];
                for (int k = 0; k < 3; ++k) {
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                    out.indices.push_back(uint32_t(out.vertices.size()));
                    out.vertices.push_back(ToVec(v));
                }
                out.areas.push_back(poly.getArea());
            }
        }
    }
}

dtPolyRef RecastWorld::NearestPoly(const Vector3& p, const float* halfExtents, const dtQueryFilter& filter,
                                   float* nearest) const {
    if (!query) return 0;
    dtPolyRef ref = 0;
    const float pos[3] = {p.x, p.y, p.z};
    if (dtStatusFailed(query->findNearestPoly(pos, halfExtents, &filter, &ref, nearest))) return 0;
    return ref;  // success with ref 0 means "nothing in range"
}

std::optional<SampleHit> RecastWorld::QuerySample(const Vector3& point, float maxDistance,
                                                  uint32_t areaMask) const {
    if (!query || !(maxDistance >= 0)) return std::nullopt;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    const dtQueryFilter filter = FilterOf(areaMask);
    float nearest[3];
    dtPolyRef ref = NearestPoly(point, ext, filter, nearest);
    if (!ref) return std::nullopt;
    SampleHit hit;
    hit.position = ToVec(nearest);
    hit.distance = Distance(point, hit.position);
    // The search box reaches into its corners; the answer must lie within the sphere.
    if (hit.distance > maxDistance) return std::nullopt;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusSucceed(navMesh->getTileAndPolyByRef(ref, &tile, &poly))) hit.mask = 1u << poly->getArea();
    return hit;
}

Path RecastWorld::QueryPath(const Vector3& from, const Vector3& to, uint32_t areaMask) const {
    Path path;
    if (!query) return path;
    const dtQueryFilter filter = FilterOf(areaMask);
    float start[3], end[3];
    const dtPolyRef startRef = NearestPoly(from, kEndSnap, filter, start);
    const dtPolyRef endRef = NearestPoly(to, kEndSnap, filter, end);
    if (!startRef || !endRef) return path;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    dtStatus status =
        query->findPath(startRef, endRef, start, end, &filter, polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return path;
    const bool partial = polys[size_t(count - 1)] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (polys[size_t(count - 1)] != endRef)  // end at the reachable point nearest the target
        query->closestPointOnPoly(polys[size_t(count - 1)], end, end, nullptr);
    float corners[kMaxCorners * 3];
    int ncorners = 0;
    if (dtStatusFailed(query->findStraightPath(start, end, polys.data(), count, corners, nullptr, nullptr,
                                               &ncorners, kMaxCorners)))
        return path;
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back(ToVec(&corners[i * 3]));
    path.status = partial ? PathStatus::Partial : PathStatus::Complete;
    return path;
}

// ---- obstacles ------------------------------------------------------------------------------

ObstacleHandle RecastWorld::ObstacleCreate(const ObstacleDef& def) {
    ObstacleRecord r;
    r.def = def;
    r.pendingAdd = true;  // handed to the cache by the next Update or flush
    return obstacles.Create(std::move(r));
}

void RecastWorld::ObstacleDestroy(ObstacleHandle obstacle) {
    ObstacleRecord* r = obstacles.Get(obstacle);
    if (!r) {
        if (obstacle) Debug::LogWarning("NavMesh: destroying a stale obstacle handle");
        return;
    }
    RemovePieces(*r);
    obstacles.Destroy(obstacle);
}

bool RecastWorld::ObstacleIsValid(ObstacleHandle obstacle) const {
    return obstacles.Get(obstacle) != nullptr;
}

void RecastWorld::ObstacleSet(ObstacleHandle obstacle, const ObstacleDef& def) {
    ObstacleRecord* r = obstacles.Get(obstacle);
    if (!r) {
        Debug::LogWarning("NavMesh: moving a stale obstacle handle");
        return;
    }
    RemovePieces(*r);
    r->def = def;
    r->pendingAdd = true;
}

void RecastWorld::RemovePieces(ObstacleRecord& record) {
    pendingRemovals.insert(pendingRemovals.end(), record.refs.begin(), record.refs.end());
    record.refs.clear();
    record.pendingAdd = false;
    record.nextPiece = 0;
}

bool RecastWorld::ObstaclesUpToDate() const {
    if (!tileCache) return true;
    bool pending = !pendingRemovals.empty() || tileCacheBusy;
    obstacles.ForEach([&](ObstacleHandle, const ObstacleRecord& r) { pending = pending || r.pendingAdd; });
    return !pending;
}

namespace {

/// How a box is cut for the tile cache, which remembers at most eight tiles per obstacle: pieces
/// of at most half a tile each (a turned piece then touches four tiles at most).
struct PieceGrid {
    Vector3 half;  ///< of the whole box, with the agent margin
    int nx = 1, nz = 1;
    PieceGrid(const ObstacleDef& def, float margin, float tileWorldSize) {
        // The mesh keeps agent centres a radius away from walls; carve the same margin round boxes.
        const Vector3 h = glm::abs(def.halfExtents);
        half = {h.x + margin, h.y, h.z + margin};
        const float piece = tileWorldSize * 0.25f;
        nx = std::max(1, int(std::ceil(half.x / piece)));
        nz = std::max(1, int(std::ceil(half.z / piece)));
    }
    int Count() const { return nx * nz; }
};

}  // namespace

void RecastWorld::SubmitObstacle(ObstacleRecord& record, int& budget) {
    const PieceGrid grid(record.def, buildDef.agentRadius, tileWorldSize);
    const float yaw = record.def.yawDegrees * 3.14159265f / 180.0f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float ext[3] = {grid.half.x / float(grid.nx), grid.half.y, grid.half.z / float(grid.nz)};
    for (; record.nextPiece < grid.Count() && budget > 0; ++record.nextPiece, --budget) {
        const int ix = record.nextPiece / grid.nz, iz = record.nextPiece % grid.nz;
        // Piece centre in the box's frame, then turned into the world (+z towards +x).
        const float lx = -grid.half.x + ext[0] * float(2 * ix + 1);
        const float lz = -grid.half.z + ext[2] * float(2 * iz + 1);
        const float center[3] = {record.def.center.x + c * lx + s * lz, record.def.center.y,
                                 record.def.center.z - s * lx + c * lz};
        dtObstacleRef ref = 0;
        const dtStatus st = tileCache->addBoxObstacle(center, ext, yaw, &ref);
        if (dtStatusFailed(st)) {
            // Only running out of obstacle slots gets here (batches stay under the request limit).
            Debug::LogWarning("NavMesh: too many carving obstacles (" +
                              std::to_string(buildDef.maxObstacles) + " pieces); part of a box is left out");
            record.nextPiece = grid.Count();
            break;
        }
        record.refs.push_back(ref);
        tileCacheBusy = true;
    }
    record.pendingAdd = record.nextPiece < grid.Count();
}

void RecastWorld::SubmitObstacles() {
    // One batch at a time: the cache takes 64 requests and rebuilds at most 64 tiles per batch,
    // silently skipping the rest; a piece touches four tiles at most.
    if (!tileCache || tileCacheBusy) return;
    int budget = kPiecesPerBatch;
    for (; !pendingRemovals.empty() && budget > 0; --budget) {
        tileCache->removeObstacle(pendingRemovals.back());
        pendingRemovals.pop_back();
        tileCacheBusy = true;
    }
    obstacles.ForEach([&](ObstacleHandle, ObstacleRecord& r) {
        if (r.pendingAdd && budget > 0) SubmitObstacle(r, budget);
    });
}

void RecastWorld::StepTileCache(int maxTiles) {
    if (!tileCache) return;
    for (int i = 0; i < maxTiles; ++i) {
        SubmitObstacles();
        if (!tileCacheBusy) return;
        bool upToDate = false;
        tileCache->update(0, navMesh.get(), &upToDate);
        ++tileCacheSteps;
        if (upToDate) tileCacheBusy = false;
    }
}

void RecastWorld::ObstaclesFlush() {
    for (int guard = 0; guard < 100000 && !ObstaclesUpToDate(); ++guard)
        StepTileCache(64);
}

void RecastWorld::Update(float dt) {
    StepTileCache(kTilesPerUpdate);
    if (!crowd || !(dt > 0)) return;
    crowd->update(dt, nullptr);
    CheckArrivals();
}

// ---- factories and small records ------------------------------------------------------------

}  // namespace engine::nav::recast

namespace engine::nav {

float Path::Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        total += Distance(corners[i - 1], corners[i]);
    return total;
}

void Geometry::Append(const std::vector<Vector3>& worldVertices, const std::vector<uint32_t>& triangleIndices,
                      uint8_t area) {
    const uint32_t base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), worldVertices.begin(), worldVertices.end());
    for (size_t i = 0; i + 2 < triangleIndices.size(); i += 3) {
        if (triangleIndices[i] >= worldVertices.size() || triangleIndices[i + 1] >= worldVertices.size() ||
            triangleIndices[i + 2] >= worldVertices.size())
            continue;  // a broken index drops its triangle, not the mesh
        for (size_t k = 0; k < 3; ++k)
            indices.push_back(base + triangleIndices[i + k]);
        areas.push_back(area);
    }
}

std::unique_ptr<NavWorld> CreateRecastWorld() {
    return std::make_unique<recast::RecastWorld>();
}

std::unique_ptr<NavWorld> CreateWorld(std::string_view backend) {
    if (backend == "recast") return CreateRecastWorld();
    if (backend != "null")
        Debug::LogWarning("NavMesh: unknown backend '" + std::string(backend) + "', using null");
    return CreateNullWorld();
}

}  // namespace engine::nav
