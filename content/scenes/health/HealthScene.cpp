/*
 * Puts the splash scene together in code: the run's services first, then the optional menu bot, a
 * camera with a plain background, and a canvas with a title and a notice panel. Control then
 * passes to the game::Health component on the canvas root, which is given the panel and the name
 * of the scene to follow. The scene manager gets the builder through RegisterHealthScene, so that
 * call has to come before the scene is asked for.
 */
#include "content/scenes/health/HealthScene.h"

#include "content/launch/Launch.h"
#include "content/scenes/main/FrontDoor.h"
#include "content/scenes/main/MenuBot.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/sceneflow/Health.h"
#include "game/core/sceneflow/SceneNames.h"
#include "game/ui/kit/UiKit.h"

namespace content {
namespace {

using engine::GameObject;
using namespace engine::ui;
using namespace game::UiColors;

void BuildHealth(engine::Scene&) {
    // Analytics and the publisher bridge are live from the first frame of the run.
    EnsurePersistentServices();
    // A MenuBot that is already there is kept, so building this scene again does not add a second
    // one.
    if (Launch().bot && !GameObject::FindObjectOfType<MenuBot>(true))
        GameObject::Create("MenuBot")->AddComponent<MenuBot>();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClear::SolidColor;
    camera->backgroundColor = {0.96f, 0.95f, 0.91f, 1};

    game::UiKit kit;
    GameObject* root = game::UiKit::Canvas("HealthCanvas", 0);
    Text* name = game::UiKit::Label(root, "Title", {}, 120, kInk, TextAlign::MiddleCenter, "RUBBLE");
    game::UiKit::Place(name->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -80}, {0, 160});

    Image* panel = kit.Picture(root, "Health", "panel", ImageType::Sliced);
    game::UiKit::Place(panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {1300, 460});
    GameObject* p = panel->gameObject();
    Text* title = game::UiKit::Label(p, "Title", "健康游戏忠告", 48, kInk, TextAlign::MiddleCenter);
    game::UiKit::Place(title->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 70});
    Text* notice = game::UiKit::Label(
        p, "Notice",
        "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。适度游戏益脑，沉迷游戏伤身。"
        "合理安排时间，享受健康生活。",
        34, kInk, TextAlign::MiddleCenter);
    // The anchors span the whole panel, so the size is an inset: 1300 - 120 by 460 - 220 gives
    // 1180 by 240. That leaves 110 at the top and bottom, clear of the title (30 + 70) and the
    // holder line (36 + 60).
    game::UiKit::Place(notice->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-120, -220});
    Text* holder = game::UiKit::Label(p, "HolderLabel", "著作权人：", 30, kInk, TextAlign::MiddleRight);
    game::UiKit::Place(holder->gameObject(), {0, 0}, {0.5f, 0}, {1, 0}, {0, 36}, {0, 60});
    Text* agency = game::UiKit::Label(p, "Agency", {}, 30, kInk, TextAlign::MiddleLeft);
    game::UiKit::Place(agency->gameObject(), {0.5f, 0}, {1, 0}, {0, 0}, {0, 36}, {0, 60});
    // Starts hidden; game::Health below holds the reference needed to show it.
    panel->gameObject()->SetActive(false);

    auto* health = root->AddComponent<game::Health>();
    health->health = panel->gameObject();
    health->NextScene = game::kMainScene;
}

}  // namespace

void RegisterHealthScene() {
    engine::SceneManager::RegisterScene(game::kSplashScene, BuildHealth);
}

}  // namespace content
