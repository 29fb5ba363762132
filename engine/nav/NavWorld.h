#pragma once
// The navigation service: one walkable mesh, tiled so that carving boxes can come and go at run
// time, the agents that follow paths on it, and the queries game code asks of it.
//
//   auto world = engine::nav::CreateRecastWorld();
//   world->MeshBuild(BuildDef{}, geometry);               // world-space triangles
//   if (auto hit = world->QuerySample(point, 2.0f, kWalkableMask)) Place(hit->position);
//   Path path = world->QueryPath(from, to, kWalkableMask);
//   AgentHandle a = world->AgentCreate({.position = from});
//   world->AgentSetDestination(a, to);
//   world->Update(dt);                                     // carve changed tiles, move agents
//
// Main thread only. Obstacle changes rebuild their tiles during Update (a bounded number of tiles
// per call) or at once in ObstaclesFlush; queries in between see the old tiles. Rebuilding the mesh
// (MeshBuild again, or MeshClear) keeps every agent and obstacle handle valid: agents are placed on
// the new mesh at their last positions (their paths are dropped), obstacles carve it again.

#include "engine/nav/NavTypes.h"

#include <memory>
#include <optional>
#include <string_view>

namespace engine::nav {

class NavWorld {
public:
    virtual ~NavWorld() = default;
    virtual std::string_view BackendName() const = 0;

    // --- mesh --------------------------------------------------------------------------------
    /// Builds the mesh from `geometry`, replacing any previous one. Returns false (and logs) when
    /// nothing walkable came out of it or the settings are unusable; the world then has no mesh.
    virtual bool MeshBuild(const BuildDef& def, const Geometry& geometry) = 0;
    /// Drops the mesh; agents go off the mesh and keep their positions.
    virtual void MeshClear() = 0;
    virtual MeshInfo MeshGetInfo() const = 0;
    /// Appends the mesh's triangles to `out`.
    virtual void MeshGetDebugGeometry(DebugGeometry& out) const = 0;

    // --- queries -----------------------------------------------------------------------------
    /// The nearest mesh point on an area in `areaMask` within `maxDistance` of `point`, or none.
    virtual std::optional<SampleHit> QuerySample(const Vector3& point, float maxDistance,
                                                 uint32_t areaMask) const = 0;
    /// A path from `from` to `to` over areas in `areaMask`. Both ends are snapped to the mesh within
    /// a small box (1 m across, 2 m up and down); an end with no mesh there gives an invalid path.
    virtual Path QueryPath(const Vector3& from, const Vector3& to, uint32_t areaMask) const = 0;

    // --- carving obstacles -------------------------------------------------------------------
    virtual ObstacleHandle ObstacleCreate(const ObstacleDef& def) = 0;
    virtual void ObstacleDestroy(ObstacleHandle obstacle) = 0;
    virtual bool ObstacleIsValid(ObstacleHandle obstacle) const = 0;
    /// Moves or resizes the box (its tiles rebuild).
    virtual void ObstacleSet(ObstacleHandle obstacle, const ObstacleDef& def) = 0;
    /// True when every obstacle change so far shows in the mesh.
    virtual bool ObstaclesUpToDate() const = 0;
    /// Rebuilds every tile waiting for obstacle changes now.
    virtual void ObstaclesFlush() = 0;

    // --- agents ------------------------------------------------------------------------------
    virtual AgentHandle AgentCreate(const AgentDef& def) = 0;
    virtual void AgentDestroy(AgentHandle agent) = 0;
    virtual bool AgentIsValid(AgentHandle agent) const = 0;
    virtual void AgentSetParams(AgentHandle agent, const AgentParams& params) = 0;
    /// Asks for a path to the mesh point nearest `target`; false when the agent is off the mesh or
    /// no mesh lies near the target. The path is computed over the next updates (pathPending).
    virtual bool AgentSetDestination(AgentHandle agent, const Vector3& target) = 0;
    /// Drops the destination; the agent brakes to a halt.
    virtual void AgentResetPath(AgentHandle agent) = 0;
    /// A stopped agent brakes and waits; it keeps its destination and goes on when released.
    virtual void AgentSetStopped(AgentHandle agent, bool stopped) = 0;
    /// Moves the agent to the mesh point nearest `position` at once, dropping its path. False (and
    /// the agent stays) when no mesh lies near.
    virtual bool AgentWarp(AgentHandle agent, const Vector3& position) = 0;
    virtual AgentState AgentGetState(AgentHandle agent) const = 0;

    // --- stepping ----------------------------------------------------------------------------
    /// Rebuilds tiles changed by obstacles (a bounded number) and moves the agents by `dt` seconds.
    virtual void Update(float dt) = 0;
};

/// The Recast/Detour backend (tile cache for carving, crowd for agents).
std::unique_ptr<NavWorld> CreateRecastWorld();
/// A backend without a mesh: every query fails, agents stand where they are put.
std::unique_ptr<NavWorld> CreateNullWorld();
/// A backend by name ("recast" or "null"); unknown names log a warning and give the null backend.
std::unique_ptr<NavWorld> CreateWorld(std::string_view backend);

}  // namespace engine::nav
