#pragma once
// The decisions of the placing gun, the portal gun and the TNT gun, apart from rays, navigation and
// the scene, so that each rule can be checked on its own:
//
//   Placement p = DecidePlacement(shot, hit, walkable);    // where the placing gun puts an item
//   Vector3 at = DragTarget(player, look, dragDistance, wallHit);
//   PortalShot s = DecidePortal(ammo, groundHit, player, otherPortal, offset);
//   TntLay lay = DecideTntLay(aimHit, player);
//
// A hit is what a ray stopped at: its point and whether the collider is tagged "ground" (or
// "block", which the placing gun never grabs).

#include <functional>
#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// The texts the three guns show on the message bar.
inline constexpr const char* kTooCloseText = "距离太近无法放置";
inline constexpr const char* kIndoorText = "室内空间无法放置";
inline constexpr const char* kCannotPlaceText = "该位置无法放置";
inline constexpr const char* kPortalGroundOnlyText = "传送门只能在地面放置";
inline constexpr const char* kPortalsTooCloseText = "传送门的距离太近了";

struct AimHit {
    engine::Vector3 point{0};
    bool ground = false;
    bool block = false;
    /// The collider's object (none in the rules' own tests).
    engine::GameObject* object = nullptr;
};

/// Whether walkable navigation ground lies within `within` of a point.
using WalkableProbe = std::function<bool(const engine::Vector3& point, float within)>;

/// Where the player stands and looks when the placing gun fires.
struct PlacingShot {
    engine::Vector3 player{0};
    /// The player's facing (the safe point in front of a wall lies along it).
    engine::Vector3 facing{0, 0, 1};
    /// The camera's position and forward direction: the ray.
    engine::Vector3 eye{0};
    engine::Vector3 look{0, 0, 1};
    /// Minimum horizontal distance from the player for the selected item.
    float safeDistance = 3;
    engine::Vector3 placeOffset{0.5f};
};

enum class PlaceResult { Place, TooClose, Indoor, NoSafePoint };

struct Placement {
    PlaceResult result = PlaceResult::Place;
    /// Where the item goes (only for Place).
    engine::Vector3 point{0};
};

/// Items placed with the ray in the sky appear this far along it.
inline constexpr float kSkyPlaceDistance = 15;
/// Ground counts as walkable when the navigation mesh is this close.
inline constexpr float kWalkableProbe = 1;

/// The placing gun's decision for a shot whose ray stopped at `hit` (none: the sky).
Placement DecidePlacement(const PlacingShot& shot, const std::optional<AimHit>& hit,
                          const WalkableProbe& walkable);
/// The message for a refused placement ("" for Place).
const char* PlacementText(PlaceResult result);

/// Lowest and highest height of a dragged unit.
inline constexpr float kDragFloor = 0;
inline constexpr float kDragCeiling = 99;

/// Where a dragged unit goes: `dragDistance` ahead of the player along `look`, or the point the
/// drag ray stopped at when that is nearer (the unit stops in front of walls and ground); its height
/// kept within [0, 99].
engine::Vector3 DragTarget(const engine::Vector3& player, const engine::Vector3& look, float dragDistance,
                           const std::optional<engine::Vector3>& rayHit);

enum class PortalResult { NoAmmo, NotOnGround, TooClose, TooCloseToPortal, Place };

struct PortalShot {
    PortalResult result = PortalResult::Place;
    engine::Vector3 point{0};
};

/// Portals stand farther than this from the player and from each other.
inline constexpr float kPortalSpacing = 5;

/// The portal gun's decision: `ammo` dark matter left, the ground point the ray met (none: no
/// ground within range), the other portal's position (none: the new one is the first, measured
/// from the player instead).
PortalShot DecidePortal(int ammo, const std::optional<engine::Vector3>& groundHit,
                        const engine::Vector3& player, const std::optional<engine::Vector3>& otherPortal,
                        const engine::Vector3& placeOffset);
/// The message for a refused portal ("" for Place and NoAmmo, whose message names the ammunition).
const char* PortalText(PortalResult result);

/// TNT aim: a ground hit puts the marker one unit short of it along the ray, at height 0.3.
struct TntAim {
    bool valid = false;
    float distance = 0;
    engine::Vector3 position{0};
};
inline constexpr float kTntHeight = 0.3f;
TntAim AimTnt(const engine::Vector3& eye, const engine::Vector3& look, const std::optional<AimHit>& hit,
              float distance);

enum class TntLay { Lay, NotOnGround, TooClose };
/// TNT is laid only where the last aim met ground farther than 2 from the player (horizontally).
TntLay DecideTntLay(const std::optional<AimHit>& lastAim, const engine::Vector3& player);
inline constexpr float kTntSpacing = 2;
const char* TntText(TntLay result);

/// Whether a TNT shot spends from the explosive store: never in the Burst mode, never with the
/// cheat on; otherwise one per shot, laid or refused.
bool TntSpends(bool burstMode, bool cheat);

/// The transform of the camera a carried weapon sits under, or null.
engine::Transform* CarryingCamera(const engine::Component& weapon);

/// Distance with the height difference ignored.
float FlatDistance(const engine::Vector3& a, const engine::Vector3& b);

}  // namespace game
