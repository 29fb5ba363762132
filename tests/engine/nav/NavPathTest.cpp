// Paths over the mesh, and carving boxes that cut them and give them back.
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/nav/NavTestScene.h"

namespace nav_test {
namespace {

TEST(NavPath, GoesRoundAWallAndIsLongerThanTheStraightLine) {
    NavScene s;
    s.Floor(40, 40);
    s.Block("Wall", {0, 1.5f, 0}, {1, 3, 20});
    ASSERT_TRUE(NavMesh::Build());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(Horizontal(path.corners.front(), {-8, 0, 0}), 0.0f, 0.01f);
    EXPECT_NEAR(Horizontal(path.corners.back(), {8, 0, 0}), 0.0f, 0.01f);
    for (const Vector3& c : path.corners) {  // every turn is past the wall's end
        if (std::abs(c.x) < 1.0f) {
            EXPECT_GT(std::abs(c.z), 10.0f);
        }
    }
    nav::Path p{nav::PathStatus::Complete, path.corners};
    EXPECT_GT(p.Length(), 2 * std::sqrt(8.0f * 8.0f + 10.0f * 10.0f) - 0.5f);
}

TEST(NavPath, EndsOffTheMeshGiveAnInvalidPath) {
    NavScene s;
    s.Floor(20, 20);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 50}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(NavMesh::CalculatePath({0, 20, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, 0, path));
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0.5f, 0}, {1, 0.5f, 1}, NavMesh::kWalkableMask, path));
}

TEST(NavPath, SeparateIslandsGiveAPartialPathToTheNearestReachablePoint) {
    NavScene s;
    s.Floor(20, 20, {-15, 0, 0});
    s.Floor(20, 20, {15, 0, 0});  // a 10 m gap between the two
    ASSERT_TRUE(NavMesh::Build());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-15, 0, 0}, {15, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_NEAR(path.corners.back().x, -5.5f, 0.4f);
}

/// A corridor 40 m long along x and 6 m wide; a path runs from one end to the other.
struct Corridor : NavScene {
    Vector3 west{-15, 0, 0}, east{15, 0, 0};
    Corridor() {
        Floor(40, 6);
        EXPECT_TRUE(NavMesh::Build());
    }
    NavMeshPathStatus Status() { return PathStatus(west, east); }
};

TEST(NavObstacle, CarvingBoxAcrossTheCorridorMakesThePathPartialUntilRemoved) {
    Corridor c;
    ASSERT_EQ(c.Status(), NavMeshPathStatus::PathComplete);
    NavMeshObstacle* box = c.Obstacle({0, 1, 0}, {2, 2, 10});
    NavMesh::FlushObstacles();
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathPartial);
    EXPECT_EQ(NavMesh::Info().obstacleCount, 1);
    DestroyImmediate(box->gameObject());
    NavMesh::FlushObstacles();
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(NavMesh::Info().obstacleCount, 0);
}

TEST(NavObstacle, FrameLoopAppliesCarvingWithoutAFlush) {
    Corridor c;
    NavMeshObstacle* box = c.Obstacle({0, 1, 0}, {2, 2, 10});
    c.runtime.StepFrames(3);
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathPartial);
    box->SetEnabled(false);
    c.runtime.StepFrames(3);
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathComplete);
    box->SetEnabled(true);
    box->SetCarving(false);
    c.runtime.StepFrames(3);
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathComplete);
}

struct BoxCase {
    const char* name;
    Vector3 size;
    float yaw;
    NavMeshPathStatus expected;
};

TEST(NavObstacle, SizeAndTurnDecideWhetherTheCorridorIsCut) {
    const BoxCase cases[] = {
        {"across", {2, 2, 10}, 0, NavMeshPathStatus::PathPartial},
        {"lengthwise leaves both sides open", {10, 2, 2}, 0, NavMeshPathStatus::PathComplete},
        {"lengthwise turned across", {10, 2, 2}, 90, NavMeshPathStatus::PathPartial},
        {"across turned lengthwise", {2, 2, 10}, -90, NavMeshPathStatus::PathComplete},
        {"narrow post", {1, 2, 1}, 0, NavMeshPathStatus::PathComplete},
    };
    for (const BoxCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        Corridor c;
        c.Obstacle({0, 1, 0}, bc.size, bc.yaw);
        NavMesh::FlushObstacles();
        EXPECT_EQ(c.Status(), bc.expected);
    }
}

TEST(NavObstacle, ResizingAndMovingFollowTheBox) {
    Corridor c;
    NavMeshObstacle* box = c.Obstacle({0, 1, 0}, {1, 2, 1});
    NavMesh::FlushObstacles();
    ASSERT_EQ(c.Status(), NavMeshPathStatus::PathComplete);
    box->FitToBounds(Bounds{{0, 0, 0}, {2, 2, 10}});
    NavMesh::FlushObstacles();
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathPartial);
    box->transform()->SetPosition({0, 1, 20});  // off the corridor's side
    NavMesh::FlushObstacles();
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathComplete);
    box->transform()->SetPosition({6, 1, 0});  // back across, further east
    NavMesh::FlushObstacles();
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathPartial);
}

// The hole is checked only when the object moves: small moves must still add up, and a move of
// an ancestor must reach it.
TEST(NavObstacle, SmallMovesAddUpAndAParentsMoveCarries) {
    Corridor c;
    GameObject* carrier = GameObject::Create("Carrier");
    NavMeshObstacle* box = c.Obstacle({0, 1, 20}, {2, 2, 10});  // off the corridor's side
    box->transform()->SetParent(carrier->transform());
    NavMesh::FlushObstacles();
    ASSERT_EQ(c.Status(), NavMeshPathStatus::PathComplete);
    for (int i = 1; i <= 40; ++i) {  // 0.05 m a frame, half the threshold each time
        box->transform()->SetPosition({0, 1, 20 - 0.05f * float(i)});
        c.runtime.StepFrames(1);
    }
    NavMesh::FlushObstacles();
    EXPECT_LT(std::abs(box->WorldBox().center.z - 18.0f), 1e-4f);
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathComplete) << "still off the corridor at z = 18";
    carrier->transform()->SetPosition({0, 0, -18});  // carries the box across the corridor
    c.runtime.StepFrames(1);
    NavMesh::FlushObstacles();
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathPartial);
    box->transform()->SetLocalPosition({0, 1, 38});  // back out to z = 20, by its own local pose
    NavMesh::FlushObstacles();
    EXPECT_EQ(c.Status(), NavMeshPathStatus::PathComplete);
}

TEST(NavObstacle, ABoxSpanningManyTilesCarvesAllOfThem) {
    NavScene s;
    s.Floor(80, 80);  // 5 x 5 tiles
    ASSERT_TRUE(NavMesh::Build());
    // 20 x 84 m: cut into 33 pieces, more than one batch of the tile cache takes.
    s.Obstacle({0, 1, 0}, {20, 2, 84});
    NavMesh::FlushObstacles();
    EXPECT_EQ(NavScene::PathStatus({-20, 0, 30}, {20, 0, -30}), NavMeshPathStatus::PathPartial);
    EXPECT_EQ(NavScene::PathStatus({-20, 0, 30}, {-20, 0, -30}), NavMeshPathStatus::PathComplete);
    NavMeshHit hit;  // nothing is left under the box, on any tile
    for (float z = -36; z <= 36; z += 8)
        EXPECT_FALSE(NavMesh::SamplePosition({0, 0, z}, hit, 8, NavMesh::AllAreas)) << z;
}

TEST(NavObstacle, RunningOutOfObstacleSlotsIsLoggedAndTheRestStillWorks) {
    NavScene s;
    s.Floor(40, 6);
    NavMeshBuildSettings settings;
    settings.maxObstacles = 4;  // each box across the corridor takes two
    ASSERT_TRUE(NavMesh::Build(settings));
    LogCapture capture;
    s.Obstacle({-10, 1, 0}, {2, 2, 10});
    s.Obstacle({0, 1, 0}, {2, 2, 10});
    s.Obstacle({10, 1, 0}, {2, 2, 10});
    NavMesh::FlushObstacles();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "too many carving obstacles"));
    EXPECT_EQ(NavScene::PathStatus({-15, 0, 0}, {-5, 0, 0}), NavMeshPathStatus::PathPartial);
    EXPECT_EQ(NavScene::PathStatus({-5, 0, 0}, {5, 0, 0}), NavMeshPathStatus::PathPartial);
}

TEST(NavObstacle, ObstaclesMadeBeforeTheBuildCarveTheNewMesh) {
    NavScene s;
    s.Floor(40, 6);
    s.Obstacle({0, 1, 0}, {2, 2, 10});
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_EQ(NavScene::PathStatus({-15, 0, 0}, {15, 0, 0}), NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(NavMesh::Build());  // and survive a rebuild
    EXPECT_EQ(NavScene::PathStatus({-15, 0, 0}, {15, 0, 0}), NavMeshPathStatus::PathPartial);
}

TEST(NavObstacle, ManyObstaclesAtOnceAllCarve) {
    NavScene s;
    s.Floor(200, 20);
    ASSERT_TRUE(NavMesh::Build());
    // 60 walls across the strip, more than the tile cache takes in one batch.
    for (int i = 0; i < 60; ++i)
        s.Obstacle({-90.0f + 3.0f * float(i), 1, 0}, {0.5f, 2, 24});
    NavMesh::FlushObstacles();
    for (int i = 0; i + 1 < 60; ++i) {
        const float x = -90.0f + 3.0f * float(i) + 1.5f;
        ASSERT_EQ(NavScene::PathStatus({x, 0, 0}, {x + 3, 0, 0}), NavMeshPathStatus::PathPartial) << i;
    }
}

TEST(NavObstacle, TheFrameLoopCarvesAFewTilesPerFrameUntilEveryWallIsCut) {
    NavScene s;
    s.Floor(200, 20);
    ASSERT_TRUE(NavMesh::Build());
    // Walls along the whole strip at once, as a streamed district wakes: their tiles are rebuilt a
    // few per frame, never all in the frame they appear.
    for (int i = 0; i < 20; ++i)
        s.Obstacle({-90.0f + 9.0f * float(i), 1, 0}, {0.5f, 2, 24});
    int64_t before = NavMesh::Info().tileCacheSteps;
    int busyFrames = 0;
    for (int frame = 0; frame < 600; ++frame) {
        s.runtime.StepFrames(1);
        const int64_t now = NavMesh::Info().tileCacheSteps;
        ASSERT_LE(now - before, 2) << "frame " << frame;
        if (now == before) break;  // nothing left to rebuild
        before = now;
        ++busyFrames;
    }
    EXPECT_GT(busyFrames, 2) << "the carving is spread over frames";
    for (int i = 0; i + 1 < 20; ++i) {
        const float x = -90.0f + 9.0f * float(i) + 4.5f;
        ASSERT_EQ(NavScene::PathStatus({x, 0, 0}, {x + 9, 0, 0}), NavMeshPathStatus::PathPartial) << i;
    }
}

}  // namespace
}  // namespace nav_test
