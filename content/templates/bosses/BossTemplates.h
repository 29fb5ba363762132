#pragma once
// The giant bosses as object templates, one per generated boss rig:
//   "Bosses/Golem"  (26.5 m)  "Bosses/Mech" (32 m)  "Bosses/Knight" (36.5 m)  "Bosses/Crab" (23.5 m)
//
// Each instance is a BurstBoss on the rig's root: every part a carvable DynamicVoxelObj (going
// whole once half of it is carved away) with its ActiveChecked relay, the rig's "centre" parts the
// core and the rest the outer bodies; an Animator looping the attack (the arms or claws rise and
// slam, with "AnimationAttackEvent" at the strike's start and end, relayed by an AnimationEvent);
// a BossWeapon at each striking hand, shown by the boss during the strike; and a trigger sphere of
// `kBossZoneRadius` metres around the boss's feet: the player inside it gets attacked. The boss
// faces the scene's forward (+z) from its origin on the ground.
//
//   RegisterBossTemplates();
//   GameObject* golem = engine::Prefabs::InstantiateUnder("Bosses/Golem", manager->transform());
//
// Templates need the voxel manager of the scene (parts stay empty without one, logged).

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace content {

/// Radius of the attack zone around a boss's feet, metres.
inline constexpr float kBossZoneRadius = 30.0f;
/// Seconds of one attack (rise, slam, hold, back), looping.
inline constexpr float kBossAttackCycle = 4.0f;

/// Registers the four templates. Safe to call more than once.
void RegisterBossTemplates();
/// The template paths, in a fixed order.
const std::vector<std::string>& BossTemplateNames();

/// Builds one boss from the rig `rigName` under `root` (the template's body; tests and tools may
/// build one directly).
void BuildBoss(engine::GameObject& root, const std::string& rigName);

}  // namespace content
