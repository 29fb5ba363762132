// Simulation per frame with ten cars driving circles at once, as a ratio to one car (measured in the
// same run: absolute times on a shared machine mean little). Each car is a box body on four wheels
// under full motor torque and a steady steer; the frame loop runs as the game's does (fixed steps of
// 0.02 s inside 1/60 s frames), so the ratio includes the world step as well as the wheels.
//
//   build/release/bench/wheels/bench_wheels --benchmark_repetitions=5
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReport.h"

namespace {

using namespace engine;

void Car(const Vector3& at) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition(at);
    car->AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 4});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1000);
    rb->SetCenterOfMass({0, -0.3f, 0});
    for (float z : {1.3f, -1.3f})
        for (float x : {-0.8f, 0.8f}) {
            GameObject* w = GameObject::Create("Wheel", car->transform());
            w->transform()->SetLocalPosition({x, -0.15f, z});
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->SetMotorTorque(150);
            if (z > 0) wheel->SetSteerAngle(20);
        }
}

void Run(benchmark::State& state, int cars) {
    Runtime runtime;
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({2000, 1, 2000});
    // Circles of about 8 m, 40 m apart: the cars never meet.
    for (int i = 0; i < cars; ++i)
        Car({float(i % 5) * 40.0f, 0.65f, float(i / 5) * 40.0f});
    runtime.StepSeconds(2);  // settle and get going
    for (auto _ : state)
        runtime.StepFrames(1);
    state.counters["cars"] = cars;
}

void BM_OneCar(benchmark::State& state) {
    Run(state, 1);
}
void BM_TenCars(benchmark::State& state) {
    Run(state, 10);
}
BENCHMARK(BM_OneCar);
BENCHMARK(BM_TenCars);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, "BM_OneCar", "simulation per frame");
}
