// The arena frame, split: simulation (the frame loop while the bot tears buildings down) against
// drawing it offscreen at 1280x720. Reported as the share of each in the same frames, and the ratio
// render / simulation; absolute times on a shared machine with software GL mean little.
//
//   build/release/bench/arena/bench_arena

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "content/boot/Content.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

// <build>/bench/arena/bench_arena finds <build>/assets unless RUBBLE_ASSETS says otherwise.
void FindAssets() {
    if (std::getenv("RUBBLE_ASSETS")) return;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) engine::Resources::SetRoot(exe.parent_path().parent_path().parent_path() / "assets");
}

void BM_ArenaFrame(benchmark::State& state) {
    FindAssets();
    engine::Debug::SetConsoleLevel(engine::LogLevel::Warning);
    const bool threaded = state.range(0) != 0;
    std::unique_ptr<engine::JobSystem> jobs =
        threaded ? engine::CreateThreadPoolJobSystem() : engine::CreateInlineJobSystem();
    engine::ScopedJobSystem useJobs(*jobs);
    auto store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings(*store);
    engine::OffscreenDef def;
    def.width = 1280;
    def.height = 720;
    auto device = engine::CreateOffscreenRenderDevice(def);
    if (!device) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    content::LaunchOptions launch;
    launch.bot = true;
    launch.headless = true;
    content::RegisterContent(launch);
    engine::Random::InitState(1);
    double simSeconds = 0, renderSeconds = 0;
    {
        engine::Runtime runtime;
        auto* renderer = runtime.AddSystem(std::make_unique<engine::RenderSystem>(*device));
        renderer->SetRenderEveryFrame(false);
        engine::SceneManager::LoadScene("Arena");
        runtime.StepFrames(240);  // meshes built, the first holes and cuts under way
        int64_t triangles = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            runtime.Step(runtime.Def().fixedFrameTime);
            const auto t1 = Clock::now();
            renderer->RenderNow();
            const auto t2 = Clock::now();
            simSeconds += std::chrono::duration<double>(t1 - t0).count();
            renderSeconds += std::chrono::duration<double>(t2 - t1).count();
            triangles += renderer->LastStats().triangles;
        }
        const double total = simSeconds + renderSeconds;
        state.counters["render_share"] = total > 0 ? renderSeconds / total : 0;
        state.counters["sim_share"] = total > 0 ? simSeconds / total : 0;
        state.counters["render_to_sim"] = simSeconds > 0 ? renderSeconds / simSeconds : 0;
        state.counters["triangles"] = double(triangles) / double(std::max<int64_t>(1, state.iterations()));
        state.counters["fragments"] = content::CountVoxelObjects().fragments;
    }
}
BENCHMARK(BM_ArenaFrame)->Arg(0)->Arg(1)->ArgName("threaded")->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
