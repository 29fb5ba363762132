// The simulation frame (no drawing) of the Arena with fighting units: empty of units, one soldier
// against one monster, and 25 against 25, measured in one run. Each setup places its units, lets
// them land and walk up, then times the frames of the fight; the table gives the ratios, since
// absolute times on a shared machine mean little.
//
//   build/release/bench/sandbox/bench_sandbox

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "content/boot/Content.h"
#include "content/templates/sandbox/SandboxTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/sandbox/units/SandboxUnitsHost.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
    const char* name;
    int perSide;
};
constexpr Setup kSetups[] = {{"empty", 0}, {"1v1", 1}, {"25v25", 25}};

struct Figures {
    std::vector<double> frames;
    int aliveAtEnd = 0;
};
Figures results[3];

void FindAssets() {
    if (std::getenv("RUBBLE_ASSETS")) return;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) engine::Resources::SetRoot(exe.parent_path().parent_path().parent_path() / "assets");
}

double Step(engine::Runtime& runtime) {
    const auto t0 = Clock::now();
    runtime.Step(runtime.Def().fixedFrameTime);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Fight(benchmark::State& state) {
    FindAssets();
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
    auto jobs = engine::CreateInlineJobSystem();  // the run repeats exactly
    engine::ScopedJobSystem useJobs(*jobs);
    auto store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings(*store);
    content::LaunchOptions launch;
    launch.headless = true;
    content::RegisterContent(launch);
    const Setup& setup = kSetups[state.range(0)];
    Figures f;
    for (auto _ : state) {
        engine::Random::InitState(3);
        engine::Runtime runtime;
        engine::SceneManager::LoadScene("Arena");
        for (int i = 0; i < 120; ++i)
            Step(runtime);  // the buildings meshed, the scene's own wave under way
        auto* host = engine::GameObject::FindObjectOfType<game::SandboxUnitsHost>();
        if (!host) {
            state.SkipWithError("the Arena has no units' owner");
            return;
        }
        host->onFightEnded = nullptr;  // no new waves: the setup's units alone
        game::GameMsg::Send(game::Msg::SANDBOX_CLEARITEM);
        host->SetFighting(false);
        // Soldiers in rows west of the open ground, monsters east, 40 m apart.
        const char* allies[] = {"AlliesRifleman", "AlliesSwordsman", "AlliesSniper", "AlliesHeavy"};
        const char* enemies[] = {"EnemyImp", "EnemyBrute", "EnemyRaider"};
        for (int i = 0; i < setup.perSide; ++i) {
            const float x = float(i % 5) * 2.5f, z = float(i / 5) * 2.5f - 44;
            host->Place(content::SandboxTemplate(allies[i % 4]), {-30 + x, 0.5f, z});
            host->Place(content::SandboxTemplate(enemies[i % 3]), {20 + x, 0.5f, z});
        }
        host->SetFighting(true);
        for (int i = 0; i < 240; ++i)
            Step(runtime);  // landed, walking up
        for (int i = 0; i < 600; ++i)
            f.frames.push_back(Step(runtime));
        const game::SandboxUnitLists& units = host->LiveUnits();
        f.aliveAtEnd =
            units.CountAlive(game::SandboxType::Allies) + units.CountAlive(game::SandboxType::Enemy);
    }
    results[state.range(0)] = std::move(f);
}
BENCHMARK(BM_Fight)->DenseRange(0, 2)->ArgNames({"setup"})->Iterations(1)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void PrintTable() {
    const double empty = Median(results[0].frames), pair = Median(results[1].frames),
                 fifty = Median(results[2].frames);
    std::printf(
        "\nSimulation per frame of the Arena with fighting units (medians of 600 frames, no drawing):\n");
    std::printf("  %-8s %12s %14s %12s\n", "setup", "over empty", "over 1 v 1", "alive at end");
    for (int i = 0; i < 3; ++i) {
        const double m = Median(results[i].frames);
        std::printf("  %-8s %12.2f %14.2f %12d\n", kSetups[i].name, empty > 0 ? m / empty : 0,
                    pair > 0 ? m / pair : 0, results[i].aliveAtEnd);
    }
    const double perUnit = (fifty - empty) / 50, perUnitPair = (pair - empty) / 2;
    std::printf("  units' own cost, 50 against 2 units: %.2f per unit of the pair's per-unit cost\n",
                perUnitPair > 0 ? perUnit / perUnitPair : 0);
    std::printf("  goal: 25v25 over 1 v 1 <= 60 (linear in the units plus the fixed cost)\n");
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithPairedRatios(argc, argv, "fight frames (see the table below)", PrintTable);
}
