#pragma once
// The in-game screens every game scene carries, in the game's visual style on the 1920x1080
// reference: the on-foot screen with its weapon slots, the settings button panel, the driving and
// flying screen, and the death screen.
//
//   content::HudViews hud = content::BuildHudViews(kit, canvas);
//   ui->views.insert(ui->views.end(), {hud.player, hud.hud, hud.vehicle, hud.dead});
//   content::AdoptOnFootControls(*hud.player, GameObject::Find("OnFootControls"));

#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

namespace game {
class DeadView;
class HUDView;
class MonkeyView;
class PlayerView;
class UiKit;
class VehicleView;
}  // namespace game

namespace content {

struct HudViews {
    game::PlayerView* player = nullptr;
    game::HUDView* hud = nullptr;
    game::VehicleView* vehicle = nullptr;
    game::DeadView* dead = nullptr;
};

/// Builds the four views under `canvas` (a full-screen canvas of the kit's style).
HudViews BuildHudViews(game::UiKit& kit, engine::GameObject* canvas);

/// The Monkey mode's opening panel (what to do, confirm) and end panel (the monkey is free, home),
/// under `canvas`.
game::MonkeyView* BuildMonkeyView(game::UiKit& kit, engine::GameObject* canvas);

/// Moves the player's on-foot controls (movement stick, look pad, fire, jump, jet...) from their own
/// canvas `controls` into the on-foot screen, under its widgets: they come and go with it (driving,
/// death) and the dialogs of the game canvas are drawn over them. The empty canvas is removed.
void AdoptOnFootControls(game::PlayerView& view, engine::GameObject* controls);

}  // namespace content
