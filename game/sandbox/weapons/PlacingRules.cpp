/*
 * Turns aim data into placing, dragging, portal and TNT decisions without touching the scene. The
 * deciding functions test their conditions in a fixed order and return at the first refusal, so
 * that order settles which message the player sees; the text functions then map the result to a
 * string. Nothing is kept between calls, and navigation enters only through the probe passed in.
 */
#include "game/sandbox/weapons/PlacingRules.h"

#include <algorithm>

#include "game/core/utilities/GlobalTool.h"

namespace game {

float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return glm::length(engine::Vector2{a.x - b.x, a.z - b.z});
}

Placement DecidePlacement(const PlacingShot& shot, const std::optional<AimHit>& hit,
                          const WalkableProbe& walkable) {
    // A shot into the sky skips the distance and ground checks and starts from the eye, not the
    // player; placeOffset is not added.
    if (!hit) return {PlaceResult::Place, shot.eye + shot.look * kSkyPlaceDistance};
    // The negated comparison refuses the exact limit as well: with safeDistance 3, a hit 3 away is
    // too close. A NaN distance is refused too.
    if (!(FlatDistance(shot.player, hit->point) > shot.safeDistance)) return {PlaceResult::TooClose, {}};
    if (hit->ground) {
        // An empty probe counts as no walkable ground; calling an empty std::function would throw.
        if (!walkable || !walkable(hit->point, kWalkableProbe)) return {PlaceResult::Indoor, {}};
        return {PlaceResult::Place, hit->point + shot.placeOffset};
    }
    engine::Vector3 point{0};
    // A hit on something other than ground is not used as the spot itself; the helper looks for
    // one from the player's position and facing, and its point is returned without placeOffset.
    if (!GlobalTool::SafePlacePoint(shot.player, shot.facing, hit->point, shot.safeDistance, walkable, point))
        return {PlaceResult::NoSafePoint, {}};
    return {PlaceResult::Place, point};
}

const char* PlacementText(PlaceResult result) {
    switch (result) {
        case PlaceResult::Place:
            return "";
        case PlaceResult::TooClose:
            return kTooCloseText;
        case PlaceResult::Indoor:
            return kIndoorText;
        case PlaceResult::NoSafePoint:
            return kCannotPlaceText;
    }
    return "";
}

engine::Vector3 DragTarget(const engine::Vector3& player, const engine::Vector3& look, float dragDistance,
                           const std::optional<engine::Vector3>& rayHit) {
    // With dragDistance 10, a hit 4 away, or exactly 10 away, is taken as it is; one at 12 is
    // ignored in favour of the point 10 ahead.
    engine::Vector3 target = rayHit && !(engine::Distance(player, *rayHit) > dragDistance)
                                 ? *rayHit
                                 : player + look * dragDistance;
    // Applied to both cases: from height 1, looking straight down with dragDistance 6, the target
    // would be at -5 and is raised to 0.
    target.y = std::clamp(target.y, kDragFloor, kDragCeiling);
    return target;
}

PortalShot DecidePortal(int ammo, const std::optional<engine::Vector3>& groundHit,
                        const engine::Vector3& player, const std::optional<engine::Vector3>& otherPortal,
                        const engine::Vector3& placeOffset) {
    if (ammo <= 0) return {PortalResult::NoAmmo, {}};
    if (!groundHit) return {PortalResult::NotOnGround, {}};
    if (!(FlatDistance(player, *groundHit) > kPortalSpacing)) return {PortalResult::TooClose, {}};
    const engine::Vector3 p = *groundHit + placeOffset;
    // Unlike the player check above, this one counts height and uses the offset point: portals 4
    // apart on the ground and 4 in height are about 5.66 apart, so they pass.
    if (!(engine::Distance(otherPortal.value_or(player), p) > kPortalSpacing))
        return {PortalResult::TooCloseToPortal, {}};
    return {PortalResult::Place, p};
}

const char* PortalText(PortalResult result) {
    switch (result) {
        case PortalResult::NotOnGround:
            return kPortalGroundOnlyText;
        case PortalResult::TooClose:
            return kTooCloseText;
        case PortalResult::TooCloseToPortal:
            return kPortalsTooCloseText;
        case PortalResult::NoAmmo:
        case PortalResult::Place:
            return "";
    }
    return "";
}

TntAim AimTnt(const engine::Vector3& eye, const engine::Vector3& look, const std::optional<AimHit>& hit,
              float distance) {
    if (!hit || !hit->ground) return {};
    // Only x and z of this point survive, since the height is replaced next. For distance 8 the
    // marker lies 7 along the ray, while the returned distance stays 8.
    engine::Vector3 p = eye + look * (distance - 1);
    p.y = kTntHeight;
    return {true, distance, p};
}

TntLay DecideTntLay(const std::optional<AimHit>& lastAim, const engine::Vector3& player) {
    if (!lastAim || !lastAim->ground) return TntLay::NotOnGround;
    // Exactly 2 away is still too close, and height does not count.
    if (!(FlatDistance(player, lastAim->point) > kTntSpacing)) return TntLay::TooClose;
    return TntLay::Lay;
}

const char* TntText(TntLay result) {
    switch (result) {
        case TntLay::NotOnGround:
            return kCannotPlaceText;
        case TntLay::TooClose:
            return kTooCloseText;
        case TntLay::Lay:
            return "";
    }
    // Reached only by a value outside the enumerators, which gets no message.
    return "";
}

bool TntSpends(bool burstMode, bool cheat) {
    return !burstMode && !cheat;
}

}  // namespace game
