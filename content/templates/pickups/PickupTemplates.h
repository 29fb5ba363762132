#pragma once
// The pick-ups' object templates and the call that lays pick-ups out in a scene:
//   "Pickups/Diamond"    a guarded diamond (the generated gem over a touch trigger)
//   "Pickups/DropBox"    an ammunition box with one picture per ammunition kind
//
//   RegisterPickupTemplates();
//   PickupsLayout layout;
//   layout.holders.push_back({{8, 0, -30}, game::HolderType::Weapon, game::Weapons::LaserGun});
//   layout.diamondAnchors = {{40, 0, 40}, {-40, 0, 40}, ...};
//   PlacedPickups placed = PlacePickups(layout);   // the holder manager, the spawner, the cage
//
// Holders, the manager, the spawner and its anchors and the cage are scene objects built by
// PlacePickups (a holder's look depends on what it gives); diamonds and boxes come from the pool.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/pickups/holders/HolderType.h"
#include "game/player/weapons/WeaponTypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

inline constexpr const char* kDiamondTemplate = "Pickups/Diamond";
inline constexpr const char* kDropBoxTemplate = "Pickups/DropBox";

/// One holder of a scene.
struct HolderPlacement {
    engine::Vector3 position{0, 0, 0};
    game::HolderType type = game::HolderType::Weapon;
    game::Weapons weapon = game::Weapons::Ak;
    /// The vehicle (Vehicle holder) or unit (Sandbox holder) template.
    std::string prefab;
    bool reward = false;
    /// A unit holder stands and turns (true) or wanders (false).
    bool isStatic = true;
};

struct PickupsLayout {
    std::vector<HolderPlacement> holders;
    std::vector<engine::Vector3> diamondAnchors;
    int diamondCount = 20;
    /// Enemy unit templates the diamonds call up as guardians; empty: the imp, the brute and the
    /// raider of the sandbox templates.
    std::vector<std::string> guardianTemplates;
    /// Where the monkey mode's cage stands, if the scene has one.
    std::optional<engine::Vector3> moneyCage;
};

struct PlacedPickups {
    engine::GameObject* holderMgr = nullptr;       ///< "GameHolderMgr", the holders under it
    engine::GameObject* diamondSpawner = nullptr;  ///< "DiamondSpawner", the anchors under it
    engine::GameObject* moneyCage = nullptr;       ///< "MoneyCage", or null
};

/// Registers the templates above (again is harmless).
void RegisterPickupTemplates();
/// Lays out `layout` in the open scene (registering the templates first).
PlacedPickups PlacePickups(const PickupsLayout& layout);
/// One holder under `parent` (the holder manager's transform).
engine::GameObject* BuildHolder(const HolderPlacement& placement, engine::Transform* parent);

}  // namespace content
