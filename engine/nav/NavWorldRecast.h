#pragma once
// Internals of the Recast/Detour backend (only the backend's .cpp files include this).
// The mesh lives in a tile cache: each tile keeps its voxel layers, so a carving box only reruns
// the cheap last stages (regions, contours, polygons) of the tiles it touches. Agents walk in a
// Detour crowd. Poly refs change whenever a tile rebuilds, so nothing here keeps one across calls
// except the crowd, which re-finds its agents' polygons by itself.

#include "engine/core/HandlePool.h"
#include "engine/nav/NavWorld.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>

#include <memory>
#include <vector>

struct rcHeightfieldLayerSet;

namespace engine::nav::recast {

/// Owning pointers with the library's own free functions.
struct NavMeshFree {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct TileCacheFree {
    void operator()(dtTileCache* t) const { dtFreeTileCache(t); }
};
struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

/// Tile layers are stored as they are: the compressor only copies.
struct CopyCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

/// Gives every polygon its area index and the flag bit of that area (the query filters include
/// polygons by flags; a polygon with no flag would be refused by every query).
struct AreaFlagsProcess final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

/// Raster area codes: 0 is "no mesh", walkable area i is stored as i + 1.
inline unsigned char RasterArea(int area) {
    return static_cast<unsigned char>(area + 1);
}

struct ObstacleRecord {
    ObstacleDef def;
    std::vector<dtObstacleRef> refs;  ///< pieces in the tile cache (several for a large box)
    bool pendingAdd = false;          ///< (more) pieces wait to be handed to the tile cache
    int nextPiece = 0;                ///< first piece not yet handed over
};

struct AgentRecord {
    AgentParams params;
    int crowdIndex = -1;  ///< -1: not in the crowd (no mesh, or the crowd is full)
    Vector3 position{0, 0, 0};
    bool hasDestination = false;
    Vector3 destination{0, 0, 0};
    bool stopped = false;
    bool arrived = false;  ///< within stopping distance: the move request was dropped
};

class RecastWorld final : public NavWorld {
public:
    RecastWorld();
    ~RecastWorld() override;
    std::string_view BackendName() const override { return "recast"; }

    bool MeshBuild(const BuildDef& def, const Geometry& geometry) override;
    void MeshClear() override;
    MeshInfo MeshGetInfo() const override;
    void MeshGetDebugGeometry(DebugGeometry& out) const override;

    std::optional<SampleHit> QuerySample(const Vector3& point, float maxDistance,
                                         uint32_t areaMask) const override;
    Path QueryPath(const Vector3& from, const Vector3& to, uint32_t areaMask) const override;

    ObstacleHandle ObstacleCreate(const ObstacleDef& def) override;
    void ObstacleDestroy(ObstacleHandle obstacle) override;
    bool ObstacleIsValid(ObstacleHandle obstacle) const override;
    void ObstacleSet(ObstacleHandle obstacle, const ObstacleDef& def) override;
    bool ObstaclesUpToDate() const override;
    void ObstaclesFlush() override;

    AgentHandle AgentCreate(const AgentDef& def) override;
    void AgentDestroy(AgentHandle agent) override;
    bool AgentIsValid(AgentHandle agent) const override;
    void AgentSetParams(AgentHandle agent, const AgentParams& params) override;
    bool AgentSetDestination(AgentHandle agent, const Vector3& target) override;
    void AgentResetPath(AgentHandle agent) override;
    void AgentSetStopped(AgentHandle agent, bool stopped) override;
    bool AgentWarp(AgentHandle agent, const Vector3& position) override;
    AgentState AgentGetState(AgentHandle agent) const override;

    void Update(float dt) override;

private:
    // build (NavWorldRecastBuild.cpp)
    bool BuildTiles(const BuildDef& def, const Geometry& geometry);
    bool InitTileCache(const BuildDef& def, const float* bmin, const float* bmax, int tilesX, int tilesZ);
    /// Hands a tile's voxel layers to the tile cache; returns how many it took.
    int AddTileLayers(const rcHeightfieldLayerSet& lset, int tx, int tz);
    int RasterizeTile(const BuildDef& def, const Geometry& geometry, int tx, int tz, const float* bmin,
                      const float* bmax);

    // obstacles (NavWorldRecast.cpp)
    void SubmitObstacles();
    /// Hands up to `budget` more pieces of the box to the tile cache (counting the budget down).
    void SubmitObstacle(ObstacleRecord& record, int& budget);
    void RemovePieces(ObstacleRecord& record);
    void StepTileCache(int maxTiles);

    // agents (NavWorldRecastCrowd.cpp)
    void InitCrowd();
    void AddToCrowd(AgentRecord& record);
    void RemoveFromCrowd(AgentRecord& record);
    void PushParams(AgentRecord& record);
    bool RequestTarget(AgentRecord& record);
    void CheckArrivals();
    int FilterFor(uint32_t areaMask);
    float RemainingDistance(const dtCrowdAgent& ag, const AgentRecord& record) const;

    /// Nearest polygon within `halfExtents`; 0 when none (Detour reports success with ref 0).
    dtPolyRef NearestPoly(const Vector3& p, const float* halfExtents, const dtQueryFilter& filter,
                          float* nearest) const;

    BuildDef buildDef;
    CopyCompressor compressor;
    AreaFlagsProcess meshProcess;
    dtTileCacheAlloc allocator;
    std::unique_ptr<dtTileCache, TileCacheFree> tileCache;
    std::unique_ptr<dtNavMesh, NavMeshFree> navMesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    std::unique_ptr<dtCrowd, CrowdFree> crowd;
    float tileWorldSize = 0;
    bool tileCacheBusy = false;  ///< requests handed over whose tiles are not all rebuilt yet
    int64_t tileCacheSteps = 0;  ///< see MeshInfo::tileCacheSteps

    HandlePool<ObstacleRecord, ObstacleHandle> obstacles{"ObstacleHandle", LogLevel::Info};
    std::vector<dtObstacleRef> pendingRemovals;
    HandlePool<AgentRecord, AgentHandle> agents{"AgentHandle", LogLevel::Info};
    std::vector<uint32_t> filterMasks;  ///< crowd filter index -> area mask
};

}  // namespace engine::nav::recast
