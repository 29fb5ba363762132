// The agent component: a handle in the navigation world, parameters pushed on change, and the
// object's pose written back after each update.

#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// Turns `from` towards `to` by at most `maxDegrees`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    // q and -q are the same rotation, so the absolute value picks the shorter way round. The clamp
    // to 1 keeps rounding error from making acos return NaN.
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(from, to)));
    const float angle = 2.0f * std::acos(cosHalf) * 180.0f / 3.14159265f;
    // Lands exactly on the target once it is within reach, and keeps a near-zero angle out of the
    // division below.
    if (angle <= maxDegrees || angle < 1e-3f) return to;
    // With 90 degrees to go and a limit of 2.4, the fraction is 2.4 / 90, about 0.027 of the turn.
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace

// Uses Find because the system may already be gone when the object is destroyed; Get would create
// one during teardown.
NavMeshAgent::~NavMeshAgent() {
    if (handle)
        if (NavMeshSystem* s = NavMeshSystem::Find()) s->World().AgentDestroy(handle);
}

// Makes a fresh agent at the object's current position from the stored parameters. Parameters and
// the stopped flag survive a disable, but the destination is not kept here and must be set again.
void NavMeshAgent::OnEnable() {
    NavMeshSystem& s = NavMeshSystem::Get();
    handle = s.World().AgentCreate({.position = transform()->position(), .params = params});
    // AgentDef has no stopped field, so a stop requested while disabled is applied separately.
    if (stopped) s.World().AgentSetStopped(handle, true);
    s.Add(this);
}

void NavMeshAgent::OnDisable() {
    NavMeshSystem* s = NavMeshSystem::Find();
    if (!s) return;
    s->World().AgentDestroy(handle);
    // A null handle is what the other methods take as "not enabled", and it keeps the destructor
    // from destroying the agent a second time.
    handle = {};
    s->Remove(this);
}

// Does nothing while disabled; the changed values stay in params and go in with the next OnEnable.
void NavMeshAgent::PushParams() {
    if (!handle) return;
    if (NavMeshSystem* s = NavMeshSystem::Find()) s->World().AgentSetParams(handle, params);
}

void NavMeshAgent::SetSpeed(float value) {
    params.speed = std::max(0.0f, value);
    PushParams();
}
void NavMeshAgent::SetAcceleration(float value) {
    params.acceleration = std::max(0.0f, value);
    PushParams();
}
void NavMeshAgent::SetStoppingDistance(float value) {
    params.stoppingDistance = std::max(0.0f, value);
    PushParams();
}
void NavMeshAgent::SetRadius(float value) {
    // The floor is 0.01 rather than 0, so radius stays positive: SetRadius(-1) stores 0.01.
    params.radius = std::max(0.01f, value);
    PushParams();
}
void NavMeshAgent::SetHeight(float value) {
    params.height = std::max(0.01f, value);
    PushParams();
}
void NavMeshAgent::SetAreaMask(uint32_t mask) {
    params.areaMask = mask;
    PushParams();
}
void NavMeshAgent::SetAvoidOthers(bool value) {
    params.avoidOthers = value;
    PushParams();
}

// Without a live agent this gives a default state: off the mesh, no path, status Invalid and
// distance 0. The getters below inherit those values.
nav::AgentState NavMeshAgent::State() const {
    if (!handle) return {};
    NavMeshSystem* s = NavMeshSystem::Find();
    return s ? s->World().AgentGetState(handle) : nav::AgentState{};
}

Vector3 NavMeshAgent::destination() const {
    return State().destination;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!handle) {
        Debug::LogWarning("NavMeshAgent '" + name() + "': SetDestination on an agent that is not enabled");
        return false;
    }
    return NavMeshSystem::Get().World().AgentSetDestination(handle, target);
}

void NavMeshAgent::SetIsStopped(bool value) {
    stopped = value;
    if (handle) NavMeshSystem::Get().World().AgentSetStopped(handle, value);
}

void NavMeshAgent::ResetPath() {
    if (handle) NavMeshSystem::Get().World().AgentResetPath(handle);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!handle) return false;
    NavMeshSystem& s = NavMeshSystem::Get();
    if (!s.World().AgentWarp(handle, position)) return false;
    // Writes the pose at once instead of waiting for the next Sync. The position is read back
    // because the agent stands on the snapped point, not on the one asked for.
    if (updatePosition) transform()->SetPosition(s.World().AgentGetState(handle).position);
    return true;
}

bool NavMeshAgent::isOnNavMesh() const {
    return State().onMesh;
}
bool NavMeshAgent::hasPath() const {
    return State().hasPath;
}
bool NavMeshAgent::pathPending() const {
    return State().pathPending;
}
NavMeshPathStatus NavMeshAgent::pathStatus() const {
    return ToPathStatus(State().pathStatus);
}
// A 0 also comes back when there is no path or the agent is disabled, so it does not prove arrival
// by itself.
float NavMeshAgent::remainingDistance() const {
    return State().remainingDistance;
}
Vector3 NavMeshAgent::velocity() const {
    return State().velocity;
}
Vector3 NavMeshAgent::desiredVelocity() const {
    return State().desiredVelocity;
}
Vector3 NavMeshAgent::steeringTarget() const {
    return State().steeringTarget;
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    // With updatePosition off the object may stand elsewhere than its agent, so the agent's
    // position wins while there is one.
    const Vector3 from = handle ? State().position : transform()->position();
    return NavMesh::CalculatePath(from, target, params.areaMask, path);
}

void NavMeshAgent::Sync(float dt) {
    const nav::AgentState s = State();
    // Off the mesh the object keeps its pose and other code may move it freely.
    if (!s.onMesh) return;
    if (updatePosition) transform()->SetPosition(s.position);
    // Height is dropped so that walking up a slope does not pitch the object. The speed test below
    // keeps the last facing when nearly still and avoids normalising a zero vector.
    const Vector3 flat{s.velocity.x, 0, s.velocity.z};
    if (updateRotation && glm::length(flat) > 0.1f) {
        const Quaternion facing = LookRotation(Normalized(flat), Vec3::up);
        // turnSpeed is in degrees per second: 120 over a 0.02 s frame allows 2.4 degrees. When dt
        // is 0 the object does not turn.
        transform()->SetRotation(RotateTowards(transform()->rotation(), facing, turnSpeed * dt));
    }
}

}  // namespace engine
