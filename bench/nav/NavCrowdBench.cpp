// Cost of one navigation update with 50 agents crossing a 200 x 200 m field among 30 carved boxes,
// as a ratio to the same update with one agent (and, for scale, re-carving one moved box).
//
//   build/release/bench/nav/bench_nav --benchmark_repetitions=5
//
// Agents walk from the west edge to the east edge and turn back when they arrive, so every
// measured step is a step of walking, planning and avoiding, never of standing still.

#include <benchmark/benchmark.h>

#include "bench/support/RatioReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"

namespace {

using namespace engine;
using namespace engine::nav;

constexpr float kHalfField = 100.0f;
constexpr float kEdge = 95.0f;  // agents turn at this x
constexpr int kObstacles = 30;
constexpr float kStep = 1.0f / 60.0f;

struct Field {
    std::unique_ptr<NavWorld> world = CreateRecastWorld();
    std::vector<ObstacleHandle> obstacles;
    std::vector<AgentHandle> agents;
    std::vector<float> goalX;

    explicit Field(int agentCount) {
        Geometry g;
        g.Append({{-kHalfField, 0, -kHalfField},
                  {kHalfField, 0, -kHalfField},
                  {kHalfField, 0, kHalfField},
                  {-kHalfField, 0, kHalfField}},
                 {0, 2, 1, 0, 3, 2}, kAreaWalkable);
        if (!world->MeshBuild(BuildDef{}, g)) Debug::LogError("bench_nav: the field did not build");
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-80, 80), z(-90, 90), yaw(0, 90);
        for (int i = 0; i < kObstacles; ++i)
            obstacles.push_back(world->ObstacleCreate(
                {.center = {x(rng), 1, z(rng)}, .halfExtents = {2, 1, 2}, .yawDegrees = yaw(rng)}));
        world->ObstaclesFlush();
        for (int i = 0; i < agentCount; ++i) {
            const float laneZ = agentCount == 1 ? 0.0f : -90.0f + 180.0f * float(i) / float(agentCount - 1);
            agents.push_back(world->AgentCreate({.position = {-kEdge, 0, laneZ}, .params = {}}));
            goalX.push_back(kEdge);
            world->AgentSetDestination(agents.back(), {kEdge, 0, laneZ});
        }
        for (int i = 0; i < 120; ++i)  // paths planned, agents up to speed
            Step();
    }

    void Step() {
        world->Update(kStep);
        for (size_t i = 0; i < agents.size(); ++i) {
            const AgentState s = world->AgentGetState(agents[i]);
            if (s.pathPending || s.remainingDistance > 0.5f) continue;
            goalX[i] = -goalX[i];  // arrived: walk back
            world->AgentSetDestination(agents[i], {goalX[i], 0, s.position.z});
        }
    }
};

void RunAgents(benchmark::State& state, int agentCount) {
    Field field(agentCount);
    for (auto _ : state)
        field.Step();
    // Shows that the agents are walking, not stuck: a mean near the top speed (3.5 m/s).
    double speed = 0;
    for (AgentHandle a : field.agents)
        speed += glm::length(field.world->AgentGetState(a).velocity);
    state.counters["agents"] = double(agentCount);
    state.counters["meanSpeed"] = speed / double(agentCount);
}

void BM_StepOneAgent(benchmark::State& state) {
    RunAgents(state, 1);
}
void BM_StepFiftyAgents(benchmark::State& state) {
    RunAgents(state, 50);
}

void BM_RecarveOneMovedBox(benchmark::State& state) {
    Field field(0);
    float offset = 0;
    for (auto _ : state) {
        offset = offset > 0 ? -3.0f : 3.0f;
        field.world->ObstacleSet(field.obstacles[0],
                                 {.center = {offset, 1, 0}, .halfExtents = {2, 1, 2}, .yawDegrees = 0});
        field.world->ObstaclesFlush();
    }
}

BENCHMARK(BM_StepOneAgent);
BENCHMARK(BM_StepFiftyAgents);
BENCHMARK(BM_RecarveOneMovedBox);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, "BM_StepOneAgent", "Step time");
}
