/*
 * Runs the side bar: it shows the texts it is handed, opens the task panel and slides between two
 * widths. Start must run before the first toggle, because it measures the expanded width that
 * later slides return to. A toggle flips isExpanded first, and the target width, the content's
 * visibility and the button's look all follow from that flag. The bar does not look up tasks
 * itself; its texts come in through UpdateSider.
 */
#include "game/progression/tasks/TaskBar.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/progression/common/ProgressionText.h"
#include "game/progression/tasks/Task.h"
#include "game/progression/tasks/TaskView.h"

namespace game {
namespace {

// The city guide waits for the task bar at this group and step (0-based).
constexpr int kGuideGroup = 2;
constexpr int kGuideStep = 26;

// Writes only on a real change, so frequent refreshes do not touch an unchanged label. A missing
// label is skipped.
void SetText(const engine::Ref<engine::ui::Text>& ref, const std::string& value) {
    if (engine::ui::Text* t = ref.Get(); t && t->text() != value) t->SetText(value);
}

void SetActive(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

// Climbs from a label to the object that holds it: 1 is the parent, 2 the grandparent. It gives
// null when the label is missing or the hierarchy ends early, which SetActive accepts.
engine::GameObject* Up(const engine::Ref<engine::ui::Text>& ref, int levels) {
    engine::ui::Text* t = ref.Get();
    engine::Transform* at = t ? t->transform() : nullptr;
    for (int i = 0; at && i < levels; ++i)
        at = at->parent();
    return at ? at->gameObject() : nullptr;
}

}  // namespace

void TaskBar::Start() {
    engine::ui::RectTransform* rt = taskBarRect.Get();
    if (rt) {
        // Measured before the anchors move, since a bar with stretched anchors takes its width
        // from them.
        expandedWidth = rt->rect().width;
        rt->SetAnchorMin({0, rt->anchorMin().y});
        rt->SetAnchorMax({0, rt->anchorMax().y});
        // With both horizontal anchors and the pivot at 0, a width change moves only the right
        // edge. The width is then set again because the anchor change altered what the stored size
        // is relative to.
        rt->SetPivot({0, rt->pivot().y});
        rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, expandedWidth);
        if (auto* open = rt->gameObject()->GetComponent<engine::ui::Button>())
            open->onClick.AddListener([this] { OpenTaskView(); });
    }
    SetContentVisible(true);
    SetExclamation(false);
    if (engine::ui::Image* img = toggleButtonImage.Get())
        if (auto* toggle = img->gameObject()->GetComponent<engine::ui::Button>())
            toggle->onClick.AddListener([this] { ToggleExpandCollapse(); });
    RefreshToggleButton();
}

void TaskBar::OnDestroy() {
    currentTween.Kill();
}

// The name and description each sit one level below the object to hide, the reward text two levels
// below. Moving these labels in the hierarchy means changing the level counts.
void TaskBar::SetContentVisible(bool visible) {
    SetActive(Up(siderTaskName, 1), visible);
    SetActive(Up(siderTaskDesc, 1), visible);
    SetActive(Up(siderRewardText, 2), visible);
}

void TaskBar::SetExclamation(bool on) {
    SetActive(exclamationMark.Get(), on);
}

void TaskBar::RefreshToggleButton() {
    if (engine::ui::Image* img = toggleButtonImage.Get()) {
        // The button shows what a press will do, not the present state: an expanded bar offers
        // collapse. An unset sprite leaves the current picture.
        const auto& sprite = isExpanded ? collapseSprite : expandSprite;
        if (sprite) img->SetSprite(sprite);
    }
    SetText(toggleButtonText, Tr(isExpanded ? collapseText : expandText));
}

void TaskBar::OpenTaskView() {
    SoundMgr::Instance().PlayOneShot(Sounds::ClickTaskBar);
    if (TaskView* view = TaskView::Instance()) view->OpenOrCloseTaskPanel(true);
    // The guide advances only when it stands at exactly this step, so opening the panel at another
    // time cannot skip a step.
    if (IGuidePartner* guide = Partners::Find<IGuidePartner>();
        guide && guide->IsGuiding() && !DataMgr::CityGuidedGroup3() && guide->GroupIndex() == kGuideGroup &&
        guide->StepIndex() == kGuideStep)
        guide->NextStep();
}

void TaskBar::ToggleExpandCollapse() {
    const bool wasExpanded = isExpanded;
    isExpanded = !isExpanded;
    const float goal = wasExpanded ? collapsedWidth : expandedWidth;
    currentTween.Kill();
    const engine::Ref<engine::ui::RectTransform> rect = taskBarRect;
    // Content goes before the bar narrows and returns only after it has widened, so it is not
    // shown in a bar too narrow for it.
    if (!isExpanded) SetContentVisible(false);
    if (rect.Get()) {
        // The start value is the width at this moment. A collapse from 400 to 96 that is reversed
        // at 250 grows from 250 back to 400, over the full animationDuration.
        currentTween = engine::TweenService::Current()
                           .To<float>([rect] { return rect.Get() ? rect.Get()->rect().width : 0.0f; },
                                      [rect](float w) {
                                          if (engine::ui::RectTransform* r = rect.Get())
                                              r->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, w);
                                      },
                                      goal, animationDuration)
                           .SetEase(engine::Ease::InOutQuad)
                           .SetUnscaledTime(true)
                           .SetLink([rect] { return rect.Get() != nullptr; });
        if (isExpanded) {
            const engine::Ref<TaskBar> self = this;
            currentTween.OnComplete([self] {
                if (TaskBar* bar = self.Get()) bar->SetContentVisible(true);
            });
        }
    } else if (isExpanded) {
        // Without a rect there is no slide whose end could show the content, so it is shown at
        // once.
        SetContentVisible(true);
    }
    RefreshToggleButton();
}

void TaskBar::UpdateSider(const Task* task, bool allCompleted) {
    if (allCompleted) {
        SetText(siderTaskName, Tr("无任务"));
        SetText(siderTaskDesc, Tr("所有任务已完成"));
        SetText(siderRewardText, "");
        return;
    }
    // While a claim is being paid the task is already Rewarded but not yet marked claimed, and the
    // view still passes it here. Returning keeps the old texts until the refresh that follows.
    if (!task || task->state == TaskState::Rewarded) return;
    SetText(siderTaskName, Tr(TaskNameText(task->name)));
    SetText(siderTaskDesc,
            task->state == TaskState::Incomplete ? Tr(task->description) : Tr("任务已完成，等待领取"));
    SetText(siderRewardText, FormatPlaces("x{0}", {std::to_string(task->reward)}));
}

}  // namespace game
