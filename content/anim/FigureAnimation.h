#pragma once
// The voxel-part figure that people, the player's body, units and bosses share: its parts, the
// clips that move them (resource "Anim/Figure": Idle, Walk, Attack) and the state machine that
// plays them. Callers hang their voxel models under the parts.
//
//   engine::GameObject* figure = content::BuildFigureParts("Unit");
//   auto* animator = figure->AddComponent<engine::Animator>();
//   animator->SetController(content::FigureController());
//   content::RelayFigureEvents(*animator, *figure->AddComponent<game::AnimationEvent>());
//   animator->SetBool(content::kFigureWalk, true);
//   animator->SetTrigger(content::kFigureAttack);    // attack frame, then the hit frame
//
// Parts (paths under the figure): "Torso", "Torso/Head", "Torso/ArmL", "Torso/ArmR", "LegL",
// "LegR"; each part's origin is its joint (neck, shoulder, hip), so a rotation swings it there.
// The walk fires "Footstep" (int 0 left, 1 right); the attack fires "AnimationAttackEvent" then
// "AnimationDamageEvent".

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

namespace game {
class AnimationEvent;
}

namespace content {

/// Parameter names of the figure's controller.
inline constexpr const char* kFigureWalk = "Walk";      ///< bool
inline constexpr const char* kFigureAttack = "Attack";  ///< trigger
/// Layers: the base layer walks or stands; the arms layer plays the attack over it.
inline constexpr int kFigureBaseLayer = 0;
inline constexpr int kFigureArmsLayer = 1;

/// An object named `name` with the figure's parts under it, each at its joint's rest position.
engine::GameObject* BuildFigureParts(std::string name, engine::Transform* parent = nullptr);

/// The figure's controller from the resource "Anim/Figure" (build it once and share it between
/// figures). A missing or bad clip set leaves the states without clips (the loader logs why): the
/// figure then stands still.
std::shared_ptr<const engine::AnimatorController> FigureController();

/// Points `animator`'s events at `relay`: "AnimationAttackEvent" and "AnimationDamageEvent" call
/// its two hooks. Holds the relay weakly; a destroyed relay hears nothing.
void RelayFigureEvents(engine::Animator& animator, game::AnimationEvent& relay);

}  // namespace content
