#pragma once
// What every weapon kind shares: the stored ammunition counters by kind, the empty-counter notice,
// starting the fight of the placed units, and taking a projectile from the pool.

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/player/weapons/WeaponTypes.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

/// The stored counter of an ammunition kind (0 for 无).
int AmmoCount(WeaponBulletType kind);
/// Writes the stored counter (nothing for 无).
void SetAmmoCount(WeaponBulletType kind, int value);
/// The empty-counter sound and the "<kind>不足" message.
void ReportEmpty(WeaponBulletType kind);
/// Starts the fight of the placed units, when a sandbox manager is in the scene.
void FightState();
/// Restarts a particle effect, if set.
void PlayParticle(const engine::Ref<engine::ParticleSystem>& particle);
/// A pooled copy of `templatePath` at `at`'s position, turned like it when `turned`; null when
/// either is missing.
engine::GameObject* TakeAt(std::string_view templatePath, const engine::Transform* at, bool turned);

}  // namespace game
