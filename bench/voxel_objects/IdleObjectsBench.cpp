// What idle voxel objects cost per frame. 10,000 carvable objects that have been meshed and have
// nothing to do (buildings standing, debris in a pool) are stepped through whole frames, as a ratio
// to the frame of the same scene objects without voxel objects, measured in the same run:
//   - served: the voxel system visits only objects with work pending, so idle ones cost nothing;
//   - polling: the same objects as they used to run, each with a per-frame update of its own that
//     checks its flags (and looks up its collider) every frame.
//
//   build/<dir>/bench/voxel_objects/bench_voxel_objects [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "bench/support/RatioReport.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace {

constexpr int kObjects = 10000;

/// The old form: the per-frame work as a component update of every object, every frame.
class PollingVoxelObj final : public game::DynamicVoxelObj {
public:
    void Update() override { ServeFrame(); }
};

game::VoxelData SmallGrid() {
    std::vector<game::Voxel> cells(8, game::Voxel(0, 1));
    return game::VoxelData(cells, std::vector<engine::Color>{engine::Color(0.6f, 0.6f, 0.6f, 1)}, {2, 2, 2});
}

/// 10,000 buildings: a root and a mesh holder each, with a voxel object of type T on the root (none
/// for the baseline, which has the same objects otherwise). No collider: the frame measures the voxel
/// objects, not the physics of their colliders.
template <class T>
void AddObjects(int count) {
    auto mesh = std::make_shared<game::MeshSettingsObj>();
    auto iso = std::make_shared<game::IsoSettings>();
    iso->runIsolationOnStart = false;
    auto dyn = std::make_shared<game::DynSettings>();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* root = engine::GameObject::Create("Building");
        root->transform()->SetPosition({float(i % 100) * 3.0f, 0, float(i / 100) * 3.0f});
        engine::GameObject* holder = engine::GameObject::Create("Voxel Mesh", root->transform());
        auto* filter = holder->AddComponent<engine::MeshFilter>();
        if constexpr (!std::is_same_v<T, void>) {
            auto* obj = root->AddComponent<T>();
            obj->targetFilter = filter;
            obj->meshSettings = mesh;
            obj->isoSettings = iso;
            obj->dynamicSettings = dyn;
            obj->AssignVoxelData(SmallGrid(), false);
        }
    }
}

template <class T>
void Frame(benchmark::State& state) {
    engine::InlineJobsScope jobs;
    engine::Runtime runtime;
    AddObjects<T>(kObjects);
    runtime.StepFrames(20);  // first meshes built and applied: every voxel object is idle now
    for (auto _ : state)
        runtime.StepFrames(1);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("frame/no_voxel_objects", Frame<void>)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/idle_served", Frame<game::DynamicVoxelObj>)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/idle_polling", Frame<PollingVoxelObj>)->Unit(benchmark::kMicrosecond);
    return bench::RunWithRatios(argc, argv, "frame/no_voxel_objects", "frame time with 10,000 buildings");
}
