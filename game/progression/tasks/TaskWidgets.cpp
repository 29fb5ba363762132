/*
 * Builds the task interface in code instead of loading it from a scene: a row template, a side
 * bar, and a hidden panel with a list. Each builder creates its widgets under a parent, sets their
 * places, and then stores pointers to them in the fields of TaskItem, TaskBar or TaskView, the
 * components that use them later. BuildTaskScreens ties it together: the template is registered
 * first, then the bar is built, then the panel, whose view receives both the template path and the
 * bar. Most texts start empty; only fixed captions are written here.
 */
#include "game/progression/tasks/TaskWidgets.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/progression/tasks/TaskBar.h"
#include "game/progression/tasks/TaskView.h"
#include "game/ui/kit/UiKit.h"

namespace game {

using engine::GameObject;
using engine::ui::ImageType;
using engine::ui::TextAlign;
using namespace UiColors;

namespace {

// One row: title and goal at the left, the reward beside them, the progress (bar and count) or the
// two claim buttons or the "done" mark at the right.
void BuildRow(GameObject& root) {
    UiKit kit;
    // A template's root is a plain object: it becomes a widget here.
    if (!root.GetComponent<engine::ui::RectTransform>()) root.AddComponent<engine::ui::RectTransform>();
    auto* back = root.AddComponent<engine::ui::Image>();
    back->SetSprite(kit.Sprite("slot"));
    back->SetType(ImageType::Sliced);
    // The list column built in BuildTaskScreens does not control child heights, so a row placed in
    // it keeps this height of 150.
    root.GetComponent<engine::ui::RectTransform>()->SetSizeDelta({0, 150});
    auto* item = root.AddComponent<TaskItem>();

    engine::ui::Text* title = UiKit::Label(&root, "Title", {}, 34, kInk, TextAlign::MiddleLeft);
    UiKit::Place(title->gameObject(), {0, 1}, {0, 1}, {0, 1}, {28, -14}, {520, 54});
    engine::ui::Text* desc = UiKit::Label(&root, "Goal", {}, 28, kInk, TextAlign::MiddleLeft);
    UiKit::Place(desc->gameObject(), {0, 0}, {0, 0}, {0, 0}, {28, 18}, {520, 60});
    engine::ui::Image* diamond = kit.Picture(&root, "RewardIcon", "icon_diamond", ImageType::Simple);
    // The pivot is the icon's centre: 56 wide at x 600 it covers 572 to 628. The title ends at 548
    // and the reward text starts at 636, so changing one of these widths means moving its
    // neighbours.
    UiKit::Place(diamond->gameObject(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {600, 0}, {56, 56});
    diamond->raycastTarget = false;
    engine::ui::Text* reward = UiKit::Label(&root, "Reward", {}, 32, kInk, TextAlign::MiddleLeft);
    UiKit::Place(reward->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {636, 0}, {110, 56});

    GameObject* progress = UiKit::Ui("InProgress", &root);
    UiKit::Place(progress, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-28, 0}, {330, 110});
    engine::ui::Image* track = kit.Picture(progress, "Bar", "bar_back");
    // The anchors span the whole width of the progress block and the extra width is 0, so the bar
    // is as wide as its parent (330) and needs no number of its own.
    UiKit::Place(track->gameObject(), {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -12}, {0, 28});
    GameObject* fillArea = UiKit::Ui("FillArea", track->gameObject());
    fillArea->GetComponent<engine::ui::RectTransform>()->StretchToParent();
    engine::ui::Image* fill = kit.Picture(fillArea, "Fill", "bar_fill", ImageType::Sliced, kGreen);
    // With no size beyond its anchors the fill covers just the part of the area that its anchors
    // span. A leftover size would make the bar look filled at zero progress.
    fill->gameObject()->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({0, 0});
    fill->raycastTarget = false;
    auto* slider = track->gameObject()->AddComponent<engine::ui::Slider>();
    slider->fillRect = fill->gameObject()->GetComponent<engine::ui::RectTransform>();
    // The slider only displays progress; the player must not be able to drag it.
    slider->SetInteractable(false);
    engine::ui::Text* count = UiKit::Label(progress, "Count", {}, 28, kInk, TextAlign::MiddleCenter);
    UiKit::Place(count->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 44});

    engine::ui::Button* claim = kit.MakeButton(&root, "Claim", "button_green", "领取", 30);
    // The two buttons share the right edge without touching: the double one covers 28 to 188 from
    // the edge, this one starts at 200, which leaves a gap of 12.
    UiKit::Place(claim->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-200, 0}, {150, 84});
    engine::ui::Button* twice = kit.MakeButton(&root, "ClaimDouble", "button_orange", "双倍领取", 26);
    UiKit::Place(twice->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-28, 0}, {160, 84});

    GameObject* done = UiKit::Ui("Completed", &root);
    UiKit::Place(done, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-28, 0}, {240, 84});
    engine::ui::Image* check = kit.Picture(done, "Check", "icon_check", ImageType::Simple, kGreen);
    UiKit::Place(check->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {64, 64});
    engine::ui::Text* doneText = UiKit::Label(done, "Label", "已完成", 32, kGreen, TextAlign::MiddleLeft);
    // The left pivot, the shift of 76 and the width of minus 76 together keep the text's right end
    // on the block's edge while clearing the 64 wide check mark by 12.
    UiKit::Place(doneText->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {76, 0}, {-76, 0});

    item->taskNameText = title;
    item->taskDescText = desc;
    item->rewardText = reward;
    item->progressBar = slider;
    item->inProgressObj = progress;
    item->progressText = count;
    item->claimButton = claim;
    item->doubleClaimButton = twice;
    item->completedObj = done;
    // The progress block, the claim buttons and the done mark occupy the same place at the right,
    // so a new row starts with progress alone visible.
    claim->gameObject()->SetActive(false);
    twice->gameObject()->SetActive(false);
    done->SetActive(false);
}

// Builds the side bar under the canvas and returns its TaskBar with the widget fields filled in.
// The bar and its toggle are separate buttons, the toggle being a child of the bar.
TaskBar* BuildBar(const UiKit& kit, GameObject* canvas) {
    engine::ui::Image* back = kit.Picture(canvas, "TaskBar", "panel_dark");
    GameObject* barGo = back->gameObject();
    // Anchored to the left edge at 62% of the canvas height, so the bar moves with a shorter
    // canvas instead of keeping a fixed distance from its top or bottom.
    UiKit::Place(barGo, {0, 0.62f}, {0, 0.62f}, {0, 0.5f}, {0, 0}, {470, 190});
    barGo->AddComponent<engine::ui::Button>();  // opens the panel
    auto* bar = barGo->AddComponent<TaskBar>();

    GameObject* titleBlock = UiKit::Ui("TitleBlock", barGo);
    UiKit::Place(titleBlock, {0, 1}, {0, 1}, {0, 1}, {24, -12}, {330, 56});
    bar->siderTaskName = UiKit::Label(titleBlock, "Title", {}, 34, kGold, TextAlign::MiddleLeft);
    bar->siderTaskName->gameObject()->GetComponent<engine::ui::RectTransform>()->StretchToParent();

    GameObject* descBlock = UiKit::Ui("GoalBlock", barGo);
    UiKit::Place(descBlock, {0, 1}, {0, 1}, {0, 1}, {24, -70}, {330, 56});
    engine::ui::Text* desc = UiKit::Label(descBlock, "Goal", {}, 22, kWhite, TextAlign::MiddleLeft);
    desc->gameObject()->GetComponent<engine::ui::RectTransform>()->StretchToParent();
    bar->siderTaskDesc = desc;

    GameObject* rewardBlock = UiKit::Ui("RewardBlock", barGo);
    UiKit::Place(rewardBlock, {0, 0}, {0, 0}, {0, 0}, {24, 10}, {330, 52});
    GameObject* rewardRow = UiKit::Ui("RewardRow", rewardBlock);
    rewardRow->GetComponent<engine::ui::RectTransform>()->StretchToParent();
    engine::ui::Image* diamond = kit.Picture(rewardRow, "Icon", "icon_diamond", ImageType::Simple);
    UiKit::Place(diamond->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {46, 46});
    diamond->raycastTarget = false;
    engine::ui::Text* reward = UiKit::Label(rewardRow, "Reward", {}, 30, kWhite, TextAlign::MiddleLeft);
    UiKit::Place(reward->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {56, 0}, {-56, 0});
    bar->siderRewardText = reward;

    engine::ui::Image* toggle = kit.Picture(barGo, "Toggle", "button_blue");
    // Tied to the bar's right edge, so the toggle stays in view when the bar gets narrower.
    UiKit::Place(toggle->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-14, 0}, {96, 150});
    toggle->gameObject()->AddComponent<engine::ui::Button>();
    bar->toggleButtonImage = toggle;
    engine::ui::Text* toggleText =
        UiKit::Label(toggle->gameObject(), "Label", {}, 28, kWhite, TextAlign::MiddleCenter);
    toggleText->gameObject()->GetComponent<engine::ui::RectTransform>()->StretchToParent({6, 10}, {6, 6});
    // The button is only 96 wide, so a longer caption has to break into lines.
    toggleText->SetWrap(true);
    bar->toggleButtonText = toggleText;
    // The toggle was created with the blue sprite, the same one as collapseSprite, which matches a
    // bar that starts at its full width of 470.
    bar->expandSprite = kit.Sprite("button_green");
    bar->collapseSprite = kit.Sprite("button_blue");

    engine::ui::Image* mark = kit.Picture(barGo, "Exclamation", "circle", ImageType::Simple, kRed);
    // Centred close to the corner, the mark sticks out of the bar by 12 at the right and 14 at the
    // top. It takes no taps itself, so it does not block the buttons beneath.
    UiKit::Place(mark->gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -8}, {44, 44});
    mark->raycastTarget = false;
    engine::ui::Text* bang =
        UiKit::Label(mark->gameObject(), "Mark", {}, 32, kWhite, TextAlign::MiddleCenter);
    bang->SetText("!");
    bang->gameObject()->GetComponent<engine::ui::RectTransform>()->StretchToParent();
    bar->exclamationMark = mark->gameObject();

    bar->taskBarRect = barGo->GetComponent<engine::ui::RectTransform>();
    // Just enough for the toggle: 96 wide, with its margin of 14 at the right and the same 14 left
    // over on the other side.
    bar->collapsedWidth = 124;
    return bar;
}

}  // namespace

void RegisterTaskRowTemplate() {
    engine::Prefabs::Register(kTaskRowPrefab, BuildRow);
}

TaskScreens BuildTaskScreens(GameObject* canvas) {
    RegisterTaskRowTemplate();
    UiKit kit;
    TaskScreens out;
    out.bar = BuildBar(kit, canvas);

    // The panel: a shade over the whole screen that takes the taps, the list in a frame, a close button.
    GameObject* panel = UiKit::Ui("TaskPanel", canvas);
    panel->GetComponent<engine::ui::RectTransform>()->StretchToParent();
    panel->AddComponent<engine::ui::Image>()->SetColor(kShade);
    engine::ui::Image* frame = kit.Picture(panel, "Frame", "panel");
    UiKit::Place(frame->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1240, 620});
    engine::ui::Text* header =
        UiKit::Label(frame->gameObject(), "Header", "任务", 44, kInk, TextAlign::MiddleCenter);
    UiKit::Place(header->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {0, 70});
    engine::ui::Image* close = kit.Picture(frame->gameObject(), "Close", "icon_close", ImageType::Simple);
    UiKit::Place(close->gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-40, -46}, {72, 72});
    auto* closeButton = close->gameObject()->AddComponent<engine::ui::Button>();

    GameObject* list = UiKit::Ui("List", frame->gameObject());
    // The list starts 104 below the frame's top, clear of the header that ends at 86. Its height
    // of 490 holds three rows: 3 x 150 plus 2 gaps of 18 make 486.
    UiKit::Place(list, {0, 1}, {1, 1}, {0.5f, 1}, {0, -104}, {-64, 490});
    auto* column = list->AddComponent<engine::ui::VerticalLayoutGroup>();
    column->spacing = 18;
    column->childControlHeight = false;
    column->childForceExpandHeight = false;

    auto* view = panel->AddComponent<TaskView>();
    view->taskListContainer = list->transform();
    // The view gets the path, not an object, so it must be the same one that
    // RegisterTaskRowTemplate used.
    view->taskPrefab = kTaskRowPrefab;
    view->taskPanel = panel;
    view->taskBar = out.bar;
    // The listener holds a Ref and asks it on each tap, so a view that is gone is skipped instead
    // of being called.
    const engine::Ref<TaskView> ref = view;
    closeButton->onClick.AddListener([ref] {
        if (TaskView* v = ref.Get()) v->OpenOrCloseTaskPanel(false);
    });
    // TaskView sits on the very panel that is switched off here, so callers should reach it
    // through the returned struct. Hiding comes last, once the panel is fully built and wired.
    panel->SetActive(false);
    out.view = view;
    out.panel = panel;
    return out;
}

}  // namespace game
