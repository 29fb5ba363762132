// Cost of one physics step with 1,000 resting and 200 falling boxes, as a ratio to the step of an
// empty world measured in the same run (absolute times on shared machines mean little).
//
//   build/<dir>/bench/physics/bench_physics --benchmark_repetitions=5
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReport.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace engine;
using namespace engine::physics;

constexpr float kStep = 0.02f;
constexpr int kResting = 1000;
constexpr int kFalling = 200;

struct Scene {
    std::unique_ptr<PhysicsWorld> world = CreateBulletWorld();
    std::vector<BodyHandle> falling;
    ShapeHandle box;

    BodyHandle Add(BodyType type, const Vector3& pos, ShapeHandle shape) {
        BodyDef def;
        def.type = type;
        def.position = pos;
        BodyHandle b = world->BodyCreate(def);
        ColliderDef cd;
        cd.shape = shape;
        cd.body = b;
        world->ColliderCreate(cd);
        return b;
    }
    void Build(int resting, int fallingCount) {
        box = world->ShapeCreateBox({0.5f, 0.5f, 0.5f});
        ShapeHandle floor = world->ShapeCreateBox({200, 0.5f, 200});
        Add(BodyType::Static, {0, -0.5f, 0}, floor);
        for (int i = 0; i < resting; ++i)
            Add(BodyType::Dynamic, {float(i % 32) * 1.5f - 24, 0.5f, float(i / 32) * 1.5f - 24}, box);
        for (int i = 0; i < 300; ++i)
            world->Step(kStep);  // let the resting boxes settle and sleep
        for (int i = 0; i < fallingCount; ++i)
            falling.push_back(Add(BodyType::Dynamic, FallStart(i), box));
    }
    // Well away from the resting boxes, spaced so that falling boxes never touch each other.
    static Vector3 FallStart(int i) { return {float(i % 20) * 3.0f + 60, 80, float(i / 20) * 3.0f}; }
    void Refill() {
        for (size_t i = 0; i < falling.size(); ++i) {
            world->BodySetPose(falling[i], {FallStart(int(i)), Quaternion(1, 0, 0, 0)});
            world->BodySetVelocity(falling[i], {0, 0, 0});
        }
    }
};

void Run(benchmark::State& state, int resting, int fallingCount) {
    Scene s;
    s.Build(resting, fallingCount);
    int steps = 0;
    for (auto _ : state) {
        s.world->Step(kStep);
        // 150 steps fall 88 m, short of the floor: keep the boxes in the air (one reset in 150 steps).
        if (++steps % 150 == 0) s.Refill();
    }
    state.counters["bodies"] = double(resting + fallingCount);
}

void BM_StepEmptyWorld(benchmark::State& state) {
    Run(state, 0, 0);
}
void BM_Step1000Resting200Falling(benchmark::State& state) {
    Run(state, kResting, kFalling);
}
void BM_Step1000Resting(benchmark::State& state) {
    Run(state, kResting, 0);
}
void BM_Step200Falling(benchmark::State& state) {
    Run(state, 0, kFalling);
}
BENCHMARK(BM_StepEmptyWorld);
BENCHMARK(BM_Step1000Resting200Falling);
BENCHMARK(BM_Step1000Resting);
BENCHMARK(BM_Step200Falling);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, "BM_StepEmptyWorld", "Step time");
}
