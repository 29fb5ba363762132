#pragma once
// The object templates of the weapons and of everything they release, all built from simple
// generated shapes and particles:
//   "Weapons/<key>"            a weapon under the key the sandbox catalogue lists ("Weapons/Ak"),
//                              with range, damage and cool-down from its catalogue record
//   "Weapons/Bullets/<kind>"   bullets and melee hit volumes (kBullet* below)
//   "Weapons/Charges/<kind>"   thrown charges, "Weapons/Throws/Hammer", "Weapons/Blocks/<kind>"
//   "Weapons/Effects/<kind>"   the explosion, the impact dust, a body piece
//
//   RegisterWeaponTemplates();
//   auto* keys = ArmCamera(*camera);   // every weapon in front of the camera, picked with 1..0

#include <string>
#include <string_view>
#include <vector>

#include "game/core/layers/GameLayers.h"

namespace engine {
class GameObject;
}

namespace game {
class WeaponKeys;
}

namespace content {

inline constexpr const char* kBulletRifle = "Weapons/Bullets/Rifle";
inline constexpr const char* kBulletRocket = "Weapons/Bullets/Rocket";
inline constexpr const char* kBulletFinger = "Weapons/Bullets/Finger";
inline constexpr const char* kBulletLaser = "Weapons/Bullets/Laser";
inline constexpr const char* kBulletEnlarge = "Weapons/Bullets/Enlarge";
inline constexpr const char* kBulletShrink = "Weapons/Bullets/Shrink";
inline constexpr const char* kBulletTankShell = "Weapons/Bullets/TankShell";
inline constexpr const char* kBulletPlaneRound = "Weapons/Bullets/PlaneRound";
inline constexpr const char* kBulletMelee = "Weapons/Bullets/Melee";
inline constexpr const char* kBulletUnitRifle = "Weapons/Bullets/UnitRifle";
inline constexpr const char* kBulletUnitRocket = "Weapons/Bullets/UnitRocket";
inline constexpr const char* kChargeBomb = "Weapons/Charges/Bomb";
inline constexpr const char* kChargeExplosive = "Weapons/Charges/Explosive";
inline constexpr const char* kChargeMine = "Weapons/Charges/Mine";
inline constexpr const char* kChargeTutorialBomb = "Weapons/Charges/TutorialBomb";
inline constexpr const char* kThrowHammer = "Weapons/Throws/Hammer";
inline constexpr const char* kBlock = "Weapons/Blocks/Block";
inline constexpr const char* kBlockTnt = "Weapons/Blocks/TNT";
/// The TNT gun's ghost block, and the two portals (the sandbox manager's two portal slots).
inline constexpr const char* kMarkerTnt = "Weapons/Markers/TNT";
inline constexpr const char* kPortalBlue = "Weapons/Portals/Blue";
inline constexpr const char* kPortalOrange = "Weapons/Portals/Orange";
inline constexpr const char* kEffectExplosion = "Weapons/Effects/Explosion";
inline constexpr const char* kEffectImpact = "Weapons/Effects/Impact";
inline constexpr const char* kEffectBodyPiece = "Weapons/Effects/BodyPiece";
inline constexpr const char* kLaseEye = "Weapons/LaseEye";
inline constexpr const char* kUnitGunRifle = "Weapons/UnitGun/Ak";
inline constexpr const char* kUnitGunRocket = "Weapons/UnitGun/Stinger";

/// The physics layer of bullets and charges: they pass through each other.
inline constexpr int kProjectileLayer = game::layers::kProjectile;

/// The catalogue keys of the weapons built here, in the order the number keys pick them.
const std::vector<std::string>& WeaponKeys();
/// "Weapons/<key>".
std::string WeaponTemplate(std::string_view key);

/// Registers every template. Safe to call more than once.
void RegisterWeaponTemplates();
/// Lets projectiles pass through each other in the running physics world.
void SetUpProjectileLayer();
/// Every weapon of WeaponKeys() under `camera`, in front of it, the first in hand, and the keys that
/// pick and fire them (on the camera's object).
game::WeaponKeys* ArmCamera(engine::GameObject& camera);

}  // namespace content
