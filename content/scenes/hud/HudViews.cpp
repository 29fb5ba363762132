/*
 * Builds the HUD's widgets in code under a canvas the caller supplies, and stores references to
 * them in the fields of the view components. Small helpers make the repeated pieces (bars,
 * counters, slots, round and held buttons), and one builder per view places them. Sibling order is
 * drawing order here, so the order of the build calls decides what covers what. BuildMonkeyView
 * can run on the same canvas and slips in under its message view, and AdoptOnFootControls needs a
 * player view from BuildPlayerView, whose first child is the hit flash.
 */
#include "content/scenes/hud/HudViews.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/hud/DeadView.h"
#include "game/hud/HUDView.h"
#include "game/hud/PlayerView.h"
#include "game/player/controls/OnFootControls.h"
#include "game/player/input/GameInput.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/menus/MonkeyView.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;
using game::UiKit;
using namespace engine::ui;
using namespace game::UiColors;

// Gives each view a root that fills its parent, so the corner and edge anchors used inside a view
// refer to the edges of the canvas.
GameObject* FullScreen(GameObject* parent, const std::string& name) {
    GameObject* go = UiKit::Ui(name, parent);
    UiKit::Rt(go)->StretchToParent();
    return go;
}

// A health bar: the back, the fill the slider stretches, and the value over it.
Slider* HealthBar(UiKit& kit, GameObject* parent, Text** value) {
    Image* box = kit.Picture(parent, "Health", "panel_dark", ImageType::Sliced);
    UiKit::Place(box->gameObject(), {0, 1}, {0, 1}, {0, 1}, {32, -28}, {520, 84});
    Image* heart = kit.Picture(box->gameObject(), "Heart", "icon_heart", ImageType::Simple);
    UiKit::Place(heart->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {58, 58});
    Image* back = kit.Picture(box->gameObject(), "Bar", "bar_back", ImageType::Sliced);
    // The bar starts at 86, after the heart (14 + 58 = 72) and a gap of 14, and ends at 500 in the
    // 520 wide box.
    UiKit::Place(back->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {86, 0}, {414, 46});
    auto* slider = back->gameObject()->AddComponent<Slider>();
    // The slider is only a display: touches must not drag the health value.
    slider->SetInteractable(false);
    GameObject* area = UiKit::Ui("FillArea", back->gameObject());
    // The slider sizes its fill within the fill's parent, so this area sets what a full bar
    // measures: 414 - 10 by 46 - 10, which is 404 by 36 inside the back's rim.
    UiKit::Rt(area)->StretchToParent({5, 5}, {5, 5});
    Image* fill = kit.Picture(area, "Fill", "bar_fill", ImageType::Sliced, kRed);
    UiKit::Rt(fill->gameObject())->StretchToParent();
    fill->raycastTarget = false;
    slider->fillRect = UiKit::Rt(fill->gameObject());
    // Starts full to agree with the "100/100" text, without raising the slider's change event.
    slider->SetValueWithoutNotify(1);
    *value = UiKit::Label(back->gameObject(), "Value", {}, 30, kWhite, TextAlign::MiddleCenter, "100/100");
    // The label is made after the fill area, so it draws over the fill. It goes out through
    // `value` because the slider is the return value.
    UiKit::Rt((*value)->gameObject())->StretchToParent();
    return slider;
}

// A counter with its icon (destroy score or diamonds), at `x` from the health bar's right.
Text* Counter(UiKit& kit, GameObject* parent, const char* name, const char* icon, float x) {
    Image* box = kit.Picture(parent, name, "panel_dark", ImageType::Sliced);
    // The box hangs from the parent's top left corner, so `x` counts from the parent's left edge.
    // The health box ends at 32 + 520 = 552, so a counter at 572 leaves 20 between them; that one
    // ends at 802, and the next at 822 keeps the same gap.
    UiKit::Place(box->gameObject(), {0, 1}, {0, 1}, {0, 1}, {x, -28}, {230, 84});
    Image* i = kit.Picture(box->gameObject(), "Icon", icon, ImageType::Simple);
    UiKit::Place(i->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {12, 0}, {58, 58});
    Text* t = UiKit::Label(box->gameObject(), "Num", {}, 38, kGold, TextAlign::MiddleLeft, "0");
    UiKit::Rt(t->gameObject())->StretchToParent({82, 4}, {12, 4});
    // Returns the number, not the box. BuildPlayerView reaches the box as the text's parent, so
    // the text must stay a direct child of it.
    return t;
}

// An ink outline, so a text reads over any picture.
void Ink(Text& text) {
    auto* outline = text.gameObject()->AddComponent<Outline>();
    outline->effectColor = {kInk.r, kInk.g, kInk.b, 0.9f};
    outline->effectDistance = {2, -2};
}

// Makes one weapon slot of the bottom bar and fills in its BottomBarItem, so the item can change
// picture, name, count and cell without searching for children. Slots are 158 apart: index 3
// starts at 14 + 3 * 158 = 488 and ends at 634, inside the 660 wide bar.
game::BottomBarItem* Slot(UiKit& kit, GameObject* bar, const char* name, int index) {
    constexpr float kSize = 146, kGap = 12;
    Image* bg = kit.Picture(bar, name, "quality_white", ImageType::Sliced);
    UiKit::Place(bg->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14 + index * (kSize + kGap), 0},
                 {kSize, kSize});
    auto* slot = bg->gameObject()->AddComponent<game::BottomBarItem>();
    // The button sits on the cell picture itself, so the whole cell takes the press. The icon and
    // the name strip above it have raycasts off for the same reason.
    slot->itemBtn = bg->gameObject()->AddComponent<Button>();
    slot->itemBGImg = bg;
    Image* icon = kit.Picture(bg->gameObject(), "Icon", "white", ImageType::Simple);
    UiKit::Place(icon->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {92, 92});
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    icon->SetEnabled(false);  // an empty slot shows no picture until its weapon arrives
    slot->itemIcon = icon;
    // The name on a dark strip along the bottom, readable over every rarity's cell.
    Image* strip = kit.Picture(bg->gameObject(), "NameBar", "white", ImageType::Simple, kNight);
    UiKit::Place(strip->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-16, 34});
    strip->raycastTarget = false;
    Text* nameText = UiKit::Label(strip->gameObject(), "Name", {}, 22, kWhite, TextAlign::MiddleCenter);
    UiKit::Rt(nameText->gameObject())->StretchToParent({2, 0}, {2, 0});
    slot->itemInfoText = nameText;
    Text* count = UiKit::Label(bg->gameObject(), "Count", {}, 24, kGold, TextAlign::UpperRight);
    // The count shares the cell with the icon and is made after it, so it draws on top; the
    // outline keeps it legible there.
    UiKit::Rt(count->gameObject())->StretchToParent({6, 6}, {10, 6});
    Ink(*count);
    slot->itemBulletNumText = count;
    // Unselected: the rarity's cell; selected: the same cell under the gold frame.
    const char* cells[] = {"quality_white", "quality_blue", "quality_purple", "quality_orange"};
    // The order of `cells` is the order of the rarities R, SR, SSR, SHR; a change to the array has
    // to keep it. The first one is also the picture the slot is built with.
    slot->unSelect_R = kit.Sprite(cells[0]);
    slot->unSelect_SR = kit.Sprite(cells[1]);
    slot->unSelect_SSR = kit.Sprite(cells[2]);
    slot->unSelect_SHR = kit.Sprite(cells[3]);
    slot->selected_R = kit.Sprite("frame_select");
    // One frame sprite serves all four rarities, so it is looked up once and shared.
    slot->selected_SR = slot->selected_SSR = slot->selected_SHR = slot->selected_R;
    return slot;
}

// Makes a round button with a text filling it. `anchor` is a single point of the parent and the
// pivot is the centre, so `pos` is the middle of the circle and `size` its diameter: the move
// button at x 600 with size 150 covers 525 to 675.
Button* Round(UiKit& kit, GameObject* parent, const char* name, const char* key, Vector2 anchor, Vector2 pos,
              float size, engine::Color color, float fontSize = 30) {
    Image* face = kit.Picture(parent, name, "circle", ImageType::Simple, color);
    UiKit::Place(face->gameObject(), anchor, anchor, {0.5f, 0.5f}, pos, {size, size});
    auto* b = face->gameObject()->AddComponent<Button>();
    Text* t = UiKit::Label(face->gameObject(), "Label", key, fontSize, kWhite, TextAlign::MiddleCenter);
    UiKit::Rt(t->gameObject())->StretchToParent({8, 8}, {8, 8});
    return b;
}

// Builds the on-foot view: hit flash, health and counters, slot bar, box and erase buttons, and
// the buttons that appear only at times. Many widgets are stored twice, once in gravityUI and once
// as a GameObject field of the view, so renaming or replacing one means updating both.
game::PlayerView* BuildPlayerView(UiKit& kit, GameObject* canvas) {
    GameObject* go = FullScreen(canvas, "PlayerView");
    auto* view = go->AddComponent<game::PlayerView>();
    view->catalogue = game::SandboxItemDataContainer::Load();
    // The lookup stored in the view can outlive the caller's `kit`, so it owns a copy. The shared
    // pointer lets copies of the function share that one kit.
    auto atlas = std::make_shared<UiKit>(kit);
    view->spriteOf = [atlas](const std::string& name) { return atlas->Sprite(name.c_str()); };

    // The hit flash under everything else.
    Image* hit = kit.Picture(go, "HitImage", "hit_vignette", ImageType::Simple, {1, 1, 1, 0});
    // The picture covers the whole screen with alpha 0, so it is unseen at first. Its raycasts are
    // off, or it would catch touches meant for what lies behind the view. It must stay the first
    // child, because AdoptOnFootControls inserts right after it.
    UiKit::Rt(hit->gameObject())->StretchToParent();
    hit->raycastTarget = false;
    view->hitImage = hit;

    Text* value = nullptr;
    view->healthBar = HealthBar(kit, go, &value);
    view->healthValue = value;
    // The slider sits on the bar, so its parent is the whole health box with the heart; hiding
    // healthObj hides all of it.
    view->healthObj = view->healthBar.Get()->transform()->parent()->gameObject();
    // A reference, so what is assigned through `g` lands in the view itself.
    game::GravityUI& g = view->gravityUI;
    g.destroyScore = Counter(kit, go, "DestroyScore", "icon_star", 572);
    g.diamondNum = Counter(kit, go, "DiamondNum", "icon_diamond", 822);
    view->destroyScoreObj = g.destroyScore.Get()->transform()->parent()->gameObject();
    view->diamondNumObj = g.diamondNum.Get()->transform()->parent()->gameObject();

    // The slot bar, bottom centre between the movement stick and the action buttons.
    Image* bar = kit.Picture(go, "BottomBar", "panel_dark", ImageType::Sliced);
    UiKit::Place(bar->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-40, 16}, {660, 174});
    view->bottomBar = bar->gameObject();
    g.gravityItem = Slot(kit, bar->gameObject(), "GravityItem", 0);
    g.weaponItem = Slot(kit, bar->gameObject(), "WeaponItem", 1);
    g.meleeWeaponItem = Slot(kit, bar->gameObject(), "MeleeWeaponItem", 2);
    g.weaponItem2 = Slot(kit, bar->gameObject(), "WeaponItem2", 3);
    // The slots must be in place before the ShowGravityItem call below, which sets the first one's
    // content.
    view->gravityItemObj = g.gravityItem.Get()->gameObject();
    view->weaponItemObj = g.weaponItem.Get()->gameObject();
    view->meleeWeaponItemObj = g.meleeWeaponItem.Get()->gameObject();
    view->weaponItem2Obj = g.weaponItem2.Get()->gameObject();
    // The placing gun's slot shows the gun itself until an item is chosen in the box.
    view->ShowGravityItem("item_GravityGun", "放置枪", game::SandboxItemQuality::R);

    // The item box and the erase button along the top, left of the settings (the on-foot buttons
    // climb the right edge on a wide screen).
    Button* box = kit.MakeButton(go, "BoxBtn", "button_blue", "道具箱", 34);
    // The top row is measured from the right edge: settings take 36 to 132, this button 150 to
    // 350, and the erase button 370 to 570, so none overlap. The settings button belongs to
    // BuildHudView, so moving one means checking the other.
    UiKit::Place(box->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-150, -30}, {200, 96});
    g.boxBtn = box;
    view->boxBtnObj = box->gameObject();
    Button* erase = kit.MakeButton(go, "EraseBtn", "button_orange", "清除", 34);
    UiKit::Place(erase->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-370, -30}, {200, 96});
    g.eraseBtn = erase;
    view->eraseBtnObj = erase->gameObject();
    Image* badge = kit.Picture(erase->gameObject(), "Video", "icon_video", ImageType::Simple);
    // Centred on the button's top left corner, so part of the badge hangs outside. With raycasts
    // off that part is not an extra touch area.
    UiKit::Place(badge->gameObject(), {0, 1}, {0, 1}, {0.5f, 0.5f}, {8, -8}, {56, 56});
    badge->raycastTarget = false;
    g.eraseVideo = badge->gameObject();
    badge->gameObject()->SetActive(false);

    // Buttons that come and go with the game: move (placing gun), detonate, enter, join a side.
    Button* move = Round(kit, go, "MoveBtn", "移动", {0, 0}, {600, 560}, 150, kBlue, 26);
    g.moveBtn = move->gameObject();
    // The hand takes the placing gun's colour (white, or its hit colour over something to grab).
    Image* hand = kit.Picture(move->gameObject(), "Hand", "icon_hand", ImageType::Simple);
    UiKit::Place(hand->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -14}, {70, 70});
    hand->raycastTarget = false;
    g.moveImg = hand;
    // Round stretches its label over the whole face, where the hand would cover it. The hand takes
    // 14 to 84 from the top of the 150 face; the label moves to a strip 14 to 58 from the bottom,
    // which is 92 to 136 from the top, leaving 8 between them.
    if (engine::Transform* label = move->transform()->Find("Label")) {
        UiKit::Place(label->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 14}, {-16, 44});
    }
    view->itemMoveBtnObj = move->gameObject();
    // Hidden once its references are stored; the view can switch it on through them, while a
    // lookup that skips inactive objects would miss it.
    move->gameObject()->SetActive(false);
    Button* boom = Round(kit, go, "ExplosionBtn", "引爆", {0, 0}, {780, 560}, 150, kRed, 26);
    g.explosionBtn = boom->gameObject();
    view->explosionBtnObj = boom->gameObject();
    boom->gameObject()->SetActive(false);
    Button* enter = kit.MakeButton(go, "InCarBtn", "button_green", "上车", 36);
    UiKit::Place(enter->gameObject(), {1, 0}, {1, 0}, {0.5f, 0.5f}, {-780, 560}, {220, 100});
    Image* car = kit.Picture(enter->gameObject(), "Icon", "icon_car", ImageType::Simple);
    UiKit::Place(car->gameObject(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
    car->raycastTarget = false;
    g.inCardBtn = enter;
    view->enterCarBtnObj = enter->gameObject();
    enter->gameObject()->SetActive(false);
    Button* allies = kit.MakeButton(go, "JoinAlliesBtn", "button_blue", "加入盟友", 32);
    // The two join buttons share the top centre: this one covers -280 to -20 and the other 20 to
    // 280, a gap of 40.
    UiKit::Place(allies->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {-150, -150}, {260, 96});
    // The field names the opposite side from the button: the allies button goes into vsEnemyBtnObj
    // and the enemies button into vsAlliesBtnObj.
    view->vsEnemyBtnObj = allies->gameObject();
    allies->gameObject()->SetActive(false);
    Button* enemies = kit.MakeButton(go, "JoinEnemyBtn", "button_red", "加入敌人", 32);
    UiKit::Place(enemies->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {150, -150}, {260, 96});
    view->vsAlliesBtnObj = enemies->gameObject();
    enemies->gameObject()->SetActive(false);
    return view;
}

// Holds just the settings button, apart from the on-foot and vehicle views, so that hiding either
// of those leaves it on screen.
game::HUDView* BuildHudView(UiKit& kit, GameObject* canvas) {
    GameObject* go = FullScreen(canvas, "HUDView");
    auto* view = go->AddComponent<game::HUDView>();
    Button* settings = kit.IconButton(go, "SettingBtn", "icon_settings");
    UiKit::Place(settings->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-36, -30}, {96, 96});
    view->settingBtn = settings;
    view->settingBtnObj = settings->gameObject();
    return view;
}

// A driving button held down: `set` gets true while it is pressed.
Button* Hold(UiKit& kit, GameObject* parent, const char* name, const char* key, Vector2 pos, float size,
             engine::Color color, std::function<void(bool)> set) {
    // Anchored to the bottom right corner, so x is negative: -190 with size 190 covers 285 to 95
    // from the right edge.
    Button* b = Round(kit, parent, name, key, {1, 0}, pos, size, color);
    auto* hold = b->gameObject()->AddComponent<game::HoldButton>();
    // Both callbacks keep their own copy of `set`, since the parameter is gone when this function
    // returns.
    hold->onDown = [set] { set(true); };
    hold->onUp = [set] { set(false); };
    return b;
}

// Builds the driving view. Widgets common to all vehicles hang directly from the view, while the
// car and flight controls each have a panel of their own, so that switching between them takes one
// SetActive per panel.
game::VehicleView* BuildVehicleView(UiKit& kit, GameObject* canvas) {
    GameObject* go = FullScreen(canvas, "VehicleView");
    auto* view = go->AddComponent<game::VehicleView>();
    Text* value = nullptr;
    view->healthBar = HealthBar(kit, go, &value);
    view->healthValue = value;
    // Same positions as in BuildPlayerView, so the numbers stay where they were when one view
    // replaces the other.
    view->destroyScore = Counter(kit, go, "DestroyScore", "icon_star", 572);
    view->diamondNum = Counter(kit, go, "DiamondNum", "icon_diamond", 822);

    Button* out = kit.MakeButton(go, "GetOutBtn", "button_orange", "下车", 36);
    UiKit::Place(out->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-150, -30}, {220, 96});
    view->getOutBtn = out;

    // The ammunition line of an armed vehicle, top centre under the counters.
    Text* ammo = UiKit::Label(go, "AmmoNum", {}, 40, kGold, TextAlign::MiddleCenter);
    UiKit::Place(ammo->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -130}, {700, 60});
    Ink(*ammo);
    view->ammoNum = ammo;
    // Hidden at first, like the fire button below, so an unarmed vehicle shows neither unless the
    // view turns them on.
    ammo->gameObject()->SetActive(false);

    Button* fire = Round(kit, go, "FireBtn", "开火", {1, 0}, {-690, 250}, 190, kRed);
    fire->gameObject()->AddComponent<game::HoldButton>();
    // A child of the view and not of a panel, so swapping the car and plane panels does not hide
    // it.
    view->fireBtn = fire->gameObject();
    fire->gameObject()->SetActive(false);

    // Car and tank: steer with the left thumb, throttle, brake, hand brake and boost with the right.
    GameObject* carPanel = FullScreen(go, "CarPanel");
    // Returns the setter for one side: turn(true) drives SetTurnLeft and turn(false) SetTurnRight,
    // each with true while held and false on release.
    auto turn = [](bool left) {
        return
            [left](bool on) { left ? game::GameInput::SetTurnLeft(on) : game::GameInput::SetTurnRight(on); };
    };
    Button* left = Round(kit, carPanel, "TurnLeft", "左转", {0, 0}, {170, 190}, 180, kNight);
    Button* right = Round(kit, carPanel, "TurnRight", "右转", {0, 0}, {400, 190}, 180, kNight);
    // Wired by hand because Hold anchors to the bottom right, and the steering pair sits at the
    // bottom left. `set` is captured by value, since it ends with each pass of the loop.
    for (auto [b, isLeft] : {std::pair{left, true}, std::pair{right, false}}) {
        auto* hold = b->gameObject()->AddComponent<game::HoldButton>();
        auto set = turn(isLeft);
        hold->onDown = [set] { set(true); };
        hold->onUp = [set] { set(false); };
    }
    Hold(kit, carPanel, "Accelerate", "油门", {-190, 190}, 190, kGreen,
         [](bool on) { game::GameInput::SetAccelerate(on); });
    Hold(kit, carPanel, "Brake", "刹车", {-430, 150}, 150, kBlue,
         [](bool on) { game::GameInput::SetBrake(on); });
    // The callbacks live on buttons, so they hold a Ref and test it on each press instead of
    // keeping a bare pointer to the view.
    engine::Ref<game::VehicleView> self = view;
    Button* handBrake = Hold(kit, carPanel, "HandBrake", "手刹", {-430, 360}, 140, kNight, [self](bool on) {
        if (auto* v = self.Get()) v->OnHoldHandBrakeBtn(on);
    });
    // The image and its two sprites go to the view together. Round draws its face with "circle",
    // so the button already shows the released state.
    view->handBrakeBtnSprite = handBrake->gameObject()->GetComponent<Image>();
    view->handBrakeSprite = kit.Sprite("circle");
    view->handBrakeHoldSprite = kit.Sprite("ring");
    Hold(kit, carPanel, "Boost", "加速", {-190, 430}, 150, kOrange, [self](bool on) {
        if (auto* v = self.Get()) v->OnHoldNitrogenAcceleration(on);
    });
    view->carPanel = carPanel;
    Image* boost =
        kit.Picture(go, "BoostPanel", "white", ImageType::Simple, {kOrange.r, kOrange.g, kOrange.b, 0.12f});
    UiKit::Rt(boost->gameObject())->StretchToParent();
    boost->raycastTarget = false;
    // Made after the other widgets but moved to the front of the child list, so the tint lies
    // under the controls and the numbers. It is hidden until the view shows it.
    boost->transform()->SetAsFirstSibling();
    view->nitrogenAccelerationAnimationPanel = boost->gameObject();
    boost->gameObject()->SetActive(false);

    // Jet and helicopter: the flight stick under the left thumb.
    GameObject* planePanel = FullScreen(go, "PlanePanel");
    GameObject* stickArea = UiKit::Ui("FlightStick", planePanel);
    UiKit::Place(stickArea, {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 280}, {520, 480});
    // The invisible image gives the area something for touches to hit. The base and the knob have
    // raycasts off, so a thumb landing anywhere in the 520 by 480 area reaches the joystick, not
    // just one on the 250 wide base.
    stickArea->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    Image* base = kit.Picture(stickArea, "Base", "joystick_base", ImageType::Simple);
    UiKit::Place(base->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {250, 250});
    base->raycastTarget = false;
    Image* knob = kit.Picture(base->gameObject(), "Knob", "joystick_knob", ImageType::Simple);
    UiKit::Place(knob->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110});
    knob->raycastTarget = false;
    auto* joy = stickArea->AddComponent<Joystick>();
    joy->type = JoystickType::Fixed;
    joy->deadZone = 0.1f;
    joy->background = UiKit::Rt(base->gameObject());
    joy->handle = UiKit::Rt(knob->gameObject());
    // The joystick is set up first, then handed to FlightStick.
    stickArea->AddComponent<game::FlightStick>()->stick = joy;
    view->planePanel = planePanel;
    // The car panel is left on and this one off, so the view starts out with car controls.
    planePanel->SetActive(false);
    return view;
}

// Builds the panel shown after a death: a shade, a card with a title and two lines of text, and a
// column of choices. Every choice is made here and stored in the view, none hidden.
game::DeadView* BuildDeadView(UiKit& kit, GameObject* canvas) {
    GameObject* go = FullScreen(canvas, "DeadView");
    auto* view = go->AddComponent<game::DeadView>();
    Image* shade = kit.Picture(go, "Shade", "white", ImageType::Simple, kShade);
    UiKit::Rt(shade->gameObject())->StretchToParent();
    Image* panel = kit.Picture(go, "Panel", "panel", ImageType::Sliced);
    UiKit::Place(panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {880, 700});
    GameObject* p = panel->gameObject();
    Text* title = UiKit::Label(p, "Title", "你倒下了", 56, kInk, TextAlign::MiddleCenter);
    UiKit::Place(title->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-60, 80});
    Text* destroyInfo = UiKit::Label(p, "DestroyInfo", {}, 32, kInk, TextAlign::MiddleCenter);
    UiKit::Place(destroyInfo->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -118}, {-60, 48});
    view->destroyInfoText = destroyInfo;
    Text* rewardInfo = UiKit::Label(p, "RewardInfo", {}, 28, kInk, TextAlign::MiddleCenter);
    UiKit::Place(rewardInfo->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -166}, {-60, 44});
    view->rewardInfoText = rewardInfo;

    // The revive choices stack down the panel; the hidden ones leave no gap.
    GameObject* list = UiKit::Ui("Choices", p);
    UiKit::Place(list, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {560, 470});
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->spacing = 14;
    column->childAlignment = Alignment::MiddleCenter;
    column->childControlWidth = true;
    // The column sets the width but leaves the heights alone, so the free revive button keeps its
    // 120 beside the others' 84. The free, diamond, video and home choices together take 120 + 3 *
    // 84 + 3 * 14 = 414 of the 470 available.
    column->childControlHeight = false;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    // Adds a choice to the end of the column, so the order of the calls below is the order on
    // screen from top to bottom.
    auto button = [&](const char* name, const char* sprite, const char* key, float height = 84) {
        Button* b = kit.MakeButton(list, name, sprite, key, 36);
        UiKit::Rt(b->gameObject())->SetSizeDelta({560, height});
        return b;
    };
    Button* freeBtn = button("FreeReviveBtn", "button_green", "免费复活", 120);
    Text* freeNum = UiKit::Label(freeBtn->gameObject(), "FreeNum", {}, 24, kWhite, TextAlign::LowerCenter);
    UiKit::Rt(freeNum->gameObject())->StretchToParent({8, 16}, {8, 4});
    view->freeReviveBtn = freeBtn;
    view->freeReviveNumText = freeNum;
    // The number of free revives sits along the bottom of this taller button, so the caption moves
    // to the top to make room. This relies on MakeButton naming its text child "Label".
    if (Text* label = freeBtn->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<Text>())
        label->SetAlignment(TextAlign::UpperCenter);
    Button* diamond = button("DiamondReviveBtn", "button_blue", "5钻石复活");
    Image* gem = kit.Picture(diamond->gameObject(), "Icon", "icon_diamond", ImageType::Simple);
    UiKit::Place(gem->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {22, 2}, {54, 54});
    gem->raycastTarget = false;
    view->diamondReviveBtn = diamond;
    Button* video = button("ReviveBtn", "button_purple", "看视频复活");
    Image* film = kit.Picture(video->gameObject(), "Icon", "icon_video", ImageType::Simple);
    UiKit::Place(film->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {22, 2}, {54, 54});
    film->raycastTarget = false;
    view->reviveBtn = video;
    view->flyCarReviveBtn = button("FlyCarReviveBtn", "button_green", "回到复活点");
    view->retryBtn = button("RetryBtn", "button_orange", "重新开始");
    view->homeBtn = button("HomeBtn", "button_grey", "主菜单");
    return view;
}

}  // namespace

// Builds the four views in drawing order: vehicle and player at the bottom, the settings button
// over them, and the death panel over all three. Changing the order changes what covers what and
// which view gets a touch first.
HudViews BuildHudViews(UiKit& kit, GameObject* canvas) {
    HudViews out;
    out.vehicle = BuildVehicleView(kit, canvas);
    out.player = BuildPlayerView(kit, canvas);
    out.hud = BuildHudView(kit, canvas);
    out.dead = BuildDeadView(kit, canvas);
    return out;
}

// Builds the monkey rescue's opening and closing panels from one template and hands both, with
// their buttons, to the view. If the canvas has a child named "MessageView", the view is placed
// just below it; otherwise it stays last and draws on top.
game::MonkeyView* BuildMonkeyView(UiKit& kit, GameObject* canvas) {
    GameObject* go = FullScreen(canvas, "MonkeyView");
    go->SetActive(false);  // wired before it wakes
    auto* view = go->AddComponent<game::MonkeyView>();
    // Returns the panel with its button, as the view needs both. Neither panel is hidden here.
    auto panel = [&](const char* name, const char* title, const char* text, const char* button,
                     const char* sprite) {
        GameObject* p = FullScreen(go, name);
        Image* shade = kit.Picture(p, "Shade", "white", ImageType::Simple, kShade);
        UiKit::Rt(shade->gameObject())->StretchToParent();
        Image* card = kit.Picture(p, "Panel", "panel", ImageType::Sliced);
        UiKit::Place(card->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 520});
        Image* coin = kit.Picture(card->gameObject(), "Icon", "icon_coin", ImageType::Simple);
        // Centred on the card's top edge, so 60 of the coin hangs inside; the title starts 76
        // down, 16 below it.
        UiKit::Place(coin->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {120, 120});
        Text* t = UiKit::Label(card->gameObject(), "Title", title, 54, kInk, TextAlign::MiddleCenter);
        UiKit::Place(t->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -76}, {-60, 80});
        Text* body = UiKit::Label(card->gameObject(), "Text", text, 36, kInk, TextAlign::MiddleCenter);
        UiKit::Place(body->gameObject(), {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 10}, {-80, 140});
        Button* b = kit.MakeButton(card->gameObject(), "Button", sprite, button, 40);
        UiKit::Place(b->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {360, 110});
        return std::pair{p, b};
    };
    auto [first, confirm] = panel("FirstPanel", "猴子救援", "打破钱笼，救出小猴子。", "确定", "button_green");
    auto [over, home] =
        panel("OverPanel", "小猴子得救了！", "钱笼已经打破，小猴子自由啦。", "主菜单", "button_orange");
    view->firstPanel = first;
    view->overPanel = over;
    view->confirmBtn = confirm;
    view->homeBtn = home;
    // Under the notice bar and the settings, which open over it (their home button stays reachable).
    if (engine::Transform* message = canvas->transform()->Find("MessageView"))
        go->transform()->SetSiblingIndex(message->GetSiblingIndex());
    // Switched on last, so the view wakes with its panels, its buttons and its place among the
    // siblings already set.
    go->SetActive(true);
    return view;
}

// Moves the on-foot controls into the player view and destroys their emptied holder; a null
// `controls` does nothing. `controls` must not be the view's own object: its children would go
// back to the same parent, and the loop would not end.
void AdoptOnFootControls(game::PlayerView& view, GameObject* controls) {
    if (!controls) return;
    engine::Transform* from = controls->transform();
    // Just above the hit flash (the first child), below the health bar, slots and buttons.
    int at = 1;
    while (from->childCount() > 0) {
        // Reparenting takes the child out of `from`, so the next one is always at index 0;
        // counting upwards here would skip every other child.
        engine::Transform* child = from->GetChild(0);
        // Passing false keeps each child's local placement instead of its world position.
        child->SetParent(view.transform(), false);
        // The rising index keeps the controls in their own order: the first goes to 1, the second
        // to 2, and the view's older widgets shift up behind them.
        child->SetSiblingIndex(at++);
    }
    // Only after the loop: destroying the holder takes any children it still has with it.
    engine::Destroy(controls);
}

}  // namespace content
