#pragma once
// The game's generated figures and props, each a rig with one voxel model per part:
//   PlayerBody             the player's own body (Torso, Torso/Head, Torso/ArmL, Torso/ArmR, LegL,
//                          LegR; the joints of the shared figure animation)
//   <Weapon>, <Weapon>View every weapon's model (its grip on the origin, muzzle forward) and its
//                          first-person view model (the weapon in both hands, the origin on the
//                          camera at the head)
//   Tnt, Bullet, Rocket, PortalBlue, PortalOrange   props and projectiles
//   CarSport, CarJeep, CarTaxi, Tank, EmTank, Jet, Helicopter   vehicles with separate wheels,
//                          turret, barrel and rotors (origin on the ground below the middle)
//   BossGolem, BossMech, BossKnight, BossCrab   giant figures of outer bodies and a core
//   HolderPad, VideoBadge, Diamond, AmmoBox, MoneyCage   the pick-ups
//
//   for (const ModelSet& set : GenerateModelSets(kShippedModelSeed)) Write(set);
//
// Every set is deterministic for its seed; the seed changes colours and proportions, never the
// part names.

#include <cstdint>
#include <string>
#include <vector>

#include "content/models/ModelKit.h"

namespace content {

/// The seed of the models the game ships.
inline constexpr uint64_t kShippedModelSeed = 1;

/// Metres per cell of each kind of model.
inline constexpr float kFigureCell = 0.05f;
inline constexpr float kWeaponCell = 1.0f / 32.0f;
inline constexpr float kViewModelCell = 1.0f / 64.0f;
inline constexpr float kPropCell = 1.0f / 16.0f;
inline constexpr float kVehicleCell = 0.1f;
/// The same as the Arena's buildings, so bosses carve like them.
inline constexpr float kBossCell = 0.5f;

/// Names of the weapons that have a model and a view model ("<name>" and "<name>View").
const std::vector<std::string>& WeaponModelNames();
/// Names of the vehicles and the bosses.
const std::vector<std::string>& VehicleModelNames();
const std::vector<std::string>& BossModelNames();

ModelSet GeneratePlayerBody(uint64_t seed);
/// How far below its shoulder joint the player's hand is, along the arm (metres): a weapon held in
/// the third person puts its grip (its origin) there.
inline constexpr float kPlayerHandBelowShoulder = 0.525f;
/// The colour of the player's shirt and sleeves (the view models' arms wear it too).
uint8_t PlayerShirt(uint64_t seed);
/// Both sets of one weapon: [0] the model, [1] the view model. Empty for an unknown name.
std::vector<ModelSet> GenerateWeapon(const std::string& name, uint64_t seed);
/// Tnt, Bullet, Rocket, PortalBlue, PortalOrange.
std::vector<ModelSet> GenerateProps(uint64_t seed);
/// HolderPad, VideoBadge, Diamond, AmmoBox, MoneyCage.
std::vector<ModelSet> GeneratePickupModels(uint64_t seed);
/// One vehicle or boss by name; an empty set (no parts) for an unknown name.
ModelSet GenerateVehicle(const std::string& name, uint64_t seed);
ModelSet GenerateBoss(const std::string& name, uint64_t seed);
/// The pet that follows the player: "Pet" with a Body and a Head.
ModelSet GeneratePet(uint64_t seed);

/// Everything above, in a fixed order.
std::vector<ModelSet> GenerateModelSets(uint64_t seed);

}  // namespace content
