// The whole path of one carve on a 128^3 building in a running headless scene with the worker pool:
// request -> cells emptied -> fragments spawned -> new mesh in place, in frames, with the main thread's
// time per frame of the carve (against idle frames of the same run) and the worker time of every job.
#include <time.h>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench/voxel_destruction/BenchCommon.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "game/core/partners/Partners.h"
#include "game/voxel/isolation/CclLabeling.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/meshing/GreedyMesher.h"
#include "game/voxel/meshing/TripleGreedyMesher.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace bench_destruction {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Forwards to the worker pool and adds up how long each job ran, by job name.
class TimedJobs final : public engine::JobSystem {
public:
    explicit TimedJobs(engine::JobSystem& inner) : inner(inner) {}
    int WorkerCount() const override { return inner.WorkerCount(); }
    std::string_view Name() const override { return "timed"; }
    std::map<std::string, double> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(totals, {});
    }

protected:
    engine::JobHandle ScheduleJob(std::string_view name, std::function<void()> fn,
                                  std::span<const engine::JobHandle> dependsOn) override {
        std::string key(name.substr(0, name.find(' ')));
        return inner.Schedule(
            name,
            [this, key, fn = std::move(fn)] {
                const auto start = Clock::now();
                fn();
                const double ms = Ms(Clock::now() - start);
                std::lock_guard<std::mutex> lock(mutex);
                totals[key] += ms;
            },
            dependsOn);
    }

private:
    engine::JobSystem& inner;
    std::mutex mutex;
    std::map<std::string, double> totals;
};

// A 128^3 building standing on y = 0: two-cell outer walls, a floor every 8 cells, window holes.
game::VoxelData Building128() {
    const engine::Vector3Int size(128);
    std::vector<game::Voxel> cells(size_t(128) * 128 * 128);
    for (int z = 0; z < 128; ++z)
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool wall = x < 2 || x > 125 || z < 2 || z > 125;
                const bool floor = y % 8 == 0;
                const bool window = (y % 8) >= 3 && (y % 8) <= 5 && ((x + z) % 8) >= 3 && ((x + z) % 8) <= 5;
                if ((wall && !window) || floor)
                    cells[size_t(game::VoxelData::To1D(x, y, z, size))] =
                        game::Voxel(uint8_t(1 + (y / 8) % 3), 1);
            }
    std::vector<engine::Color> palette = {
        {0, 0, 0}, {0.8f, 0.7f, 0.6f}, {0.6f, 0.6f, 0.6f}, {0.7f, 0.3f, 0.2f}};
    return game::VoxelData(cells, palette, size);
}

// Sends the carve from inside a frame, as a weapon or a projectile does.
class CarveTrigger final : public engine::Component {
public:
    engine::Ref<game::DynamicVoxelObj> target;
    engine::Vector3 point{0};
    bool armed = false;
    bool accepted = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        if (game::DynamicVoxelObj* t = target.Get()) accepted = t->AddDestruction_Sphere(point, 5.0f);
    }
};

struct CarveRun {
    int emptiedFrame = -1, spawnedFrame = -1, meshFrame = -1;
    std::vector<double> frameMs;
    std::vector<double> frameCpuMs;  // the main thread's own CPU time in each frame
    std::map<std::string, double> workerMs;
};

// CPU time the calling thread has used. Against wall time it shows how much of a slow frame was the
// thread's own work and how much it waited while the system ran something else.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

struct FrameTime {
    double wallMs = 0;
    double cpuMs = 0;
};

// One frame of a 60 Hz game loop: the frame's work, then a wait for the rest of its 1/60 s, so that the
// workers get the real time they would get between two frames. Returns the frame's main-thread time.
FrameTime PacedFrameTimes(engine::Runtime& runtime) {
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuMs();
    runtime.StepFrames(1);
    const auto end = Clock::now();
    const double cpuEnd = ThreadCpuMs();
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    return {Ms(end - start), cpuEnd - cpuStart};
}

double PacedFrame(engine::Runtime& runtime) {
    return PacedFrameTimes(runtime).wallMs;
}

// A frame of the carve: both times recorded.
void CarveFrame(engine::Runtime& runtime, CarveRun& run) {
    const FrameTime t = PacedFrameTimes(runtime);
    run.frameMs.push_back(t.wallMs);
    run.frameCpuMs.push_back(t.cpuMs);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

namespace {

class SilentEffects final : public engine::Component, public game::IDestructionEffects {
public:
    void Awake() override { game::Partners::Register<game::IDestructionEffects>(*this); }
    void PlayBreakSound(const engine::Vector3&) override {}
    void AddDestroyScore(int) override {}
};

struct PathSummary {
    std::vector<CarveRun> runs;
    std::vector<double> idleMs;
};

// One building in its own runtime, meshed and isolated once, then carved `count` times from inside a
// frame; each carve is followed until its fragments, its new mesh and its isolation pass are done.
PathSummary RunCarves(TimedJobs& timed, game::MeshCalculationType mesher, int count) {
    PathSummary out;
    engine::Runtime runtime;
    // No sound card here, and no game to score: a silent effects partner takes their place.
    engine::GameObject::Create("SilentEffects")->AddComponent<SilentEffects>();
    auto* manager = engine::GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    manager->standardCollider = game::ColliderType::None;
    manager->standardMeshSettings->mesherType = mesher;
    auto* building = engine::GameObject::Create("Building")->AddComponent<game::DynamicVoxelObj>();
    building->QuickSetup(manager);
    building->setPivot = false;
    building->isoSettings = std::make_shared<game::IsoSettings>();
    building->isoSettings->isolationFragmentPrefab = "Prefab/BenchFragment";
    building->dynamicSettings = std::make_shared<game::DynSettings>();
    building->dynamicSettings->fragmentPrefab = "Prefab/BenchFragment";
    building->AssignVoxelData(Building128(), false);
    bool meshed = false;
    // The frame each step happened in, from the object's own callbacks (frame 0: the request's frame).
    int frame = 0;
    int emptiedAt = -1, spawnedAt = -1, meshAt = -1;
    building->onMeshGenerated = [&](const std::shared_ptr<engine::Mesh>&) {
        meshed = true;
        if (meshAt < 0) meshAt = frame;
    };
    building->onVoxelsRemoved.Add([&](std::span<const int>) {
        if (emptiedAt < 0) emptiedAt = frame;
    });
    building->onFragmentSpawned.Add([&](engine::GameObject*) {
        if (spawnedAt < 0) spawnedAt = frame;
    });
    auto* trigger = engine::GameObject::Create("Weapon")->AddComponent<CarveTrigger>();
    trigger->target = building;
    for (int i = 0; i < 600 && (building->meshRegenerationActive || building->isolatorActive || !meshed); ++i)
        PacedFrame(runtime);
    for (int i = 0; i < 30; ++i)
        out.idleMs.push_back(PacedFrame(runtime));
    timed.Take();

    for (int n = 0; n < count; ++n) {
        CarveRun run;
        meshed = false;
        frame = 0;
        emptiedAt = spawnedAt = meshAt = -1;
        trigger->point =
            engine::Vector3(float(12 + 12 * (n % 9)), float(20 + 10 * (n % 9)), 1.0f);  // front wall
        trigger->armed = true;
        CarveFrame(runtime, run);  // frame 0: the request is made in it
        if (!trigger->accepted) continue;
        for (frame = 1; frame <= 40; ++frame) {
            CarveFrame(runtime, run);
            if (run.emptiedFrame < 0 && emptiedAt >= 0) run.emptiedFrame = emptiedAt;
            // A carve whose fragmenter made no piece: the frame its fragmenter was done.
            if (run.spawnedFrame < 0 && run.emptiedFrame >= 0 && !building->fragmenterActive)
                run.spawnedFrame = spawnedAt >= 0 ? spawnedAt : frame;
            if (run.meshFrame < 0 && meshed) run.meshFrame = meshAt;
            if (run.meshFrame >= 0 && run.spawnedFrame >= 0 && !building->isolatorActive &&
                !building->isolationProcessorActive && !building->meshRegenerationActive)
                break;
        }
        for (int i = 0; i < 10; ++i)
            PacedFrame(runtime);  // the pieces wake and mesh before the next carve's clock starts
        run.workerMs = timed.Take();
        out.runs.push_back(std::move(run));
    }
    return out;
}

// Wall time of one whole build of the building on the workers (copy, greedy and mesh stages), from
// Prepare until the mesh job is done, as the main thread would see it when polling without pause.
double BuildWallMs(game::MeshCalculationType type, const game::VoxelData& grid) {
    std::unique_ptr<game::MesherBase> mesher;
    if (type == game::MeshCalculationType::Parallel3)
        mesher = std::make_unique<game::TripleGreedyMesher>(1.0f, grid);
    else
        mesher = std::make_unique<game::GreedyMesher>(1.0f, grid);
    mesher->copyCellsOnWorker = true;
    mesher->allowIncremental = false;  // a whole build every time, not one of nothing changed
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i) {
        const auto start = Clock::now();
        mesher->Prepare(grid);
        while (!mesher->IsGreedyJobFinished())
            std::this_thread::yield();
        mesher->StartBuildMesh();
        while (!mesher->IsMeshJobFinished())
            std::this_thread::yield();
        ms.push_back(Ms(Clock::now() - start));
        mesher->CompleteMeshBuilding();
    }
    mesher->Dispose();
    return Median(ms);
}

// Thread time of one whole labelling of the building from its kept solid bits (median of 9), as the
// isolation pass's job runs it.
double LabelMs(const game::VoxelData& grid) {
    game::ComponentLabeler labeler;
    std::vector<game::IsolationLabel> labels(grid.voxels.size());
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i) {
        const double start = ThreadCpuMs();
        labeler.Label(grid.solidBits, game::IsolationOrigin::YNeg, labels);
        ms.push_back(ThreadCpuMs() - start);
    }
    return Median(ms);
}

void PrintSummary(const char* title, const PathSummary& p, double wholeMs) {
    std::vector<double> emptied, spawnedAt, meshAt, maxFrame, sumFrame, maxCpu;
    std::map<std::string, std::vector<double>> worker;
    for (const CarveRun& r : p.runs) {
        emptied.push_back(r.emptiedFrame);
        spawnedAt.push_back(r.spawnedFrame);
        meshAt.push_back(r.meshFrame);
        maxFrame.push_back(*std::max_element(r.frameMs.begin(), r.frameMs.end()));
        maxCpu.push_back(*std::max_element(r.frameCpuMs.begin(), r.frameCpuMs.end()));
        double total = 0;
        for (double ms : r.frameMs)
            total += ms;
        sumFrame.push_back(total);
        for (const auto& [name, ms] : r.workerMs)
            worker[name].push_back(ms);
    }
    std::printf("  %s, %zu carves (medians; frame 0 is the frame of the request):\n", title, p.runs.size());
    std::printf("    frames: cells emptied %.0f, fragments spawned %.0f, new mesh in place %.0f\n",
                Median(emptied), Median(spawnedAt), Median(meshAt));
    std::printf(
        "    main thread: slowest frame %.2f ms, all frames of the carve %.2f ms, idle frame %.3f ms\n",
        Median(maxFrame), Median(sumFrame), Median(p.idleMs));
    std::printf(
        "    main thread CPU time: slowest frame %.2f ms (the rest of a slower wall time is waiting)\n",
        Median(maxCpu));
    if (!p.runs.empty()) {
        std::printf("    main thread per frame of the first carve (ms):");
        for (double ms : p.runs.front().frameMs)
            std::printf(" %.2f", ms);
        std::printf("\n");
        // Frame by frame over all carves: median wall time / median CPU time.
        std::printf("    main thread per frame, medians over the carves (wall/CPU ms):");
        for (size_t f = 0;; ++f) {
            std::vector<double> wall, cpu;
            for (const CarveRun& r : p.runs) {
                if (f < r.frameMs.size()) wall.push_back(r.frameMs[f]);
                if (f < r.frameCpuMs.size()) cpu.push_back(r.frameCpuMs[f]);
            }
            if (wall.size() * 2 <= p.runs.size()) break;  // frames most carves did not need
            std::printf(" %zu: %.2f/%.2f", f, Median(wall), Median(cpu));
        }
        std::printf("\n");
    }
    std::printf("    worker time per carve (ms):");
    double total = 0;
    for (const auto& [name, v] : worker) {
        std::printf(" %s %.3f;", name.c_str(), Median(v));
        total += Median(v);
    }
    std::printf("\n");
    std::printf(
        "    worker time per carve %.2f ms (the pieces' own meshing included) = %.2f x one whole remesh + "
        "relabel of the building (%.2f ms)\n",
        total, wholeMs > 0 ? total / wholeMs : 0.0, wholeMs);
}

}  // namespace

void PrintCarvePath() {
    auto pool = engine::CreateThreadPoolJobSystem();
    TimedJobs timed(*pool);
    engine::ScopedJobSystem scope(timed);
    engine::Prefabs::Register("Prefab/BenchFragment", [](engine::GameObject& root) {
        auto* v = root.AddComponent<game::VoxelObjBase>();
        v->QuickSetup(game::VoxelManager::Instance());
        v->setPivot = false;
    });
    std::printf(
        "\nwhole carve on a 128^3 building (sphere r5 on a wall, sphere fragments, isolation on, %d "
        "workers,\n"
        "60 Hz frames paced in real time):\n",
        pool->WorkerCount());
    double simpleMs = 0, tripleMs = 0, labelMs = 0;
    {
        const game::VoxelData grid = Building128();
        simpleMs = BuildWallMs(game::MeshCalculationType::Simple, grid);
        tripleMs = BuildWallMs(game::MeshCalculationType::Parallel3, grid);
        labelMs = LabelMs(grid);
        std::printf(
            "  one whole build of the building, Prepare to mesh data ready (wall, median of 9): one greedy "
            "job %.2f ms, three greedy jobs %.2f ms; one whole labelling %.2f ms\n",
            simpleMs, tripleMs, labelMs);
    }
    PrintSummary("one meshing job", RunCarves(timed, game::MeshCalculationType::Simple, 9),
                 simpleMs + labelMs);
    PrintSummary("three meshing jobs", RunCarves(timed, game::MeshCalculationType::Parallel3, 9),
                 tripleMs + labelMs);
}

}  // namespace bench_destruction
