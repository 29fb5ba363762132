#pragma once
// The task panel: one row per active task (made from a row template under the list container),
// each with its title, goal, reward, progress bar and claim buttons; and the side bar's texts.
//
//   auto* view = panelRoot->AddComponent<TaskView>();
//   view->taskListContainer = list->transform();
//   view->taskPrefab = "Prefab/TaskItem";              // a template with a TaskItem on its root
//   view->taskPanel = panel;  view->taskBar = bar;
//   TaskMgr::Instance()->UpdateUI();                   // rows follow the active tasks
//
// A double claim pays only once its rewarded video has completed; a video that does not complete
// changes nothing.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/CorePartners.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

struct Task;
class TaskBar;

/// One row of the panel (on the row template's root).
class TaskItem final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> taskNameText, taskDescText, rewardText;
    engine::Ref<engine::ui::Slider> progressBar;
    engine::Ref<engine::GameObject> inProgressObj;
    engine::Ref<engine::ui::Text> progressText;
    engine::Ref<engine::ui::Button> claimButton, doubleClaimButton;
    engine::Ref<engine::GameObject> completedObj;
    TaskName taskName = TaskName::追击;
};

class TaskView final : public engine::Component {
public:
    /// The first panel created that still exists, or null.
    static TaskView* Instance();

    engine::Ref<engine::Transform> taskListContainer;
    /// Path of the row template (engine::Prefabs).
    std::string taskPrefab;
    engine::Ref<engine::GameObject> taskPanel;
    engine::Ref<TaskBar> taskBar;

    void Awake() override;

    /// Opening reports screen state 10 and shows the panel; closing plays the click sound and hides it.
    void OpenOrCloseTaskPanel(bool open);
    /// Brings every row, the side bar and its exclamation mark up to the active tasks.
    void UpdateTaskUI();
    /// The claim of a row's task (a double one after a rewarded video): paid, the row shows its
    /// completed object.
    void ClaimReward(TaskItem& item, Task& task, bool isDouble);

private:
    TaskItem* RowOf(TaskName name, bool& failed);
};

}  // namespace game
