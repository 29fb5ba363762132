// Building the mesh from the scene, the static queries, and the navigation system.

#include "engine/nav/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace engine {
namespace {

// Decides whether a collider may be baked into the mesh. Disabled ones and triggers are out; a
// kinematic body counts as static, so its shape is baked at the pose it has when the build runs.
bool IsStaticSolid(const Collider* c) {
    if (!c->isActiveAndEnabled() || c->isTrigger()) return false;
    const Rigidbody* rb = c->attachedRigidbody();
    return rb == nullptr || rb->isKinematic();
}

// Moves points from the object's local frame to world space, keeping their order so that index
// lists made for the local points still fit.
std::vector<Vector3> ToWorld(const Transform& t, std::span<const Vector3> local) {
    std::vector<Vector3> out;
    out.reserve(local.size());
    for (const Vector3& p : local)
        out.push_back(t.TransformPoint(p));
    return out;
}

void AppendBox(nav::Geometry& g, const BoxCollider& box, uint8_t area) {
    const Vector3 lo = box.center() - box.size() * 0.5f, hi = box.center() + box.size() * 0.5f;
    std::vector<Vector3> corners;
    // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z: corner 5 (binary 101) is (hi.x, lo.y,
    // hi.z). The face table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        corners.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    // Six faces, two triangles each (winding does not matter to the build).
    static const std::vector<uint32_t> kFaces = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    // The corners are built in local space and transformed one by one, so a rotated box goes in as
    // a rotated box and not as its axis-aligned bounds.
    g.Append(ToWorld(*box.transform(), corners), kFaces, area);
}

void AppendMesh(nav::Geometry& g, const Transform& t, const Mesh& mesh, uint8_t area) {
    g.Append(ToWorld(t, mesh.Vertices()), mesh.GetIndices(), area);
}

// Tries the shapes in turn; a collider that is neither a box nor a mesh collider with a mesh set
// adds nothing, without a warning.
void AppendCollider(nav::Geometry& g, const Collider* c, uint8_t area) {
    if (auto* box = dynamic_cast<const BoxCollider*>(c)) {
        AppendBox(g, *box, area);
    } else if (auto* mc = dynamic_cast<const MeshCollider*>(c); mc && mc->sharedMesh()) {
        AppendMesh(g, *mc->transform(), *mc->sharedMesh(), area);
    }
}

// Checks the range before narrowing to uint8_t, since an area of 256 would otherwise wrap to 0
// unnoticed. 31 passes; -1 and 32 are logged and become walkable.
uint8_t AreaOf(const NavMeshSource& source) {
    if (source.area < 0 || source.area >= nav::kAreaCount) {
        Debug::LogWarning("NavMeshSource on '" + source.name() + "': area " + std::to_string(source.area) +
                          " is outside 0..31; taken as walkable");
        return nav::kAreaWalkable;
    }
    return static_cast<uint8_t>(source.area);
}

}  // namespace

NavMeshPathStatus ToPathStatus(nav::PathStatus status) {
    switch (status) {
        case nav::PathStatus::Complete:
            return NavMeshPathStatus::PathComplete;
        case nav::PathStatus::Partial:
            return NavMeshPathStatus::PathPartial;
        // Invalid shares the return after the switch, so a value outside the enum also reads as
        // PathInvalid.
        case nav::PathStatus::Invalid:
            break;
    }
    return NavMeshPathStatus::PathInvalid;
}

nav::Geometry NavMesh::CollectGeometry(const NavMeshBuildSettings& settings) {
    nav::Geometry g;
    // Shared by both passes below so that no collider goes in twice, for instance when a child
    // lies under two nested sources.
    std::unordered_set<const Collider*> taken;
    for (NavMeshSource* source : GameObject::FindObjectsOfType<NavMeshSource>()) {
        const uint8_t area = AreaOf(*source);
        // The source's own mesh goes in even when includeColliders is off.
        if (source->mesh) AppendMesh(g, *source->transform(), *source->mesh, area);
        if (!source->includeColliders) continue;
        for (Collider* c : source->gameObject()->GetComponentsInChildren<Collider>()) {
            if (!IsStaticSolid(c) || !taken.insert(c).second) continue;
            AppendCollider(g, c, area);
        }
    }
    // Runs after the sources on purpose: a collider already claimed by a source keeps that
    // source's area, and only the rest go in as walkable.
    if (settings.colliderLayers != 0) {
        for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
            // The layer number selects one bit of the mask: layer 3 tests bit value 8.
            if (!(settings.colliderLayers & (1u << c->gameObject()->layer()))) continue;
            if (!IsStaticSolid(c) || !taken.insert(c).second) continue;
            AppendCollider(g, c, nav::kAreaWalkable);
        }
    }
    return g;
}

bool NavMesh::Build(const NavMeshBuildSettings& settings) {
    const nav::Geometry geometry = CollectGeometry(settings);
    const bool ok = NavMeshSystem::Get().World().MeshBuild(settings, geometry);
    if (ok) Debug::Log(DebugDump());
    return ok;
}

void NavMesh::Clear() {
    // Uses Find, so clearing when no system exists does not create one.
    if (NavMeshSystem* s = NavMeshSystem::Find()) s->World().MeshClear();
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             uint32_t areaMask) {
    // Reset first, so a failed query leaves hit.hit false and no result from an earlier call.
    hit = NavMeshHit{};
    auto found = NavMeshSystem::Get().World().QuerySample(sourcePosition, maxDistance, areaMask);
    if (!found) return false;
    hit.position = found->position;
    hit.distance = found->distance;
    hit.mask = found->mask;
    hit.hit = true;
    return true;
}

// Overwrites both fields of `path` whatever the outcome. A partial path also returns true, so
// callers that must reach the target have to check path.status.
bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, uint32_t areaMask,
                            NavMeshPath& path) {
    nav::Path p = NavMeshSystem::Get().World().QueryPath(source, target, areaMask);
    path.status = ToPathStatus(p.status);
    path.corners = std::move(p.corners);
    return path.status != NavMeshPathStatus::PathInvalid;
}

void NavMesh::FlushObstacles() {
    NavMeshSystem& s = NavMeshSystem::Get();
    // Must come before the flush: transform changes since the last update are still only queued
    // here, and the world has to receive the new boxes before it can apply them.
    s.SyncObstacles();
    s.World().ObstaclesFlush();
}

nav::MeshInfo NavMesh::Info() {
    return NavMeshSystem::Get().World().MeshGetInfo();
}

std::string NavMesh::DebugDump() {
    const nav::MeshInfo info = Info();
    if (!info.built) return "NavMesh: none";
    const Vector3 lo = info.bounds.Min(), hi = info.bounds.Max();
    char text[256];
    // snprintf cuts the text to fit the buffer and ends it with a null, so huge bounds shorten the
    // line but cannot overrun it.
    std::snprintf(text, sizeof(text),
                  "NavMesh: %d tiles, %d polygons, %d triangles, %d obstacles, bounds (%.2f, %.2f, %.2f) .. "
                  "(%.2f, %.2f, %.2f)",
                  info.tileCount, info.polygonCount, info.triangleCount, info.obstacleCount, double(lo.x),
                  double(lo.y), double(lo.z), double(hi.x), double(hi.y), double(hi.z));
    return text;
}

// ---- the system -------------------------------------------------------------------------------

NavMeshSystem::NavMeshSystem() : world(nav::CreateRecastWorld()) {}
// Takes ownership of the given world. A null argument is replaced by the null world, so World()
// has an object to dereference.
NavMeshSystem::NavMeshSystem(std::unique_ptr<nav::NavWorld> w)
    : world(w ? std::move(w) : nav::CreateNullWorld()) {}
NavMeshSystem::~NavMeshSystem() = default;

NavMeshSystem& NavMeshSystem::Get() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        // Components and queries only run inside a frame loop; reaching here is a setup fault.
        Debug::LogError("NavMeshSystem: no Runtime exists");
        // One instance serves every call made without a Runtime. Callers still get a valid
        // reference, but it is not updated by any frame loop.
        static NavMeshSystem detached(nav::CreateNullWorld());
        return detached;
    }
    return runtime->GetOrAddSystem<NavMeshSystem>();
}

// For teardown and other callers that must not bring a system into being; they have to handle
// null, both without a Runtime and before the first Get.
NavMeshSystem* NavMeshSystem::Find() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetSystem<NavMeshSystem>() : nullptr;
}

// Drops references whose object is gone and keeps the others in their order.
template <class T>
static void Compact(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

void NavMeshSystem::SyncObstacles() {
    // Swapping leaves the queue empty before any Sync runs, so an obstacle queued during the loop
    // lands in the other vector and waits for the next pass without disturbing this iteration.
    syncingObstacles.swap(queuedObstacles);
    for (const Ref<NavMeshObstacle>& ref : syncingObstacles)
        if (NavMeshObstacle* ob = ref.Get()) {
            // Cleared before Sync so that a later transform change can queue the obstacle again;
            // left set, QueueSync would ignore it from then on.
            ob->syncQueued = false;
            ob->Sync();
        }
    syncingObstacles.clear();
}

// The order matters: obstacle moves reach the world before it steps, and agents' poses are read
// after the step, so objects show this frame's result. An obstacle moved by an agent's new pose is
// queued for the next frame.
void NavMeshSystem::Update() {
    SyncObstacles();
    const float dt = Time::deltaTime();
    world->Update(dt);
    Compact(agents);
    for (auto& a : agents)
        if (NavMeshAgent* ag = a.Get()) ag->Sync(dt);
}

void NavMeshSystem::SceneUnloading(Scene&) {
    world->MeshClear();
}

void NavMeshSystem::Add(NavMeshAgent* agent) {
    agents.push_back(agent);
}
void NavMeshSystem::Remove(NavMeshAgent* agent) {
    // Clears out dead references along with the given agent.
    std::erase_if(agents, [agent](const Ref<NavMeshAgent>& r) { return r.Get() == agent || !r; });
}
void NavMeshSystem::QueueSync(NavMeshObstacle* obstacle) {
    // The flag keeps an obstacle in the queue once, however many times its transform changes
    // within a frame.
    if (obstacle->syncQueued) return;
    obstacle->syncQueued = true;
    queuedObstacles.emplace_back(obstacle);
}

}  // namespace engine
