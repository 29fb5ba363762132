#pragma once
// The scene's temporary tasks: drawn at random from the authored pool on the manager's first frame,
// fed by the game's events through ITaskPartner (game/core/partners/CorePartners.h), claimed from
// the task panel for diamonds (twice as many after a rewarded video).
//
//   auto* tasks = go->AddComponent<TaskMgr>();
//   tasks->allTasks = TaskPool::Load();
//   // later, anywhere: if (ITaskPartner* t = Partners::Find<ITaskPartner>())
//   t->UpdateTaskProgress(TaskName::追击, 1);
//
// Every drawn task has a name of its own: progress and claims go to the first active task of a
// name, so a second task of the same name could never progress or be claimed, and the side bar
// would never reach "all done". A pool with fewer names than maxTasks gives fewer tasks. Tasks are
// not stored: each scene start draws afresh.

#include <vector>

#include "engine/scene/Component.h"
#include "game/core/partners/CorePartners.h"
#include "game/progression/tasks/Task.h"

namespace game {

class TaskMgr final : public engine::Component, public ITaskPartner {
public:
    /// The first manager created that still exists, or null.
    static TaskMgr* Instance();

    /// The authored pool (scene data).
    std::vector<Task> allTasks;
    /// This scene's tasks: fresh copies of pool entries.
    std::vector<Task> activeTasks;
    int maxTasks = 3;

    /// Becomes the instance (the first one) and the scene's task partner.
    void Awake() override;
    /// Draws the tasks.
    void Start() override;

    /// Shuffles the pool (a uniform random key per entry) and takes up to maxTasks entries of
    /// distinct names, as fresh copies; then refreshes the panel.
    void GenerateNewTasks();
    /// Adds `amount` to the first active task of that name while it is incomplete; refreshes the panel.
    void UpdateTaskProgress(TaskName taskName, int amount) override;
    /// Pays a completed task's reward (twice with `isDouble`) through the game manager and marks it
    /// rewarded; any other task pays nothing. The claim sound plays in every case. False when
    /// nothing was paid; a balance the store refused leaves the task claimable (with an error line).
    bool ClaimReward(TaskName taskName, bool isDouble);
    /// Refreshes the task panel, if the scene has one.
    void UpdateUI();

    /// The first active task of that name, or null.
    Task* FindActive(TaskName taskName);
};

}  // namespace game
