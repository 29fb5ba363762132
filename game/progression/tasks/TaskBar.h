#pragma once
// The collapsible task side bar: the current task's title, goal and reward, an exclamation mark
// while a reward waits, a button that opens the panel, and a toggle that slides the bar between its
// expanded and collapsed widths (on real time, so it also moves while the game clock is stopped).
//
//   auto* bar = barGo->AddComponent<TaskBar>();
//   bar->taskBarRect = barGo->GetComponent<RectTransform>();   // carries the button that opens the panel
//   bar->siderTaskName = title; ... bar->collapsedWidth = 96;
//
// The toggle button is the Button on the toggle image's object.

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace engine

namespace game {

struct Task;

class TaskBar final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> siderTaskName, siderTaskDesc, siderRewardText;
    engine::Ref<engine::GameObject> exclamationMark;
    engine::Ref<engine::ui::RectTransform> taskBarRect;
    float animationDuration = 0.5f;
    engine::Ref<engine::ui::Image> toggleButtonImage;
    engine::Ref<engine::ui::Text> toggleButtonText;
    std::shared_ptr<const engine::ui::Sprite> expandSprite, collapseSprite;
    /// Keys of the text table for the toggle's label.
    std::string expandText = "任务", collapseText = "收起";
    float expandedWidth = 0;
    float collapsedWidth = 0;
    bool isExpanded = true;
    engine::Tween currentTween;

    /// Measures the expanded width, pins the bar to the left edge and wires its two buttons.
    void Start() override;
    void OnDestroy() override;

    /// Plays the task-bar sound and opens the panel (moving the city guide on where it waits for it).
    void OpenTaskView();
    /// Slides the bar to the other width; a slide still running stops and the new one starts from
    /// the width it reached.
    void ToggleExpandCollapse();
    /// The bar's texts: "no task, all done" when `allCompleted`, else `task`'s (a rewarded task
    /// leaves the bar as it is).
    void UpdateSider(const Task* task, bool allCompleted);
    /// Shows or hides the exclamation mark.
    void SetExclamation(bool on);

private:
    void SetContentVisible(bool visible);
    void RefreshToggleButton();
};

}  // namespace game
