#pragma once
// Handles, Def structs and result records of the navigation service (engine/nav/NavWorld.h).
//
//   engine::nav::AgentDef def;             // defaults: a 0.5 m radius, 2 m tall walker at 3.5 m/s
//   def.position = {0, 0, 0};
//   def.params.stoppingDistance = 1.0f;
//   AgentHandle agent = world.AgentCreate(def);
//
// Handles are (index, generation) pairs; a zeroed handle is null, and a handle whose object was
// destroyed reads as stale: calls on it log a warning and do nothing (or return a default).
// Areas: every triangle of the mesh belongs to one area index 0..31; an area mask has bit i set for
// area i. Area 0 is walkable (mask 1), area 1 is not walkable (it blocks and carries no mesh).

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/mesh/Bounds.h"

#include <cstdint>
#include <vector>

namespace engine::nav {

/// Handles of the navigation objects (engine/core/Handle.h): zero is null, stale once destroyed.
using AgentHandle = Handle<struct AgentTag>;
using ObstacleHandle = Handle<struct ObstacleTag>;

inline constexpr int kAreaWalkable = 0;
inline constexpr int kAreaNotWalkable = 1;
inline constexpr int kAreaJump = 2;
inline constexpr int kAreaCount = 32;
inline constexpr uint32_t kWalkableMask = 1u << kAreaWalkable;
inline constexpr uint32_t kAllAreas = 0xffffffffu;

/// How the mesh is voxelised and tiled. Lengths in metres, angles in degrees.
struct BuildDef {
    float agentRadius = 0.5f;    ///< the mesh keeps this far from walls and carved obstacles
    float agentHeight = 2.0f;    ///< spans with less head room are not walkable
    float agentMaxClimb = 0.4f;  ///< steps up to this height connect
    float agentMaxSlope = 45;    ///< steeper triangles are not walkable
    float cellSize = 0.25f;      ///< horizontal voxel size
    float cellHeight = 0.1f;     ///< vertical voxel size
    int tileSize = 64;           ///< cells per tile side; obstacles rebuild whole tiles
    /// Box to build in; a zero size means "the bounds of the geometry".
    Bounds bounds{};
    int maxObstacles = 2048;  ///< carving boxes at once (a large box counts as several)
};

/// World-space triangles to build from. `areas` has one entry per triangle (missing entries are
/// walkable); a triangle of area kAreaNotWalkable blocks the space it fills and carries no mesh.
struct Geometry {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;  ///< three per triangle
    std::vector<uint8_t> areas;     ///< area index per triangle
    /// Appends one triangle list (with a world transform already applied).
    void Append(const std::vector<Vector3>& worldVertices, const std::vector<uint32_t>& triangleIndices,
                uint8_t area);
    int TriangleCount() const { return int(indices.size() / 3); }
};

/// A box that carves the mesh: centre and half extents in world units, turned by `yawDegrees`
/// about +y (positive turns +z towards +x). Only the yaw of an obstacle matters for carving.
struct ObstacleDef {
    Vector3 center{0, 0, 0};
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};
    float yawDegrees = 0;
};

/// How an agent moves. Changing them on a live agent takes effect on the next update.
struct AgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;             ///< top speed, m/s
    float acceleration = 8.0f;      ///< m/s^2, for speeding up and braking
    float stoppingDistance = 0.0f;  ///< the agent stops once this close to its destination (along the path)
    uint32_t areaMask = kAllAreas;  ///< areas the agent may walk on
    bool avoidOthers = true;        ///< steer around other agents
};

struct AgentDef {
    Vector3 position{0, 0, 0};  ///< snapped to the nearest mesh point when the mesh exists
    AgentParams params;
};

enum class PathStatus : uint8_t {
    Complete,  ///< the path reaches the target
    Partial,   ///< the path ends at the reachable point closest to the target
    Invalid,   ///< no path (start or target off the mesh, or no mesh)
};

/// A path as corner points from start to end.
struct Path {
    PathStatus status = PathStatus::Invalid;
    std::vector<Vector3> corners;
    /// Length along the corners.
    float Length() const;
};

/// Result of sampling the mesh near a point.
struct SampleHit {
    Vector3 position{0, 0, 0};  ///< the nearest point on the mesh
    float distance = 0;         ///< from the query point
    uint32_t mask = 0;          ///< area bit of the polygon found
};

/// What an agent is doing, read after the last update.
struct AgentState {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    Vector3 desiredVelocity{0, 0, 0};
    Vector3 destination{0, 0, 0};     ///< as snapped onto the mesh
    Vector3 steeringTarget{0, 0, 0};  ///< next corner of the path
    bool onMesh = false;
    bool hasPath = false;      ///< a destination is set (and not reached or reset)
    bool pathPending = false;  ///< the path is still being computed
    bool stopped = false;
    PathStatus pathStatus = PathStatus::Invalid;
    float remainingDistance = 0;  ///< along the path to the destination (0 without one)
};

/// Size figures of the built mesh (for logs and a headless dump).
struct MeshInfo {
    bool built = false;
    int tileCount = 0;
    int polygonCount = 0;
    int triangleCount = 0;
    int obstacleCount = 0;  ///< carving boxes in place (pieces counted once per box)
    /// Carving steps taken since the world was made, each rebuilding at most one tile: a frame's
    /// share of the carving is the difference over the frame.
    int64_t tileCacheSteps = 0;
    Bounds bounds{};  ///< of every polygon vertex
};

/// The mesh's triangles in world space, for debug drawing. Vertices are not shared between polygons.
struct DebugGeometry {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint8_t> areas;  ///< per triangle
};

}  // namespace engine::nav
