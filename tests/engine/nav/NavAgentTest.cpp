// Agents in a running frame loop: following paths round walls, stopping, warping, braking,
// avoiding each other, and surviving a rebuild of the mesh.
#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "tests/engine/nav/NavTestScene.h"

namespace nav_test {
namespace {

/// A 40 x 40 floor with a wall 20 m long across the middle (x = 0, z from -10 to 10).
struct WallField : NavScene {
    // The mesh is built last, when floor and wall both exist to be collected. The wall is 3 m high
    // and centred at 1.5, so it stands on the floor. EXPECT is used because ASSERT returns from
    // its function and does not compile in a constructor.
    WallField() {
        Floor(40, 40);
        Block("Wall", {0, 1.5f, 0}, {1, 3, 20});
        EXPECT_TRUE(NavMesh::Build());
    }
};

TEST(NavAgent, WalksRoundAWallToItsTargetAndStopsWithinItsStoppingDistance) {
    WallField f;
    const Vector3 target{8, 0, 0};
    NavMeshAgent* agent = f.Agent({-8, 0, 0}, 1.0f);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(target));
    // The path may be ready at once or still being worked out, so either answer is accepted before
    // the first frame.
    EXPECT_TRUE(agent->pathPending() || agent->hasPath());
    Transform* t = agent->transform();
    float farthestZ = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        f.runtime.StepFrames(1);
        const Vector3 p = t->position();
        // It never passes through the wall: near x = 0 it is beyond the wall's end.
        if (std::abs(p.x) < 1.0f) {
            EXPECT_GT(std::abs(p.z), 10.0f) << "frame " << frame;
        }
        // The check inside the loop passes without testing anything if the agent never comes near
        // x = 0. The largest |z| seen shows afterwards that it really went round an end of the
        // wall.
        farthestZ = std::max(farthestZ, std::abs(p.z));
    }
    EXPECT_GT(farthestZ, 10.0f);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    const float left = Horizontal(t->position(), target);
    // With a stopping distance of 1 m the agent has to end between 0.2 m and 1.05 m from the
    // target.
    EXPECT_LE(left, agent->stoppingDistance() + 0.05f);
    EXPECT_GT(left, 0.2f);  // it stopped short, as asked, rather than walking onto the point
    EXPECT_NEAR(agent->remainingDistance(), left, 0.3f);
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
}

TEST(NavAgent, WithoutStoppingDistanceItEndsOnTheTargetFacingItsWay) {
    NavScene s;
    s.Floor(30, 30);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = s.Agent({0, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    s.runtime.StepFrames(60);
    // Heading along +x after a second of walking.
    EXPECT_GT(agent->transform()->forward().x, 0.9f);
    EXPECT_GT(agent->velocity().x, 1.0f);
    EXPECT_LE(glm::length(agent->velocity()), agent->speed() + 0.01f);
    // Seven seconds in all for 10 m. With no stopping distance the agent has to end on the point
    // itself, within 0.1 m.
    s.runtime.StepFrames(60 * 6);
    EXPECT_LT(Horizontal(agent->transform()->position(), {10, 0, 0}), 0.1f);
}

TEST(NavAgent, StoppedAgentWaitsAndGoesOnWhenReleased) {
    NavScene s;
    s.Floor(30, 30);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = s.Agent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    s.runtime.StepFrames(60);
    agent->SetIsStopped(true);
    s.runtime.StepFrames(60);  // brakes within a second at 8 m/s^2
    // The place is taken only after the braking second, so that the next 60 frames measure drift
    // and not the braking distance.
    const Vector3 held = agent->transform()->position();
    s.runtime.StepFrames(60);
    EXPECT_LT(Distance(agent->transform()->position(), held), 0.01f);
    // Stopping keeps the path. That is why the release below needs no second SetDestination to
    // finish the walk.
    EXPECT_TRUE(agent->hasPath());
    agent->SetIsStopped(false);
    s.runtime.StepFrames(60 * 8);
    EXPECT_LT(Horizontal(agent->transform()->position(), {10, 0, 0}), 0.1f);
}

TEST(NavAgent, ResetPathBrakesAndForgetsTheDestination) {
    NavScene s;
    s.Floor(30, 30);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = s.Agent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    s.runtime.StepFrames(60);
    agent->ResetPath();
    // Both answers are read before another frame runs, so the path has to be gone as soon as
    // ResetPath returns, even though the agent still has speed to lose.
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    s.runtime.StepFrames(60);
    const Vector3 held = agent->transform()->position();
    s.runtime.StepFrames(60);
    EXPECT_LT(Distance(agent->transform()->position(), held), 0.01f);
    // The agent set out from x = -10 towards x = 10. Standing still short of 5 shows that it gave
    // up the walk instead of finishing it.
    EXPECT_LT(held.x, 5.0f);
}

TEST(NavAgent, WarpPlacesOnTheMeshOrRefuses) {
    NavScene s;
    s.Floor(30, 30);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = s.Agent({0, 40, 0});  // far above: not on the mesh
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    // The point lies 0.3 m above the floor, and the height check below allows only 0.25 m. Warp
    // therefore has to put the agent down on the mesh, not merely copy the point.
    EXPECT_TRUE(agent->Warp({5, 0.3f, 5}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(Horizontal(agent->transform()->position(), {5, 0, 5}), 0.0f, 0.01f);
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.25f);
    // A refused warp must leave the agent where it stood, so the position check after it repeats
    // the one from the successful warp.
    EXPECT_FALSE(agent->Warp({500, 0, 0}));
    EXPECT_NEAR(Horizontal(agent->transform()->position(), {5, 0, 5}), 0.0f, 0.01f);
    EXPECT_FALSE(agent->SetDestination({0, 0, 300}));  // no mesh near the target
    EXPECT_FALSE(agent->hasPath());
}

TEST(NavAgent, AgentsStandStillWhileGameTimeIsStopped) {
    NavScene s;
    s.Floor(30, 30);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = s.Agent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    // Frames go on being stepped at time scale 0, so this tests that movement follows game time
    // and not the number of frames. The destination set before the halt must still be followed
    // once the scale is 1 again.
    Time::SetTimeScale(0);
    s.runtime.StepFrames(120);
    EXPECT_LT(Horizontal(agent->transform()->position(), {-10, 0, 0}), 0.01f);
    Time::SetTimeScale(1);
    s.runtime.StepFrames(60);
    EXPECT_GT(agent->transform()->position().x, -9.0f);
}

TEST(NavAgent, AgentsCrossingHeadOnKeepApart) {
    NavScene s;
    s.Floor(40, 8);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* a = s.Agent({-12, 0, 0});
    NavMeshAgent* b = s.Agent({12, 0, 0});
    ASSERT_TRUE(a->SetDestination({12, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-12, 0, 0}));
    // Starts larger than any distance on this floor, so the first frame replaces it. The minimum
    // is taken every frame because the closest moment comes in the middle of the crossing.
    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        s.runtime.StepFrames(1);
        closest = std::min(closest, Horizontal(a->transform()->position(), b->transform()->position()));
    }
    // Avoidance may let the two discs overlap a little: centres can come as near as 80 % of the
    // summed radii. Both agents must also arrive, so keeping apart by blocking each other does not
    // pass.
    EXPECT_GT(closest, 0.8f * (a->radius() + b->radius()));
    EXPECT_LT(Horizontal(a->transform()->position(), {12, 0, 0}), 0.5f);
    EXPECT_LT(Horizontal(b->transform()->position(), {-12, 0, 0}), 0.5f);
}

TEST(NavAgent, AgentGoesRoundACarvedBoxOnItsWay) {
    NavScene s;
    s.Floor(40, 20);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = s.Agent({-12, 0, 0});
    ASSERT_TRUE(agent->SetDestination({12, 0, 0}));
    s.runtime.StepFrames(30);
    // The box covers x from -1 to 1 and z from -4 to 4 on a floor reaching z = 10 on both sides.
    // The straight way is cut but there is room past either end.
    s.Obstacle({0, 1, 0}, {2, 2, 8});  // dropped across its way after it set off
    for (int frame = 0; frame < 60 * 12; ++frame) {
        s.runtime.StepFrames(1);
        const Vector3 p = agent->transform()->position();
        if (std::abs(p.x) < 1.0f) {
            EXPECT_GT(std::abs(p.z), 4.0f) << "frame " << frame;
        }
    }
    EXPECT_LT(Horizontal(agent->transform()->position(), {12, 0, 0}), 0.2f);
}

TEST(NavAgent, AgentsKeepTheirPlacesOverARebuildAndAgentsMadeEarlierJoinIt) {
    NavScene s;
    NavMeshAgent* early = s.Agent({3, 0, 3});
    EXPECT_FALSE(early->isOnNavMesh());
    s.Floor(30, 30);
    ASSERT_TRUE(NavMesh::Build());
    // No frame has been stepped since the agent was made, so Build itself has to place agents that
    // were waiting for a mesh.
    EXPECT_TRUE(early->isOnNavMesh());
    ASSERT_TRUE(early->SetDestination({-5, 0, 3}));
    s.runtime.StepFrames(30);
    const Vector3 before = early->transform()->position();
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_TRUE(early->isOnNavMesh());
    EXPECT_FALSE(early->hasPath());  // a rebuild drops paths
    // The position is compared without a frame in between, so any shift could only come from the
    // rebuild. Afterwards Clear takes the agent off the mesh at once.
    EXPECT_NEAR(Horizontal(early->transform()->position(), before), 0.0f, 0.01f);
    NavMesh::Clear();
    EXPECT_FALSE(early->isOnNavMesh());
}

struct SpeedCase {
    float speed;
    float acceleration;
};

TEST(NavAgent, SpeedAndAccelerationSetTheWalk) {
    // The first two cases reach their speed soon; the last is held back by its acceleration for
    // longer than the test runs.
    const SpeedCase cases[] = {{2, 8}, {6, 8}, {6, 1}};
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", acceleration " << c.acceleration);
        NavScene s;
        s.Floor(60, 10);
        ASSERT_TRUE(NavMesh::Build());
        NavMeshAgent* agent = s.Agent({-25, 0, 0});
        agent->SetSpeed(c.speed);
        agent->SetAcceleration(c.acceleration);
        ASSERT_TRUE(agent->SetDestination({25, 0, 0}));
        s.runtime.StepFrames(30);  // half a second: still speeding up at 1 m/s^2
        // Speed after half a second is acceleration times 0.5, capped at the set speed: min(2, 4)
        // = 2, min(6, 4) = 4 and min(6, 0.5) = 0.5.
        EXPECT_NEAR(glm::length(agent->velocity()), std::min(c.speed, c.acceleration * 0.5f), 0.15f);
        s.runtime.StepFrames(60 * 3);
        // At 1 m/s^2 the agent has only about 3.5 m/s after 3.5 seconds, still short of 6, so the
        // top speed is checked just for the faster cases.
        if (c.acceleration > 2) {
            EXPECT_NEAR(glm::length(agent->velocity()), c.speed, 0.05f);
        }
    }
}

TEST(NavAgent, AreaMaskKeepsTheAgentOffOtherAreas) {
    NavScene s;
    s.Floor(20, 20);
    // Centred at z = 25 and 30 m long, the block runs from z = 10, where the floor ends, to z =
    // 40. Its top is at y = 0 like the floor's, so the two areas join without a step.
    s.Block("Grass", {0, -0.5f, 25}, {20, 1, 30}, 3);  // joins the floor's north edge
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = s.Agent({0, 0, 0});
    agent->SetAreaMask(NavMesh::kWalkableMask);
    EXPECT_FALSE(agent->SetDestination({0, 0, 30}));  // no walkable ground near the target
    NavMeshPath path;
    // The same mask still allows paths on the floor, which shows that the refusal above was about
    // the target's area and not about the agent.
    EXPECT_TRUE(agent->CalculatePath({0, 0, 9}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    agent->SetAreaMask(NavMesh::AllAreas);
    EXPECT_TRUE(agent->SetDestination({0, 0, 30}));
    s.runtime.StepFrames(60 * 12);
    EXPECT_LT(Horizontal(agent->transform()->position(), {0, 0, 30}), 0.2f);
}

TEST(NavAgent, DisabledAgentRefusesDestinationsWithAWarning) {
    NavScene s;
    s.Floor(30, 30);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = s.Agent({0, 0, 0});
    agent->SetEnabled(false);
    // Capturing starts after the agent is disabled, so the warning found has to come from
    // SetDestination.
    LogCapture capture;
    EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "not enabled"));
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->SetEnabled(true);
    // Enabling puts the agent back on the mesh by itself, with no warp and no frame needed before
    // it takes a destination.
    EXPECT_TRUE(agent->SetDestination({5, 0, 0}));
}

}  // namespace
}  // namespace nav_test
