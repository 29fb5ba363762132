// The main menu "Main": the showcase figure on its turntable behind the menu, the main view, the
// mode screen, the settings and the menu's notice bar.

#include <string>

#include "content/launch/Launch.h"
#include "content/models/rig/RigLoader.h"
#include "content/scenes/boxes/SandboxScreens.h"
#include "content/scenes/main/FrontDoor.h"
#include "content/scenes/main/MenuBot.h"
#include "content/scenes/main/MenuShops.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "game/core/partners/Partners.h"
#include "game/core/sceneflow/MainMgr.h"
#include "game/core/sceneflow/SceneNames.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/progression/online/OnlineRewardsMgr.h"
#include "game/progression/online/OnlineRewardsWidgets.h"
#include "game/progression/tasks/TaskBar.h"
#include "game/progression/tasks/TaskMgr.h"
#include "game/progression/tasks/TaskWidgets.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/menus/MenuViews.h"
#include "game/ui/menus/StoreViews.h"
#include "game/voxel/manager/VoxelManager.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;
using namespace game::UiColors;

/// The menu's notice bar as the online rewards reach it (their partner interface lives above core,
/// where the menu manager cannot see it).
class MenuMessageBridge final : public engine::Component, public game::IMenuMessagePartner {
public:
    // Registers under the interface type, so the online rewards can ask for a message partner
    // without knowing this class.
    void Awake() override { game::Partners::Register<game::IMenuMessagePartner>(*this); }
    void Show_Message(const std::string& msg) override {
        // The manager is looked up on each call instead of being kept; with no MainMgr alive the
        // message is dropped.
        if (game::MainMgr* m = game::MainMgr::Instance()) m->Show_Message(msg);
    }
};

// Needs an active canvas, so BuildMain calls it last. The returned bars and panels are not needed
// here, as BuildProgressionBars has already put the bars under the main view.
void BuildProgression(GameObject* root, game::MainView& main) {
    // The task side bar at the left edge and the online-time reward button at the right; both belong
    // to the main view (they go when the mode screen or the settings come), their panels to the canvas.
    BuildProgressionBars(root, main.transform());
    // On the canvas root, not on the main view, so the bridge does not depend on which view is
    // showing.
    root->AddComponent<MenuMessageBridge>();
}

// Makes an empty object that covers its parent with no margins. The caller adds the view component
// and hangs the widgets under it, so a view and its widgets are one subtree.
GameObject* FullScreen(GameObject* parent, const std::string& name) {
    GameObject* go = game::UiKit::Ui(name, parent);
    game::UiKit::Rt(go)->StretchToParent();
    return go;
}

// Builds the 3D figure in world space, outside the canvas, and hands it to the view, which
// therefore has to exist first. The group "PlayerModels" holds both pedestal and figure, so the
// two can be handled as one.
void BuildShowcase(game::MainView& view) {
    GameObject* models = GameObject::Create("PlayerModels");
    models->transform()->SetPosition({0, 0, 0});
    GameObject* pedestal = engine::CreatePrimitive(engine::PrimitiveType::Cylinder);
    pedestal->SetName("Pedestal");
    pedestal->transform()->SetParent(models->transform(), false);
    pedestal->transform()->SetLocalPosition({0, -0.1f, 0});
    pedestal->transform()->SetLocalScale({1.6f, 0.1f, 1.6f});
    // A new material for this renderer alone, so the off-white colour does not reach another
    // object that shares the primitive's material.
    auto material = std::make_shared<engine::Material>();
    material->color = engine::Color{0.96f, 0.95f, 0.91f};
    pedestal->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);

    // A manager already in the scene is reused, so there is no second one. It is configured in
    // both cases, and before BuildRig, which receives it through the options.
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);
    RigBuildOptions options;
    options.manager = vm;
    GameObject* figure = BuildRig("PlayerBody", models->transform(), options);
    figure->transform()->SetLocalPosition({0, 0, 0});
    figure->transform()->SetLocalEulerAngles({0, 200, 0});
    view.playerModels = models;
    // The turntable gets the figure and not the group, so a drag turns the figure while the
    // pedestal stays still.
    view.turntable.player = figure->transform();
}

void BuildCameraAndLight() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0.9f, 1.3f, -4.2f});
    // Position and target share x 0.9, so the camera looks straight along z and the figure at x 0
    // stands off centre. The aim drops 0.4 over a distance of 4.2, a tilt of about 5 degrees.
    cam->transform()->LookAt(engine::Vector3{0.9f, 0.9f, 0});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClear::SolidColor;
    camera->backgroundColor = {0.36f, 0.62f, 0.86f, 1};
    cam->AddComponent<engine::AudioListener>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({40, -30, 0});
    sun->AddComponent<engine::Light>();
    // These settings are reached statically and not through a scene object, so they are reset here
    // to keep an earlier scene's values out of the menu.
    engine::RenderSettings::Reset();
}

// Builds the widgets and stores each one the view works with in a field of the view. The turntable
// is wired in two halves: its joystick here, its figure in BuildShowcase, so both must run before
// the canvas is activated.
game::MainView* BuildMainView(game::UiKit& kit, GameObject* root) {
    GameObject* go = FullScreen(root, "MainView");
    auto* view = go->AddComponent<game::MainView>();

    // The balance, top left, with the video reward beside it.
    Image* box = kit.Picture(go, "DiamondBox", "panel_dark", ImageType::Sliced);
    // The box spans x 40 to 370 on the 1920-wide reference; the video button starts at 396, which
    // leaves a gap of 26. Widen the box and the button has to move too.
    game::UiKit::Place(box->gameObject(), {0, 1}, {0, 1}, {0, 1}, {40, -32}, {330, 92});
    Image* icon = kit.Picture(box->gameObject(), "Icon", "icon_diamond", ImageType::Simple);
    game::UiKit::Place(icon->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {64, 64});
    icon->raycastTarget = false;
    Text* num =
        game::UiKit::Label(box->gameObject(), "DiamondNum", {}, 44, kCyan, TextAlign::MiddleLeft, "0");
    // The anchors stretch over the box, so the size is relative to it: 330 - 110 = 220 wide, from
    // 96 to 316. The icon ends at 16 + 64 = 80, so the number clears it by 16.
    game::UiKit::Place(num->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {96, 0}, {-110, 0});
    view->diamondNum = num;
    Button* video = kit.MakeButton(go, "VideoBtn", "button_orange", "看视频领钻石", 30);
    game::UiKit::Place(video->gameObject(), {0, 1}, {0, 1}, {0, 1}, {396, -30}, {380, 96});
    view->videoBtn = video;

    Button* settings = kit.IconButton(go, "SettingBtn", "icon_settings");
    game::UiKit::Place(settings->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-36, -32}, {96, 96});
    view->settingBtn = settings;

    Button* start = kit.MakeButton(go, "StartBtn", "button_green", "开始游戏", 52);
    game::UiKit::Place(start->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 64}, {480, 140});
    view->startBtn = start;

    // The look pad over the figure: drag sideways to turn it.
    GameObject* padArea = game::UiKit::Ui("LookPad", go);
    // Size 0 with spread anchors makes the pad follow the screen: 40% of the width and 60% of the
    // height, or 768 x 648 on the reference.
    game::UiKit::Place(padArea, {0.3f, 0.25f}, {0.7f, 0.85f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Alpha 0 keeps the image unseen. It is there to give the pad an area that takes the drag, so
    // raycastTarget is not turned off as it is on the icons.
    padArea->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    GameObject* knobBase = game::UiKit::Ui("Base", padArea);
    game::UiKit::Rt(knobBase)->SetSizeDelta({200, 200});
    GameObject* knob = game::UiKit::Ui("Knob", knobBase);
    game::UiKit::Rt(knob)->SetSizeDelta({80, 80});
    auto* pad = padArea->AddComponent<Joystick>();
    pad->type = JoystickType::Floating;
    pad->background = game::UiKit::Rt(knobBase);
    pad->handle = game::UiKit::Rt(knob);
    view->turntable.lookJoystick = pad;
    return view;
}

// Builds the cards on the left and the panel for the chosen mode on the right. A card click
// reaches the view through ModeSelected with a 1-based index; the panel's picture, title and
// description are built blank and handed over in the view's fields.
game::ModeView* BuildModeView(game::UiKit& kit, GameObject* root) {
    GameObject* go = FullScreen(root, "ModeView");
    auto* view = go->AddComponent<game::ModeView>();
    Image* shade = kit.Picture(go, "Shade", "white", ImageType::Simple, {0.11f, 0.13f, 0.19f, 0.55f});
    game::UiKit::Rt(shade->gameObject())->StretchToParent();

    Button* back = kit.IconButton(go, "BackBtn", "icon_back");
    game::UiKit::Place(back->gameObject(), {0, 1}, {0, 1}, {0, 1}, {36, -28}, {96, 96});
    view->backBtn = back;
    Text* heading = game::UiKit::Label(go, "Heading", "选择模式", 56, kWhite, TextAlign::MiddleLeft);
    game::UiKit::Place(heading->gameObject(), {0, 1}, {0, 1}, {0, 1}, {160, -28}, {700, 96});

    // Entries in mode-index order (1 Monkey ... 5 City), then the faction battle, which has no index.
    view->modeDesc = {
        {"猴子救援", kit.Sprite("icon_coin"), "打破钱笼，救出小猴子。", ""},
        {"巨人爆破", kit.Sprite("icon_tnt"), "一个又一个体素巨人出现，把它们拆成碎块！", ""},
        {"飞车巨人", kit.Sprite("icon_car"), "驾驶载具追打会飞的巨型汽车，伤害越高奖励越多。", ""},
        {"刀剑对决", kit.Sprite("icon_star"), "只用刀和剑，看谁能站到最后。", ""},
        {"城市沙盒", kit.Sprite("item_Building2"), "在城市里自由破坏，跟着引导学会每一种玩法。", ""},
        {"花园大战", kit.Sprite("icon_heart"), "十对十的阵营大战，选好一边就开打。", "GardenWar"},
    };
    // The cards: two columns of three on the left.
    GameObject* grid = game::UiKit::Ui("Modes", go);
    game::UiKit::Place(grid, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {80, -40}, {900, 540});
    // Holds 1-based positions in modeDesc, not positions on screen. The 6 is the faction battle's
    // place in that list; its entry is the one that carries a name in the last field.
    const int order[] = {5, 2, 3, 4, 6, 1};  // City first, as the guide expects a new player there
    // Fills row by row: i = 3 gives column 1, row 1, so the card sits at (460, -184). The last
    // column ends at 460 + 440 = 900 and the last row at 2 * 184 + 168 = 536, inside the 900 x 540
    // grid. A seventh card would need a taller grid.
    for (int i = 0; i < 6; ++i) {
        const int index = order[i];
        // A reference into the view's own list, good as long as the list is not resized inside the
        // loop. The click handler keeps the index instead, since it runs long after.
        const game::ModeDesc& d = view->modeDesc[size_t(index - 1)];
        Image* card = kit.Picture(grid, "Mode" + std::to_string(index), "button_white", ImageType::Sliced);
        game::UiKit::Place(card->gameObject(), {0, 1}, {0, 1}, {0, 1},
                           {float(i % 2) * 460.0f, -float(i / 2) * 184.0f}, {440, 168});
        Image* ic = kit.Picture(card->gameObject(), "Icon", "white", ImageType::Simple);
        // Picture takes a sprite by name, but the description already holds the sprite itself, so
        // a white picture is made first and its sprite replaced.
        ic->SetSprite(d.icon);
        game::UiKit::Place(ic->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {22, 4}, {110, 110});
        ic->raycastTarget = false;
        Text* name = game::UiKit::Label(card->gameObject(), "Name", d.name, 36, kInk, TextAlign::MiddleLeft);
        game::UiKit::Place(name->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {146, 4}, {-160, -20});
        auto* button = card->gameObject()->AddComponent<Button>();
        // The handler keeps a Ref instead of a raw pointer: if the view is gone when the click
        // arrives, Get gives null and nothing happens.
        engine::Ref<game::ModeView> ref = view;
        button->onClick.AddListener([ref, index] {
            if (game::ModeView* v = ref.Get()) {
                v->ModeSelected(index);
                game::SoundMgr::Instance().PlayOneShot(game::Sounds::Click2);
            }
        });
    }

    // The chosen mode, on a paper panel on the right.
    Image* panel = kit.Picture(go, "Chosen", "panel", ImageType::Sliced);
    // Starts at x 1920 - 80 - 720 = 1120, while the cards end at 980. From the top, the picture
    // takes 36 to 216, the title 228 to 298, the description 306 to 426 and the button 444 to 564
    // of the 600 height, so a longer description box would run into the button.
    game::UiKit::Place(panel->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-80, -40}, {720, 600});
    GameObject* p = panel->gameObject();
    Image* image = kit.Picture(p, "ModeImage", "white", ImageType::Simple);
    game::UiKit::Place(image->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -36}, {180, 180});
    image->raycastTarget = false;
    view->modeImage = image;
    Text* title = game::UiKit::Label(p, "ModeTitle", {}, 48, kInk, TextAlign::MiddleCenter);
    game::UiKit::Place(title->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -228}, {-60, 70});
    view->modeTitles = title;
    Text* desc = game::UiKit::Label(p, "ModeDesc", {}, 30, kInk, TextAlign::UpperCenter);
    game::UiKit::Place(desc->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -306}, {-80, 120});
    view->modeDescText = desc;
    Button* start = kit.MakeButton(p, "StartBtn", "button_green", "开始", 46);
    game::UiKit::Place(start->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 36}, {360, 120});
    view->startBtn = start;
    return view;
}

// Serves both the menu and the game scenes. The inGame flag decides which button fills the bottom
// of the panel, and only that button's field is set here; code that uses homeBtn or yinsiBtn has
// to allow for the other case.
game::SettingView* BuildSettingView(game::UiKit& kit, GameObject* root, bool inGame) {
    GameObject* go = FullScreen(root, "SettingView");
    auto* view = go->AddComponent<game::SettingView>();
    Image* shade = kit.Picture(go, "Shade", "white", ImageType::Simple, {0.11f, 0.13f, 0.19f, 0.55f});
    game::UiKit::Rt(shade->gameObject())->StretchToParent();
    Image* panel = kit.Picture(go, "Panel", "panel", ImageType::Sliced);
    game::UiKit::Place(panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 640});
    GameObject* p = panel->gameObject();
    Text* title = game::UiKit::Label(p, "Title", "设置", 54, kInk, TextAlign::MiddleCenter);
    game::UiKit::Place(title->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -28}, {0, 80});
    Button* close = kit.IconButton(p, "CloseBtn", "icon_close");
    // The pivot is the button's centre, 24 in from the corner on both axes, so the 96-wide button
    // sticks out of the panel by 24.
    game::UiKit::Place(close->gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-24, -24}, {96, 96});
    view->closeBtn = close;
    Button* sound = kit.MakeButton(p, "SoundBtn", "button_blue", {}, 40);
    game::UiKit::Place(sound->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -140}, {520, 110});
    view->soundBtn = sound;
    // The caption is the child named "Label" that MakeButton creates. The result of Find is used
    // without a check, so renaming that child in the kit means changing this line and the music
    // one too.
    view->soundText = sound->transform()->Find("Label")->gameObject()->GetComponent<Text>();
    Button* music = kit.MakeButton(p, "MusicBtn", "button_blue", {}, 40);
    game::UiKit::Place(music->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -270}, {520, 110});
    view->musicBtn = music;
    view->musicText = music->transform()->Find("Label")->gameObject()->GetComponent<Text>();
    if (inGame) {
        Button* home = kit.MakeButton(p, "HomeBtn", "button_orange", "主菜单", 40);
        game::UiKit::Place(home->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 44}, {520, 110});
        view->homeBtn = home;
    } else {
        Button* privacy = kit.MakeButton(p, "YinsiBtn", "button_grey", "隐私政策", 34);
        game::UiKit::Place(privacy->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 44}, {360, 96});
        view->yinsiBtn = privacy;
    }
    return view;
}

// Builds the bar and gives the manager both parts: the object, which can be shown or hidden, and
// the text to fill. It takes no touches, so buttons beneath it still work.
void BuildNoticeBar(game::UiKit& kit, GameObject* root, game::MainMgr& mgr) {
    Image* bar = kit.Picture(root, "MessageBar", "panel_dark", ImageType::Sliced);
    game::UiKit::Place(bar->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -150}, {900, 90});
    bar->raycastTarget = false;
    Text* text = game::UiKit::Label(bar->gameObject(), "Message", {}, 36, kWhite, TextAlign::MiddleCenter);
    game::UiKit::Rt(text->gameObject())->StretchToParent({20, 6}, {20, 6});
    mgr.messageBar = bar->gameObject();
    mgr.message = text;
}

// Builds the menu in dependency order: the main view comes first because the showcase, shops and
// sandbox take it by reference, and the views come before the GameUI that lists them. The canvas
// is inactive throughout and activated once all fields are set; the progression bars are the
// exception and come after that.
void BuildMain(engine::Scene&) {
    EnsurePersistentServices();
    // A bot run started on the menu itself (not through the splash, whose bot tours the modes)
    // plays each mode until its goal.
    if (Launch().bot && !GameObject::FindObjectOfType<MenuBot>(true))
        GameObject::Create("MenuBot")->AddComponent<MenuBot>()->playToGoal = true;
    game::SoundMgr::Instance();
    BuildCameraAndLight();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    game::UiKit kit;
    // Order 0 keeps the menu under the loading screen, whose canvas uses 100.
    GameObject* root = game::UiKit::Canvas("MenuCanvas", 0);
    root->SetActive(false);  // everything is wired before the views wake
    game::MainView* main = BuildMainView(kit, root);
    BuildShowcase(*main);
    game::ModeView* mode = BuildModeView(kit, root);
    game::SettingView* settings = BuildSettingView(kit, root, false);
    const MenuShops shops = BuildMenuShops(kit, root, *main);

    const SandboxScreens sandbox = BuildMenuSandbox(kit, root, *main);

    auto* mgr = root->AddComponent<game::MainMgr>();
    // Built after the views, so as a later child of the canvas it is drawn over them.
    BuildNoticeBar(kit, root, *mgr);
    auto* ui = root->AddComponent<game::GameUI>();
    // The list type is written out because the pointers are of different classes, and a bare
    // braced list would give the loop no common type. A new view has to be added here for GameUI
    // to know it.
    for (game::ViewBase* v : std::initializer_list<game::ViewBase*>{
             main, mode, settings, shops.store, shops.skin, shops.pet, sandbox.menuBox, sandbox.detail})
        ui->views.emplace_back(v);
    root->AddComponent<game::MenuBack>();
    root->SetActive(true);
    BuildProgression(root, *main);  // after the canvas woke: the task manager's first draw reaches its bar
}

}  // namespace

// Builds both bars with their managers and returns what the caller may want to place or open. The
// managers sit on objects of their own, so hiding the canvas or the owner does not stop them. Call
// it once per scene, as each call creates new managers.
ProgressionBars BuildProgressionBars(GameObject* canvas, engine::Transform* owner) {
    ProgressionBars out;
    // The task screens come before their manager, whose first draw needs them. The rewards go the
    // other way round: their screens take the manager by reference, so it is made and given its
    // steps first.
    const game::TaskScreens taskScreens = game::BuildTaskScreens(canvas);
    auto* tasks = GameObject::Create("TaskMgr")->AddComponent<game::TaskMgr>();
    tasks->allTasks = game::TaskPool::Load();
    auto* rewards = GameObject::Create("OnlineRewardsMgr")->AddComponent<game::OnlineRewardsMgr>();
    rewards->SetSteps(game::OnlineRewardSteps::Load());
    const game::OnlineRewardsScreens rewardScreens = game::BuildOnlineRewardsScreens(*rewards, canvas);
    // The task bar comes back as a component that may be null, so it is checked before its object
    // is taken.
    out.taskBar = taskScreens.bar ? taskScreens.bar->gameObject() : nullptr;
    out.onlineButton = rewardScreens.sidebar;
    out.taskPanel = taskScreens.panel;
    out.onlinePanel = rewardScreens.panel;
    // A missing bar is skipped, and with a null owner the bars stay where they were built. Passing
    // false to SetParent keeps their local placement, so they keep their offsets under the new
    // parent.
    for (GameObject* bar : {out.taskBar, out.onlineButton})
        if (bar && owner) bar->transform()->SetParent(owner, false);
    return out;
}

// The voxel templates are registered here, once and ahead of the scenes, not on each load of the
// menu.
void RegisterMainScene() {
    RegisterVoxelTemplates();
    engine::SceneManager::RegisterScene(game::kMainScene, BuildMain);
    // The menu with its item box open, and with an item's detail over it, for looking at them.
    engine::SceneManager::RegisterScene("MenuBoxTest", [](engine::Scene& s) {
        // The menu has to be complete before the stage is added to it.
        BuildMain(s);
        AddBoxStage({true, ""});
    });
    // Same build as "MenuBoxTest"; the two differ in the second value given to AddBoxStage, which
    // here names the item.
    engine::SceneManager::RegisterScene("MenuBoxTestDetail", [](engine::Scene& s) {
        BuildMain(s);
        AddBoxStage({true, "MenuSandboxSelect_重型弹药"});
    });
}

// BuildSettingView is local to this source file, so game scenes come in through this function.
// Passing true gives them the home button in place of the privacy one.
game::SettingView* BuildGameSettingView(game::UiKit& kit, engine::GameObject* root) {
    return BuildSettingView(kit, root, true);
}

}  // namespace content
