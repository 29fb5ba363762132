#pragma once
// The sandbox's screens and manager as the scenes carry them: in a game scene the item box (a tab
// per item kind, one cell per catalogue record) and the item detail; on the main menu the menu's
// box, the detail, the box button and a teaser cell. Each set comes with the scene's sandbox manager.
//
//   const content::SandboxScreens s = content::BuildGameSandbox(kit, canvas);
//   ui->views.push_back(s.box);  ui->views.push_back(s.detail);     // before the canvas wakes

#include <string>

#include "game/sandbox/boxes/BoxViews.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {
class MainSandboxSelect;
class MainView;
class SandboxMgr;
class UiKit;
}  // namespace game

namespace content {

struct SandboxScreens {
    game::SandboxMgr* mgr = nullptr;
    game::BoxView* box = nullptr;          ///< game scenes
    game::MenuBoxView* menuBox = nullptr;  ///< the main menu
    game::SandboxItemView* detail = nullptr;
    game::MainSandboxSelect* teaser = nullptr;  ///< the main menu
};

/// What a look-at scene shows a few frames after it starts: the box opened (the menu's or the
/// game's), and with `detailCell` the detail of that cell (by object name) opened from it.
struct BoxStageOptions {
    bool menu = false;
    std::string detailCell;
};
/// Adds the stage that opens the screens of `options` once the scene runs.
void AddBoxStage(const BoxStageOptions& options);

/// The item box and the detail under `canvas`, and the scene's sandbox manager.
SandboxScreens BuildGameSandbox(game::UiKit& kit, engine::GameObject* canvas);
/// The menu's box, the detail, the box button on `main` and the teaser, and the scene's manager.
SandboxScreens BuildMenuSandbox(game::UiKit& kit, engine::GameObject* canvas, game::MainView& main);

}  // namespace content
