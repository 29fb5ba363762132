#pragma once
// What every game scene stands on: the player (or a plain camera), the event system, the overlay
// canvas with the view registry and its standard views (the notice bar, the settings with their home
// button), the in-game HUD (on-foot and vehicle screens, the settings button, the death screen),
// and the scene's starter. A mode scene builds its world, then this set, adds its own
// views and components, and wakes the canvas:
//
//   content::GameSceneOptions o;
//   o.mode = game::GameMode::Burst;
//   o.playerPosition = {0, 0, -40};
//   content::GameScene set = content::BuildGameScene(o);
//   set.ui->views.push_back(BuildMyView(set.kit, set.canvas));   // before Finish
//   set.Finish();                                                // the views and the starter wake
//
// Components that belong in every game scene (the HUD, the sandbox manager, the tasks) are added
// here, in BuildGameScene, so no mode forgets one.

#include <memory>

#include "engine/core/Math.h"
#include "game/core/game/GameMode.h"

namespace engine {
class GameObject;
namespace ui {
class EventSystem;
}
}  // namespace engine

namespace game {
class GameModeMgr;
class GameUI;
class HUDView;
class Player;
class UiKit;
}  // namespace game

namespace content {

struct GameSceneOptions {
    game::GameMode mode = game::GameMode::City;
    /// False: a fixed "Main Camera" watches instead (scenes whose player comes later, tests).
    bool spawnPlayer = true;
    engine::Vector3 playerPosition{0, 0, 0};
    float playerYawDegrees = 0;
};

struct GameScene {
    /// Null without a player, or when its template could not be built.
    game::Player* player = nullptr;
    /// The overlay canvas holding the views; inactive until Finish.
    engine::GameObject* canvas = nullptr;
    game::GameUI* ui = nullptr;
    game::GameModeMgr* modeMgr = nullptr;
    engine::ui::EventSystem* events = nullptr;
    /// The widget kit the set's views were built with (shared atlas), for the mode's own views.
    std::shared_ptr<game::UiKit> kit;

    /// The HUD's view (the task and online-reward bars ride on it).
    game::HUDView* hudView = nullptr;

    /// Wakes the canvas (its views register and the scene's starter runs on the next frame), then
    /// adds the tasks and the online-time rewards.
    void Finish();
};

/// Builds the set for `options` in the open scene. The world (ground, buildings) comes first.
GameScene BuildGameScene(const GameSceneOptions& options);

}  // namespace content
