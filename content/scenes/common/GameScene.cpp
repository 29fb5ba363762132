#include "content/scenes/common/GameScene.h"

#include "content/scenes/boxes/SandboxScreens.h"
#include "content/scenes/hud/HudViews.h"
#include "content/scenes/main/FrontDoor.h"
#include "content/templates/player/PlayerTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/game/GameModeMgr.h"
#include "game/core/sceneflow/SceneNames.h"
#include "game/core/sound/SoundMgr.h"
#include "game/hud/DeadView.h"
#include "game/hud/HUDView.h"
#include "game/hud/PlayerView.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/menus/MenuViews.h"

namespace content {

// The settings view of a game scene (with its home button); made with the main menu's.
game::SettingView* BuildGameSettingView(game::UiKit& kit, engine::GameObject* root);

namespace {

using engine::GameObject;
using namespace engine::ui;

game::MessageView* BuildMessageView(game::UiKit& kit, GameObject* root) {
    GameObject* go = game::UiKit::Ui("MessageView", root);
    game::UiKit::Rt(go)->StretchToParent();
    auto* view = go->AddComponent<game::MessageView>();
    Image* bar = kit.Picture(go, "MessageBar", "panel_dark", ImageType::Sliced);
    game::UiKit::Place(bar->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -170}, {900, 90});
    bar->raycastTarget = false;
    Text* text = game::UiKit::Label(bar->gameObject(), "Message", {}, 36, game::UiColors::kWhite,
                                    TextAlign::MiddleCenter);
    game::UiKit::Rt(text->gameObject())->StretchToParent({20, 6}, {20, 6});
    view->messageBar = bar->gameObject();
    view->message = text;
    return view;
}

// Esc (a phone's back key) opens the settings in a game, and closes them again.
void ToggleSettings() {
    game::GameUI* ui = game::GameUI::Instance();
    if (!ui) return;
    auto it = ui->viewDict.find(game::View::SettingView);
    game::ViewBase* v = it == ui->viewDict.end() ? nullptr : it->second.Get();
    if (!v) return;
    if (v->gameObject()->activeSelf())
        game::GameMgr::Game_Resume(game::View::SettingView);
    else
        game::GameMgr::Game_Paused(game::View::SettingView);
}

// The tasks and the online-time rewards, in every game as on the menu: their bars ride on the HUD.
void BuildGameProgression(GameObject* canvas, game::HUDView& hud) {
    const ProgressionBars bars = BuildProgressionBars(canvas, hud.transform());
    // Their panels open under the notice bar and the settings, so the way home stays in reach.
    if (engine::Transform* message = canvas->transform()->Find("MessageView"))
        for (GameObject* panel : {bars.taskPanel, bars.onlinePanel})
            if (panel) panel->transform()->SetSiblingIndex(message->GetSiblingIndex());
    hud.taskBarObj = bars.taskBar;
    if (GameObject* online = bars.onlineButton) {
        hud.onlineSilderObj = online;
        // Under the top bar's buttons, clear of the jump and fire buttons below.
        if (auto* rt = online->GetComponent<engine::ui::RectTransform>())
            game::UiKit::Place(online, {1, 1}, {1, 1}, {1, 1}, {-36, -150}, rt->sizeDelta());
    }
}

}  // namespace

GameScene BuildGameScene(const GameSceneOptions& options) {
    GameScene set;
    game::SoundMgr::Instance();
    // A run that starts here is set up as if the mode had been chosen on the mode screen.
    if (const int index = game::IndexOfModeScene(game::GameModeName(options.mode)))
        game::DataMgr::GameModeSelected = index;
    // The scene's parts that wake before the mode manager starts (the diamond spawner lays out by
    // the mode) must not see the mode of the scene played before.
    game::GameMgr::mode = options.mode;

    if (options.spawnPlayer) {
        RegisterPlayerTemplate();
        set.player = SpawnPlayer(options.playerPosition, options.playerYawDegrees, false);
    }
    if (!set.player) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(options.playerPosition + engine::Vector3{0, 22, -60});
        cam->transform()->LookAt(options.playerPosition + engine::Vector3{0, 10, 0});
        cam->AddComponent<engine::Camera>()->farClipPlane = 600;
        cam->AddComponent<engine::AudioListener>();
    }
    set.events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    set.events->onBack.AddListener(ToggleSettings);

    set.kit = std::make_shared<game::UiKit>();
    set.canvas = game::UiKit::Canvas("GameCanvas", 0);
    set.canvas->SetActive(false);
    // The HUD first: the notice bar and the settings are drawn over it.
    const HudViews hud = BuildHudViews(*set.kit, set.canvas);
    if (set.player) AdoptOnFootControls(*hud.player, GameObject::Find("OnFootControls"));
    const SandboxScreens sandbox = BuildGameSandbox(*set.kit, set.canvas);  // the item box over the HUD
    set.hudView = hud.hud;
    game::MessageView* message = BuildMessageView(*set.kit, set.canvas);
    game::SettingView* setting = BuildGameSettingView(*set.kit, set.canvas);
    set.ui = set.canvas->AddComponent<game::GameUI>();
    for (game::ViewBase* v : std::initializer_list<game::ViewBase*>{
             message, setting, hud.player, hud.hud, hud.vehicle, hud.dead, sandbox.box, sandbox.detail})
        set.ui->views.emplace_back(v);
    set.modeMgr = set.canvas->AddComponent<game::GameModeMgr>();
    set.modeMgr->mode = options.mode;
    return set;
}

void GameScene::Finish() {
    if (!canvas) return;
    canvas->SetActive(true);
    // After the canvas woke, as on the menu: the task manager's first draw reaches its panel.
    if (hudView) BuildGameProgression(canvas, *hudView);
}

}  // namespace content
