// The City's simulation frame against the Arena's, in one run: the frame loop (no drawing) while
// the streaming wakes the City's buildings, and once they all stand, while the bot jumps out,
// walks a street and tears a building down while 50 units fight; the Arena's bot tearing its six buildings
// down is the yardstick. Absolute times on a shared machine mean little: the table gives the ratios.
//
//   build/release/bench/city/bench_city                                # worker threads, as the game
//   build/release/bench/city/bench_city --benchmark_filter=threaded:0  # every job inline

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "content/boot/Content.h"
#include "content/models/CityGenerator.h"
#include "content/scenes/city/CityBot.h"
#include "content/templates/sandbox/SandboxTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/core/data/DataMgr.h"
#include "game/modes/city/CityDynamicLoad.h"
#include "game/sandbox/units/SandboxUnitsHost.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    std::vector<double> arena, city, streaming;
    /// The same frames in the main thread's CPU time: on a loaded machine the wall clock also counts
    /// the time the thread waited for a core, which no change to the game can remove.
    std::vector<double> arenaCpu, cityCpu, streamingCpu;
    double load = 0;  ///< the City's first frame: the scene is built
    int streamedFrames = 0;
    int fighters = 0;     ///< units still standing at the end
    std::string botStep;  ///< how far the City's bot got during the measured frames
};
std::map<std::string, Figures>& Results() {
    static std::map<std::string, Figures> results;
    return results;
}

void FindAssets() {
    if (std::getenv("RUBBLE_ASSETS")) return;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) engine::Resources::SetRoot(exe.parent_path().parent_path().parent_path() / "assets");
}

// 25 soldiers against 25 monsters on the streets round the square.
void PlaceFighters() {
    content::RegisterSandboxTemplates();
    auto* host = engine::GameObject::Create("BenchUnits")->AddComponent<game::SandboxUnitsHost>();
    const auto& allies = content::SandboxTemplateKeys(game::SandboxType::Allies);
    const auto& enemies = content::SandboxTemplateKeys(game::SandboxType::Enemy);
    if (allies.empty() || enemies.empty()) return;
    const float x = content::CityPlan::kPitch;  // the street line east of the middle
    for (int i = 0; i < 25; ++i) {
        const float along = 20 + float(i % 5) * 3, across = float(i / 5) * 2 - 4;
        host->Place(content::SandboxTemplate(allies[size_t(i) % allies.size()]), {x + across, 0.5f, -along});
        host->Place(content::SandboxTemplate(enemies[size_t(i) % enemies.size()]),
                    {x + across, 0.5f, -along - 24});
    }
    host->SetFighting(true);
}

int LiveFighters() {
    auto* host = engine::GameObject::FindObjectOfType<game::SandboxUnitsHost>();
    if (!host) return 0;
    return host->LiveUnits().CountAlive(game::SandboxType::Allies) +
           host->LiveUnits().CountAlive(game::SandboxType::Enemy);
}

std::string BotStepName(content::CityBot::Step s) {
    using S = content::CityBot::Step;
    switch (s) {
        case S::Aboard:
            return "still aboard";
        case S::Falling:
            return "falling";
        case S::ToStreet:
            return "walking to the street";
        case S::Walk:
            return "walking";
        case S::Fire:
            return "firing";
        case S::Tear:
            return "tearing down";
        case S::Done:
            return "a building torn down";
    }
    return "?";
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double lastCpu = 0;  ///< the main thread's CPU seconds of the last Step

double Step(engine::Runtime& runtime) {
    const double c0 = ThreadSeconds();
    const auto t0 = Clock::now();
    runtime.Step(runtime.Def().fixedFrameTime);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    lastCpu = ThreadSeconds() - c0;
    return wall;
}

void BM_CityFrame(benchmark::State& state) {
    FindAssets();
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
    const bool threaded = state.range(0) != 0;
    std::unique_ptr<engine::JobSystem> jobs =
        threaded ? engine::CreateThreadPoolJobSystem() : engine::CreateInlineJobSystem();
    engine::ScopedJobSystem useJobs(*jobs);
    auto store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings(*store);
    content::LaunchOptions launch;
    launch.bot = true;
    launch.headless = true;
    content::RegisterContent(launch);
    Figures f;
    for (auto _ : state) {
        {
            engine::Random::InitState(1);
            engine::Runtime runtime;
            engine::SceneManager::LoadScene("Arena");
            for (int i = 0; i < 240; ++i)
                Step(runtime);  // meshes built, the first holes and cuts under way
            for (int i = 0; i < 600; ++i) {
                f.arena.push_back(Step(runtime));
                f.arenaCpu.push_back(lastCpu);
            }
        }
        {
            engine::Random::InitState(1);
            engine::Runtime runtime;
            // A returning player's City: without this the tutorial's bot keeps the player circling in
            // the helicopter for the whole run and the measured frames hold no walking, firing or cutting.
            game::DataMgr::SetCityGuidedGroup1(true);
            game::DataMgr::SetCityGuidedGroup2(true);
            game::DataMgr::SetCityGuidedGroup3(true);
            engine::SceneManager::LoadScene("City");
            Step(runtime);  // the frame that switches scenes
            f.load = Step(runtime);
            auto* load = engine::GameObject::FindObjectOfType<game::CityDynamicLoad>();
            while (load && !load->Finished() && f.streamedFrames < 3600) {
                f.streaming.push_back(Step(runtime));
                f.streamingCpu.push_back(lastCpu);
                ++f.streamedFrames;
            }
            PlaceFighters();
            for (int i = 0; i < 60; ++i)
                Step(runtime);
            for (int i = 0; i < 1800; ++i) {  // the bot jumps out, walks, fires and cuts; the units fight
                f.city.push_back(Step(runtime));
                f.cityCpu.push_back(lastCpu);
            }
            f.fighters = LiveFighters();
            auto* bot = engine::GameObject::FindObjectOfType<content::CityBot>();
            f.botStep = !bot ? "no bot" : BotStepName(bot->CurrentStep());
        }
    }
    Results()[threaded ? "threaded" : "inline"] = std::move(f);
}
BENCHMARK(BM_CityFrame)->Arg(1)->Arg(0)->ArgNames({"threaded"})->Iterations(1)->Unit(benchmark::kMillisecond);

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

void PrintTable() {
    std::printf("\nSimulation per frame (ms; no drawing):\n");
    std::printf("  %-9s %12s %10s %9s %14s %14s %8s %14s %16s\n", "jobs", "arena median", "city median",
                "city p99", "stream longest", "stream frames", "load", "city / arena", "longest / median");
    for (const auto& [name, f] : Results()) {
        const double a = Quantile(f.arena, 0.5), c = Quantile(f.city, 0.5);
        const double longest =
            f.streaming.empty() ? 0 : *std::max_element(f.streaming.begin(), f.streaming.end());
        std::printf("  %-9s %12.3f %10.3f %9.3f %14.3f %14d %8.1f %14.2f %16.2f\n", name.c_str(), 1e3 * a,
                    1e3 * c, 1e3 * Quantile(f.city, 0.99), 1e3 * longest, f.streamedFrames, 1e3 * f.load,
                    a > 0 ? c / a : 0, c > 0 ? longest / c : 0);
    }
    std::printf(
        "\nStreaming frames (ms): median, p90, longest, and the longest against the Arena's median:\n");
    for (const auto& [name, f] : Results()) {
        const double a = Quantile(f.arena, 0.5);
        const double longest =
            f.streaming.empty() ? 0 : *std::max_element(f.streaming.begin(), f.streaming.end());
        std::printf("  %-9s %8.3f %8.3f %8.3f   longest / arena median %.2f\n", name.c_str(),
                    1e3 * Quantile(f.streaming, 0.5), 1e3 * Quantile(f.streaming, 0.9), 1e3 * longest,
                    a > 0 ? longest / a : 0);
    }
    std::printf(
        "\nThe same in the main thread's CPU time (ms; a loaded machine's waits for a core left out):\n");
    std::printf("  %-9s %12s %10s %9s %14s %14s %14s %16s\n", "jobs", "arena median", "city median",
                "city p99", "stream median", "stream p90", "stream longest", "longest / median");
    for (const auto& [name, f] : Results()) {
        const double c = Quantile(f.cityCpu, 0.5);
        const double longest =
            f.streamingCpu.empty() ? 0 : *std::max_element(f.streamingCpu.begin(), f.streamingCpu.end());
        std::printf("  %-9s %12.3f %10.3f %9.3f %14.3f %14.3f %14.3f %16.2f\n", name.c_str(),
                    1e3 * Quantile(f.arenaCpu, 0.5), 1e3 * c, 1e3 * Quantile(f.cityCpu, 0.99),
                    1e3 * Quantile(f.streamingCpu, 0.5), 1e3 * Quantile(f.streamingCpu, 0.9), 1e3 * longest,
                    c > 0 ? longest / c : 0);
    }
    for (const auto& [name, f] : Results())
        std::printf("  %-9s units still standing after the City's run: %d of 50; the bot: %s\n", name.c_str(),
                    f.fighters, f.botStep.c_str());
    std::printf("  goals: city / arena <= 4, longest streaming frame / city median <= 2\n");
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithPairedRatios(argc, argv, "city frames (see the table below)", PrintTable);
}
