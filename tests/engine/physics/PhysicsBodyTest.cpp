// Bodies under the Bullet backend: resting, forces, constraints, kinematic motion, layers, handles.
#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace physics_test {
namespace {

TEST(PhysicsBody, BoxDroppedOnPlaneComesToRestOnIt) {
    TestWorld t;
    t.Floor();
    // The last vector holds half extents, so this is a unit cube. With the floor's top at y = 0
    // its centre must come to rest at 0.5, after its bottom face has fallen 2.5 from y = 2.5.
    auto [box, col] = t.Box(BodyType::Dynamic, {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    t.Steps(300);
    Pose p = t.world->BodyGetPose(box);
    EXPECT_NEAR(p.position.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.position.x, 0.0f, 0.01f);
    EXPECT_LT(Magnitude(t.world->BodyGetVelocity(box)), 0.01f);
    // Low speed alone is not enough: the body must also have been put to sleep within the 300
    // steps, which are 6 seconds at 0.02 s each.
    EXPECT_TRUE(t.world->BodyIsSleeping(box));
}

TEST(PhysicsBody, MovedBodiesReportTheFallingBodyUntilItSleeps) {
    TestWorld t;
    t.Floor();
    auto [box, col] = t.Box(BodyType::Dynamic, {0, 1, 0}, {0.5f, 0.5f, 0.5f});
    // One step is enough for gravity to move the box, whose bottom face starts 0.5 above the
    // floor. It is therefore still falling when the list is read, and its reported height is
    // already below 1.
    t.Steps(1);
    ASSERT_EQ(t.world->MovedBodies().size(), 1u);
    EXPECT_EQ(t.world->MovedBodies()[0].body, box);
    EXPECT_LT(t.world->MovedBodies()[0].pose.position.y, 1.0f);
    t.Steps(300);
    // The list covers the latest step and does not accumulate: a box that has gone to sleep drops
    // out of it, so code that copies poses from it has nothing to do for resting bodies.
    EXPECT_TRUE(t.world->MovedBodies().empty());
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // after one step of 0.02 s, mass 2, push of 10 along x, no gravity
};

TEST(PhysicsBody, ForceModesScaleByMassAndTimeAsDocumented) {
    // Worked out for mass 2 and a step of 0.02 s: force gives 10 / 2 * 0.02 = 0.1, acceleration
    // ignores the mass and gives 0.2, impulse ignores the time and gives 5, velocity change
    // ignores both and gives 10.
    const ForceCase cases[] = {
        {"force", ForceMode::Force, 10.0f / 2 * 0.02f},
        {"acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
        {"impulse", ForceMode::Impulse, 10.0f / 2},
        {"velocity change", ForceMode::VelocityChange, 10.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case keeps the speed gained in one mode out of the next.
        TestWorld t;
        auto [body, col] = t.Box(BodyType::Dynamic, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        t.world->BodySetMass(body, 2);
        t.world->BodySetUseGravity(body, false);
        t.world->BodyAddForce(body, {10, 0, 0}, c.mode);
        t.Steps(1);
        EXPECT_NEAR(t.world->BodyGetVelocity(body).x, c.expectedSpeed, 1e-3f);
        EXPECT_NEAR(t.world->BodyGetVelocity(body).y, 0.0f, 1e-5f);
    }
}

TEST(PhysicsBody, FrozenAxesDoNotMove) {
    TestWorld t;
    auto [body, col] = t.Box(BodyType::Dynamic, {0, 5, 0}, {0.5f, 0.5f, 0.5f});
    t.world->BodySetConstraints(body, FreezePositionY | FreezeRotation);
    t.world->BodyAddForce(body, {3, 0, 0}, ForceMode::VelocityChange);
    // Unfrozen, this spin of 5 radians per second would turn the box by about 2.5 radians over the
    // 25 steps, so the rotation check below has something real to rule out.
    t.world->BodyAddTorque(body, {0, 0, 5}, ForceMode::VelocityChange);
    t.Steps(25);
    Pose p = t.world->BodyGetPose(body);
    EXPECT_NEAR(p.position.y, 5.0f, 1e-4f);  // gravity too is held off
    // The free axis keeps its full speed: 3 units per second over 25 * 0.02 = 0.5 s makes 1.5.
    EXPECT_NEAR(p.position.x, 1.5f, 0.02f);
    // The quaternions q and -q are the same rotation, so the sign of w is dropped; a magnitude of
    // 1 means no turn at all.
    EXPECT_NEAR(std::abs(p.rotation.w), 1.0f, 1e-5f);
}

TEST(PhysicsBody, KinematicBodyFollowsMoveAndPushesDynamicBodies) {
    TestWorld t;
    t.Floor();
    auto [pusher, pc] = t.Box(BodyType::Kinematic, {-2, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    auto [box, bc] = t.Box(BodyType::Dynamic, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    for (int i = 1; i <= 50; ++i) {
        // The target is set anew before each step and advances 0.05, ending at -2 + 0.05 * 50 =
        // 0.5. The gap between the two facing sides is 1, so the pusher reaches the box after
        // about 20 steps.
        t.world->BodyMoveKinematic(pusher, {{-2 + 0.05f * i, 0.5f, 0}, Quaternion(1, 0, 0, 0)});
        t.Steps(1);
    }
    EXPECT_NEAR(t.world->BodyGetPose(pusher).position.x, 0.5f, 1e-4f);
    // A move of 0.05 in a step of 0.02 s is a speed of 2.5.
    EXPECT_NEAR(t.world->BodyGetVelocity(pusher).x, 2.5f, 0.01f);  // derived from the move
    // The pusher's front face ends at 1.0, so a box of half width 0.5 that was pushed ahead of it
    // has its centre near 1.5; 1.3 leaves some slack.
    EXPECT_GT(t.world->BodyGetPose(box).position.x, 1.3f);
}

TEST(PhysicsBody, CentreOfMassKeepsTheOwnersPose) {
    TestWorld t;
    auto [body, col] = t.Box(BodyType::Dynamic, {1, 2, 3}, {0.5f, 0.5f, 0.5f});
    // The offset is in the body's own frame. Moving it must not shift the pose callers read back,
    // even if the backend simulates around the centre of mass.
    t.world->BodySetCenterOfMass(body, {0, -0.4f, 0});
    EXPECT_NEAR(Distance(t.world->BodyGetPose(body).position, {1, 2, 3}), 0.0f, 1e-5f);
    EXPECT_EQ(t.world->BodyGetCenterOfMass(body), Vector3(0, -0.4f, 0));
    // A low centre of mass rights a tilted box on the floor.
    t.Floor();
    // Tilted by 40 degrees, the lowest corner lies 0.5 * (cos 40 + sin 40), about 0.70, below the
    // centre, so at height 0.8 the box starts clear of the floor.
    t.world->BodySetPose(body, {{0, 0.8f, 0}, AngleAxis(40, {0, 0, 1})});
    t.Steps(200);
    // w is the cosine of half the angle. The starting tilt gives cos 20, about 0.94, while 0.99
    // allows only some 16 degrees, so the box must really have righted itself.
    EXPECT_GT(std::abs(t.world->BodyGetPose(body).rotation.w), 0.99f);
}

TEST(PhysicsBody, LayerMatrixLetsBodiesPassThrough) {
    TestWorld t;
    t.Box(BodyType::Static, {0, -0.5f, 0}, {50, 0.5f, 50}, false, 2);
    auto [box, col] = t.Box(BodyType::Dynamic, {0, 1, 0}, {0.5f, 0.5f, 0.5f}, false, 1);
    t.world->SetLayerCollision(1, 2, false);
    // Set as (1, 2) and read as (2, 1): the matrix is symmetric, so the order of the layers does
    // not matter.
    EXPECT_FALSE(t.world->LayerCollision(2, 1));
    t.Steps(60);
    // Held up by the floor the box would stop at 0.5, so a height below -1 shows that it fell
    // through.
    EXPECT_LT(t.world->BodyGetPose(box).position.y, -1.0f);
}

TEST(PhysicsBody, StaleHandlesWarnAndDoNothing) {
    TestWorld t;
    auto [body, col] = t.Box(BodyType::Dynamic, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    // Destroying a body also destroys the colliders attached to it, so both handles go stale with
    // this one call.
    t.world->BodyDestroy(body);
    EXPECT_FALSE(t.world->BodyIsValid(body));
    EXPECT_FALSE(t.world->ColliderIsValid(col));
    LogCapture capture;
    t.world->BodySetVelocity(body, {1, 0, 0});
    // Reading through a stale handle yields a zero vector, and the velocity set just before has
    // reached nothing.
    EXPECT_EQ(t.world->BodyGetVelocity(body), Vector3(0, 0, 0));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "stale body"));
    // The slot is reused under a new generation: the old handle stays stale.
    auto [again, c2] = t.Box(BodyType::Dynamic, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    // The same index comes back, so the index alone cannot tell the two bodies apart; the validity
    // checks below depend on the generation.
    EXPECT_EQ(again.index, body.index);
    EXPECT_FALSE(t.world->BodyIsValid(body));
    EXPECT_TRUE(t.world->BodyIsValid(again));
}

TEST(PhysicsBody, DebugDrawOutlinesEveryCollider) {
    TestWorld t;
    std::vector<DebugLine> lines;
    t.world->DebugDraw(lines);
    EXPECT_TRUE(lines.empty());
    t.Box(BodyType::Static, {10, 0, 0}, {1, 1, 1});
    t.world->DebugDraw(lines);
    ASSERT_EQ(lines.size(), 12u);  // a box's edges
    // The box is centred at x = 10 with half width 1, so each edge must start at x = 9 or x = 11.
    for (const DebugLine& l : lines)
        EXPECT_NEAR(std::abs(l.from.x - 10), 1.0f, 1e-4f);
}

TEST(PhysicsBody, NullBackendKeepsPosesAndFindsNothing) {
    auto world = CreateWorld("null");
    EXPECT_EQ(world->BackendName(), "null");
    BodyDef def;
    def.position = {1, 2, 3};
    BodyHandle b = world->BodyCreate(def);
    // Stepping the null backend simulates nothing, so the pose can be compared for exact equality.
    world->Step(0.02f);
    EXPECT_EQ(world->BodyGetPose(b).position, Vector3(1, 2, 3));
    EXPECT_FALSE(world->QueryRay({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggers::Collide));
    world->BodyDestroy(b);
    LogCapture capture;
    // An unknown name still returns a usable world, the null one, and leaves a message in the log.
    auto fallback = CreateWorld("nonsense");
    EXPECT_EQ(fallback->BackendName(), "null");
    EXPECT_TRUE(capture.Contains("unknown backend"));
}

}  // namespace
}  // namespace physics_test
