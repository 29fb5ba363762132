// Simulation per frame with ten jeeps driven at once by the game's driving code, as a ratio to one
// (measured in the same run: absolute times on a shared machine mean little). Each jeep is the
// game's template with its wheel colliders, driven through GameInput with the throttle and full
// right lock held, so every frame runs the driving model, the wheel model and the world step.
//
//   build/release/bench/vehicles/bench_vehicles --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/RatioReport.h"
#include "content/templates/vehicles/VehicleTemplates.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/player/input/GameInput.h"
#include "game/vehicles/vehicle/VehicleCar.h"

namespace {

void Run(benchmark::State& state, int cars) {
    auto store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings(*store);
    engine::Runtime runtime;
    content::RegisterVehicleTemplates();
    auto* input = engine::GameObject::Create("Input")->AddComponent<game::GameInput>();
    input->useKeyboard = false;
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({2000, 1, 2000});
    // Circles of a few metres, 40 m apart: the cars never meet.
    std::vector<game::VehicleCar*> driven;
    for (int i = 0; i < cars; ++i) {
        engine::GameObject* go = engine::Prefabs::Instantiate(
            content::VehicleTemplate("Jeep"), {float(i % 5) * 40.0f, 1.2f, float(i / 5) * 40.0f});
        auto* car = go->GetComponent<game::VehicleCar>();
        car->Init();
        car->Enter();
        driven.push_back(car);
    }
    input->accelerate = true;
    input->turnRight = true;
    runtime.StepSeconds(2);  // settle and get going
    for (auto _ : state)
        runtime.StepFrames(1);
    state.counters["cars"] = cars;
    state.counters["kmh"] = driven.front()->drive.carSpeed;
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
