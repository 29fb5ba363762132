// Agents: records that outlive the mesh, and their places in the Detour crowd, which plans,
// steers, avoids and moves them. The crowd is remade with every mesh build.

#include "engine/core/Log.h"
#include "engine/nav/NavWorldRecast.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>

namespace engine::nav::recast {
namespace {

// The crowd's pool is allocated once at this size; with 512 agents in it, AddToCrowd logs an error
// for the next one and its record stays without a crowd index.
constexpr int kMaxCrowdAgents = 512;
/// Placement search box of the crowd is twice this across.
constexpr float kMaxAgentRadius = 2.0f;
/// Stopping distance below this still stops: the crowd slows near the end but never quite lands.
constexpr float kArrivalEpsilon = 0.05f;

Vector3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2{a.x - b.x, a.z - b.z});
}

}  // namespace

// Filter slots live inside the crowd, so the list of masks is emptied along with it. AddToCrowd
// skips records that already have an index, so they must arrive here with crowdIndex at -1.
void RecastWorld::InitCrowd() {
    crowd.reset(dtAllocCrowd());
    filterMasks.clear();
    if (!crowd || !crowd->init(kMaxCrowdAgents, kMaxAgentRadius, navMesh.get())) {
        Debug::LogError("NavMesh: could not set up the agent crowd");
        crowd.reset();
        return;
    }
    agents.ForEach([this](AgentHandle, AgentRecord& r) { AddToCrowd(r); });
}

// Entry i of filterMasks describes filter slot i of the crowd, and agents with equal masks share a
// slot. Slots are not given back when a mask falls out of use; they start afresh with the next
// crowd.
int RecastWorld::FilterFor(uint32_t areaMask) {
    for (size_t i = 0; i < filterMasks.size(); ++i)
        if (filterMasks[i] == areaMask) return int(i);
    if (filterMasks.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        Debug::LogWarning("NavMesh: too many different agent area masks; using the first one");
        return 0;
    }
    filterMasks.push_back(areaMask);
    const int index = int(filterMasks.size() - 1);
    dtQueryFilter* f = crowd->getEditableFilter(index);
    // Areas 0 to 14 keep a bit each, and higher ones share the top bit as in AreaFlagsProcess. The
    // mask 0x00100001 (areas 0 and 20) becomes 0x8001, which lets in every area from 15 up.
    unsigned short include = static_cast<unsigned short>(areaMask & 0x7fffu);
    if (areaMask & 0xffff8000u) include |= 0x8000u;
    f->setIncludeFlags(include);
    f->setExcludeFlags(0);
    return index;
}

// Does nothing while the agent is off the crowd; the values wait in the record until AddToCrowd
// pushes them.
void RecastWorld::PushParams(AgentRecord& record) {
    if (!crowd || record.crowdIndex < 0) return;
    const AgentParams& p = record.params;
    dtCrowdAgentParams ap{};
    // The upper limit is the radius the crowd was initialised for.
    ap.radius = std::clamp(p.radius, 0.05f, kMaxAgentRadius);
    ap.height = std::max(p.height, 0.1f);
    ap.maxAcceleration = std::max(p.acceleration, 0.0f);
    ap.maxSpeed = std::max(p.speed, 0.0f);
    // Both ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and
    // walls and 15 units along the path for shortcuts.
    ap.collisionQueryRange = ap.radius * 12.0f;
    ap.pathOptimizationRange = ap.radius * 30.0f;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidOthers) ap.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    ap.separationWeight = 2.0f;
    ap.obstacleAvoidanceType = 0;
    ap.queryFilterType = static_cast<unsigned char>(FilterFor(p.areaMask));
    crowd->updateAgentParameters(record.crowdIndex, &ap);
}

void RecastWorld::AddToCrowd(AgentRecord& record) {
    if (!crowd || record.crowdIndex >= 0) return;
    const float pos[3] = {record.position.x, record.position.y, record.position.z};
    dtCrowdAgentParams ap{};
    ap.radius = 0.5f;
    ap.height = 2.0f;
    record.crowdIndex = crowd->addAgent(pos, &ap);
    if (record.crowdIndex < 0) {
        Debug::LogError("NavMesh: the agent crowd is full (" + std::to_string(kMaxCrowdAgents) +
                        "); this agent stays off the mesh");
        return;
    }
    PushParams(record);
    // The crowd puts the agent on the nearest mesh point it finds, so the position is read back.
    record.position = ToVec(crowd->getAgent(record.crowdIndex)->npos);
    // A destination kept from an earlier mesh is asked for again, and dropped if the new mesh has
    // no polygon near it.
    if (record.hasDestination && !RequestTarget(record)) record.hasDestination = false;
}

// Saves the live position first, so that the record can be placed there again in a later crowd.
// The index is reset even when there is no crowd.
void RecastWorld::RemoveFromCrowd(AgentRecord& record) {
    if (crowd && record.crowdIndex >= 0) {
        record.position = ToVec(crowd->getAgent(record.crowdIndex)->npos);
        crowd->removeAgent(record.crowdIndex);
    }
    record.crowdIndex = -1;
}

// Snaps the record's destination to the nearest polygon the agent's own filter allows and hands it
// to the crowd. True means the request was accepted, not that a full path exists: the crowd plans
// during its later updates.
bool RecastWorld::RequestTarget(AgentRecord& record) {
    if (!crowd || record.crowdIndex < 0) return false;
    const dtCrowdAgent* ag = crowd->getAgent(record.crowdIndex);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
    float nearest[3];
    const dtPolyRef ref = NearestPoly(record.destination, crowd->getQueryHalfExtents(), *filter, nearest);
    if (!ref) return false;
    record.arrived = false;
    // A stopped agent has its destination checked but keeps its zero velocity request;
    // AgentSetStopped asks for the path when it is released.
    if (record.stopped) {
        const float zero[3] = {0, 0, 0};
        crowd->requestMoveVelocity(record.crowdIndex, zero);
        return true;
    }
    return crowd->requestMoveTarget(record.crowdIndex, ref, nearest);
}

AgentHandle RecastWorld::AgentCreate(const AgentDef& def) {
    AgentRecord r;
    r.params = def.params;
    r.position = def.position;
    AgentHandle h = agents.Create(std::move(r));
    // Without a mesh this does nothing, and the agent waits as a record until InitCrowd places it.
    AddToCrowd(*agents.Get(h));
    return h;
}

void RecastWorld::AgentDestroy(AgentHandle agent) {
    AgentRecord* r = agents.Get(agent);
    if (!r) {
        if (agent) Debug::LogWarning("NavMesh: destroying a stale agent handle");
        return;
    }
    // Has to come first, as the crowd index is lost with the record.
    RemoveFromCrowd(*r);
    agents.Destroy(agent);
}

bool RecastWorld::AgentIsValid(AgentHandle agent) const {
    return agents.Get(agent) != nullptr;
}

void RecastWorld::AgentSetParams(AgentHandle agent, const AgentParams& params) {
    AgentRecord* r = agents.Get(agent);
    if (!r) return;
    r->params = params;
    PushParams(*r);
}

bool RecastWorld::AgentSetDestination(AgentHandle agent, const Vector3& target) {
    AgentRecord* r = agents.Get(agent);
    if (!r) return false;
    const Vector3 previous = r->destination;
    const bool had = r->hasDestination;
    // RequestTarget reads the destination from the record, so it is written first and put back on
    // refusal.
    r->destination = target;
    r->hasDestination = true;
    if (RequestTarget(*r)) return true;
    r->destination = previous;  // a refused request leaves the old path alone
    r->hasDestination = had;
    return false;
}

void RecastWorld::AgentResetPath(AgentHandle agent) {
    AgentRecord* r = agents.Get(agent);
    if (!r) return;
    r->hasDestination = false;
    r->arrived = false;
    if (crowd && r->crowdIndex >= 0) crowd->resetMoveTarget(r->crowdIndex);
}

void RecastWorld::AgentSetStopped(AgentHandle agent, bool stopped) {
    AgentRecord* r = agents.Get(agent);
    if (!r || r->stopped == stopped) return;
    r->stopped = stopped;
    if (!crowd || r->crowdIndex < 0) return;
    if (stopped) {
        const float zero[3] = {0, 0, 0};
        crowd->requestMoveVelocity(r->crowdIndex, zero);  // brakes at the agent's acceleration
    } else if (r->hasDestination && !r->arrived) {
        RequestTarget(*r);
    } else {
        crowd->resetMoveTarget(r->crowdIndex);
    }
}

bool RecastWorld::AgentWarp(AgentHandle agent, const Vector3& position) {
    AgentRecord* r = agents.Get(agent);
    if (!r) return false;
    // Tested before anything changes, so a refused warp leaves the agent and its path alone.
    // Without a crowd the position is just stored.
    if (crowd) {
        float nearest[3];
        const dtQueryFilter filter;  // any polygon with a flag will do for placing
        if (!NearestPoly(position, crowd->getQueryHalfExtents(), filter, nearest)) return false;
    }
    RemoveFromCrowd(*r);
    // RemoveFromCrowd writes the old position into the record, so the new one must be set after
    // it. The destination is cleared before AddToCrowd, which would otherwise request it again.
    r->position = position;
    r->hasDestination = false;
    r->arrived = false;
    AddToCrowd(*r);
    return true;
}

// Adds up the legs through the known corners. From (0, 0, 0) by (3, 0, 0) to (3, 0, 4) is 3 + 4 =
// 7; if that last corner is not the path's end and the target is (3, 0, 10), another 6 makes 13.
float RecastWorld::RemainingDistance(const dtCrowdAgent& ag, const AgentRecord& record) const {
    (void)record;
    Vector3 at = ToVec(ag.npos);
    float total = 0;
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vector3 c = ToVec(&ag.cornerVerts[i * 3]);
        total += Distance(at, c);
        at = c;
    }
    // The crowd keeps only the next few corners; the rest of the way is taken as straight.
    if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        total += Distance(at, ToVec(ag.corridor.getTarget()));
    return total;
}

void RecastWorld::CheckArrivals() {
    agents.ForEach([this](AgentHandle, AgentRecord& r) {
        if (r.crowdIndex < 0) return;
        const dtCrowdAgent* ag = crowd->getAgent(r.crowdIndex);
        // Copied for each agent in the crowd, before the test that skips those with nowhere to go.
        r.position = ToVec(ag->npos);
        if (!r.hasDestination || r.arrived || r.stopped || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
            return;
        const float threshold = std::max(r.params.stoppingDistance, kArrivalEpsilon);
        if (RemainingDistance(*ag, r) > threshold) return;
        // Arrived (at the end of a partial path too): drop the move request and brake.
        r.arrived = true;
        // Taken before resetMoveTarget, which clears the crowd's target. hasDestination stays set,
        // so AgentGetState can still report the finished path.
        r.destination = ToVec(ag->targetPos);
        crowd->resetMoveTarget(r.crowdIndex);
    });
}

// Starts from the record, which is all there is for an agent off the crowd, then overlays live
// crowd values. A stale handle gives the default state.
AgentState RecastWorld::AgentGetState(AgentHandle agent) const {
    AgentState s;
    const AgentRecord* r = agents.Get(agent);
    if (!r) return s;
    s.position = r->position;
    s.destination = r->destination;
    s.stopped = r->stopped;
    s.hasPath = r->hasDestination;
    if (!crowd || r->crowdIndex < 0) return s;
    const dtCrowdAgent* ag = crowd->getAgent(r->crowdIndex);
    s.position = ToVec(ag->npos);
    s.velocity = ToVec(ag->vel);
    s.desiredVelocity = ToVec(ag->dvel);
    s.onMesh = ag->state == DT_CROWDAGENT_STATE_WALKING;
    if (!r->hasDestination) return s;
    const unsigned char ts = ag->targetState;
    s.pathPending = ts == DT_CROWDAGENT_TARGET_REQUESTING || ts == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                    ts == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // Tested first because the crowd no longer has a target after arrival; the answers come from
    // the record.
    if (r->arrived) {
        s.pathStatus = PathStatus::Complete;
        s.remainingDistance = HorizontalDistance(s.position, r->destination);
        s.steeringTarget = r->destination;
    } else if (ts == DT_CROWDAGENT_TARGET_VALID) {
        s.pathStatus = ag->partial ? PathStatus::Partial : PathStatus::Complete;
        s.remainingDistance = RemainingDistance(*ag, *r);
        s.steeringTarget = ag->ncorners > 0 ? ToVec(ag->cornerVerts) : ToVec(ag->targetPos);
        s.destination = ToVec(ag->targetPos);
    } else if (ts == DT_CROWDAGENT_TARGET_FAILED) {
        s.pathStatus = PathStatus::Invalid;
    } else {
        // Pending, or stopped (a zero velocity request): remaining is the straight distance.
        s.pathStatus = PathStatus::Complete;
        s.remainingDistance = Distance(s.position, r->destination);
        s.steeringTarget = r->destination;
    }
    return s;
}

}  // namespace engine::nav::recast
