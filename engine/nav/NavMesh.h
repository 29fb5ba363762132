#pragma once
// Scene-level navigation: building the mesh from the scene's marked geometry, the static queries
// game code calls, and the system that runs the navigation world in the frame loop.
//
//   ground->AddComponent<engine::NavMeshSource>();           // its static colliders become floor
//   engine::NavMesh::Build();                                  // once the scene is laid out
//   engine::NavMeshHit hit;
//   if (engine::NavMesh::SamplePosition(p, hit, 2.0f, engine::NavMesh::kWalkableMask)) Spawn(hit.position);
//   engine::NavMeshPath path;
//   engine::NavMesh::CalculatePath(a, b, engine::NavMesh::AllAreas, path);   // path.status
//
// Sources: every NavMeshSource contributes its `mesh` (if set) and, unless told otherwise, the
// static box and mesh colliders of its object and children; a build may also take every static
// collider on the layers in `colliderLayers`. Static means: not a trigger, and no dynamic rigid
// body attached. Sphere and capsule colliders are not sources.
// Agents move in the system's Update (once per frame, after the components' Update, on scaled
// game time): they are movers for the eye and for game logic, not physics bodies, so they follow
// the frame rather than the 0.02 s step. Carving changes rebuild a bounded number of tiles per
// frame; NavMesh::FlushObstacles() applies every pending change at once.

#include "engine/mesh/Mesh.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

enum class NavMeshPathStatus : uint8_t { PathComplete, PathPartial, PathInvalid };

/// A computed path: corner points from start to end and how far it got.
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

/// Result of NavMesh::SamplePosition.
struct NavMeshHit {
    Vector3 position{0, 0, 0};
    float distance = 0;
    uint32_t mask = 0;  ///< area bit of the polygon found
    bool hit = false;
};

/// Voxel, agent and tiling settings, plus which colliders count as sources.
struct NavMeshBuildSettings : nav::BuildDef {
    /// Static colliders on these layers are sources even without a NavMeshSource (0: none).
    uint32_t colliderLayers = 0;
};

/// Marks an object (and its children) as navigation geometry for the next build.
class NavMeshSource final : public Component {
public:
    /// Area of this source's triangles: NavMesh::kWalkable, kNotWalkable (blocks, no mesh) or another 0..31.
    int area = nav::kAreaWalkable;
    /// Extra triangles in the object's local frame (e.g. a render mesh); none when null.
    std::shared_ptr<Mesh> mesh;
    /// Whether the static box and mesh colliders of the object and its children count.
    bool includeColliders = true;
};

class NavMesh {
public:
    static constexpr uint32_t AllAreas = nav::kAllAreas;
    static constexpr int kWalkable = nav::kAreaWalkable;
    static constexpr int kNotWalkable = nav::kAreaNotWalkable;
    static constexpr uint32_t kWalkableMask = nav::kWalkableMask;

    /// Builds the mesh of the loaded scenes' sources, replacing the old one. False (logged) when no
    /// walkable surface came out of it. Needs a Runtime.
    static bool Build(const NavMeshBuildSettings& settings = {});
    /// The world-space source triangles a build with `settings` would use.
    static nav::Geometry CollectGeometry(const NavMeshBuildSettings& settings);
    /// Drops the mesh (agents go off it).
    static void Clear();
    /// The nearest mesh point within `maxDistance` of `sourcePosition` on an area in `areaMask`.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               uint32_t areaMask);
    /// A path between two points (each snapped to the mesh within about a metre). False when invalid.
    static bool CalculatePath(const Vector3& source, const Vector3& target, uint32_t areaMask,
                              NavMeshPath& path);
    /// Applies every pending obstacle change to the mesh now.
    static void FlushObstacles();
    /// Size figures of the current mesh.
    static nav::MeshInfo Info();
    /// One line for logs and headless runs: tiles, polygons, triangles, obstacles and bounds.
    static std::string DebugDump();
};

/// Runs the navigation world in the frame loop: pushes obstacle moves, steps the world, writes
/// agents' poses. The app installs it at start (engine/systems); elsewhere the first navigation
/// component creates one with the Recast backend. The mesh belongs to the active scene and is dropped when
/// that scene unloads.
class NavMeshSystem final : public ISystem {
public:
    NavMeshSystem();
    explicit NavMeshSystem(std::unique_ptr<nav::NavWorld> world);
    ~NavMeshSystem() override;

    /// The current runtime's system, created when missing. Needs a Runtime.
    static NavMeshSystem& Get();
    /// The current runtime's system, or null (no creation).
    static NavMeshSystem* Find();
    nav::NavWorld& World() { return *world; }

    std::string_view Name() const override { return "navigation"; }
    void Update() override;
    /// Pushes moved or resized obstacles to the world (Update does this first).
    void SyncObstacles();
    void SceneUnloading(Scene& scene) override;

    // ---- used by the components ----
    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);
    /// Checks the obstacle against its transform before the next update (it queues itself when its
    /// transform changes, so resting obstacles cost nothing per frame).
    void QueueSync(NavMeshObstacle* obstacle);

private:
    std::unique_ptr<nav::NavWorld> world;
    std::vector<Ref<NavMeshAgent>> agents;
    std::vector<Ref<NavMeshObstacle>> queuedObstacles;
    std::vector<Ref<NavMeshObstacle>> syncingObstacles;  ///< kept between frames for its capacity
};

/// Converts between the service's and the scene's path records.
NavMeshPathStatus ToPathStatus(nav::PathStatus status);

}  // namespace engine
