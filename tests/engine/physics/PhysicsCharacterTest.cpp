// The character mover under the Bullet backend: ground, walls, steps, slopes, switching off.
#include "tests/engine/physics/PhysicsTestWorld.h"

#include <cmath>

namespace physics_test {
namespace {

// A capsule of height 2, radius 0.5, feet at the origin, step offset 0.3, slope limit 45 degrees.
CharacterHandle Walker(PhysicsWorld& w, const Vector3& feet) {
    CharacterDef def;
    // The position is that of the feet. The centre offset of 1 is half the height, so the capsule
    // reaches from the feet to 2 above them.
    def.position = feet;
    def.center = {0, 1, 0};
    def.radius = 0.5f;
    def.height = 2.0f;
    def.stepOffset = 0.3f;
    def.slopeLimit = 45;
    // The tests below look for this value in ray hits and contact events to recognise the
    // character.
    def.userData = 99;
    return w.CharacterCreate(def);
}

// Walks `frames` frames at `speed` units per frame along `dir`, with a falling speed as gravity gives.
void Walk(PhysicsWorld& w, CharacterHandle c, const Vector3& dir, float speed, int frames) {
    // The constant 0.1 downwards presses the character to the ground on each move, which is what
    // lets it stay grounded and follow the surface. Standing still is a speed of 0, with a
    // direction that still has a length.
    for (int i = 0; i < frames; ++i)
        w.CharacterMove(c, Normalized(dir) * speed + Vector3(0, -0.1f, 0));
}

TEST(PhysicsCharacter, StandsOnTheFloor) {
    TestWorld t;
    t.Floor();
    CharacterHandle c = Walker(*t.world, {0, 0.5f, 0});
    EXPECT_FALSE(t.world->CharacterIsGrounded(c));
    // Ten moves of 0.1 down add up to 1, more than the 0.5 between the feet and the floor, so the
    // last ones press against the ground.
    Walk(*t.world, c, {0, 0, 1}, 0, 10);
    EXPECT_TRUE(t.world->CharacterIsGrounded(c));
    EXPECT_EQ(t.world->CharacterGetFlags(c) & CollidedBelow, CollidedBelow);
    EXPECT_NEAR(t.world->CharacterGetPosition(c).y, 0.0f, 0.05f);
    // The tolerance above allows a small gap under the feet, but sinking into the floor is not
    // accepted.
    EXPECT_GE(t.world->CharacterGetPosition(c).y, 0.0f);
    // Walking on flat ground keeps it grounded and at the same height.
    Walk(*t.world, c, {1, 0, 0}, 0.1f, 20);
    EXPECT_TRUE(t.world->CharacterIsGrounded(c));
    // Twenty moves of 0.1 cover the full 2 units: pressing down on flat ground must not cost any
    // forward motion.
    EXPECT_NEAR(t.world->CharacterGetPosition(c).x, 2.0f, 0.01f);
    EXPECT_NEAR(t.world->CharacterGetPosition(c).y, 0.0f, 0.05f);
}

TEST(PhysicsCharacter, SlidesAlongAWallItWalksIntoAt45Degrees) {
    TestWorld t;
    t.Floor();
    t.Box(BodyType::Static, {0, 2, 2.5f}, {20, 2, 0.5f});  // wall face at z = 2
    CharacterHandle c = Walker(*t.world, {0, 0, 0});
    // A few moves on the spot settle the character on the floor before the walk begins.
    Walk(*t.world, c, {0, 0, 1}, 0, 3);
    // Each axis gets 40 * 0.1 * 0.707, about 2.83. Without the wall z would end there, well past
    // the wall's face.
    Walk(*t.world, c, {1, 0, 1}, 0.1f, 40);
    Vector3 p = t.world->CharacterGetPosition(c);
    // The capsule's radius of 0.5 keeps its axis at least that far from the face at z = 2, and the
    // lower bound shows that it did get there.
    EXPECT_LE(p.z, 1.5f);
    EXPECT_GT(p.z, 1.4f);
    // Blocked across the wall, it keeps the share of the move along it.
    EXPECT_GT(p.x, 40 * 0.1f * std::sqrt(0.5f) * 0.9f);
    EXPECT_NE(t.world->CharacterGetFlags(c) & CollidedSides, 0u);
}

struct StepCase {
    float height;
    bool climbs;
};

TEST(PhysicsCharacter, ClimbsStepsLowerThanItsStepOffsetOnly) {
    // The walker's step offset is 0.3, so one height lies below it and the other above.
    const StepCase cases[] = {{0.2f, true}, {0.5f, false}};
    for (const StepCase& s : cases) {
        SCOPED_TRACE(s.height);
        TestWorld t;
        t.Floor();
        // Half the height serves both as centre and as half extent, which puts the bottom at y = 0
        // and the top at the step's height. In z the block reaches from 2 to 6.
        t.Box(BodyType::Static, {0, s.height / 2, 4}, {5, s.height / 2, 2});  // front face at z = 2
        CharacterHandle c = Walker(*t.world, {0, 0, 0});
        Walk(*t.world, c, {0, 0, 1}, 0, 3);
        Walk(*t.world, c, {0, 0, 1}, 0.1f, 40);
        Vector3 p = t.world->CharacterGetPosition(c);
        if (s.climbs) {
            EXPECT_NEAR(p.y, s.height, 0.05f);
            // The walk is 40 * 0.1 = 4 long, so a character that climbed ends on top of the block,
            // before its far edge at 6.
            EXPECT_GT(p.z, 3.5f);
            EXPECT_TRUE(t.world->CharacterIsGrounded(c));
        } else {
            EXPECT_NEAR(p.y, 0.0f, 0.05f);
            // A blocked character stops where its radius meets the front face, at 2 - 0.5 = 1.5.
            EXPECT_LT(p.z, 1.6f);
        }
    }
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

TEST(PhysicsCharacter, DoesNotClimbSlopesSteeperThanItsLimit) {
    const SlopeCase cases[] = {{30, true}, {60, false}};
    for (const SlopeCase& s : cases) {
        SCOPED_TRACE(s.degrees);
        TestWorld t;
        t.Floor();
        // A slab whose top face rises from the floor at z = 2 towards +z.
        float a = glm::radians(s.degrees);
        // n is the normal of the top face and up points up the slope, at right angles to it. For
        // 30 degrees they are (0, 0.87, -0.5) and (0, 0.5, 0.87).
        Vector3 n{0, std::cos(a), -std::sin(a)}, up{0, std::sin(a), std::cos(a)};
        // From the foot of the slope at z = 2 this goes half the thickness into the slab and 4
        // along it. As the slab's half length is 5, it runs on 1 unit below the floor and leaves
        // no gap at the foot.
        Vector3 center = Vector3(0, 0, 2) - n * 0.5f + up * 4.0f;
        // Turning by the negative angle about x takes +y to n and +z to up, so the box lines up
        // with the vectors used for its centre.
        t.Box(BodyType::Static, center, {5, 0.5f, 5}, false, 0, AngleAxis(-s.degrees, {1, 0, 0}));
        CharacterHandle c = Walker(*t.world, {0, 0, 0});
        Walk(*t.world, c, {0, 0, 1}, 0, 3);
        Walk(*t.world, c, {0, 0, 1}, 0.1f, 60);
        Vector3 p = t.world->CharacterGetPosition(c);
        if (s.climbs) {
            // At 30 degrees a height of 1 lies about 1.73 past the foot, within reach of a walk of
            // 60 * 0.1 = 6.
            EXPECT_GT(p.y, 1.0f);
        } else {
            // The bound is just above the step offset of 0.3, so a small rise at the foot passes
            // but a climb does not.
            EXPECT_LT(p.y, 0.35f);
            EXPECT_LT(p.z, 2.5f);
        }
    }
}

TEST(PhysicsCharacter, SwitchedOffItIsNotFoundAndDoesNotMove) {
    TestWorld t;
    CharacterHandle c = Walker(*t.world, {0, 0, 5});
    auto hit = t.world->QueryRay({0, 1, 0}, {0, 0, 1}, 20, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->character, c);
    EXPECT_EQ(hit->userData, 99u);
    t.world->CharacterSetEnabled(c, false);
    // The same ray that hit a moment ago finds nothing, with no step in between: switching off
    // takes effect in queries at once.
    EXPECT_FALSE(t.world->QueryRay({0, 1, 0}, {0, 0, 1}, 20, kAllLayers, QueryTriggers::Collide));
    t.world->CharacterMove(c, {1, 0, 0});
    EXPECT_EQ(t.world->CharacterGetPosition(c), Vector3(0, 0, 5));
    t.world->CharacterSetPosition(c, {0, 0, 8});  // teleports work while off
    t.world->CharacterSetEnabled(c, true);
    hit = t.world->QueryRay({0, 1, 0}, {0, 0, 1}, 20, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    // The ray starts at z = 0 and meets the capsule's side one radius before its axis: 8 - 0.5 =
    // 7.5. This shows that the teleport made while off was kept.
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
}

TEST(PhysicsCharacter, PushesNothingAndEntersTriggers) {
    TestWorld t;
    t.Floor();
    auto [crate, cc] = t.Box(BodyType::Dynamic, {0, 0.5f, 2}, {0.5f, 0.5f, 0.5f});
    t.Box(BodyType::Static, {5, 1, 0}, {1, 1, 1}, true);
    CharacterHandle c = Walker(*t.world, {0, 0, 0});
    t.Steps(5);
    // The crate's near face is at z = 1.5, so the capsule touches it with its axis near z = 1. The
    // full walk would be 3 long, so most of it is spent against the crate.
    Walk(*t.world, c, {0, 0, 1}, 0.1f, 30);
    t.Steps(5);
    EXPECT_NEAR(t.world->BodyGetPose(crate).position.z, 2.0f, 0.01f);
    EXPECT_LT(t.world->CharacterGetPosition(c).z, 1.0f);
    // Into the trigger.
    t.world->CharacterSetPosition(c, {5, 0, 0});
    // Contact events come out of a step, so the teleport into the trigger shows up only after one
    // has run.
    t.Steps(1);
    // The character may be on either side of the pair, so both user values are compared.
    bool entered = false;
    for (const ContactEvent& e : t.world->ContactEvents())
        entered |= e.trigger && e.phase == ContactPhase::Enter && (e.userDataA == 99 || e.userDataB == 99);
    EXPECT_TRUE(entered);
}

}  // namespace
}  // namespace physics_test
