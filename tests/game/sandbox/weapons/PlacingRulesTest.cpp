// The placing weapons' decisions on their own, against a scripted ray result and a scripted
// navigation mesh: where the placing gun puts an item or why it refuses, where a dragged unit goes,
// the portal gun's refusals and the TNT gun's, and when TNT costs an explosive.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/sandbox/weapons/PlacingRules.h"

using namespace game;
using engine::Vector3;

namespace {

// Compares each axis within 0.001, because the expected points come from float arithmetic that
// need not match bit for bit. The text names the failing row.
void ExpectNear(const Vector3& got, const Vector3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

/// A navigation mesh that covers the square |x|, |z| <= reach (walkable within `within` of it).
WalkableProbe MeshUpTo(float reach) {
    // The reach is captured by value, so the probe stays valid after MeshUpTo has returned.
    return [reach](const Vector3& p, float within) {
        // Height plays no part, and the tolerance widens the square on all sides: with reach 10
        // and within 1, x = 11 counts as walkable and x = 11.5 does not.
        return std::abs(p.x) <= reach + within && std::abs(p.z) <= reach + within;
    };
}

}  // namespace

TEST(PlacingRules, ThePlacingGunPlacesOrRefusesByWhatItsRayMet) {
    // The player stands at the origin facing +z; the eye is 1.6 up, looking along +z.
    const struct {
        const char* name;
        // The limit is inclusive: with 8, ground at exactly 8 is refused and ground at 8.1 is
        // accepted. Distance is measured flat, so the wall hit at height 9 and 3.9 ahead is too
        // close for 4, although it is about 9.8 away in a straight line.
        float safe;
        // Empty means the ray met nothing. The first flag marks ground; a hit without it is
        // treated as a wall, including a hit on a unit.
        std::optional<AimHit> hit;
        float meshReach;
        PlaceResult result;
        // Checked for Place rows alone. Ground adds 0.5 on each axis, so 8.1 becomes 8.6. A wall
        // keeps the hit's height and steps back by the safe distance: 20 - 4 = 16, which a mesh
        // reaching 50 covers and one reaching 10 does not.
        Vector3 point;
    } rows[] = {
        {"the sky: 15 along the ray, in the air", 4, std::nullopt, 0, PlaceResult::Place, {0, 1.6f, 15}},
        {"ground at the vehicle's safe distance is too close",
         8,
         AimHit{{0, 0, 8}, true},
         50,
         PlaceResult::TooClose,
         {}},
        {"ground just past it, on the mesh",
         8,
         AimHit{{0, 0, 8.1f}, true},
         50,
         PlaceResult::Place,
         {0.5f, 0.5f, 8.6f}},
        {"ground just past it, off the mesh (indoors)",
         8,
         AimHit{{0, 0, 8.1f}, true},
         5,
         PlaceResult::Indoor,
         {}},
        {"a wall too close, height ignored", 4, AimHit{{0, 9, 3.9f}}, 50, PlaceResult::TooClose, {}},
        {"a wall 20 away: 16 ahead at the wall hit's height",
         4,
         AimHit{{0, 7, 20}},
         50,
         PlaceResult::Place,
         {0, 7, 16}},
        {"a wall whose safe point the mesh does not reach",
         4,
         AimHit{{0, 7, 20}},
         10,
         PlaceResult::NoSafePoint,
         {}},
        {"a unit hit is a wall hit", 4, AimHit{{0, 1, 12}, false, false}, 50, PlaceResult::Place, {0, 1, 8}},
    };
    for (const auto& r : rows) {
        // The player's position and facing keep their defaults, which the expected points take to
        // be the origin and +z.
        PlacingShot shot;
        shot.eye = {0, 1.6f, 0};
        shot.safeDistance = r.safe;
        const Placement p = DecidePlacement(shot, r.hit, MeshUpTo(r.meshReach));
        EXPECT_EQ(p.result, r.result) << r.name;
        if (r.result == PlaceResult::Place) ExpectNear(p.point, r.point, r.name);
    }
}

TEST(PlacingRules, TheSafePointLiesAlongThePlayersFacingNotTheRay) {
    // The player faces +x while the ray (the camera) hits a wall straight ahead along +z.
    PlacingShot shot;
    shot.facing = {1, 0, 0};
    shot.eye = {0, 1.6f, 0};
    shot.safeDistance = 4;
    // The wall is 20 away and the safe distance 4, so the item goes 16 ahead. That length is laid
    // along the facing, +x, while the height 2 comes from the hit.
    const Placement p = DecidePlacement(shot, AimHit{{0, 2, 20}}, MeshUpTo(100));
    ASSERT_EQ(p.result, PlaceResult::Place);
    ExpectNear(p.point, {16, 2, 0}, "16 along the facing");
}

// The std::string wrapping makes the checks compare the characters themselves. Place maps to an
// empty text, so a successful placing has nothing to report.
TEST(PlacingRules, EachRefusalHasItsMessage) {
    EXPECT_EQ(std::string(PlacementText(PlaceResult::TooClose)), "距离太近无法放置");
    EXPECT_EQ(std::string(PlacementText(PlaceResult::Indoor)), "室内空间无法放置");
    EXPECT_EQ(std::string(PlacementText(PlaceResult::NoSafePoint)), "该位置无法放置");
    EXPECT_EQ(std::string(PlacementText(PlaceResult::Place)), "");
}

TEST(PlacingRules, ADraggedUnitStopsInFrontOfWallsAndStaysBetweenTheFloorAndTheCeiling) {
    const Vector3 player{0, 0, 0};
    const struct {
        const char* name;
        // The directions have unit length, so the drag distance scales them directly. Looking
        // down, 10 x (-0.8, 0.6) gives height -8, raised to 0, and 6 ahead; looking up, 150 is cut
        // to 99.
        Vector3 look;
        float distance;
        // A hit replaces the target when it is nearer than the drag distance, and then its own
        // height is used: the wall at 4 gives (0, 1, 4), while the hit at 9 is beyond 6 and has no
        // effect.
        std::optional<Vector3> hit;
        Vector3 target;
    } rows[] = {
        {"nothing in the way: the drag distance ahead", {0, 0, 1}, 6, std::nullopt, {0, 0, 6}},
        {"a wall nearer: the wall hit", {0, 0, 1}, 6, Vector3{0, 1, 4}, {0, 1, 4}},
        {"a hit beyond the drag distance is ignored", {0, 0, 1}, 6, Vector3{0, 0, 9}, {0, 0, 6}},
        {"looking down past the floor: height 0", {0, -0.8f, 0.6f}, 10, std::nullopt, {0, 0, 6}},
        {"looking up: never above 99", {0, 1, 0}, 150, std::nullopt, {0, 99, 0}},
    };
    for (const auto& r : rows)
        ExpectNear(DragTarget(player, r.look, r.distance, r.hit), r.target, r.name);
}

TEST(PlacingRules, ThePortalGunNeedsDarkMatterGroundAndRoom) {
    const Vector3 player{0, 0, 0};
    // Added to the ground point when a portal is placed; refused shots do not have their point
    // checked.
    const Vector3 offset{0.25f};
    const struct {
        const char* name;
        int ammo;
        std::optional<Vector3> ground;
        // Empty while the other portal is not placed, and then the player's distance alone counts.
        // Ground at exactly 5 from him is refused and 5.1 accepted; against another portal, 20 -
        // 16 = 4 is too close and 20 - 10 = 10 is enough.
        std::optional<Vector3> other;
        PortalResult result;
        const char* text;
    } rows[] = {
        {"no dark matter", 0, Vector3{0, 0, 20}, std::nullopt, PortalResult::NoAmmo, ""},
        {"no ground within range", 3, std::nullopt, std::nullopt, PortalResult::NotOnGround,
         "传送门只能在地面放置"},
        {"ground 5 away is too close", 3, Vector3{0, 0, 5}, std::nullopt, PortalResult::TooClose,
         "距离太近无法放置"},
        {"the first portal, measured from the player", 3, Vector3{0, 0, 5.1f}, std::nullopt,
         PortalResult::Place, ""},
        {"within 5 of the other portal", 3, Vector3{0, 0, 20}, Vector3{0, 0, 16},
         PortalResult::TooCloseToPortal, "传送门的距离太近了"},
        {"far enough from the other portal", 3, Vector3{0, 0, 20}, Vector3{0, 0, 10}, PortalResult::Place,
         ""},
    };
    for (const auto& r : rows) {
        const PortalShot s = DecidePortal(r.ammo, r.ground, player, r.other, offset);
        EXPECT_EQ(s.result, r.result) << r.name;
        // NoAmmo is a refusal with an empty text here, so the notice about missing dark matter has
        // to come from the gun itself.
        EXPECT_EQ(std::string(PortalText(s.result)), r.text) << r.name;
        if (r.result == PortalResult::Place) ExpectNear(s.point, *r.ground + offset, r.name);
    }
}

TEST(PlacingRules, TntGoesOnGroundOneUnitShortOfTheAimAndNeverAtThePlayersFeet) {
    // The numbers belong together: from a height of 1.6, a ray falling 0.6 per unit meets the
    // ground after 1.6 / 0.6 = 2.667 units, at z = 0.8 x 2.667 = 2.13. One unit less is 1.667, so
    // z becomes about 1.33, and the height is replaced by kTntHeight.
    const TntAim aim = AimTnt({0, 1.6f, 0}, {0, -0.6f, 0.8f}, AimHit{{0, 0, 2.13f}, true}, 2.667f);
    ASSERT_TRUE(aim.valid);
    ExpectNear(aim.position, {0, kTntHeight, 0.8f * 1.667f}, "one unit short, at height 0.3");
    EXPECT_FALSE(AimTnt({0, 1.6f, 0}, {0, 0, 1}, AimHit{{0, 1, 10}}, 10).valid) << "a wall";
    EXPECT_FALSE(AimTnt({0, 1.6f, 0}, {0, 0, 1}, std::nullopt, 0).valid) << "the sky";

    const struct {
        const char* name;
        std::optional<AimHit> aim;
        TntLay lay;
        const char* text;
    } rows[] = {
        {"the sky", std::nullopt, TntLay::NotOnGround, "该位置无法放置"},
        {"a wall", AimHit{{0, 1, 10}}, TntLay::NotOnGround, "该位置无法放置"},
        {"ground 2 away", AimHit{{0, 0, 2}, true}, TntLay::TooClose, "距离太近无法放置"},
        {"ground farther", AimHit{{0, 0, 2.1f}, true}, TntLay::Lay, ""},
    };
    for (const auto& r : rows) {
        // The player is put at height 5 to show that height is ignored: ground 2 ahead is refused
        // as too close, though it is about 5.4 away in a straight line.
        EXPECT_EQ(DecideTntLay(r.aim, {0, 5, 0}), r.lay) << r.name;
        EXPECT_EQ(std::string(TntText(r.lay)), r.text) << r.name;
    }
}

TEST(PlacingRules, TntCostsAnExplosiveOnlyOutsideBurstAndWithoutTheCheat) {
    const struct {
        // All four combinations are listed, and an explosive is spent in the single one where both
        // flags are false.
        bool burst, cheat, spends;
    } rows[] = {{false, false, true}, {false, true, false}, {true, false, false}, {true, true, false}};
    for (const auto& r : rows)
        EXPECT_EQ(TntSpends(r.burst, r.cheat), r.spends) << "burst " << r.burst << ", cheat " << r.cheat;
}
