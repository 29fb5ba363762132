#pragma once
// The player's object template and its on-foot controls.
//
//   RegisterPlayerTemplate();
//   game::Player* player = SpawnPlayer({0, 0, -40}, 0);   // armed, equipped, controls on screen
//
// The template "Player/Player": a capsule mover (0.4 m radius, 1.8 m tall, 0.4 m steps), the
// controller, health, the tail item, a looping footstep source and the head camera at 1.6 m. The
// generated body stands on the body layer, which the head camera leaves out (a free camera shows
// it). A second camera at the head draws only the view-model layer, over the world's picture with
// the depth cleared, so the weapon in hand never sinks into a wall it is pushed against.

#include "engine/core/Math.h"
#include "game/core/layers/GameLayers.h"

namespace engine {
class GameObject;
}

namespace game {
class Player;
}

namespace content {

inline constexpr const char* kPlayerTemplate = "Player/Player";
/// The player's own body: drawn by every camera but the head's.
inline constexpr int kPlayerBodyLayer = game::layers::kPlayer;
/// The weapon in hand: drawn only by the view-model camera.
inline constexpr int kViewModelLayer = game::layers::kViewModel;
/// The carried weapons' working objects (muzzles, hit volumes): drawn by no camera.
inline constexpr int kCarriedLayer = game::layers::kCarried;

/// Registers the template. Safe to call more than once.
void RegisterPlayerTemplate();

/// The player at `position` facing `yawDegrees`, carrying the arena's weapons, equipped (Init, unless
/// `equip` is false: a game scene's start equips him once its HUD listens) and with its on-foot
/// controls on an overlay canvas. Null when the template cannot be built.
game::Player* SpawnPlayer(const engine::Vector3& position, float yawDegrees, bool equip = true);

/// The on-foot controls for `player` on a new canvas: movement stick, look pad, fire (draggable),
/// jet with its ring, jump, throw and grab, sized for the visual style's 1920x1080 reference.
engine::GameObject* BuildOnFootControls(game::Player& player);

/// Sets `layer` on `root` and everything below it.
void SetLayerRecursively(engine::GameObject& root, int layer);

}  // namespace content
