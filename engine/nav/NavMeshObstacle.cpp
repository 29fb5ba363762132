// The carving box component: a handle in the navigation world, moved when the object has moved
// far enough (each move rebuilds the tiles under the old and the new box).

#include "engine/nav/NavMeshObstacle.h"

#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

NavMeshObstacle::~NavMeshObstacle() {
    // The Transform is its object's last component to go, so it still exists here.
    if (system) transform()->RemoveListener(this);
    Unplace();
}

void NavMeshObstacle::OnEnable() {
    system = &NavMeshSystem::Get();
    transform()->AddListener(this);
    if (carve) Place();
}

void NavMeshObstacle::OnDisable() {
    transform()->RemoveListener(this);
    system = nullptr;
    Unplace();
}

void NavMeshObstacle::TransformChanged() {
    if (system && handle) system->QueueSync(this);
}

void NavMeshObstacle::SetCenter(const Vector3& c) {
    boxCenter = c;
    Changed();
}

void NavMeshObstacle::SetSize(const Vector3& s) {
    boxSize = glm::abs(s);
    Changed();
}

void NavMeshObstacle::FitToBounds(const Bounds& localBounds) {
    boxCenter = localBounds.center;
    boxSize = glm::abs(localBounds.size);
    Changed();
}

void NavMeshObstacle::Changed() {
    // Handed to the world at once (it only queues the change), so that a build or a flush made
    // before the next frame sees the new box.
    if (handle) Place();
}

void NavMeshObstacle::SetCarving(bool value) {
    if (carve == value) return;
    carve = value;
    if (!isActiveAndEnabled()) return;
    if (carve)
        Place();
    else
        Unplace();
}

nav::ObstacleDef NavMeshObstacle::WorldBox() const {
    const Transform* t = transform();
    nav::ObstacleDef def;
    def.center = t->TransformPoint(boxCenter);
    def.halfExtents = glm::abs(boxSize * t->lossyScale()) * 0.5f;
    const Vector3 f = t->forward();
    def.yawDegrees =
        (std::abs(f.x) + std::abs(f.z) > 1e-6f) ? std::atan2(f.x, f.z) * 180.0f / 3.14159265f : 0.0f;
    return def;
}

void NavMeshObstacle::Place() {
    NavMeshSystem& s = NavMeshSystem::Get();
    placed = WorldBox();
    if (handle)
        s.World().ObstacleSet(handle, placed);
    else
        handle = s.World().ObstacleCreate(placed);
}

void NavMeshObstacle::Unplace() {
    if (!handle) return;
    if (NavMeshSystem* s = NavMeshSystem::Find()) s->World().ObstacleDestroy(handle);
    handle = {};
}

void NavMeshObstacle::Sync() {
    if (!carve || !handle) return;
    {
        const nav::ObstacleDef now = WorldBox();
        // A turn moves the box's far edge by about its half size times the angle.
        const float reach = std::max(now.halfExtents.x, now.halfExtents.z);
        float turn = std::abs(now.yawDegrees - placed.yawDegrees);
        turn = std::min(turn, 360.0f - turn) * 3.14159265f / 180.0f;
        if (Distance(now.center, placed.center) <= carvingMoveThreshold &&
            turn * reach <= carvingMoveThreshold &&
            glm::length(now.halfExtents - placed.halfExtents) <= 1e-4f)
            return;
    }
    Place();
}

}  // namespace engine
