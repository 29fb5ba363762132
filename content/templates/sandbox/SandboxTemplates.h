#pragma once
// The object templates of everything the sandbox places, "Sandbox/<key>" under the catalogue's
// keys: paper people (PaperBoy...), monsters (EnemyImp...), soldiers (AlliesRifleman...), the
// placed vehicles (Jeep, BattleTank, ...) and the buildings (Building1..8). An instance is named
// "<key>(Clone)", which is the name the unit looks its record up under.
//
//   RegisterSandboxTemplates();
//   GameObject* go = game::PoolMgr::Instance().Get(SandboxTemplate("EnemyImp"), at);
//   go->GetComponent<game::SandboxItem>()->Init(true);
//
// People stand on the units' generated voxel figures (content/models FigureGenerator) animated by
// the shared figure controller; a paper person's flat figure turns to face the camera. Allies and
// monsters break into body pieces at death; the raider shoots a rifle.

#include <string>
#include <string_view>
#include <vector>

#include "game/sandbox/catalogue/SandboxType.h"

namespace content {

/// "Sandbox/<key>".
std::string SandboxTemplate(std::string_view key);
/// The keys of `type` that have a template, in catalogue order (empty for weapons and ammunition).
const std::vector<std::string>& SandboxTemplateKeys(game::SandboxType type);
/// The template of the floating health bar the fighting units show.
inline constexpr const char* kSandboxHealthBar = "Sandbox/HealthBar";
/// Registers every template above (and the vehicle and weapon templates they build on). Safe to
/// call more than once.
void RegisterSandboxTemplates();

}  // namespace content
