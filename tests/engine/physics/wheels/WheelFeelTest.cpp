// How a plain car on the wheel model feels on flat ground and a ramp: speed within a distance,
// braking, turning, a handbrake drift and its recovery, a straight run that stays upright, a heavy
// many-wheeled body climbing, and the wheel's own readings (rest height, rpm, slip, pose).
#include "TestCar.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace engine;
using namespace wheels_test;

constexpr float kPi = std::numbers::pi_v<float>;

/// Steps frames until `done` holds or `seconds` of game time pass; returns whether it held.
template <class F>
bool RunUntil(Runtime& runtime, float seconds, F done) {
    int frames = int(seconds * 60.0f);  // the default headless frame time
    for (int i = 0; i < frames; ++i) {
        runtime.StepFrames(1);
        if (done()) return true;
    }
    return false;
}

float Yaw(const TestCar& car) {
    Vector3 f = car.forward();
    return std::atan2(f.x, f.z) * 180.0f / kPi;
}

/// Accelerates from rest with `torque` on every wheel until `speed` (m/s); returns the distance.
float AccelerateTo(Runtime& runtime, TestCar& car, float speed, float torque = 400) {
    Vector3 start = car.position();
    car.Motor(torque);
    EXPECT_TRUE(RunUntil(runtime, 30, [&] { return car.speed() >= speed; })) << "speed " << car.speed();
    car.Motor(0);
    return Distance(start, car.position());
}

TEST(WheelFeel, BodyRestsAtTheTargetPositionWhereverItsCentreOfMassIsAndThenSleeps) {
    struct Case {
        const char* name;
        Vector3 centerOfMass;
        float targetPosition;
    };
    const Case cases[] = {
        {"centred", {0, -0.3f, 0}, 0.5f},
        {"nose heavy", {0, -0.3f, 0.6f}, 0.5f},
        {"left heavy, soft target", {-0.3f, -0.2f, 0}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        Ground();
        CarSpec spec;
        spec.centerOfMass = c.centerOfMass;
        TestCar car = MakeCar({0, RestHeight(spec, c.targetPosition) + 0.2f, 0}, spec);
        for (WheelCollider* w : car.wheels) {
            SuspensionSpring s = w->suspensionSpring();
            s.targetPosition = c.targetPosition;
            w->SetSuspensionSpring(s);
        }
        runtime.StepSeconds(4);
        EXPECT_NEAR(car.position().y, RestHeight(spec, c.targetPosition), 0.01f);
        EXPECT_GT(car.up().y, 0.9999f);  // level: the mass split balances the moments
        float carried = 0;
        for (WheelCollider* w : car.wheels) {
            EXPECT_TRUE(w->isGrounded());
            carried += w->sprungMass();
            Vector3 p;
            Quaternion q;
            w->GetWorldPose(p, q);
            EXPECT_NEAR(p.y, spec.radius, 0.01f);
        }
        EXPECT_NEAR(carried, spec.mass, 1.0f);
        EXPECT_TRUE(car.rb->IsSleeping());
    }
}

TEST(WheelFeel, CarReachesSpeedWithinADistanceAndRpmFollowsTheRoad) {
    Runtime runtime;
    Ground();
    TestCar car = MakeCar({0, RestHeight({}), 0});
    runtime.StepSeconds(1);
    float distance = AccelerateTo(runtime, car, 20);
    EXPECT_LT(distance, 60.0f);
    EXPECT_GT(distance, 30.0f);  // v^2 / 2a with a = 4 x 400 N m / 0.35 m / 1000 kg at most
    // Rolling free, the wheel turns at the road's speed.
    runtime.StepSeconds(1);
    float v = car.speed();
    for (WheelCollider* w : car.wheels) {
        EXPECT_NEAR(w->rpm(), v / (2 * kPi * w->radius()) * 60, 0.01f * w->rpm());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_LT(std::abs(hit.forwardSlip), 0.01f);
        EXPECT_LT(std::abs(hit.sidewaysSlip), 0.01f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_NE(hit.collider, nullptr);
    }
}

TEST(WheelFeel, CarStopsUnderTheBrakeWithinADistanceAndKeepsItsHeading) {
    Runtime runtime;
    Ground();
    TestCar car = MakeCar({0, RestHeight({}), 0});
    runtime.StepSeconds(1);
    AccelerateTo(runtime, car, 20);
    Vector3 start = car.position();
    float yaw = Yaw(car);
    car.Brake(700);
    EXPECT_TRUE(RunUntil(runtime, 10, [&] { return car.speed() < 0.05f; }));
    float distance = Distance(start, car.position());
    EXPECT_LT(distance, 40.0f);
    EXPECT_GT(distance, 15.0f);  // no more than the tyres' grip: v^2 / 2g
    EXPECT_NEAR(Yaw(car), yaw, 2.0f);
    // The brake holds it still.
    runtime.StepSeconds(2);
    EXPECT_LT(Magnitude(car.rb->velocity()), 0.05f);
}

TEST(WheelFeel, CarTurnsOnACircleSetByTheSteerAngle) {
    struct Case {
        float steer;
        float torque;
    };
    // Slow enough for the tyres to hold: the radius is close to wheelbase / tan(steer).
    const Case cases[] = {{20, 60}, {-30, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steer);
        Runtime runtime;
        Ground();
        TestCar car = MakeCar({0, RestHeight({}), 0});
        runtime.StepSeconds(1);
        AccelerateTo(runtime, car, 6);
        car.Steer(c.steer);
        car.Motor(c.torque);
        runtime.StepSeconds(3);
        float v = Magnitude(car.rb->velocity());
        float yawRate = car.rb->angularVelocity().y;
        float radius = v / std::abs(yawRate);
        float ideal = 2.6f / std::tan(std::abs(c.steer) * kPi / 180);
        EXPECT_GT(radius, ideal * 0.95f);
        EXPECT_LT(radius, ideal * 1.3f);
        EXPECT_EQ(yawRate > 0, c.steer > 0);  // positive steer turns right
        EXPECT_GT(car.up().y, 0.98f);
    }
}

/// Loosens the sideways grip of `wheels` as the game's handbrake does while held: the extremum slip
/// goes to base x 5 x drift, drift starting at 0.2 and growing with time up to 1; released, drift
/// falls by 1/1.5 per second back to the base curve.
void Handbrake(Runtime& runtime, TestCar& car, const std::vector<int>& wheels, const WheelFrictionCurve& base,
               float holdSeconds, float& mostSide) {
    float drift = 0.2f;
    auto apply = [&] {
        WheelFrictionCurve c = base;
        c.extremumSlip = base.extremumSlip * std::max(1.0f, 5 * drift);
        for (int i : wheels)
            car.wheels[i]->SetSidewaysFriction(c);
    };
    for (float t = 0; t < holdSeconds; t += 1.0f / 60) {
        drift = std::min(drift + 1.0f / 60, 1.0f);
        apply();
        runtime.StepFrames(1);
        mostSide = std::max(mostSide, std::abs(car.sideSpeed()));
    }
    while (drift > 0.2f) {
        drift -= 1.0f / 60 / 1.5f;
        apply();
        runtime.StepFrames(1);
        mostSide = std::max(mostSide, std::abs(car.sideSpeed()));
    }
    for (int i : wheels)
        car.wheels[i]->SetSidewaysFriction(base);
}

TEST(WheelFeel, HandbrakeDriftsTheCarAndItGripsAgainWhenReleased) {
    struct Case {
        const char* name;
        std::vector<int> wheels;
    };
    const Case cases[] = {{"rear tyres", {2, 3}}, {"all four, as the game's handbrake", {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        Ground();
        TestCar car = MakeCar({0, RestHeight({}), 0});
        runtime.StepSeconds(1);
        AccelerateTo(runtime, car, 14);
        const WheelFrictionCurve base = car.wheels[2]->sidewaysFriction();
        car.Steer(10);
        car.Motor(150);
        runtime.StepSeconds(1);
        float gripSide = std::abs(car.sideSpeed());
        float mostSide = 0;
        Handbrake(runtime, car, c.wheels, base, 0.6f, mostSide);
        EXPECT_LT(gripSide, 1.5f);
        EXPECT_GT(mostSide, 2.5f);  // the game's "drifting" reading
        // Released, wheels straight: the slide dies out and the car drives on forwards.
        car.Steer(0);
        bool gripping = RunUntil(runtime, 3, [&] {
            return std::abs(car.sideSpeed()) < 0.5f && std::abs(car.rb->angularVelocity().y) < 0.2f;
        });
        EXPECT_TRUE(gripping) << "side speed " << car.sideSpeed();
        EXPECT_GT(car.speed(), 5.0f);  // forwards: the slide scrubbed speed but did not spin it round
        EXPECT_GT(car.up().y, 0.95f);
    }
}

TEST(WheelFeel, StraightRunAtFullThrottleStaysUprightAndOnItsLine) {
    Runtime runtime;
    Ground();
    TestCar car = MakeCar({0, RestHeight({}), 0});
    runtime.StepSeconds(1);
    car.Motor(600);
    float leastUp = 1, mostPitchRate = 0;
    RunUntil(runtime, 8, [&] {
        leastUp = std::min(leastUp, car.up().y);
        mostPitchRate = std::max(mostPitchRate, Magnitude(car.rb->angularVelocity()));
        return false;
    });
    EXPECT_GT(leastUp, 0.99f);
    EXPECT_LT(mostPitchRate, 0.5f);
    // Wheel spin at the start makes the run a little chaotic; a left-right bias in the model would
    // show as metres here.
    EXPECT_LT(std::abs(car.position().x), 0.5f);
    EXPECT_LT(std::abs(Yaw(car)), 1.0f);
    EXPECT_GT(car.position().z, 100.0f);
}

TEST(WheelFeel, HeavyEightWheeledBodyClimbsATwentyDegreeRamp) {
    Runtime runtime;
    Ground();
    // The ramp rises along +z from z = 10 to 10 + 30 cos 20.
    const float angle = 20, length = 30;
    GameObject* ramp = GameObject::Create("Ramp");
    float rad = angle * kPi / 180;
    Vector3 top{0, length * std::sin(rad), 10 + length * std::cos(rad)};
    Vector3 mid = Vector3{0, 0, 10} * 0.5f + top * 0.5f;
    ramp->transform()->SetPositionAndRotation(mid + Vector3(0, -0.5f * std::cos(rad), 0.5f * std::sin(rad)),
                                              Euler(-angle, 0, 0));
    ramp->AddComponent<BoxCollider>()->SetSize({8, 1, length});
    CarSpec tank;
    tank.mass = 3000;
    tank.halfSize = {1.4f, 0.5f, 2.6f};
    tank.centerOfMass = {0, -0.4f, 0};
    tank.radius = 0.45f;
    tank.wheelMass = 40;
    tank.track = 1.1f;
    tank.mountHeight = -0.35f;
    tank.axles = {1.9f, 0.65f, -0.65f, -1.9f};
    TestCar car = MakeCar({0, RestHeight(tank) + 0.05f, 0}, tank);
    for (WheelCollider* w : car.wheels) {
        SuspensionSpring s = w->suspensionSpring();
        s.spring = 60000;
        s.damper = 8000;
        w->SetSuspensionSpring(s);
    }
    runtime.StepSeconds(1);
    car.Motor(900);
    float leastUp = 1;
    bool atTop = RunUntil(runtime, 20, [&] {
        leastUp = std::min(leastUp, car.up().y);
        return car.position().z > top.z;
    });
    EXPECT_TRUE(atTop) << "stopped at z " << car.position().z << " speed " << car.speed();
    EXPECT_GT(car.position().y, top.y);
    EXPECT_GT(leastUp, std::cos((angle + 8) * kPi / 180));  // pitched with the ramp, never tipping over
}

TEST(WheelFeel, ParkedOnTheRampTheBrakeHoldsAndTheBodySleeps) {
    Runtime runtime;
    GameObject* slope = GameObject::Create("Slope");
    slope->transform()->SetRotation(Euler(-15, 0, 0));
    slope->transform()->SetPosition({0, -0.5f, 0});
    slope->AddComponent<BoxCollider>()->SetSize({40, 1, 80});
    CarSpec spec;
    TestCar car = MakeCar(Euler(-15, 0, 0) * Vector3(0, RestHeight(spec), 0), spec);
    car.go->transform()->SetRotation(Euler(-15, 0, 0));
    car.Brake(2000);
    runtime.StepSeconds(1);
    Vector3 settled = car.position();
    runtime.StepSeconds(3);
    EXPECT_LT(Distance(settled, car.position()), 0.02f);
    EXPECT_TRUE(car.rb->IsSleeping());
}

TEST(WheelFeel, SleepingCarWakesForTheMotorAndWhenItsGroundGoes) {
    for (bool removeGround : {false, true}) {
        SCOPED_TRACE(removeGround ? "ground removed" : "motor");
        Runtime runtime;
        GameObject* ground = Ground();
        TestCar car = MakeCar({0, RestHeight({}), 0});
        runtime.StepSeconds(3);
        ASSERT_TRUE(car.rb->IsSleeping());
        float y = car.position().y;
        if (removeGround)
            Destroy(ground);
        else
            car.Motor(300);
        runtime.StepSeconds(1);
        EXPECT_FALSE(car.rb->IsSleeping());
        if (removeGround)
            EXPECT_LT(car.position().y, y - 0.5f);
        else
            EXPECT_GT(car.speed(), 1.0f);
    }
}

TEST(WheelFeel, DisabledWheelsCarryNothingAndTheBodySinksOntoItsBox) {
    Runtime runtime;
    Ground();
    TestCar car = MakeCar({0, RestHeight({}), 0});
    runtime.StepSeconds(1);
    for (WheelCollider* w : car.wheels)
        w->SetEnabled(false);
    runtime.StepSeconds(2);
    EXPECT_NEAR(car.position().y, 0.3f, 0.02f);  // resting on its own box collider
    for (WheelCollider* w : car.wheels) {
        EXPECT_FALSE(w->isGrounded());
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        EXPECT_NEAR(p.y, car.position().y - 0.15f - 0.3f, 0.01f);  // hanging at full extension
    }
}

TEST(WheelFeel, DrivingOnALoosePlankPushesThePlankBack) {
    Runtime runtime;
    Ground();
    // A plank that slides on the ground without friction: the tyres' push is all that moves it.
    GameObject* plank = GameObject::Create("Plank");
    plank->transform()->SetPosition({0, 0.1f, 0});
    plank->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 40});
    auto* plankBody = plank->AddComponent<Rigidbody>();
    plankBody->SetMass(1500);
    CarSpec spec;
    TestCar car = MakeCar({0, 0.2f + RestHeight(spec), 0}, spec);
    runtime.StepFrames(1);
    PhysicsSystem::Get().World().BodySetMaterial(plankBody->Handle(), 0, 0);
    runtime.StepSeconds(1);
    car.Motor(300);
    runtime.StepSeconds(2);
    float carMomentum = spec.mass * car.rb->velocity().z;
    float plankMomentum = plankBody->mass() * plankBody->velocity().z;
    EXPECT_GT(car.rb->velocity().z, 2.0f);
    EXPECT_LT(plankBody->velocity().z, -1.0f);
    // What the car gains the plank loses (the wheels' own spin holds a little).
    EXPECT_NEAR(carMomentum + plankMomentum, 0, 0.05f * carMomentum);
}

TEST(WheelFeel, TheSameDriveRepeatsExactly) {
    auto drive = [] {
        Runtime runtime;
        Ground();
        TestCar car = MakeCar({0, RestHeight({}), 0});
        car.Motor(500);
        runtime.StepSeconds(2);
        car.Steer(25);
        for (WheelCollider* w : car.wheels)
            w->SetBrakeTorque(100);
        runtime.StepSeconds(2);
        return std::pair{car.position(), car.wheels[0]->rpm()};
    };
    auto a = drive(), b = drive();
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
}

TEST(WheelFeel, VisualPoseSteersAndSpinsWithTheWheel) {
    Runtime runtime;
    Ground();
    TestCar car = MakeCar({0, RestHeight({}), 0});
    runtime.StepSeconds(1);
    car.Steer(30);
    Vector3 p;
    Quaternion q;
    car.wheels[0]->GetWorldPose(p, q);
    Vector3 axle = q * Vec3::right;
    EXPECT_NEAR(axle.z, -std::sin(30 * kPi / 180), 1e-3f);  // the axle turns with the steer
    EXPECT_NEAR(p.x, -0.8f, 1e-3f);
    // Rolling forward turns the top of the wheel forward.
    car.Steer(0);
    car.Motor(200);
    runtime.StepFrames(3);
    car.wheels[0]->GetWorldPose(p, q);
    Vector3 top = q * Vec3::up;
    EXPECT_GT(top.z, 0.0f);
    EXPECT_GT(car.wheels[0]->rpm(), 0.0f);
}

}  // namespace
