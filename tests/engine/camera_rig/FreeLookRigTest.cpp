// The free-look rig: its axes' limits and speeds, recentering over time, a manual step placing the
// camera on its orbit, and the pull-in in front of a wall.
#include "engine/camera_rig/FreeLookRig.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

void Steps(FreeLookRig* rig, float seconds, const Vector3& up = Vec3::up) {
    for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i)
        rig->ManualUpdate(up, kStep);
}

struct Rig {
    GameObject* target = GameObject::Create("Target");
    FreeLookRig* rig = GameObject::Create("Camera")->AddComponent<FreeLookRig>();
    Rig() {
        rig->autoUpdate = false;
        rig->SetFollow(target->transform());
        rig->SetLookAt(target->transform());
    }
};

TEST(FreeLookRig, AxesWrapClampAndRampTheirSpeed) {
    struct Case {
        const char* name;
        RigAxis axis;
        float seconds;
        float value;
    };
    // Heading: 300 degrees per second, no ramp; height: 2 per second.
    const Case cases[] = {
        {"heading turns", {0, -180, 180, true, 300, 0, 0, false, 1}, 0.2f, 60},
        {"heading wraps past 180", {170, -180, 180, true, 100, 0, 0, false, 1}, 0.2f, -170},
        {"inverted input", {0, -180, 180, true, 100, 0, 0, true, 1}, 0.3f, -30},
        {"height stops at the top", {0.9f, 0, 1, false, 2, 0, 0, false, 1}, 0.5f, 1},
        {"written below the range", {-0.4f, 0, 1, false, 2, 0, 0, false, 0}, 0.02f, 0},
        {"written above the range", {1.6f, 0, 1, false, 2, 0, 0, false, 0}, 0.02f, 1},
        // Ramp: 0.1 s to full speed; five steps at 20, 40 .. 100 degrees per second cover 6 degrees
        // where full speed at once would cover 10.
        {"ramps up", {0, -180, 180, true, 100, 0.1f, 0.1f, false, 1}, 0.1f, 6},
    };
    for (const Case& c : cases) {
        RigAxis a = c.axis;
        for (int i = 0, n = int(std::lround(c.seconds / kStep)); i < n; ++i)
            a.Update(kStep);
        EXPECT_NEAR(a.value, c.value, 0.15f) << c.name;
    }
    // A height stopped at its end does not keep speed to burn off when the input turns round.
    RigAxis y{0.95f, 0, 1, false, 2, 0, 0, false, 1};
    y.Update(0.5f);
    y.inputValue = -1;
    y.Update(kStep);
    EXPECT_NEAR(y.value, 1 - 2 * kStep, 1e-5f);
}

TEST(FreeLookRig, ManualStepPutsTheCameraOnItsOrbitLookingAtTheTarget) {
    struct Case {
        float heading, height;
        Vector3 up;
        Vector3 expected;  // relative to the target at the origin
    };
    // Orbits: bottom (0.4, 1.3), middle (2.5, 3), top (4.5, 1.75).
    const Case cases[] = {
        {0, 0.5f, Vec3::up, {0, 2.5f, -3}},    {90, 0.5f, Vec3::up, {-3, 2.5f, 0}},
        {-90, 1, Vec3::up, {1.75f, 4.5f, 0}},  {180, 0, Vec3::up, {0, 0.4f, 1.3f}},
        {0, 0.5f, Vec3::right, {2.5f, 0, -3}},  // a sideways world: heights along +x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        Runtime runtime;
        Rig r;
        r.target->transform()->SetPosition({10, 1, -4});
        r.rig->avoidObstacles = false;
        r.rig->xAxis.value = c.heading;
        r.rig->yAxis.value = c.height;
        r.rig->ManualUpdate(c.up, kStep);
        Vector3 got = r.rig->transform()->position() - Vector3(10, 1, -4);
        EXPECT_NEAR(Distance(got, c.expected), 0, 1e-4f) << got.x << " " << got.y << " " << got.z;
        Vector3 view = r.rig->transform()->forward();
        EXPECT_NEAR(glm::dot(view, Normalized(-c.expected)), 1, 1e-4f);
    }
}

TEST(FreeLookRig, RecenteringWaitsForTheInputToRestThenSwingsBehindTheTarget) {
    Runtime runtime;
    Rig r;
    r.target->transform()->SetRotation(Euler(0, 60, 0));
    FreeLookRig* rig = r.rig;
    rig->avoidObstacles = false;
    rig->headingRecentering = {true, 1.0f, 0.5f};
    rig->verticalRecentering = {true, 1.0f, 0.5f};
    rig->xAxis.value = 0;
    rig->yAxis.value = 1;
    Steps(rig, 0.9f);
    EXPECT_FLOAT_EQ(rig->xAxis.value, 0);
    EXPECT_FLOAT_EQ(rig->yAxis.value, 1);
    // A touch of input restarts the wait.
    rig->xAxis.inputValue = 0.001f;
    rig->ManualUpdate(Vec3::up, kStep);
    rig->xAxis.inputValue = 0;
    float afterTouch = rig->xAxis.value;
    Steps(rig, 0.9f);
    EXPECT_FLOAT_EQ(rig->xAxis.value, afterTouch);
    EXPECT_LT(rig->yAxis.value, 1);  // the height axis had no input: it goes on recentering
    // Wait and recentering time later both are (almost) home.
    Steps(rig, 0.1f + 0.5f);
    EXPECT_NEAR(rig->xAxis.value, 60, 1.5f);
    EXPECT_NEAR(rig->yAxis.value, 0.5f, 0.02f);
    // Switched off, nothing moves back.
    rig->headingRecentering.enabled = false;
    rig->xAxis.value = -120;
    Steps(rig, 3);
    EXPECT_FLOAT_EQ(rig->xAxis.value, -120);
    // Recentering takes the short way round.
    rig->headingRecentering.enabled = true;
    r.target->transform()->SetRotation(Euler(0, 170, 0));
    rig->xAxis.value = -170;
    Steps(rig, 1.1f);
    EXPECT_TRUE(rig->xAxis.value < -170 || rig->xAxis.value > 169) << rig->xAxis.value;
}

TEST(FreeLookRig, CameraStopsInFrontOfAWallAndMovesBackOutWhenItGoes) {
    Runtime runtime;
    Rig r;
    FreeLookRig* rig = r.rig;
    rig->xAxis.value = 0;  // camera behind the target, towards -z
    rig->yAxis.value = 0.5f;
    rig->middleOrbit = {0, 6};
    // A wall across the line of sight, its near face 2 m behind the target.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, -2.5f});
    wall->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    runtime.StepFrames(2);  // the wall joins the physics world
    rig->ManualUpdate(Vec3::up, kStep);
    EXPECT_TRUE(rig->obstructed());
    float z = rig->transform()->position().z;
    EXPECT_LE(z, -1.5f);                                 // no nearer than it must be
    EXPECT_GE(z, -2.0f + rig->collisionRadius - 1e-3f);  // and never inside the wall
    // Too close a wall still leaves the minimum distance.
    wall->transform()->SetPosition({0, 0, -0.9f});
    runtime.StepFrames(2);
    rig->ManualUpdate(Vec3::up, kStep);
    EXPECT_NEAR(rig->transform()->position().z, -rig->minimumDistanceFromTarget, 1e-3f);
    // Wall gone: back out over the return time, not in one jump.
    Destroy(wall);
    runtime.StepFrames(2);
    rig->ManualUpdate(Vec3::up, kStep);
    EXPECT_FALSE(rig->obstructed());
    EXPECT_GT(rig->transform()->position().z, -5.0f);
    Steps(rig, 1);
    EXPECT_NEAR(rig->transform()->position().z, -6.0f, 0.01f);
    // With avoidance off the wall is ignored.
    GameObject* again = GameObject::Create("Wall2");
    again->transform()->SetPosition({0, 0, -2.5f});
    again->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    runtime.StepFrames(2);
    rig->avoidObstacles = false;
    rig->ManualUpdate(Vec3::up, kStep);
    EXPECT_NEAR(rig->transform()->position().z, -6.0f, 1e-3f);
}

TEST(FreeLookRig, FollowsItsTargetInLateUpdateWithTheFrameTime) {
    Runtime runtime;
    Rig r;
    r.rig->autoUpdate = true;
    r.rig->avoidObstacles = false;
    r.rig->xAxis.accelTime = 0;
    r.rig->xAxis.inputValue = 1;
    r.rig->xAxis.maxSpeed = 60;
    r.target->transform()->SetPosition({5, 0, 5});
    runtime.StepFrames(60);  // one second
    EXPECT_NEAR(r.rig->xAxis.value, 60, 1.5f);
    Vector3 off = r.rig->transform()->position() - Vector3(5, 0, 5);
    EXPECT_NEAR(off.y, 2.5f, 1e-3f);
    EXPECT_NEAR(Magnitude(Vector3(off.x, 0, off.z)), 3, 1e-3f);
}

}  // namespace
