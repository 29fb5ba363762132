#include "content/scenes/modes/ModeScenes.h"

#include <string>

#include "content/scenes/arena/ArenaScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/game/GameModeMgr.h"
#include "game/core/sceneflow/SceneNames.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/menus/MenuViews.h"

namespace content {

// The settings view of a game scene (with its home button); made with the main menu's.
game::SettingView* BuildGameSettingView(game::UiKit& kit, engine::GameObject* root);

namespace {

using engine::GameObject;
using namespace engine::ui;
using namespace game::UiColors;

struct ModeScene {
    game::GameMode mode;
    const char* title;  ///< text table key of the mode's name
};

constexpr ModeScene kModes[] = {
    {game::GameMode::City, "城市沙盒"},      {game::GameMode::Burst, "巨人爆破"},
    {game::GameMode::FlyCar, "飞车巨人"},    {game::GameMode::KnifeAndSword, "刀剑对决"},
    {game::GameMode::GardenWar, "花园大战"}, {game::GameMode::Monkey, "猴子救援"},
};

game::MessageView* BuildMessageView(game::UiKit& kit, GameObject* root) {
    GameObject* go = game::UiKit::Ui("MessageView", root);
    game::UiKit::Rt(go)->StretchToParent();
    auto* view = go->AddComponent<game::MessageView>();
    Image* bar = kit.Picture(go, "MessageBar", "panel_dark", ImageType::Sliced);
    game::UiKit::Place(bar->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -170}, {900, 90});
    bar->raycastTarget = false;
    Text* text = game::UiKit::Label(bar->gameObject(), "Message", {}, 36, kWhite, TextAlign::MiddleCenter);
    game::UiKit::Rt(text->gameObject())->StretchToParent({20, 6}, {20, 6});
    view->messageBar = bar->gameObject();
    view->message = text;
    return view;
}

void BuildModeScene(const ModeScene& m) {
    BuildArenaWorld();
    // A run that starts here is set up as if the mode had been chosen on the mode screen.
    const std::string name = game::GameModeName(m.mode);
    if (const int index = game::IndexOfModeScene(name)) game::DataMgr::GameModeSelected = index;

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 22, -80});
    cam->transform()->LookAt(engine::Vector3{0, 18, 0});
    cam->AddComponent<engine::Camera>()->farClipPlane = 600;
    cam->AddComponent<engine::AudioListener>();
    auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    game::UiKit kit;
    GameObject* root = game::UiKit::Canvas("ModeCanvas", 0);
    root->SetActive(false);
    // Marked on screen: this is the mode's scene until its own content arrives.
    Image* tag = kit.Picture(root, "Placeholder", "panel_dark", ImageType::Sliced);
    game::UiKit::Place(tag->gameObject(), {0, 1}, {0, 1}, {0, 1}, {32, -28}, {1040, 150});
    Text* title = game::UiKit::Label(tag->gameObject(), "Mode", m.title, 46, kGold, TextAlign::UpperLeft);
    game::UiKit::Rt(title->gameObject())->StretchToParent({28, 14}, {28, 14});
    Text* note = game::UiKit::Label(tag->gameObject(), "Note", "此模式的场景正在建造中：这里先用演练场代替。",
                                    28, kWhite, TextAlign::LowerLeft);
    game::UiKit::Rt(note->gameObject())->StretchToParent({28, 16}, {28, 16});

    Button* home = kit.MakeButton(root, "HomeBtn", "button_orange", "主菜单", 36);
    game::UiKit::Place(home->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-160, -32}, {300, 100});
    home->onClick.AddListener([] {
        game::SoundMgr::Instance().PlayOneShot(game::Sounds::Click1);
        game::GameMgr::Game_Home();
    });
    Button* settings = kit.IconButton(root, "SettingBtn", "icon_settings");
    game::UiKit::Place(settings->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-36, -34}, {96, 96});
    settings->onClick.AddListener([] {
        game::SoundMgr::Instance().PlayOneShot(game::Sounds::Click3);
        game::GameMgr::Game_Paused(game::View::SettingView);
    });

    game::MessageView* message = BuildMessageView(kit, root);
    game::SettingView* setting = BuildGameSettingView(kit, root);
    auto* ui = root->AddComponent<game::GameUI>();
    ui->views = {message, setting};
    root->AddComponent<game::GameModeMgr>()->mode = m.mode;
    root->SetActive(true);
    {
        // Esc in a game opens the settings, and closes them again.
        events->onBack.AddListener([] {
            game::GameUI* ui = game::GameUI::Instance();
            if (!ui) return;
            auto it = ui->viewDict.find(game::View::SettingView);
            game::ViewBase* v = it == ui->viewDict.end() ? nullptr : it->second.Get();
            if (!v) return;
            if (v->gameObject()->activeSelf())
                game::GameMgr::Game_Resume(game::View::SettingView);
            else
                game::GameMgr::Game_Paused(game::View::SettingView);
        });
    }
}

}  // namespace

void RegisterModeScenes() {
    for (const ModeScene& m : kModes)
        engine::SceneManager::RegisterScene(game::GameModeName(m.mode),
                                            [m](engine::Scene&) { BuildModeScene(m); });
}

}  // namespace content
