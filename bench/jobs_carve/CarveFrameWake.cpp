// The main thread's wall time in the frames of a carve on a 128^3 building (sphere r5, fragments and
// isolation on, three greedy meshing jobs), on the worker pool with the lock-free wake-up and with
// the notify-per-job wake-up it replaced. Carves alternate between the two pools (one runtime and
// one building each), so both meet the same moments of the machine's load. Frames are paced at
// 60 Hz in real time so that the workers fall asleep between frames, as in the game.
//
//   bench_jobs_carve [carves per pool, default 12]      WAKE_TRACE=1 also prints every carve's
//                                                        frames as wall/CPU ms
//
// Prints, per pool, the median over carves of the slowest frame, the worst frame of the run, and
// the main thread's own CPU time in its slowest frame (the rest of a slower wall time is waiting).
// On a machine with no idle core, a woken batch-scheduled worker may start a scheduler tick late;
// a Complete() meanwhile runs the job on the main thread, which shows as CPU time, not waiting.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "game/core/partners/Partners.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Two-cell outer walls, a floor every 8 cells, window holes: the carving benchmarks' building.
game::VoxelData Building128() {
    const engine::Vector3Int size(128);
    std::vector<game::Voxel> cells(size_t(128) * 128 * 128);
    for (int z = 0; z < 128; ++z)
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool wall = x < 2 || x > 125 || z < 2 || z > 125;
                const bool window = (y % 8) >= 3 && (y % 8) <= 5 && ((x + z) % 8) >= 3 && ((x + z) % 8) <= 5;
                if ((wall && !window) || y % 8 == 0)
                    cells[size_t(game::VoxelData::To1D(x, y, z, size))] =
                        game::Voxel(uint8_t(1 + (y / 8) % 3), 1);
            }
    std::vector<engine::Color> palette = {
        {0, 0, 0}, {0.8f, 0.7f, 0.6f}, {0.6f, 0.6f, 0.6f}, {0.7f, 0.3f, 0.2f}};
    return game::VoxelData(cells, palette, size);
}

class SilentEffects final : public engine::Component, public game::IDestructionEffects {
public:
    void Awake() override { game::Partners::Register<game::IDestructionEffects>(*this); }
    void PlayBreakSound(const engine::Vector3&) override {}
    void AddDestroyScore(int) override {}
};

// Sends the carve from inside a frame, as a weapon does.
class CarveTrigger final : public engine::Component {
public:
    engine::Ref<game::DynamicVoxelObj> target;
    engine::Vector3 point{0};
    bool armed = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        if (game::DynamicVoxelObj* t = target.Get()) t->AddDestruction_Sphere(point, 5.0f);
    }
};

struct FrameTime {
    double wallMs, cpuMs;
};

struct Scene {
    std::unique_ptr<engine::JobSystem> pool;
    std::unique_ptr<engine::Runtime> runtime;
    game::DynamicVoxelObj* building = nullptr;
    CarveTrigger* trigger = nullptr;
    std::vector<double> slowestWall, slowestCpu;
    double worst = 0;

    FrameTime Frame() {
        engine::ScopedJobSystem use(*pool);
        const auto start = Clock::now();
        const double cpu = ThreadCpuMs();
        runtime->StepFrames(1);
        const FrameTime t{std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                          ThreadCpuMs() - cpu};
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        return t;
    }
    bool Busy() const {
        return building->meshRegenerationActive || building->isolatorActive ||
               building->isolationProcessorActive || building->fragmenterActive;
    }
};

void Build(Scene& s, engine::JobWakePolicy policy) {
    s.pool = engine::CreateThreadPoolJobSystem(0, policy);
    engine::ScopedJobSystem use(*s.pool);
    s.runtime = std::make_unique<engine::Runtime>();
    engine::GameObject::Create("SilentEffects")->AddComponent<SilentEffects>();
    auto* manager = engine::GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    manager->standardCollider = game::ColliderType::None;
    manager->standardMeshSettings->mesherType = game::MeshCalculationType::Parallel3;
    s.building = engine::GameObject::Create("Building")->AddComponent<game::DynamicVoxelObj>();
    s.building->QuickSetup(manager);
    s.building->setPivot = false;
    s.building->isoSettings = std::make_shared<game::IsoSettings>();
    s.building->isoSettings->isolationFragmentPrefab = "Prefab/WakeBenchFragment";
    s.building->dynamicSettings = std::make_shared<game::DynSettings>();
    s.building->dynamicSettings->fragmentPrefab = "Prefab/WakeBenchFragment";
    s.building->AssignVoxelData(Building128(), false);
    s.trigger = engine::GameObject::Create("Weapon")->AddComponent<CarveTrigger>();
    s.trigger->target = s.building;
    for (int i = 0; i < 600 && s.Busy(); ++i)
        s.Frame();
    for (int i = 0; i < 30; ++i)
        s.Frame();
}

void Carve(Scene& s, int n) {
    s.trigger->point = engine::Vector3(float(12 + 12 * (n % 9)), float(20 + 10 * (n % 9)), 1.0f);
    s.trigger->armed = true;
    double slowest = 0, cpuOfSlowest = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const FrameTime t = s.Frame();
        if (std::getenv("WAKE_TRACE")) std::printf(" %d:%.2f/%.2f", frame, t.wallMs, t.cpuMs);
        if (t.wallMs > slowest) {
            slowest = t.wallMs;
            cpuOfSlowest = t.cpuMs;
        }
        if (frame > 0 && !s.Busy()) break;
    }
    if (std::getenv("WAKE_TRACE")) std::printf("\n");
    for (int i = 0; i < 10; ++i)
        s.Frame();  // the pieces wake and mesh before the next carve
    s.slowestWall.push_back(slowest);
    s.slowestCpu.push_back(cpuOfSlowest);
    s.worst = std::max(s.worst, slowest);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int carves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    engine::Prefabs::Register("Prefab/WakeBenchFragment", [](engine::GameObject& root) {
        auto* v = root.AddComponent<game::VoxelObjBase>();
        v->QuickSetup(game::VoxelManager::Instance());
        v->setPivot = false;
    });
    const char* names[] = {"notify each job (old)", "lock-free + semaphore"};
    const engine::JobWakePolicy policies[] = {engine::JobWakePolicy::NotifyEachJob,
                                              engine::JobWakePolicy::LockFree};
    std::vector<double> results[2][3];
    // A runtime is the current one from its construction, so one scene lives at a time; the pools
    // take turns in blocks (old, new, new, old) rather than carve by carve.
    for (int block = 0; block < 2; ++block)
        for (int p = 0; p < 2; ++p) {
            const int which = block % 2 == 0 ? p : 1 - p;  // old, new, then new, old
            Scene s;
            Build(s, policies[which]);
            for (int n = 0; n < carves / 2; ++n)
                Carve(s, n);
            for (double v : s.slowestWall)
                results[which][0].push_back(v);
            for (double v : s.slowestCpu)
                results[which][1].push_back(v);
            results[which][2].push_back(s.worst);
            engine::ScopedJobSystem use(*s.pool);
            s.runtime.reset();
        }
    std::printf(
        "carve frames on a 128^3 building, %d carves per pool, 60 Hz paced (wall ms of the main thread)\n",
        carves / 2 * 2);
    std::printf("%-24s %18s %14s %22s\n", "", "slowest frame med", "worst of run", "CPU in slowest (med)");
    double row[2][3];
    for (int p = 0; p < 2; ++p) {
        row[p][0] = Median(results[p][0]);
        row[p][1] = *std::max_element(results[p][2].begin(), results[p][2].end());
        row[p][2] = Median(results[p][1]);
        std::printf("%-24s %18.2f %14.2f %22.2f\n", names[p], row[p][0], row[p][1], row[p][2]);
    }
    std::printf("%-24s %18.2f %14.2f\n", "old / new", row[0][0] / row[1][0], row[0][1] / row[1][1]);
    return 0;
}
