// A Burst frame against an Arena frame, simulation only (the frame loop, no drawing), both with
// their bots at work: in Burst every body of a giant is meshed and the player's rockets carve one
// after another; in the Arena the bot carves the buildings. The table at the end gives the median
// simulation time per frame of each and Burst's as a ratio to the Arena's, measured in one run.
//
//   build/release/bench/burst/bench_burst

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "content/boot/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, std::vector<double>>& Results() {
    static std::map<std::string, std::vector<double>> results;
    return results;
}

// <build>/bench/burst/bench_burst finds <build>/assets unless RUBBLE_ASSETS says otherwise.
void FindAssets() {
    if (std::getenv("RUBBLE_ASSETS")) return;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) engine::Resources::SetRoot(exe.parent_path().parent_path().parent_path() / "assets");
}

void BM_SceneFrame(benchmark::State& state, const char* scene) {
    FindAssets();
    engine::Debug::SetConsoleLevel(engine::LogLevel::Warning);
    std::unique_ptr<engine::JobSystem> jobs = engine::CreateInlineJobSystem();
    engine::ScopedJobSystem useJobs(*jobs);
    auto store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings(*store);
    content::LaunchOptions launch;
    launch.bot = true;
    launch.headless = true;
    content::RegisterContent(launch);
    engine::Random::InitState(1);
    std::vector<double> sim;
    {
        engine::Runtime runtime;
        engine::SceneManager::LoadScene(scene);
        // Everything meshed, the bots' carving under way (Burst's bot has walked up and fires).
        for (int i = 0; i < 600; ++i)
            runtime.Step(runtime.Def().fixedFrameTime);
        for (auto _ : state) {
            const auto t0 = Clock::now();
            runtime.Step(runtime.Def().fixedFrameTime);
            sim.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
    }
    Results()[scene] = std::move(sim);
}
BENCHMARK_CAPTURE(BM_SceneFrame, Arena, "Arena")->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrame, Burst, "Burst")->Iterations(600)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void PrintTable() {
    auto& r = Results();
    std::printf("\nSimulation per frame (medians):\n");
    for (const auto& [name, sim] : r)
        std::printf("  %-8s %8.3f ms\n", name.c_str(), 1e3 * Median(sim));
    if (r.count("Arena") && r.count("Burst") && Median(r["Arena"]) > 0)
        std::printf("  Burst / Arena %.2f\n", Median(r["Burst"]) / Median(r["Arena"]));
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithPairedRatios(argc, argv, "scene frames (see the table below)", PrintTable);
}
