// The null navigation backend: no mesh, so every query fails and agents stand where they are put.
// Handles still work (creation, validity, destruction), so components behave the same on top.

#include "engine/nav/NavWorld.h"

#include <unordered_map>

namespace engine::nav {
namespace {

// Keeps just enough state to honour the interface without a mesh: two counters that number new
// handles, and a map from agent index to the position given at creation. Creating an agent adds
// its entry, destroying it erases the entry, and validity and state are both read from that map.
// Update changes nothing, so no order of calls matters beyond creating an agent before asking
// about it.
class NullWorld final : public NavWorld {
public:
    std::string_view BackendName() const override { return "null"; }
    bool MeshBuild(const BuildDef&, const Geometry&) override { return false; }
    void MeshClear() override {}
    MeshInfo MeshGetInfo() const override { return {}; }
    void MeshGetDebugGeometry(DebugGeometry&) const override {}
    std::optional<SampleHit> QuerySample(const Vector3&, float, uint32_t) const override {
        return std::nullopt;
    }
    Path QueryPath(const Vector3&, const Vector3&, uint32_t) const override { return {}; }

    ObstacleHandle ObstacleCreate(const ObstacleDef&) override { return {nextObstacle++, 1}; }
    void ObstacleDestroy(ObstacleHandle) override {}
    bool ObstacleIsValid(ObstacleHandle h) const override { return bool(h); }
    void ObstacleSet(ObstacleHandle, const ObstacleDef&) override {}
    // Nothing is ever queued for carving, so code that waits for this ends at once.
    bool ObstaclesUpToDate() const override { return true; }
    void ObstaclesFlush() override {}

    AgentHandle AgentCreate(const AgentDef& def) override {
        AgentHandle h{nextAgent++, 1};
        positions[h.index] = def.position;
        return h;
    }
    void AgentDestroy(AgentHandle h) override { positions.erase(h.index); }
    // Comparing the index alone is enough because the counter only goes up: after agent 1 is
    // destroyed, the next one gets 2.
    bool AgentIsValid(AgentHandle h) const override { return positions.count(h.index) != 0; }
    void AgentSetParams(AgentHandle, const AgentParams&) override {}
    bool AgentSetDestination(AgentHandle, const Vector3&) override { return false; }
    void AgentResetPath(AgentHandle) override {}
    void AgentSetStopped(AgentHandle, bool) override {}
    // False tells the caller that the agent stayed where it was, as the interface promises when no
    // mesh lies near.
    bool AgentWarp(AgentHandle, const Vector3&) override { return false; }
    AgentState AgentGetState(AgentHandle h) const override {
        AgentState s;
        // An unknown or destroyed handle gets a default state; find, unlike operator[], adds no
        // entry that would make it valid.
        if (auto it = positions.find(h.index); it != positions.end()) s.position = it->second;
        return s;
    }
    void Update(float) override {}

private:
    uint32_t nextObstacle = 1;
    uint32_t nextAgent = 1;
    std::unordered_map<uint32_t, Vector3> positions;
};

}  // namespace

std::unique_ptr<NavWorld> CreateNullWorld() {
    return std::make_unique<NullWorld>();
}

}  // namespace engine::nav
