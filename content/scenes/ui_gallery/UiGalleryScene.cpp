/*
 * Builds one screen that shows the game's widget kit at work: a top bar, a panel of controls, a
 * scrolling list, a grid with text and a hole mask, and a joystick. The builder function creates
 * the camera, event system and canvas, then calls one function for each area, and these hang their
 * widgets under the shared root. Some of them return references to the widgets that move, which
 * are handed to components on the root that update them each frame. Most taps just write a line to
 * the log, but the language switch changes the game's language.
 */
#include "content/scenes/ui_gallery/UiGalleryScene.h"

#include <memory>
#include <string>
#include <vector>

#include "content/scenes/ui_gallery/GalleryWidgets.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/atlas/SpriteAtlas.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/LocalizationText.h"
#include "game/ui/kit/UiKit.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Ref;
using engine::Vector2;
using namespace engine::ui;
using engine::ui::Image;

// The visual style's palette (docs/VISUAL_STYLE.md).
using namespace game::UiColors;

// Sizes in canvas units of the 1920x1080 reference.
constexpr float kBodySize = 30;
constexpr float kTitleSize = 44;

// The game's widget kit, with the gallery's body text size and its check boxes.
class Builder : public game::UiKit {
public:
    Button* MakeButton(GameObject* parent, const std::string& name, const char* sprite,
                       const std::string& key) const {
        return UiKit::MakeButton(parent, name, sprite, key, kBodySize);
    }

    // Builds a row whose root holds an invisible image and the toggle, with the box, mark and
    // label as children. The box is the toggle's target graphic and the mark is the graphic that
    // stands for the on state. The caller gets the toggle and adds its own listener.
    Toggle* MakeCheck(GameObject* parent, const std::string& name, const std::string& key, bool on) const {
        GameObject* go = Ui(name, parent);
        auto* hit = go->AddComponent<Image>();  // the whole row takes the tap
        hit->SetColor({1, 1, 1, 0});
        Image* box = Picture(go, "Box", "checkbox", ImageType::Sliced);
        Place(box->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {56, 56});
        Image* mark = Picture(box->gameObject(), "Check", "icon_check", ImageType::Simple, kGreen);
        Place(mark->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {44, 44});
        mark->raycastTarget = false;
        Text* label = Label(go, "Label", key, kBodySize, kInk, TextAlign::MiddleLeft);
        // The left inset of 68 is the 56 wide box plus a gap of 12.
        Rt(label->gameObject())->StretchToParent({68, 0}, {0, 0});
        auto* toggle = go->AddComponent<Toggle>();
        toggle->targetGraphic = box;
        toggle->graphic = mark;
        // The starting state is set once box and mark are linked, and without raising the change
        // event.
        toggle->SetIsOnWithoutNotify(on);
        return toggle;
    }
};

void Log(const std::string& what) {
    engine::Debug::Log("UiGallery: " + what);
}

// ---- the top bar ----

void BuildTopBar(Builder& b, GameObject* root) {
    Image* bar = b.Picture(root, "TopBar", "panel_dark", ImageType::Sliced);
    // Anchored to both top corners with a width delta of 0, so the bar spans the screen at any
    // width and is 96 high.
    Builder::Place(bar->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 96});
    GameObject* barGo = bar->gameObject();
    Text* title = Builder::Label(barGo, "Title", "界面示例", kTitleSize, kWhite, TextAlign::MiddleLeft);
    Builder::Place(title->gameObject(), {0, 0}, {0, 1}, {0, 0.5f}, {32, 0}, {700, 0});

    Image* diamond = b.Picture(barGo, "DiamondIcon", "icon_diamond", ImageType::Simple);
    // The icons and numbers on this side are placed from the right edge so that they stay together
    // on wider screens. Measured from that edge, the close button covers 24 to 96, settings 110 to
    // 182, the language switch 200 to 420, the number 460 to 660 and this icon 670 to 730.
    // Widening one of them means moving those further left.
    Builder::Place(diamond->gameObject(), {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-700, 0}, {60, 60});
    // The number is passed as finished text with its colour tag, not as a localization key.
    Text* count = Builder::Label(barGo, "DiamondNum", {}, 36, kWhite, TextAlign::MiddleLeft,
                                 "<color=#45D4F0>12,580</color>");
    Builder::Place(count->gameObject(), {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {-660, 0}, {200, 60});

    // The language switch: the names of the languages are shown as themselves.
    Image* langFace = b.Picture(barGo, "Language", "button_blue", ImageType::Sliced);
    Builder::Place(langFace->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-200, 0}, {220, 68});
    Text* langLabel = Builder::Label(langFace->gameObject(), "Label", "中文 / EN", kBodySize, kWhite,
                                     TextAlign::MiddleCenter);
    Builder::Rt(langLabel->gameObject())->StretchToParent({8, 10}, {8, 6});
    auto* lang = langFace->gameObject()->AddComponent<Toggle>();
    // The switch takes its state from the current language, where on means English. It is set
    // before the listener is added and without notifying, so opening the gallery does not change
    // the language.
    lang->SetIsOnWithoutNotify(game::LocalizationManager::GetInstance().language == "en");
    lang->onValueChanged.AddListener([](bool en) {
        game::LocalizationManager::GetInstance().setLang(en ? "en" : "zh");
        Log(std::string("language ") + (en ? "en" : "zh"));
    });

    Image* settings = b.Picture(barGo, "Settings", "icon_settings", ImageType::Simple);
    Builder::Place(settings->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-110, 0}, {72, 72});
    settings->gameObject()->AddComponent<Button>()->onClick.AddListener([] { Log("settings"); });
    Image* close = b.Picture(barGo, "Close", "icon_close", ImageType::Simple);
    Builder::Place(close->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {72, 72});
    close->gameObject()->AddComponent<Button>()->onClick.AddListener([] {
        // Closes nothing itself but passes the request to the current event system, if there is
        // one.
        if (EventSystem* es = EventSystem::current()) es->Back();
    });
}

// ---- the left panel: buttons, toggles, tabs, slider, fills ----

GameObject* Row(GameObject* parent, const char* name, float height, float spacing) {
    GameObject* row = Builder::Ui(name, parent);
    // The width delta is 0 because the column the row goes into lays out its width. The height
    // must be set here, since that column does not control the heights of its children.
    Builder::Rt(row)->SetSizeDelta({0, height});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = spacing;
    h->childForceExpandHeight = true;
    h->childAlignment = Alignment::MiddleLeft;
    return row;
}

void BuildTabs(Builder& b, GameObject* p) {
    // Three tabs in a group: exactly one is on.
    GameObject* tabs = Row(p, "Tabs", 64, 10);
    // The tabs share this group, which turns the others off when one is switched on.
    auto* group = tabs->AddComponent<ToggleGroup>();
    const char* tabKeys[] = {"追击", "漂移", "艺术"};
    for (int i = 0; i < 3; ++i) {
        Image* face =
            b.Picture(tabs, std::string("Tab") + std::to_string(i), "button_white", ImageType::Sliced);
        Image* frame = b.Picture(face->gameObject(), "Selected", "frame_select", ImageType::Sliced);
        // Negative insets push the selection frame 4 units out past the face on each side, so it
        // surrounds the tab instead of covering its edge.
        Builder::Rt(frame->gameObject())->StretchToParent({-4, -4}, {-4, -4});
        frame->raycastTarget = false;
        Text* label =
            Builder::Label(face->gameObject(), "Label", tabKeys[i], kBodySize, kInk, TextAlign::MiddleCenter);
        Builder::Rt(label->gameObject())->StretchToParent({6, 8}, {6, 4});
        auto* tab = face->gameObject()->AddComponent<Toggle>();
        // The selection frame is the toggle's graphic, so it shows just on the tab that is on.
        tab->graphic = frame;
        tab->SetGroup(group);
        // Only the first tab starts on, which gives the group its one selected tab from the start.
        tab->SetIsOnWithoutNotify(i == 0);
    }
}

void BuildSlider(Builder& b, GameObject* p) {
    // A slider over the music volume, with its value beside it.
    GameObject* sliderRow = Builder::Ui("SliderRow", p);
    Builder::Rt(sliderRow)->SetSizeDelta({0, 60});
    Text* name = Builder::Label(sliderRow, "Name", "音乐", kBodySize, kInk, TextAlign::MiddleLeft);
    Builder::Place(name->gameObject(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {110, 0});
    Image* track = b.Picture(sliderRow, "Track", "bar_back", ImageType::Sliced);
    // The track starts 120 from the left, 10 past the name, and is 230 narrower than the row, so
    // it ends 110 before the right edge. The value takes the last 90 of that, which leaves a gap
    // of 20. In the panel's inner width of 532 the track is 302 long.
    Builder::Place(track->gameObject(), {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {120, 0}, {-230, 28});
    GameObject* fillArea = Builder::Ui("FillArea", track->gameObject());
    Builder::Rt(fillArea)->StretchToParent();
    Image* fill = b.Picture(fillArea, "Fill", "bar_fill", ImageType::Sliced, kGreen);
    // With a size delta of 0 the fill is exactly as large as the span between its anchors. A size
    // here would make it stick out past the value it shows.
    Builder::Rt(fill->gameObject())->SetSizeDelta({0, 0});
    fill->raycastTarget = false;
    GameObject* handleArea = Builder::Ui("HandleArea", track->gameObject());
    Builder::Rt(handleArea)->StretchToParent();
    Image* knob = b.Picture(handleArea, "Handle", "slider_knob", ImageType::Simple);
    Builder::Rt(knob->gameObject())->SetSizeDelta({52, 52});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect = Builder::Rt(fill->gameObject());
    slider->handleRect = Builder::Rt(knob->gameObject());
    slider->targetGraphic = knob;
    slider->minValue = 0;
    slider->maxValue = 100;
    // Whole steps mean that the cast to int in the listener below loses nothing.
    slider->wholeNumbers = true;
    Text* value = Builder::Label(sliderRow, "Value", {}, kBodySize, kInk, TextAlign::MiddleRight, "70");
    Builder::Place(value->gameObject(), {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {90, 0});
    // The listener holds a checked reference instead of a bare pointer, so it does nothing once
    // the text is gone.
    Ref<Text> valueRef = value;
    slider->onValueChanged.AddListener([valueRef](float v) {
        if (Text* t = valueRef.Get()) t->SetText(std::to_string(int(v)));
    });
    // This does not call the listener above, so the value text was created with the same 70.
    // Change both numbers together.
    slider->SetValueWithoutNotify(70);
}

std::vector<Ref<Image>> BuildFills(Builder& b, GameObject* p) {
    // Fills: a bar, a column and the three radial kinds.
    GameObject* fills = Row(p, "Fills", 110, 18);
    // The cells keep their own widths, because the demos differ from 40 to 130 units and equal
    // shares would space them apart.
    fills->GetComponent<HorizontalLayoutGroup>()->childForceExpandWidth = false;
    fills->GetComponent<HorizontalLayoutGroup>()->childControlWidth = false;
    struct FillDemo {
        const char* sprite;
        FillMethod method;
        int origin;
        Vector2 size;
        Color color;
    } demos[] = {
        {"white", FillMethod::Horizontal, 0, {130, 40}, kRed},
        {"white", FillMethod::Vertical, 0, {40, 100}, kGold},
        {"circle", FillMethod::Radial90, 0, {100, 100}, kBlue},
        {"circle", FillMethod::Radial180, 0, {100, 100}, kOrange},
        {"jet_ring", FillMethod::Radial360, 2, {100, 100}, kCyan},
    };
    std::vector<Ref<Image>> animated;
    for (const FillDemo& d : demos) {
        GameObject* cell = Builder::Ui("FillCell", fills);
        Builder::Rt(cell)->SetSizeDelta({d.size.x, 100});
        // The same sprite at a quarter opacity lies under each fill and marks the part that is
        // still empty.
        Image* back = b.Picture(cell, "Back", d.sprite, ImageType::Simple, {0.149f, 0.165f, 0.212f, 0.25f});
        Builder::Place(back->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, d.size);
        Image* img = b.Picture(cell, "Fill", d.sprite, ImageType::Filled, d.color);
        Builder::Place(img->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, d.size);
        img->fillMethod = d.method;
        img->fillOrigin = d.origin;
        // These references go back through the controls panel to the animator, where the position
        // in the list sets each fill's phase.
        animated.push_back(img);
    }
    return animated;
}

std::vector<Ref<Image>> BuildControls(Builder& b, GameObject* root) {
    Image* panel = b.Picture(root, "Controls", "panel", ImageType::Sliced);
    // The panel starts 120 below the top, which is the 96 high bar plus a margin of 24. The same
    // 24 separates it from the left edge.
    Builder::Place(panel->gameObject(), {0, 1}, {0, 1}, {0, 1}, {24, -120}, {580, 470});
    GameObject* p = panel->gameObject();
    auto* column = p->AddComponent<VerticalLayoutGroup>();
    column->padding = {24, 24, 22, 26};
    column->spacing = 14;
    // The rows keep the heights they were created with; the column places them one under another
    // and does not stretch them.
    column->childControlHeight = false;
    column->childForceExpandHeight = false;

    GameObject* buttons = Row(p, "Buttons", 84, 14);
    b.MakeButton(buttons, "Start", "button_green", "开始游戏")->onClick.AddListener([] { Log("start"); });
    b.MakeButton(buttons, "Ok", "button_blue", "确定")->onClick.AddListener([] { Log("ok"); });
    b.MakeButton(buttons, "Locked", "button_grey", "解锁")->SetInteractable(false);

    GameObject* checks = Row(p, "Checks", 60, 14);
    b.MakeCheck(checks, "Sound", "音效", true)->onValueChanged.AddListener([](bool on) {
        Log(std::string("sound ") + (on ? "on" : "off"));
    });
    b.MakeCheck(checks, "Music", "音乐", false);

    BuildTabs(b, p);
    BuildSlider(b, p);
    return BuildFills(b, p);
}

// ---- the scrolling list ----

void BuildList(Builder& b, GameObject* root) {
    Image* frame = b.Picture(root, "List", "panel_dark", ImageType::Sliced);
    RectTransform* rt = Builder::Rt(frame->gameObject());
    // Anchored to the left edge over the full height, so the list grows with the screen. The
    // height delta of -144 is 120 at the top plus 24 at the bottom, and the x of 628 is the
    // controls panel's 24 + 580 plus a gap of 24.
    rt->SetAnchors({0, 0}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({560, -144});
    rt->SetAnchoredPosition({628, -120});
    Text* header =
        Builder::Label(frame->gameObject(), "Header", "滑动列表", 34, kWhite, TextAlign::MiddleLeft);
    Builder::Place(header->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-48, 56});

    GameObject* viewport = Builder::Ui("Viewport", frame->gameObject());
    // The top inset of 72 clears the header, which takes 8 + 56, and leaves 8 more.
    Builder::Rt(viewport)->StretchToParent({14, 16}, {14, 72});
    viewport->AddComponent<Image>()->SetColor({1, 1, 1, 0});  // takes the drags, draws nothing
    // Clips the rows to the viewport, since the content is taller than the window it scrolls in.
    viewport->AddComponent<RectMask>();
    GameObject* content = Builder::Ui("Content", viewport);
    // The pivot at the top edge makes the content grow downwards from the first row. Its height
    // starts at 0 and comes from the size fitter below.
    Builder::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* list = content->AddComponent<VerticalLayoutGroup>();
    list->spacing = 10;
    list->padding = {6, 6, 6, 6};
    // The rows keep their height of 88, so the 16 rows come to 1408, plus 150 of spacing and 12 of
    // padding, 1570 in all. At the 1080 high reference the viewport shows 848 of that and the rest
    // is reached by scrolling.
    list->childControlHeight = false;
    list->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;

    const char* names[] = {"战斗机",   "直升机", "电磁坦克", "追击",    "钻石搜刮者", "汽车报废师",
                           "盟友无敌", "无畏者", "漂移",     "艺术",    "拆迁者",     "无敌",
                           "钻石",     "复活",   "免费",     "观看视频"};
    const char* icons[] = {"icon_star",    "icon_car",  "icon_tnt",  "icon_heart",
                           "icon_diamond", "icon_coin", "icon_lock", "icon_video"};
    const char* qualities[] = {"quality_white", "quality_green", "quality_blue", "quality_purple",
                               "quality_orange"};
    int i = 0;
    for (const char* key : names) {
        Image* slot = b.Picture(content, std::string("Row") + std::to_string(i), "slot", ImageType::Sliced);
        Builder::Rt(slot->gameObject())->SetSizeDelta({0, 88});
        // The index wraps at 5 for the background and at 8 for the icon, so row 9 gets background
        // 4 and icon 1. As 5 and 8 share no factor, no pair comes twice within 40 rows. A changed
        // table needs its divisor changed too.
        Image* back = b.Picture(slot->gameObject(), "Quality", qualities[i % 5], ImageType::Simple);
        Builder::Place(back->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {72, 72});
        back->raycastTarget = false;
        Image* icon = b.Picture(back->gameObject(), "Icon", icons[i % 8], ImageType::Simple);
        Builder::Rt(icon->gameObject())->StretchToParent({8, 8}, {8, 8});
        icon->raycastTarget = false;
        Text* label = Builder::Label(slot->gameObject(), "Name", key, kBodySize, kInk, TextAlign::MiddleLeft);
        Builder::Rt(label->gameObject())->StretchToParent({100, 0}, {110, 0});
        // Prices follow the row number, from 100 in the first row to 1600 in the last.
        Text* price = Builder::Label(slot->gameObject(), "Price", {}, kBodySize, kInk, TextAlign::MiddleRight,
                                     std::to_string(100 * (i + 1)));
        Builder::Place(price->gameObject(), {1, 0}, {1, 1}, {1, 0.5f}, {-16, 0}, {100, 0});
        // The listener keeps its own copy of the key, because it runs long after this loop has
        // ended.
        const std::string what = key;
        slot->gameObject()->AddComponent<Button>()->onClick.AddListener([what] { Log("row " + what); });
        ++i;
    }
    // The scroll component sits on the viewport, the object whose invisible image takes the drags,
    // and moves the content under it.
    auto* scroll = viewport->AddComponent<ScrollRect>();
    scroll->content = Builder::Rt(content);
    scroll->horizontal = false;
    scroll->movementType = MovementType::Elastic;
}

// ---- the right panel: grid, text, the hole mask ----

Ref<Text> BuildShowcase(Builder& b, GameObject* root) {
    Image* panel = b.Picture(root, "Showcase", "panel", ImageType::Sliced);
    RectTransform* rt = Builder::Rt(panel->gameObject());
    // The left inset of 1212 is the list's right edge at 628 + 560 plus a gap of 24. The other
    // sides are inset, so this panel takes whatever width the screen has left.
    rt->StretchToParent({1212, 24}, {24, 120});
    GameObject* p = panel->gameObject();

    Text* gridTitle = Builder::Label(p, "GridTitle", "网格", 34, kInk, TextAlign::MiddleLeft);
    Builder::Place(gridTitle->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-56, 50});
    GameObject* grid = Builder::Ui("Grid", p);
    // The height of 250 fits the two rows exactly: 2 x 110 for the cells, 14 between them and 16
    // of padding.
    Builder::Place(grid, {0, 1}, {1, 1}, {0.5f, 1}, {0, -70}, {-40, 250});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {110, 110};
    g->spacing = {14, 14};
    g->padding = {8, 8, 8, 8};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;  // two rows of five on every screen
    g->constraintCount = 5;
    const char* qualities[] = {"quality_white", "quality_green", "quality_blue", "quality_purple",
                               "quality_orange"};
    const char* icons[] = {"icon_diamond", "icon_coin", "icon_heart", "icon_star", "icon_tnt",
                           "icon_car",     "icon_lock", "icon_video", "icon_plus", "icon_hand"};
    // Ten cells match the ten icons, which are indexed without wrapping; more cells would read
    // past the end of that table. The five backgrounds do wrap and so repeat in the second row.
    for (int i = 0; i < 10; ++i) {
        Image* cell =
            b.Picture(grid, std::string("Cell") + std::to_string(i), qualities[i % 5], ImageType::Simple);
        Image* icon = b.Picture(cell->gameObject(), "Icon", icons[i], ImageType::Simple);
        Builder::Rt(icon->gameObject())->StretchToParent({16, 16}, {16, 16});
        icon->raycastTarget = false;
        cell->gameObject()->AddComponent<Button>();
    }

    // The paragraph and the line under it stack by their preferred heights: the English text takes
    // more lines than the Chinese one, and the line below moves down with it.
    GameObject* texts = Builder::Ui("Texts", p);
    // Starts 330 below the panel's top, 10 under the grid, which ends at 70 + 250.
    Builder::Place(texts, {0, 1}, {1, 1}, {0.5f, 1}, {0, -330}, {-56, 170});
    auto* stack = texts->AddComponent<VerticalLayoutGroup>();
    stack->spacing = 8;
    // Without this the spare height would be shared out between the two texts, and the second line
    // would not sit right under the paragraph.
    stack->childForceExpandHeight = false;
    Builder::Label(texts, "Paragraph", "拆掉城里的每一栋楼，收集钻石，解锁新的武器和载具。点一下按钮试试看！",
                   kBodySize, kInk, TextAlign::UpperLeft);
    // Made without a key or text; the component that gets the returned reference fills it in.
    Text* rich = Builder::Label(texts, "RichLine", {}, 34, kInk, TextAlign::MiddleLeft);

    // A darkened frame over a button: only the hole lets taps through to it.
    Text* maskTitle = Builder::Label(p, "MaskTitle", "镂空遮罩", kBodySize, kInk, TextAlign::MiddleLeft);
    Builder::Place(maskTitle->gameObject(), {0, 0}, {0, 0}, {0, 0}, {28, 150}, {240, 44});
    GameObject* stage = Builder::Ui("MaskStage", p);
    // The stage is 124 high and starts 20 above the panel's bottom, so it ends at 144, just under
    // the title at 150.
    Builder::Place(stage, {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-56, 124});
    Button* target = b.MakeButton(stage, "Target", "button_orange", "观看视频");
    Builder::Place(target->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {260, 80});
    target->onClick.AddListener([] { Log("through the hole"); });
    // Created after the button, so that it is drawn over it and meets a tap first.
    GameObject* holeGo = Builder::Ui("Hole", stage);
    Builder::Rt(holeGo)->StretchToParent();
    auto* hole = holeGo->AddComponent<HoleFrame>();
    hole->SetColor({0.11f, 0.133f, 0.188f, 0.62f});
    // The hole is centred on the frame's origin, as the button is on the stage. At 280 x 96 around
    // a button of 260 x 80 it leaves 10 units free at each side and 8 above and below.
    hole->SetHole({-140, -48, 280, 96});
    return rich;
}

// ---- the joystick ----

Ref<Joystick> BuildJoystick(Builder& b, GameObject* root, Ref<Text>& axes) {
    // Returns the joystick and hands the text for its axes back through the reference parameter.
    // The joystick sits on a wide invisible area, so a touch beside the ring still reaches it.
    GameObject* area = Builder::Ui("JoystickArea", root);
    Builder::Place(area, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 250});
    area->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    Image* ring = b.Picture(area, "Base", "joystick_base", ImageType::Simple);
    Builder::Place(ring->gameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {134, 130}, {210, 210});
    // Ring and knob take no touches themselves, which leaves them all to the area that holds the
    // joystick.
    ring->raycastTarget = false;
    Image* knob = b.Picture(ring->gameObject(), "Knob", "joystick_knob", ImageType::Simple);
    Builder::Place(knob->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
    knob->raycastTarget = false;
    auto* joy = area->AddComponent<Joystick>();
    joy->type = JoystickType::Fixed;
    joy->deadZone = 0.1f;
    joy->background = Builder::Rt(ring->gameObject());
    joy->handle = Builder::Rt(knob->gameObject());
    // The starting text has the same form as the one the animator writes, so it does not jump on
    // the first frame.
    Text* t = Builder::Label(area, "Axes", {}, kBodySize, kWhite, TextAlign::MiddleLeft, "H +0.00  V +0.00");
    Builder::Place(t->gameObject(), {0, 0}, {0, 0}, {0, 0.5f}, {260, 130}, {320, 50});
    axes = t;
    return joy;
}

// Builds the rich-text line from the table each frame it differs (colour tags cannot live in the
// table, whose fields are split on '=').
class RichLine : public engine::Component {
public:
    Ref<Text> text;
    // Builds the line from the current table on every update, so a language switch shows up
    // without a listener. The colours and the dot between the parts stay in code and only the two
    // words are looked up.
    void Update() override {
        Text* t = text.Get();
        if (!t) return;
        auto& loc = game::LocalizationManager::GetInstance();
        // A key missing from the table leaves an empty place in the line instead of stopping the
        // update.
        const std::string line = "<color=#E5484D>" + loc.GetValue("无敌").value_or("") + "</color> · " +
                                 loc.GetValue("钻石").value_or("") + " <color=#3E96E6>+25</color>";
        t->SetText(line);
    }
};

void BuildGallery(engine::Scene&) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClear::SolidColor;
    cam->backgroundColor = {0.30f, 0.52f, 0.78f, 1};

    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Builder b;

    GameObject* root = GameObject::Create("GalleryCanvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;

    // A raw image behind everything: a gradient made here, sky to sea.
    GameObject* back = Builder::Ui("Background", root);
    // The background is the first child of the root, so the areas built later are drawn over it.
    Builder::Rt(back)->StretchToParent();
    auto* raw = back->AddComponent<RawImage>();
    raw->raycastTarget = false;
    if (engine::RenderDevice* device = engine::GetRenderDevice()) {
        engine::Image gradient;
        gradient.width = 2;
        gradient.height = 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 2; ++x) {
                // Runs from 0 in the first row to 1 in the last, dividing by 63 because the 64
                // rows have 63 steps between them. The colour goes from (70, 140, 215) at the top
                // to (100, 100, 155) at the bottom, so the conversion to bytes stays in range.
                const float t = float(y) / 63;  // top row first
                const uint8_t px[4] = {uint8_t(70 + 30 * t), uint8_t(140 - 40 * t), uint8_t(215 - 60 * t),
                                       255};
                gradient.pixels.insert(gradient.pixels.end(), px, px + 4);
            }
        raw->SetTexture(device->TextureCreate(gradient));
        // Gives the texture an owner on the same object, which releases it when the background is
        // destroyed.
        back->AddComponent<GalleryTexture>()->texture = raw->texture;
        raw->uvRect = {0.25f, 0, 0.5f, 1};  // the texel centres across, so the edges do not blend
    } else {
        // With no render device there is no texture to make, so the image gets one flat colour,
        // the same as the camera's background.
        raw->SetColor({0.3f, 0.52f, 0.78f, 1});
    }

    BuildTopBar(b, root);
    std::vector<Ref<Image>> fills = BuildControls(b, root);
    BuildList(b, root);
    Ref<Text> rich = BuildShowcase(b, root);
    Ref<Text> axes;
    Ref<Joystick> joy = BuildJoystick(b, root, axes);

    // Added after the areas are built, because it needs the references they returned. It checks
    // each one on every frame.
    auto* animator = root->AddComponent<GalleryAnimator>();
    animator->fills = fills;
    animator->joystick = joy;
    animator->axes = axes;
    root->AddComponent<RichLine>()->text = rich;

    // Relies on the event system created at the start of this function; without a current one the
    // listener is left out.
    if (EventSystem* es = EventSystem::current())
        es->onBack.AddListener([] { Log("back (Esc): the game decides what closes"); });
}

}  // namespace

void RegisterUiGalleryScene() {
    engine::SceneManager::RegisterScene("UiGallery", BuildGallery);
}

}  // namespace content
