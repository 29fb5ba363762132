#pragma once
// The game's object layers, in one table: every template puts its objects on these, and every ray
// mask is made of them, so a ray can never miss what it is meant to see because a template chose
// its own number.
//
//   root.SetLayer(layers::kUnit);                                   // a placed unit
//   Physics::Raycast(eye, dir, hit, 50, layers::kPlacingMask);      // the placing gun's ray
//   layers::NameLayers();                                           // names for logs and tools
//
// What lives where:
//   6  Player      the player's mover and body (hurt by bullets and blasts, never a placing target)
//   9  Ground      walkable ground, tagged "ground": portals stand on it, TNT is laid on it
//   10 Unit        placed units (paper people, enemies, allies): grabbed, hurt
//   12 Building    voxel buildings, walls, blocks, the TNT blocks: placed in front of, blown up
//   13 Projectile  bullets and charges, which pass through each other
//   16 VehicleObj  vehicles, placed or parked: grabbed, hurt
//   17 Portal      the portals' triggers; no ray stops at them
//   20 ViewModel   the weapon in hand, drawn only by the view-model camera
//   21 Carried     the carried weapons' working objects, drawn by no camera and seen by no ray mask

#include <cstdint>

namespace game::layers {

inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kPlayer = 6;
inline constexpr int kGround = 9;
inline constexpr int kUnit = 10;
inline constexpr int kBuilding = 12;
inline constexpr int kProjectile = 13;
inline constexpr int kVehicle = 16;
inline constexpr int kPortal = 17;
inline constexpr int kViewModel = 20;
inline constexpr int kCarried = 21;

constexpr uint32_t Bit(int layer) {
    return 1u << layer;
}

/// What the placing gun may grab: units and vehicles (66560).
inline constexpr uint32_t kGrabMask = Bit(kUnit) | Bit(kVehicle);
/// What placing rays (the placing gun, the TNT marker) stop at: ground, units, buildings,
/// vehicles (71168).
inline constexpr uint32_t kPlacingMask = Bit(kGround) | Bit(kUnit) | Bit(kBuilding) | Bit(kVehicle);
/// What a dragged unit stops in front of: everything but the player (with the weapons he carries),
/// units and vehicles.
inline constexpr uint32_t kDragMask =
    ~(Bit(kPlayer) | Bit(kUnit) | Bit(kVehicle) | Bit(kViewModel) | Bit(kCarried));
/// Where portals may stand: the ground (512).
inline constexpr uint32_t kPortalGroundMask = Bit(kGround);
/// What a bullet's area damage searches: the player, units, vehicles (66624).
inline constexpr uint32_t kBulletDamageMask = Bit(kPlayer) | Bit(kUnit) | Bit(kVehicle);
/// What explosions search: the player, units, buildings, vehicles (70720).
inline constexpr uint32_t kExplosionDamageMask = kBulletDamageMask | Bit(kBuilding);

/// Gives the table's layers their names ("Player", "Ground", ...). Safe to call more than once.
void NameLayers();

}  // namespace game::layers
