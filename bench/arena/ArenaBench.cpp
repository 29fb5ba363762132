// The arena frame, split: simulation (the frame loop while the bot tears buildings down) against
// drawing it offscreen at 1280x720, once with the renderer's economies off (one draw per mesh, every
// caster in a shadow map drawn every frame) and once with them on, plus a run whose debris is taken
// out as it spawns, the simulation's floor. Absolute times on a shared machine with software GL mean
// little; the table at the end gives per-frame figures of the three runs and their ratios.
//
// Pass costs are taken with a glFinish fence on each side, in wall time and in the CPU time of the
// whole process: on software GL the rasteriser's threads do the GPU's work, so CPU time is that work
// whatever else loads the machine (GL timer queries on a software rasteriser time the same threads in
// wall time, so they would not help). The ratio lines quote CPU time over the frames that carry at
// least kBudgetFragments fragments, where the frame budget (draw calls, shadow pass against main pass)
// is meant to hold.
//
//   build/release/bench/arena/bench_arena
//   build/release/bench/arena/bench_arena --benchmark_filter=threaded:1   # the thread pool, economies on

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "content/boot/Content.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/voxel/objects/DestroyVoxelObj.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Mode { Plain, Fast, NoDebris };
constexpr int kBudgetFragments = 300;
const char* kModeNames[] = {"plain", "fast", "no debris"};

/// Per-frame figures of one run.
struct Frames {
    std::vector<double> sim, simCpu, shadow, main, shadowCpu, mainCpu;
    std::vector<int> draws, shadowDraws, fragmentsNow;
    std::vector<int64_t> batchVertices;
    std::vector<int64_t> triangles, shadowTriangles;
    int reused = 0;
    int fragments = 0;
};
std::map<std::string, Frames>& Results() {
    static std::map<std::string, Frames> results;
    return results;
}

// The simulation's cost in the CPU time of the whole process (its jobs included), which waits for a
// core on a loaded machine do not inflate.
double ProcessCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// <build>/bench/arena/bench_arena finds <build>/assets unless RUBBLE_ASSETS says otherwise.
void FindAssets() {
    if (std::getenv("RUBBLE_ASSETS")) return;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) engine::Resources::SetRoot(exe.parent_path().parent_path().parent_path() / "assets");
}

// The floor run: debris leaves the world as soon as it spawns (outside the timed part).
void RemoveDebris() {
    for (game::DestroyVoxelObj* d : engine::GameObject::FindObjectsOfType<game::DestroyVoxelObj>())
        d->gameObject()->SetActive(false);
}

void BM_ArenaFrame(benchmark::State& state) {
    FindAssets();
    engine::Debug::SetConsoleLevel(engine::LogLevel::Warning);
    const bool threaded = state.range(0) != 0;
    const auto mode = Mode(state.range(1));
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
    engine::RenderOptions options =
        mode == Mode::Plain ? engine::RenderOptions::Plain() : engine::RenderOptions{};
    options.timePasses = true;
    device->SetOptions(options);
    content::LaunchOptions launch;
    launch.bot = true;
    launch.headless = true;
    content::RegisterContent(launch);
    engine::Random::InitState(1);
    Frames f;
    {
        engine::Runtime runtime;
        auto* renderer = runtime.AddSystem(std::make_unique<engine::RenderSystem>(*device));
        renderer->SetRenderEveryFrame(false);
        engine::SceneManager::LoadScene("Arena");
        for (int i = 0; i < 240; ++i) {  // meshes built, the first holes and cuts under way
            runtime.Step(runtime.Def().fixedFrameTime);
            if (mode == Mode::NoDebris) RemoveDebris();
        }
        for (auto _ : state) {
            const auto t0 = Clock::now();
            const double cpu0 = ProcessCpuSeconds();
            runtime.Step(runtime.Def().fixedFrameTime);
            const double cpu1 = ProcessCpuSeconds();
            const auto t1 = Clock::now();
            state.PauseTiming();
            if (mode == Mode::NoDebris) RemoveDebris();
            state.ResumeTiming();
            renderer->RenderNow();
            const engine::RenderStats s = renderer->LastStats();
            f.sim.push_back(std::chrono::duration<double>(t1 - t0).count());
            f.simCpu.push_back(cpu1 - cpu0);
            f.shadow.push_back(s.shadowPassSeconds);
            f.main.push_back(s.mainPassSeconds);
            f.shadowCpu.push_back(s.shadowPassCpuSeconds);
            f.mainCpu.push_back(s.mainPassCpuSeconds);
            f.batchVertices.push_back(s.batchVertices);
            f.fragmentsNow.push_back(content::CountVoxelObjects().fragments);
            f.draws.push_back(s.drawCalls);
            f.shadowDraws.push_back(s.shadowDrawCalls);
            f.triangles.push_back(s.triangles);
            f.shadowTriangles.push_back(s.shadowTriangles);
            f.reused += s.shadowMapReused ? 1 : 0;
        }
        f.fragments = content::CountVoxelObjects().fragments;
        state.counters["fragments"] = f.fragments;
    }
    Results()[std::string(kModeNames[int(mode)]) + (threaded ? " threaded" : "")] = std::move(f);
}
BENCHMARK(BM_ArenaFrame)
    ->Args({0, int(Mode::Plain)})
    ->Args({0, int(Mode::Fast)})
    ->Args({0, int(Mode::NoDebris)})
    ->Args({1, int(Mode::Fast)})
    ->ArgNames({"threaded", "mode"})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

template <typename T>
double Median(std::vector<T> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]);
}
template <typename T>
double Mean(const std::vector<T>& v) {
    return v.empty() ? 0 : double(std::accumulate(v.begin(), v.end(), T{})) / double(v.size());
}

void PrintTable() {
    auto& r = Results();
    std::printf(
        "\nArena at 1280x720, per frame (medians; pass times are means, the shadow map being kept "
        "in some frames):\n");
    std::printf("  %-18s %9s %6s %6s %12s %12s %9s %9s %8s %7s\n", "run", "fragments", "draws", "shadow",
                "triangles", "shadow tris", "shadow ms", "main ms", "sim ms", "kept");
    for (const auto& [name, f] : r)
        std::printf("  %-18s %9d %6.0f %6.0f %12.0f %12.0f %9.2f %9.2f %8.2f %6d%%\n", name.c_str(),
                    f.fragments, Median(f.draws), Median(f.shadowDraws), Median(f.triangles),
                    Median(f.shadowTriangles), 1e3 * Mean(f.shadow), 1e3 * Mean(f.main), 1e3 * Median(f.sim),
                    f.sim.empty() ? 0 : int(100 * f.reused / int(f.sim.size())));
    // The frames with at least kBudgetFragments fragments: the most draw calls among them and their
    // shadow pass against their main pass in CPU time (sums, so that frames keeping the map count).
    std::printf("\nFrames with at least %d fragments (CPU time of the passes, glFinish-fenced):\n",
                kBudgetFragments);
    for (const auto& [name, f] : r) {
        int frames = 0, maxDraws = 0;
        double shadow = 0, main = 0;
        int64_t vertices = 0;
        for (size_t i = 0; i < f.fragmentsNow.size(); ++i) {
            if (f.fragmentsNow[i] < kBudgetFragments) continue;
            ++frames;
            maxDraws = std::max(maxDraws, f.draws[i]);
            shadow += f.shadowCpu[i];
            main += f.mainCpu[i];
            vertices += f.batchVertices[i];
        }
        const int most =
            f.fragmentsNow.empty() ? 0 : *std::max_element(f.fragmentsNow.begin(), f.fragmentsNow.end());
        if (frames == 0) {
            std::printf("  %-18s none (at most %d fragments)\n", name.c_str(), most);
            continue;
        }
        std::printf(
            "  %-18s %3d frames (up to %d fragments): draws at most %d, shadow pass / main pass %.2f "
            "(%.2f / %.2f ms), batched vertices %.0f a frame\n",
            name.c_str(), frames, most, maxDraws, main > 0 ? shadow / main : 0, 1e3 * shadow / frames,
            1e3 * main / frames, double(vertices) / frames);
    }
    auto ratioLine = [&](const char* what, const std::string& run) {
        const auto it = r.find(run);
        if (it == r.end()) return;
        const Frames& f = it->second;
        std::printf("  %-18s shadow pass / main pass %.2f (time), %.2f (triangles)", run.c_str(),
                    Mean(f.main) > 0 ? Mean(f.shadow) / Mean(f.main) : 0,
                    Mean(f.triangles) > 0 ? Mean(f.shadowTriangles) / Mean(f.triangles) : 0);
        const auto floor = r.find("no debris");
        if (floor != r.end() && Median(floor->second.sim) > 0 && Median(floor->second.simCpu) > 0) {
            // In CPU time also over the frames carrying at least kBudgetFragments fragments.
            std::vector<double> busy;
            for (size_t i = 0; i < f.simCpu.size() && i < f.fragmentsNow.size(); ++i)
                if (f.fragmentsNow[i] >= kBudgetFragments) busy.push_back(f.simCpu[i]);
            std::printf("; simulation / simulation without debris %.2f (wall), %.2f (CPU)",
                        Median(f.sim) / Median(floor->second.sim),
                        Median(f.simCpu) / Median(floor->second.simCpu));
            if (!busy.empty())
                std::printf(", %.2f (CPU, %zu frames of %d+ fragments)",
                            Median(busy) / Median(floor->second.simCpu), busy.size(), kBudgetFragments);
        }
        std::printf("  (%s)\n", what);
    };
    std::printf("\n");
    ratioLine("economies off", "plain");
    ratioLine("economies on", "fast");
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithPairedRatios(argc, argv, "arena frames (see the table below)", PrintTable);
}
