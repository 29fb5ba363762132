/*
 * Draws the scene's tasks from the pool, routes progress to them by name and pays their rewards. A
 * change to the active list or to a task ends in UpdateUI, which has the panel read the whole list
 * again. Start does the draw, so the pool must be filled before then.
 */
#include "game/progression/tasks/TaskMgr.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/progression/tasks/TaskView.h"

namespace game {
namespace {

engine::Ref<TaskMgr> gInstance;

}  // namespace

TaskMgr* TaskMgr::Instance() {
    return gInstance.Get();
}

void TaskMgr::Awake() {
    if (!gInstance.Get()) gInstance = this;
    Partners::Register<ITaskPartner>(*this);
}

void TaskMgr::Start() {
    GenerateNewTasks();
}

void TaskMgr::GenerateNewTasks() {
    activeTasks.clear();
    // A shuffle: one fresh uniform key per entry, the entries in the order of their keys.
    std::vector<float> keys(allTasks.size());
    for (float& k : keys)
        k = engine::Random::Value();
    std::vector<size_t> order(allTasks.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices, not entries: keys 0.7, 0.2, 0.5 give the order 1, 2, 0 and the pool itself
    // stays untouched.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::set<TaskName> taken;
    for (size_t i : order) {
        // Compared as int, so a maxTasks of zero or below draws nothing.
        if (int(activeTasks.size()) >= maxTasks) break;
        const Task& entry = allTasks[i];
        // A repeated name is passed over without using up a place, so the draw goes on to later
        // entries.
        if (!taken.insert(entry.name).second) continue;
        activeTasks.emplace_back(entry.name, entry.description, entry.reward, entry.target);
    }
    UpdateUI();
}

// The pointer leads into activeTasks and is valid only until the next draw.
Task* TaskMgr::FindActive(TaskName taskName) {
    for (Task& t : activeTasks)
        if (t.name == taskName) return &t;
    return nullptr;
}

void TaskMgr::UpdateTaskProgress(TaskName taskName, int amount) {
    Task* task = FindActive(taskName);
    if (!task) return;
    task->AddProgress(amount);
    UpdateUI();
}

bool TaskMgr::ClaimReward(TaskName taskName, bool isDouble) {
    bool paid = false;
    if (Task* task = FindActive(taskName); task && task->state == TaskState::Completed) {
        const int amount = isDouble ? task->reward * 2 : task->reward;
        // The balance before paying is the only evidence of success used here: if it has not moved
        // afterwards, the payment counts as refused. A reward of 0 cannot move it, so that case is
        // excluded below and counts as paid.
        const int before = DataMgr::DiamondNum();
        // Marked first: paying feeds the diamond task, which refreshes the panel on its way.
        task->state = TaskState::Rewarded;
        GameMgr::Game_DiamondNum(amount);
        if (amount != 0 && DataMgr::DiamondNum() == before) {
            // The store refused the new balance: the reward would be gone for good, so the task
            // stays claimable.
            task->state = TaskState::Completed;
            engine::Debug::LogError("TaskMgr: the reward of " + TaskNameText(taskName) +
                                    " could not be stored; the task stays claimable");
        } else {
            paid = true;
        }
        UpdateUI();
    }
    SoundMgr::Instance().PlayOneShot(Sounds::Revive);
    return paid;
}

void TaskMgr::UpdateUI() {
    if (TaskView* view = TaskView::Instance()) view->UpdateTaskUI();
}

}  // namespace game
