// Queries and pair events under the Bullet backend.
#include "tests/engine/physics/PhysicsTestWorld.h"

#include <algorithm>

namespace physics_test {
namespace {

struct RayCase {
    const char* name;
    // Bit n of the mask stands for layer n, so 1u << 2 lets through layer 2 alone.
    uint32_t mask;
    QueryTriggers triggers;
    uint64_t expectedUser;  // 0 = no hit
};

// Along +z from the origin: a trigger on layer 3 at z = 5, a solid on layer 1 at z = 10, a solid on
// layer 2 at z = 15.
TEST(PhysicsQuery, RaycastRespectsLayerMasksAndTriggerFlag) {
    TestWorld t;
    auto trigger = t.Box(BodyType::Static, {0, 0, 5}, {1, 1, 0.5f}, true, 3);
    auto near = t.Box(BodyType::Static, {0, 0, 10}, {1, 1, 0.5f}, false, 1);
    auto far = t.Box(BodyType::Static, {0, 0, 15}, {1, 1, 0.5f}, false, 2);
    t.Steps(1);
    // TestWorld hands out user values in the order the boxes are made, starting at 1, so
    // reordering the three calls above would break these numbers.
    const uint64_t triggerUser = 1, nearUser = 2, farUser = 3;
    const RayCase cases[] = {
        {"everything", kAllLayers, QueryTriggers::Collide, triggerUser},
        {"triggers ignored", kAllLayers, QueryTriggers::Ignore, nearUser},
        {"layer 2 only", 1u << 2, QueryTriggers::Collide, farUser},
        {"layers 1 and 3", (1u << 1) | (1u << 3), QueryTriggers::Ignore, nearUser},
        {"layer 0 only", 1u << 0, QueryTriggers::Collide, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = t.world->QueryRay({0, 0, 0}, {0, 0, 1}, 100, c.mask, c.triggers);
        // Whether there is a hit must match first; the case that expects none then leaves the loop
        // body before the optional is read.
        ASSERT_EQ(hit.has_value(), c.expectedUser != 0);
        if (!hit) continue;
        EXPECT_EQ(hit->userData, c.expectedUser);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
        // The ray starts at the origin and runs along z, so the distance and the z of the point
        // hit are the same number.
        EXPECT_NEAR(hit->distance, hit->point.z, 1e-4f);
    }
    auto hit = t.world->QueryRay({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggers::Ignore);
    EXPECT_EQ(hit->collider, near.second);
    EXPECT_EQ(hit->body, near.first);
    // The near box is centred at z = 10 with half depth 0.5, so its front face is at 9.5. The
    // trigger in front of it is ignored.
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    // A ray of length 9 ends half a unit short of that face.
    EXPECT_FALSE(t.world->QueryRay({0, 0, 0}, {0, 0, 1}, 9.0f, kAllLayers, QueryTriggers::Ignore));
    (void)trigger;
    (void)far;
}

TEST(PhysicsQuery, RaycastAllIsSortedAndSphereQueriesFilterAlike) {
    TestWorld t;
    // The boxes are made out of distance order on purpose. The farthest gets user value 1, the
    // trigger at z = 5 gets 2 and the middle one 3, so a list in creation order would fail the
    // checks below.
    t.Box(BodyType::Static, {0, 0, 15}, {1, 1, 0.5f}, false, 2);
    t.Box(BodyType::Static, {0, 0, 5}, {1, 1, 0.5f}, true, 3);
    t.Box(BodyType::Static, {0, 0, 10}, {1, 1, 0.5f}, false, 1);
    t.Steps(1);
    auto all = t.world->QueryRayAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggers::Collide);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].userData, 2u);
    EXPECT_EQ(all[1].userData, 3u);
    EXPECT_EQ(all[2].userData, 1u);

    auto cast = t.world->QuerySphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->userData, 3u);
    // The distance is how far the sphere's centre travels: the face at 9.5 less the radius of 0.5.
    EXPECT_NEAR(cast->distance, 9.0f, 0.05f);

    // The centre is 2.0 from both the trigger's back face at 5.5 and the solid's front face at
    // 9.5. A radius of 2.6 touches both but stays far from the third box, which begins at 14.5.
    auto overlap = t.world->QueryOverlapSphere({0, 0, 7.5f}, 2.6f, kAllLayers, QueryTriggers::Collide);
    std::vector<uint64_t> users;
    for (auto& o : overlap)
        users.push_back(o.userData);
    // Overlaps have no distance to be ordered by, so the values are sorted before they are
    // compared.
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, (std::vector<uint64_t>{2, 3}));
    auto solidsOnly = t.world->QueryOverlapSphere({0, 0, 7.5f}, 2.6f, kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(solidsOnly.size(), 1u);
    EXPECT_EQ(solidsOnly[0].userData, 3u);
    EXPECT_TRUE(t.world->QueryOverlapSphereAny({0, 0, 7.5f}, 2.6f, 1u << 1, QueryTriggers::Collide));
    // With a radius of 1.8 the sphere fits in the gap between the two boxes, each 2.0 away.
    EXPECT_FALSE(t.world->QueryOverlapSphereAny({0, 0, 7.5f}, 1.8f, kAllLayers, QueryTriggers::Collide));
}

// A floor box a kilometre wide: the hit lies on its top face wherever the ray comes down, for the
// closest and the every-hit query alike (the approximate convex ray cast was centimetres off).
TEST(PhysicsQuery, RayHitsOnALargeBoxAreExactEverywhere) {
    TestWorld t;
    t.Box(BodyType::Static, {0, -0.5f, 0}, {500, 0.5f, 500});
    const Vector3 starts[] = {
        {0, 0.3f, 0}, {0.8f, 0.3f, 0.56f}, {1.3f, 0.3f, -0.9f}, {33.1f, 0.3f, 23.2f}, {-420, 2, 310}};
    for (const Vector3& s : starts) {
        auto hit = t.world->QueryRay(s, {0, -1, 0}, 5, kAllLayers, QueryTriggers::Ignore);
        ASSERT_TRUE(hit) << s.x;
        // The top face is at y = 0 and the ray points straight down, so the distance must equal
        // the starting height, for instance 2 for the start at x = -420.
        EXPECT_NEAR(hit->distance, s.y, 1e-4f) << s.x;
        EXPECT_NEAR(hit->point.y, 0, 1e-4f) << s.x;
        auto all = t.world->QueryRayAll(s, {0, -1, 0}, 5, kAllLayers, QueryTriggers::Ignore);
        // The ray is 5 long and leaves through the bottom at y = -1, yet the box counts once: a
        // hit is reported per collider, not per face crossed.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_NEAR(all[0].distance, s.y, 1e-4f) << s.x;
    }
}

TEST(PhysicsQuery, CompoundBodyReportsTheChildColliderThatWasHit) {
    TestWorld t;
    BodyDef def;
    def.type = BodyType::Dynamic;
    // Without gravity the body stays at the origin through the step, so the rays below can use
    // fixed coordinates.
    def.useGravity = false;
    BodyHandle body = t.world->BodyCreate(def);
    ShapeHandle s = t.world->ShapeCreateBox({0.5f, 0.5f, 0.5f});
    // One shape serves both colliders; they differ only in their offset on the body and in their
    // user value.
    ColliderDef left{s, body, {-2, 0, 0}, {1, 0, 0, 0}, false, 0, 11};
    ColliderDef right{s, body, {2, 0, 0}, {1, 0, 0, 0}, false, 0, 12};
    t.world->ColliderCreate(left);
    t.world->ColliderCreate(right);
    t.Steps(1);
    auto hit = t.world->QueryRay({2, 5, 0}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userData, 12u);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    // The boxes cover x from -2.5 to -1.5 and from 1.5 to 2.5. A ray through the body's origin
    // falls between them and must miss, which shows that the space between the children is not
    // filled.
    auto miss = t.world->QueryRay({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Collide);
    EXPECT_FALSE(miss);
}

// Picks the trigger events or the solid contacts out of the latest step. The result is a copy, so
// it can still be read after the world has moved on.
std::vector<ContactEvent> Events(const PhysicsWorld& w, bool trigger) {
    std::vector<ContactEvent> out;
    for (const ContactEvent& e : w.ContactEvents())
        if (e.trigger == trigger) out.push_back(e);
    return out;
}

TEST(PhysicsEvents, TriggerEnterAndExitAreDeliveredOncePerPair) {
    TestWorld t;
    t.Box(BodyType::Static, {0, 0, 0}, {1, 1, 1}, true);
    // The ball overlaps the trigger while its centre is between y = 1.25 and y = -1.25. It starts
    // at 4, outside, so the test sees both the way in and the way out.
    auto [ball, col] = t.Sphere(BodyType::Dynamic, {0, 4, 0}, 0.25f);
    int enters = 0, stays = 0, exits = 0;
    for (int i = 0; i < 100; ++i) {
        t.Steps(1);
        // The events are read after each single step; running several steps between reads would
        // lose phases from the count.
        for (const ContactEvent& e : Events(*t.world, true)) {
            enters += e.phase == ContactPhase::Enter;
            stays += e.phase == ContactPhase::Stay;
            exits += e.phase == ContactPhase::Exit;
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_GT(stays, 3);
    // The ball falls on below the box, so the trigger reported it without holding it up.
    EXPECT_LT(t.world->BodyGetPose(ball).position.y, -2.0f);
}

TEST(PhysicsEvents, DestroyingABodyInsideATriggerEndsThePairOnce) {
    TestWorld t;
    auto [trigger, tc] = t.Box(BodyType::Static, {0, 0, 0}, {1, 1, 1}, true);
    auto [ball, bc] = t.Sphere(BodyType::Dynamic, {0, 0, 0}, 0.25f);
    t.world->BodySetUseGravity(ball, false);
    t.Steps(1);
    auto first = Events(*t.world, true);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phase, ContactPhase::Enter);
    t.world->BodyDestroy(ball);
    // Pairs ended by a call between steps arrive through this separate list rather than with the
    // events of a step.
    auto removed = t.world->TakeRemovalEvents();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].phase, ContactPhase::Exit);
    EXPECT_TRUE(removed[0].colliderA == tc || removed[0].colliderB == tc);
    // Taking the events empties the list, so the exit is handed over once.
    EXPECT_TRUE(t.world->TakeRemovalEvents().empty());
    t.Steps(5);
    // Later steps must not report the dead pair again, neither as a stay nor as a second exit.
    EXPECT_TRUE(t.world->ContactEvents().empty());
}

TEST(PhysicsEvents, CollisionReportsRelativeVelocityAndNormal) {
    TestWorld t;
    t.Box(BodyType::Static, {3, 0, 0}, {0.5f, 5, 5});
    auto [ball, bc] = t.Sphere(BodyType::Dynamic, {0, 0, 0}, 0.5f);
    t.world->BodySetUseGravity(ball, false);
    t.world->BodySetVelocity(ball, {5, 0, 0});
    std::optional<ContactEvent> enter;
    std::vector<ContactPointData> pts;
    // The ball's surface starts at x = 0.5 and the wall's face is at 2.5. Covering 2 units at
    // speed 5 takes 0.4 s, about 20 steps, so 40 leave ample room, and the loop ends at the first
    // enter.
    for (int i = 0; i < 40 && !enter; ++i) {
        t.Steps(1);
        for (const ContactEvent& e : t.world->ContactEvents())
            if (e.phase == ContactPhase::Enter) {
                enter = e;
                auto all = t.world->ContactPoints();
                // An event does not hold its points but names a range in an array shared by the
                // whole step. The range is copied here, while it still belongs to this event.
                pts.assign(all.begin() + e.firstPoint, all.begin() + e.firstPoint + e.pointCount);
            }
    }
    ASSERT_TRUE(enter);
    ASSERT_FALSE(pts.empty());
    // Orient everything as seen from the ball.
    bool ballIsA = enter->colliderA == bc;
    // The normal and the relative velocity depend on which collider is listed as A. Both are
    // flipped if the ball is B, so the checks hold for either order.
    Vector3 normal = ballIsA ? pts[0].normal : -pts[0].normal;  // from the wall towards the ball
    Vector3 rel = ballIsA ? enter->relativeVelocity : -enter->relativeVelocity;  // wall minus ball
    EXPECT_NEAR(normal.x, -1.0f, 1e-3f);
    // The wall stands still and the ball arrives at 5, so the difference is 0 - 5 = -5. This is
    // the speed before the impact, not what is left after it.
    EXPECT_NEAR(rel.x, -5.0f, 0.05f);
    EXPECT_NEAR(rel.y, 0.0f, 0.05f);
    EXPECT_NEAR(pts[0].point.x, 2.5f, 0.05f);
}

TEST(PhysicsEvents, DisabledColliderEndsItsPairsAndRestartsThemWhenEnabled) {
    TestWorld t;
    t.Floor();
    auto [box, bc] = t.Box(BodyType::Dynamic, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    t.Steps(2);
    // Empties the list first, so that the next take shows only what disabling the collider causes.
    t.world->TakeRemovalEvents();
    t.world->ColliderSetEnabled(bc, false);
    auto removed = t.world->TakeRemovalEvents();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_FALSE(removed[0].trigger);
    // The box is put back at its resting place with no speed, so it touches the floor again in the
    // very next step.
    t.world->BodySetPose(box, {{0, 0.5f, 0}, Quaternion(1, 0, 0, 0)});
    t.world->BodySetVelocity(box, {0, 0, 0});
    t.world->ColliderSetEnabled(bc, true);
    t.Steps(1);
    auto events = Events(*t.world, false);
    ASSERT_EQ(events.size(), 1u);
    // The pair was forgotten when the collider was disabled, so the renewed touch counts as an
    // enter and not as a stay.
    EXPECT_EQ(events[0].phase, ContactPhase::Enter);
}

}  // namespace
}  // namespace physics_test
