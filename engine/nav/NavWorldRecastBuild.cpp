// Building the tiled mesh: each tile's triangles are voxelised into a heightfield, filtered for
// head room, ledges and steps, eroded by the agent radius and split into height layers; the
// layers go into the tile cache, which turns them into Detour tiles (and again whenever a carving
// box touches them).

#include "engine/core/Log.h"
#include "engine/nav/NavWorldRecast.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::nav::recast {
namespace {

// The tile cache gets this many layer slots for each tile of the grid, but the slots are one
// shared pool: 10 x 10 tiles make 400, and a tile with six floors may use what flatter tiles leave
// free.
constexpr int kExpectedLayersPerTile = 4;
constexpr int kMaxNodes = 4096;  // search nodes of the path query
constexpr float kMaxSimplificationError = 1.3f;

struct HeightfieldFree {
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
};
struct LayerSetFree {
    void operator()(rcHeightfieldLayerSet* s) const { rcFreeHeightfieldLayerSet(s); }
};

// Smallest power of two that is not below v; 0 and 1 both give 1.
unsigned int NextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Whole part of the base-2 logarithm, with 0 for both 0 and 1. After NextPow2 it gives the bits
// needed to number v items: 400 becomes 512, which gives 9.
int Log2(unsigned int v) {
    int r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

/// The voxel settings of one tile (shared by every tile of the build).
rcConfig TileConfig(const BuildDef& def) {
    rcConfig cfg;
    // The bounds stay zero here because they differ from tile to tile; RasterizeTile fills them
    // in.
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = def.cellSize;
    cfg.ch = def.cellHeight;
    cfg.walkableSlopeAngle = def.agentMaxSlope;
    // Each rounding errs against the agent, so the mesh never promises room or steps it cannot
    // use. With 0.2 high voxels a height of 1.9 needs 10 voxels (9.5 rounded up) and a climb of
    // 0.5 allows 2 (2.5 rounded down); the radius is rounded up as well.
    cfg.walkableHeight = int(std::ceil(def.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(def.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(def.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = def.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;  // voxels outside the tile so that edges match
    // The border lies on both sides: tile size 64 and radius 2 give a border of 5 and a field 74
    // voxels wide.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    return cfg;
}

/// Every index in range and every vertex finite: anything else would send Recast out of bounds.
bool GeometryUsable(const Geometry& g) {
    // Vertices that no triangle uses are checked too, because rcCalcBounds reads them all when the
    // definition gives no bounds.
    for (const Vector3& v : g.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    for (uint32_t i : g.indices)
        if (i >= g.vertices.size()) return false;
    return true;
}

// The upper limit on the tile size matters to AddTileLayers, which stores layer widths and cell
// positions in single bytes. The comparisons are written so that a NaN size fails them.
bool DefUsable(const BuildDef& def) {
    return def.cellSize > 0.01f && def.cellHeight > 0.01f && def.agentRadius >= 0 && def.agentHeight > 0 &&
           def.tileSize >= 8 && def.tileSize <= 255 && def.maxObstacles > 0;
}

/// The triangles overlapping a tile (with its border) and their raster areas.
void SelectTriangles(const BuildDef& def, const Geometry& geometry, const rcConfig& cfg,
                     std::vector<int>& tris, std::vector<unsigned char>& areas) {
    // A face is floor when its normal is at least this upright. For a limit of 45 degrees the
    // value is about 0.707: a 30 degree slope has 0.866 and passes, a 60 degree one has 0.5 and
    // does not.
    const float minNormalY = std::cos(def.agentMaxSlope / 180.0f * 3.14159265f);
    for (size_t t = 0; t + 2 < geometry.indices.size(); t += 3) {
        const Vector3& a = geometry.vertices[geometry.indices[t]];
        const Vector3& b = geometry.vertices[geometry.indices[t + 1]];
        const Vector3& c = geometry.vertices[geometry.indices[t + 2]];
        // Compares the triangle's box with the tile in x and z only, so it may keep a triangle
        // that just misses the tile; rasterising clips it. A triangle near a seam is selected for
        // each tile whose border it reaches, which lets neighbouring tiles see the same ground.
        if (std::max({a.x, b.x, c.x}) < cfg.bmin[0] || std::min({a.x, b.x, c.x}) > cfg.bmax[0] ||
            std::max({a.z, b.z, c.z}) < cfg.bmin[2] || std::min({a.z, b.z, c.z}) > cfg.bmax[2])
            continue;
        const size_t tri = t / 3;
        // Triangles beyond the end of the area list count as walkable, so a geometry without areas
        // works.
        const int area = tri < geometry.areas.size() ? geometry.areas[tri] : kAreaWalkable;
        // Sources come from meshes and colliders of either winding (and Recast's frame is
        // right-handed where ours is left-handed), so a face counts as floor by its slope alone.
        const Vector3 n = Normalized(glm::cross(b - a, c - a));
        const bool walkable = area != kAreaNotWalkable && area < kAreaCount && std::abs(n.y) >= minNormalY;
        // Triangles that cannot be walked on are kept with the null area rather than dropped: they
        // still fill voxels, and so block head room and form walls.
        tris.insert(tris.end(),
                    {int(geometry.indices[t]), int(geometry.indices[t + 1]), int(geometry.indices[t + 2])});
        areas.push_back(walkable ? RasterArea(area) : RC_NULL_AREA);
    }
}

}  // namespace

// Stores the layer bytes unchanged, so the compressed size equals the input size and decompress
// only has to copy them back. Nothing is written when the target is too small.
dtStatus CopyCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                  unsigned char* compressed, const int maxCompressedSize,
                                  int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, size_t(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus CopyCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                    unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, size_t(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// The tile cache calls this for each Detour tile it builds, including rebuilds after carving. It
// turns raster codes back into area numbers and gives each polygon the one flag that query filters
// test: code 4 becomes area 3 with flag 8. FilterFor lays out its include flags in the same way,
// so the two must change together.
void AreaFlagsProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                               unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        // Raster codes are area + 1; anything else the library may have left (its own walkable
        // code) counts as plain walkable ground.
        int area = polyAreas[i] >= 1 && polyAreas[i] <= kAreaCount ? polyAreas[i] - 1 : kAreaWalkable;
        polyAreas[i] = static_cast<unsigned char>(area);
        // Flags are 16 bits wide: areas above 15 share the top bit.
        polyFlags[i] = static_cast<unsigned short>(1u << std::min(area, 15));
    }
}

// The old mesh is dropped before anything is checked, so a refused or failed build leaves no mesh
// at all. The checks run before the first access to the vertices, and later failures call
// MeshClear again to drop whatever was half built.
bool RecastWorld::MeshBuild(const BuildDef& def, const Geometry& geometry) {
    MeshClear();
    if (!DefUsable(def)) {
        Debug::LogError("NavMesh: unusable build settings (cell size, agent size or tile size)");
        return false;
    }
    if (geometry.TriangleCount() == 0) {
        Debug::LogWarning("NavMesh: no source geometry to build from");
        return false;
    }
    if (!GeometryUsable(geometry)) {
        Debug::LogError(
            "NavMesh: the source geometry has a vertex that is not a number or an index out of range");
        return false;
    }
    buildDef = def;
    if (!BuildTiles(def, geometry)) {
        MeshClear();
        return false;
    }
    // The query is bound to this navMesh object, so it has to be made anew for each build.
    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(navMesh.get(), kMaxNodes))) {
        Debug::LogError("NavMesh: could not set up the path query");
        MeshClear();
        return false;
    }
    // A crowd that cannot be set up does not fail the build: InitCrowd logs it and leaves crowd
    // null, while the mesh and the query stay in use.
    InitCrowd();
    // Obstacles made before the build (or kept from the last mesh) carve the new one.
    obstacles.ForEach([](ObstacleHandle, ObstacleRecord& r) {
        // These refs belong to the previous tile cache and mean nothing to the new one, so they
        // are forgotten rather than removed through it, and each obstacle starts again from its
        // first piece.
        r.refs.clear();
        r.pendingAdd = true;
        r.nextPiece = 0;
    });
    ObstaclesFlush();
    return true;
}

bool RecastWorld::BuildTiles(const BuildDef& def, const Geometry& geometry) {
    float bmin[3], bmax[3];
    // Explicit bounds need a size in x and z only. Otherwise the box of all vertices is used; the
    // list cannot be empty here, since MeshBuild has found at least one triangle with valid
    // indices.
    if (def.bounds.size.x > 0 && def.bounds.size.z > 0) {
        Vector3 lo = def.bounds.Min(), hi = def.bounds.Max();
        dtVset(bmin, lo.x, lo.y, lo.z);
        dtVset(bmax, hi.x, hi.y, hi.z);
    } else {
        rcCalcBounds(&geometry.vertices[0].x, int(geometry.vertices.size()), bmin, bmax);
    }
    // Head room above the highest floor, so that its spans are not cut off.
    bmax[1] += def.agentHeight;
    // Worked out in floats before rcCalcGridSize converts to int, so a huge area cannot overflow.
    // The negated condition also refuses NaN. The limit equals 16384 full tiles: with tile size 64
    // that is 67108864 cells, or 8192 x 8192.
    const float cellsX = (bmax[0] - bmin[0]) / def.cellSize, cellsZ = (bmax[2] - bmin[2]) / def.cellSize;
    if (!(cellsX >= 0 && cellsZ >= 0 && cellsX * cellsZ <= 16384.0f * float(def.tileSize * def.tileSize))) {
        Debug::LogError(
            "NavMesh: the build area is too large for the cell size; raise the tile or cell size");
        return false;
    }
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, def.cellSize, &gw, &gh);
    // Rounded up so that a partly filled last tile still counts: 130 cells with tile size 64 give
    // (130 + 63) / 64 = 3 tiles.
    const int tilesX = (gw + def.tileSize - 1) / def.tileSize;
    const int tilesZ = (gh + def.tileSize - 1) / def.tileSize;
    if (tilesX <= 0 || tilesZ <= 0 || tilesX * tilesZ > 16384) {  // after the check above: rounding only
        Debug::LogError("NavMesh: the build area gives " + std::to_string(tilesX) + " x " +
                        std::to_string(tilesZ) + " tiles; raise the tile or cell size");
        return false;
    }
    // Must come before the loops: RasterizeTile needs tileWorldSize and the cache that are set up
    // here.
    if (!InitTileCache(def, bmin, bmax, tilesX, tilesZ)) return false;

    // The first pass fills the cache with height layers, the second has the cache turn them into
    // Detour tiles.
    int layers = 0;
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx)
            layers += RasterizeTile(def, geometry, tx, tz, bmin, bmax);
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx)
            tileCache->buildNavMeshTilesAt(tx, tz, navMesh.get());
    // Layers alone prove nothing, since erosion may have left them without any walkable cell; the
    // polygon count settles it.
    if (layers == 0 || MeshGetInfo().polygonCount == 0) {
        Debug::LogWarning("NavMesh: the source geometry has no walkable surface");
        return false;
    }
    return true;
}

// Sets up the cache and the mesh with the same origin and tile size, so that tile (tx, tz) means
// the same square in both.
bool RecastWorld::InitTileCache(const BuildDef& def, const float* bmin, const float* bmax, int tilesX,
                                int tilesZ) {
    const rcConfig cfg = TileConfig(def);
    dtTileCacheParams tcp;
    std::memset(&tcp, 0, sizeof(tcp));
    dtVcopy(tcp.orig, bmin);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = cfg.tileSize;
    tcp.height = cfg.tileSize;
    // The cache takes the agent's size in world units, unlike the voxel counts in cfg.
    tcp.walkableHeight = def.agentHeight;
    tcp.walkableRadius = def.agentRadius;
    tcp.walkableClimb = def.agentMaxClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = tilesX * tilesZ * kExpectedLayersPerTile;
    tcp.maxObstacles = def.maxObstacles;
    tileCache.reset(dtAllocTileCache());
    // The cache keeps these three pointers, so the objects must outlive it.
    if (!tileCache || dtStatusFailed(tileCache->init(&tcp, &allocator, &compressor, &meshProcess))) {
        Debug::LogError("NavMesh: could not set up the tile cache");
        return false;
    }

    // Poly refs have 32 bits: tile index, polygon index and a salt of at least 10 bits.
    const int tileBits = std::min(Log2(NextPow2(unsigned(tcp.maxTiles))), 14);
    const int polyBits = 22 - tileBits;
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    dtVcopy(params.orig, bmin);
    tileWorldSize = float(cfg.tileSize) * cfg.cs;
    params.tileWidth = tileWorldSize;
    params.tileHeight = tileWorldSize;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    navMesh.reset(dtAllocNavMesh());
    if (!navMesh || dtStatusFailed(navMesh->init(&params))) {
        Debug::LogError("NavMesh: could not set up the tiled mesh");
        return false;
    }
    (void)bmax;
    return true;
}

// Returns how many layers reached the cache. An empty tile and a failed step both give 0, so one
// bad tile leaves a hole and the build goes on.
int RecastWorld::RasterizeTile(const BuildDef& def, const Geometry& geometry, int tx, int tz,
                               const float* bmin, const float* bmax) {
    rcConfig cfg = TileConfig(def);
    const float border = float(cfg.borderSize) * cfg.cs;
    dtVcopy(cfg.bmin, bmin);
    dtVcopy(cfg.bmax, bmax);
    // Only x and z are narrowed to the tile; the height range stays that of the whole build. With
    // tiles 20 wide, a border of 1.5 and the origin at 0, tile 1 covers 18.5 to 41.5.
    cfg.bmin[0] = bmin[0] + float(tx) * tileWorldSize - border;
    cfg.bmin[2] = bmin[2] + float(tz) * tileWorldSize - border;
    cfg.bmax[0] = bmin[0] + float(tx + 1) * tileWorldSize + border;
    cfg.bmax[2] = bmin[2] + float(tz + 1) * tileWorldSize + border;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    SelectTriangles(def, geometry, cfg, tris, areas);
    if (areas.empty()) return 0;

    // False turns off Recast's own logging and timers.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return 0;
    // The selected triangles still index the shared vertex array, so the whole array is passed
    // along with them.
    if (!rcRasterizeTriangles(&ctx, &geometry.vertices[0].x, int(geometry.vertices.size()), tris.data(),
                              areas.data(), int(areas.size()), *solid, cfg.walkableClimb))
        return 0;
    // The order matters. This filter makes low steps above walkable ground walkable; run after the
    // other two, it could bring back spans they had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return 0;
    // Pulls the walkable area back from walls and drops by the agent's radius, so that paths can
    // treat the agent as a point. It has to happen before the layers are made, since the cache
    // builds its tiles from those.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return 0;
    std::unique_ptr<rcHeightfieldLayerSet, LayerSetFree> lset(rcAllocHeightfieldLayerSet());
    // A layer holds one height per cell, so floors above each other, such as a bridge and the
    // ground below, go into separate layers. The border is cut off here.
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) return 0;

    return AddTileLayers(*lset, tx, tz);
}

int RecastWorld::AddTileLayers(const rcHeightfieldLayerSet& lset, int tx, int tz) {
    int added = 0;
    for (int i = 0; i < std::min(lset.nlayers, 255); ++i) {
        const rcHeightfieldLayer& layer = lset.layers[i];
        dtTileCacheLayerHeader header;
        std::memset(&header, 0, sizeof(header));
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour's tile y runs along the world's z axis.
        header.ty = tz;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                 &data, &dataSize)))
            continue;
        // On success the cache owns data and frees it, as the flag asks. On failure the buffer is
        // still ours and must be freed here.
        if (dtStatusFailed(tileCache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            Debug::LogWarning("NavMesh: tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                              ") has more height layers than the cache holds; the extra ones are left out");
            continue;
        }
        ++added;
    }
    return added;
}

}  // namespace engine::nav::recast
