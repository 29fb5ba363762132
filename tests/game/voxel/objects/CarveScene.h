#pragma once
// A headless scene for the carving tests: a voxel manager, fragment templates, recorded sound and score,
// and a job system whose jobs finish only when the test says so (one frame later in a stepped scene).
//
//   CarveScene scene;                                   // in a fixture
//   auto* obj = scene.MakeObject(scene.Block({8, 8, 8}), game::DestructionMode::SingleFragment);
//   obj->AddDestruction_Sphere({4, 4, 4}, 2.0f);
//   scene.Frame();                // the jobs scheduled so far finish, then one frame runs

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/jobs/JobDetail.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace carve_scene {

/// Jobs wait in a list until RunPending (a handle's Complete still runs its job at once).
class DeferredJobs final : public engine::JobSystem {
public:
    int WorkerCount() const override { return 1; }
    std::string_view Name() const override { return "deferred"; }
    /// Runs every job scheduled so far (and the ones they schedule), in order.
    void RunPending() {
        while (!pending.empty()) {
            auto jobs = std::move(pending);
            pending.clear();
            for (auto& job : jobs)
                engine::jobs_detail::CompleteJob(job);
        }
    }
    /// Names of the jobs scheduled since the last call.
    std::vector<std::string> TakeScheduledNames() { return std::exchange(scheduled, {}); }

protected:
    engine::JobHandle ScheduleJob(std::string_view name, std::function<void()> fn,
                                  std::span<const engine::JobHandle> dependsOn) override {
        auto job = std::make_shared<engine::jobs_detail::Job>();
        job->name = std::string(name);
        job->fn = std::move(fn);
        for (const engine::JobHandle& dep : dependsOn)
            engine::jobs_detail::AddDependency(job, dep.Get());
        engine::jobs_detail::Release(job);
        pending.push_back(job);
        scheduled.push_back(job->name);
        return engine::JobHandle(job);
    }

private:
    std::vector<std::shared_ptr<engine::jobs_detail::Job>> pending;
    std::vector<std::string> scheduled;
};

class CarveScene;

/// Records the break sounds and destroy scores in place of the game's (a partner of the scene).
class RecordedEffects final : public engine::Component, public game::IDestructionEffects {
public:
    void Awake() override { game::Partners::Register<game::IDestructionEffects>(*this); }
    void PlayBreakSound(const engine::Vector3& point) override;
    void AddDestroyScore(int fragments) override;
    CarveScene* scene = nullptr;
};

inline constexpr const char* kFragmentTemplate = "Prefab/TestCarveFragment";
inline constexpr const char* kVoxelTemplate = "Prefab/TestCarveVoxel";

class CarveScene {
public:
    CarveScene() : jobScope(jobs) {
        managerObject = engine::GameObject::Create("VoxelManager");
        manager = managerObject->AddComponent<game::VoxelManager>();
        manager->standardCollider = game::ColliderType::None;
        effectsObject = engine::GameObject::Create("RecordedEffects");
        effectsObject->AddComponent<RecordedEffects>()->scene = this;
        engine::Prefabs::Register(kFragmentTemplate, [](engine::GameObject& root) {
            auto* v = root.AddComponent<game::VoxelObjBase>();
            v->QuickSetup(game::VoxelManager::Instance());
            v->setPivot = false;
        });
        engine::Prefabs::Register(kVoxelTemplate, [](engine::GameObject&) {});
    }

    /// Every job scheduled so far finishes (as a worker would have by now), then one frame runs.
    void Frame() {
        jobs.RunPending();
        runtime.StepFrames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    /// A grid of `size` whose box [lo, hi] is solid, colours varying by position.
    static game::VoxelData Block(engine::Vector3Int size, engine::Vector3Int lo = engine::Vector3Int(0),
                                 engine::Vector3Int hi = engine::Vector3Int(-1)) {
        if (hi.x < 0) hi = size - engine::Vector3Int(1);
        std::vector<game::Voxel> cells(size_t(size.x) * size.y * size.z);
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x)
                    cells[size_t(game::VoxelData::To1D(x, y, z, size))] =
                        game::Voxel(uint8_t(1 + (x + y + z) % 4), 1);
        std::vector<engine::Color> palette = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
        return game::VoxelData(cells, palette, size);
    }

    /// A carvable object at the origin (cell (x, y, z) at world (x, y, z)), meshed and ready.
    /// `before` runs on the object just before its grid is assigned (add components, set flags).
    game::DynamicVoxelObj* MakeObject(game::VoxelData grid, game::DestructionMode mode,
                                      game::IsolationMode isolation = game::IsolationMode::None,
                                      const std::string& name = "Building",
                                      const std::function<void(game::DynamicVoxelObj*)>& before = {}) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* obj = go->AddComponent<game::DynamicVoxelObj>();
        obj->QuickSetup(manager);
        obj->setPivot = false;
        obj->isoSettings = std::make_shared<game::IsoSettings>();
        obj->isoSettings->isolationMode = isolation;
        obj->isoSettings->runIsolationOnStart = false;
        obj->isoSettings->isolationFragmentPrefab = kFragmentTemplate;
        obj->dynamicSettings = std::make_shared<game::DynSettings>();
        obj->dynamicSettings->destructionMode = mode;
        obj->dynamicSettings->fragmentPrefab = kFragmentTemplate;
        obj->dynamicSettings->voxelPrefab = kVoxelTemplate;
        if (before) before(obj);
        obj->AssignVoxelData(std::move(grid), false);
        Frames(4);
        return obj;
    }

    /// Active pieces spawned from the fragment template.
    static std::vector<engine::GameObject*> ActiveFragments() {
        std::vector<engine::GameObject*> out;
        for (game::VoxelObjBase* v : engine::GameObject::FindObjectsOfType<game::VoxelObjBase>())
            if (v->gameObject()->name() == engine::Prefabs::CloneName(kFragmentTemplate))
                out.push_back(v->gameObject());
        return out;
    }

    DeferredJobs jobs;
    engine::ScopedJobSystem jobScope;
    engine::Runtime runtime;
    engine::GameObject* managerObject = nullptr;
    engine::GameObject* effectsObject = nullptr;  ///< destroy it to hear the game's own sound and score
    game::VoxelManager* manager = nullptr;
    std::vector<engine::Vector3> sounds;
    int score = 0;
    int scoreCalls = 0;
};

inline void RecordedEffects::PlayBreakSound(const engine::Vector3& point) {
    scene->sounds.push_back(point);
}

inline void RecordedEffects::AddDestroyScore(int fragments) {
    scene->score += fragments;
    scene->scoreCalls++;
}

}  // namespace carve_scene
