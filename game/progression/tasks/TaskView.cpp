/*
 * Mirrors the manager's active tasks into rows and the side bar, and carries a button press
 * through to payment. Each refresh rebuilds the displayed state from the tasks, finding or
 * creating rows by task name. A press goes from the row's handler to ClaimReward here, then to the
 * manager, which pays and sets the state; only after that is isRewardClaimed set. That flag, not
 * the state, decides whether the claim buttons or the completed object show.
 */
#include "game/progression/tasks/TaskView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/progression/common/ProgressionText.h"
#include "game/progression/tasks/TaskBar.h"
#include "game/progression/tasks/TaskMgr.h"

namespace game {
namespace {

engine::Ref<TaskView> gInstance;

void SetText(const engine::Ref<engine::ui::Text>& ref, const std::string& value) {
    if (engine::ui::Text* t = ref.Get(); t && t->text() != value) t->SetText(value);
}

void SetActive(const engine::Ref<engine::GameObject>& ref, bool on) {
    if (engine::GameObject* go = ref.Get(); go && go->activeSelf() != on) go->SetActive(on);
}

// For a Ref to a component, this switches the object that carries it. A Ref to a GameObject picks
// the plain overload above.
template <class C>
void SetActive(const engine::Ref<C>& ref, bool on) {
    if (C* c = ref.Get(); c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}

bool Done(const Task& t) {
    return t.state == TaskState::Completed || t.state == TaskState::Rewarded;
}

}  // namespace

TaskView* TaskView::Instance() {
    return gInstance.Get();
}

void TaskView::Awake() {
    if (!gInstance.Get()) gInstance = this;
}

void TaskView::OpenOrCloseTaskPanel(bool open) {
    if (open)
        Constant::Instance().changeState(ScreenState::TaskPanel);
    else
        SoundMgr::Instance().PlayOneShot(Sounds::Click4);
    SetActive(taskPanel, open);
}

// Returns the row already made for this name, or makes one from the template and stamps the name
// on it so the next refresh finds it again. The result is null exactly when failed is true.
TaskItem* TaskView::RowOf(TaskName name, bool& failed) {
    failed = false;
    engine::Transform* container = taskListContainer.Get();
    if (!container) {
        engine::Debug::LogError("TaskView: no taskListContainer");
        failed = true;
        return nullptr;
    }
    for (int i = 0; i < container->childCount(); ++i)
        if (TaskItem* item = container->GetChild(i)->gameObject()->GetComponent<TaskItem>();
            item && item->taskName == name)
            return item;
    engine::GameObject* row = engine::Prefabs::InstantiateUnder(taskPrefab, container);
    TaskItem* item = row ? row->GetComponent<TaskItem>() : nullptr;
    if (!item) {
        engine::Debug::LogError("TaskPrefab 缺少 TaskItem 组件！");
        failed = true;
        return nullptr;
    }
    item->taskName = name;
    return item;
}

void TaskView::UpdateTaskUI() {
    TaskMgr* mgr = TaskMgr::Instance();
    if (!mgr) return;
    bool claimable = false;
    for (Task& task : mgr->activeTasks) {
        bool failed = false;
        TaskItem* item = RowOf(task.name, failed);
        // Ends the whole refresh, side bar included: a missing container or an unusable template
        // is shared by the other rows.
        if (failed) return;
        SetText(item->taskNameText, TrFormat("临时任务：{0}", {Tr(TaskNameText(task.name))}));
        SetText(item->taskDescText, TrFormat("任务目标：{0}", {Tr(task.description)}));
        SetText(item->rewardText, std::to_string(task.reward));
        if (engine::ui::Slider* bar = item->progressBar.Get()) {
            // The maximum is set before the value, so the value is placed on the new task's scale,
            // such as 3 on a range up to 5. Setting it without notifying keeps change listeners
            // from taking a refresh for user input.
            bar->maxValue = float(task.target);
            bar->SetValueWithoutNotify(float(task.progress));
        }
        SetText(item->progressText,
                FormatPlaces("{0}/{1}", {std::to_string(task.progress), std::to_string(task.target)}));
        const bool done = Done(task);
        SetActive(item->inProgressObj, !done);
        SetActive(item->progressBar, !done);
        SetActive(item->progressText, !done);
        engine::ui::Button* claim = item->claimButton.Get();
        engine::ui::Button* twice = item->doubleClaimButton.Get();
        // Handlers are added anew on each refresh. Without this removal they would pile up, and
        // one press would start several claims.
        if (claim) claim->onClick.RemoveAllListeners();
        if (twice) twice->onClick.RemoveAllListeners();
        if (!done) {
            SetActive(item->claimButton, false);
            SetActive(item->doubleClaimButton, false);
            SetActive(item->completedObj, false);
            continue;
        }
        SetActive(item->claimButton, !task.isRewardClaimed);
        SetActive(item->doubleClaimButton, !task.isRewardClaimed);
        SetActive(item->completedObj, task.isRewardClaimed);
        if (task.isRewardClaimed) continue;
        claimable = true;
        // The handlers find the row and the task again when pressed: the list may have been
        // drawn afresh in between.
        const engine::Ref<TaskItem> row = item;
        const TaskName name = task.name;
        const auto press = [this, row, name](bool isDouble) {
            TaskItem* it = row.Get();
            TaskMgr* m = TaskMgr::Instance();
            Task* t = m ? m->FindActive(name) : nullptr;
            if (it && t) ClaimReward(*it, *t, isDouble);
        };
        if (claim) claim->onClick.AddListener([press] { press(false); });
        if (twice) twice->onClick.AddListener([press] { press(true); });
    }

    TaskBar* bar = taskBar.Get();
    if (!bar) return;
    const Task* current = nullptr;
    // Picks the first task in draw order whose reward is not yet claimed, whether it is in
    // progress or waiting for its claim. No such task, which includes an empty list, tells the bar
    // that all is done.
    for (const Task& task : mgr->activeTasks)
        if (!(Done(task) && task.isRewardClaimed)) {
            current = &task;
            break;
        }
    bar->UpdateSider(current, current == nullptr);
    // One unclaimed finished task is enough for the mark, even if the bar's texts show an earlier
    // task still in progress.
    bar->SetExclamation(claimable);
}

void TaskView::ClaimReward(TaskItem& item, Task& task, bool isDouble) {
    // A video may end long after the press, so the callback keeps Refs and the task's name instead
    // of the two references. Row, panel or task may be gone by then, and each is looked up again.
    const engine::Ref<TaskItem> row = &item;
    const TaskName name = task.name;
    const engine::Ref<TaskView> self = this;
    const auto claim = [self, row, name, isDouble] {
        TaskMgr* mgr = TaskMgr::Instance();
        Task* t = mgr ? mgr->FindActive(name) : nullptr;
        if (!t || t->isRewardClaimed) return;     // claimed meanwhile (a second press during a video)
        if (!mgr->ClaimReward(name, isDouble)) {  // nothing paid: the row stays as it is
            if (TaskView* view = self.Get()) view->UpdateTaskUI();
            return;
        }
        // Set only after the manager reports payment, so a refused claim keeps its buttons. The
        // manager's own refresh ran before this point, hence the second one below.
        t->isRewardClaimed = true;
        // The row is switched directly as well, so it shows the claim even when the panel
        // component no longer exists to refresh it.
        if (TaskItem* it = row.Get()) {
            SetActive(it->claimButton, false);
            SetActive(it->doubleClaimButton, false);
            SetActive(it->progressBar, false);
            SetActive(it->progressText, false);
            SetActive(it->inProgressObj, false);
            SetActive(it->completedObj, true);
        }
        if (TaskView* view = self.Get()) view->UpdateTaskUI();
    };
    // A double claim only hands the callback over here and pays when it is called; a single claim
    // is settled before this method returns.
    if (isDouble)
        Constant::Instance().openVideo(claim);
    else
        claim();
}

}  // namespace game
