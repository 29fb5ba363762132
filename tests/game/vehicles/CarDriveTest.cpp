// The car's driving rules on fake wheels and body, frame by frame: the speed gauge, the throttle
// and its speed limits, steering, the handbrake drift and the recovery of grip, and the coast-down
// timeline of a car nobody presses on (driven, parked, tank, flying-car mode, nitro).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/game/vehicles/DriveFakes.h"

using namespace game;
using drive_testing::FakeCar;

namespace {

// A frame time that adds up exactly (32 frames are half a second).
constexpr float kDt = 1.0f / 64;

DriveInput Pressed(bool DriveInput::*button) {
    DriveInput in;
    in.*button = true;
    return in;
}

}  // namespace

TEST(CarDrive, GaugeReadsTheFrontLeftWheelInKilometresPerHourAndTripleWithNitro) {
    const struct {
        const char* what;
        DriveRules rules;
        float radius, rpm;
        bool nitro;
        float gauge;
    } cases[] = {
        {"standing", DriveRules::Car, 0.35f, 0, false, 0},
        // 2 pi x 0.35 m x 600 / min = 1319.5 m/min = 79.17 km/h
        {"rolling", DriveRules::Car, 0.35f, 600, false, 79.168f},
        {"bigger wheel", DriveRules::Car, 0.5f, 600, false, 113.097f},
        {"backwards", DriveRules::Car, 0.35f, -300, false, -39.584f},
        {"nitro triples the unit", DriveRules::Car, 0.35f, 600, true, 237.504f},
        {"a tank has no nitro", DriveRules::Tank, 0.35f, 600, true, 79.168f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCar car(c.rules);
        car.wheel[0].radius = c.radius;
        car.wheel[0].rpm = c.rpm;
        car.wheel[1].rpm = 9999;  // only the front-left wheel counts
        car.drive.UpdateSpeed(c.nitro);
        EXPECT_NEAR(car.drive.carSpeed, c.gauge, 0.01f);
    }
}

TEST(CarDrive, SpeedLimitsCompareTheGaugeRoundedHalfToEven) {
    EXPECT_EQ(RoundHalfEven(89.5f), 90);
    EXPECT_EQ(RoundHalfEven(90.5f), 90);
    EXPECT_EQ(RoundHalfEven(-44.5f), -44);
    EXPECT_EQ(RoundHalfEven(-45.5f), -46);
    EXPECT_EQ(RoundHalfEven(88.49f), 88);
    const struct {
        const char* what;
        bool forward;
        int limit;
        float gauge;
        bool nitro;
        bool drives;
    } cases[] = {
        {"well below", true, 90, 60, false, true},
        {"89.4 rounds down", true, 90, 89.4f, false, true},
        {"89.5 rounds to 90", true, 90, 89.5f, false, false},
        {"90.5 rounds to 90, under a limit of 91", true, 91, 90.5f, false, true},
        {"91.5 rounds to 92", true, 92, 91.5f, false, false},
        {"nitro knows no limit", true, 90, 150, true, true},
        {"reverse under its limit", false, 45, -44.5f, false, true},
        {"reverse at its limit", false, 45, -45.4f, false, false},
        {"reverse -45.5 rounds to -46", false, 46, -45.5f, false, false},
        {"nitro does not lift the reverse limit", false, 45, -50, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCar car;
        if (c.forward) {
            car.drive.settings.maxSpeed = c.limit;
        } else {
            car.drive.settings.maxReverseSpeed = c.limit;
        }
        car.drive.carSpeed = c.gauge;
        car.wheel[2].motor = 7;  // left over from an earlier frame
        DriveInput in;
        in.nitro = c.nitro;
        if (c.forward) {
            car.drive.GoForward(in, kDt);
        } else {
            car.drive.GoReverse(in, kDt);
        }
        for (const auto& w : car.wheel) {
            if (c.drives) {
                EXPECT_NE(w.motor, 0);
                EXPECT_EQ(w.brake, 0) << "driving releases the brake";
            } else {
                EXPECT_EQ(w.motor, 0);
            }
        }
    }
}

TEST(CarDrive, ThrottleRisesTenTimesFasterAndCutsTheVelocityUntilItTurnsPositive) {
    // Each row is one frame with accelerate held: throttle before, throttle after, the body
    // velocity factor, and the torque (throttle x multiplier 2 x factor 50 or 150 with nitro).
    const struct {
        const char* what;
        float before;
        bool nitro;
        float after;
        float velocityFactor;
        float torque;
    } cases[] = {
        {"idle", 0, false, 0.46875f, 0.7f, 46.875f},
        {"reversing", -1, false, -0.53125f, 0.7f, -53.125f},
        {"already forward", 0.5f, false, 0.546875f, 1, 54.6875f},
        {"full", 1, false, 1, 1, 100},
        {"nitro", 0.5f, true, 0.546875f, 1, 164.0625f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCar car;
        car.body.velocity = {0, 0, 10};
        car.drive.throttleAxis = c.before;
        DriveInput in = Pressed(&DriveInput::accelerate);
        in.nitro = c.nitro;
        car.drive.GoForward(in, kDt);
        EXPECT_FLOAT_EQ(car.drive.throttleAxis, c.after);
        EXPECT_FLOAT_EQ(car.body.velocity.z, 10 * c.velocityFactor);
        for (const auto& w : car.wheel)
            EXPECT_FLOAT_EQ(w.motor, c.torque);
    }
}

TEST(CarDrive, ReversingFromStandstillCutsTheVelocityEveryFrameUntilTheThrottleIsNegative) {
    FakeCar car;
    car.body.velocity = {0, 0, 10};
    car.drive.throttleAxis = 0.9f;
    // Each frame: throttle and velocity after it. The cut stops with the first negative throttle.
    const float expected[][2] = {{0.43125f, 7}, {-0.0375f, 4.9f}, {-0.084375f, 4.9f}, {-0.13125f, 4.9f}};
    for (const auto& e : expected) {
        car.drive.Frame(Pressed(&DriveInput::brake), true, kDt);
        EXPECT_NEAR(car.drive.throttleAxis, e[0], 1e-4f);
        EXPECT_NEAR(car.body.velocity.z, e[1], 1e-4f);
    }
    EXPECT_LT(car.wheel[0].motor, 0);
}

TEST(CarDrive, SteeringEasesTheFrontWheelsTowardsTheAxisAndRecentresWhenReleased) {
    FakeCar car;
    // steeringSpeed 0.5: the axis moves by dt x 5 per frame, the wheels halve the gap each frame.
    car.drive.Frame(Pressed(&DriveInput::turnLeft), true, 0.02f);
    EXPECT_FLOAT_EQ(car.drive.steeringAxis, -0.1f);
    EXPECT_FLOAT_EQ(car.wheel[0].steer, -1.75f);
    EXPECT_FLOAT_EQ(car.wheel[1].steer, -1.75f);
    EXPECT_EQ(car.wheel[2].steer, 0) << "rear wheels do not steer";
    car.drive.Frame(Pressed(&DriveInput::turnLeft), true, 0.02f);
    EXPECT_FLOAT_EQ(car.drive.steeringAxis, -0.2f);
    EXPECT_FLOAT_EQ(car.wheel[0].steer, -1.75f + (-7 + 1.75f) * 0.5f);
    for (int i = 0; i < 40; ++i)
        car.drive.Frame(Pressed(&DriveInput::turnRight), true, 0.02f);
    EXPECT_FLOAT_EQ(car.drive.steeringAxis, 1) << "the axis stops at full right";
    EXPECT_NEAR(car.wheel[0].steer, 35, 1e-3f);

    // Released: the axis runs back to zero in ten frames; the wheels, which lag it, keep easing
    // in until they point straight (they must not stay turned once the axis is home).
    int frames = 0;
    while (car.drive.steeringAxis != 0 && frames < 100) {
        car.drive.Frame(DriveInput{}, true, 0.02f);
        ++frames;
    }
    EXPECT_LE(frames, 11);
    for (int i = 0; i < 20; ++i)
        car.drive.Frame(DriveInput{}, true, 0.02f);
    EXPECT_EQ(car.wheel[0].steer, 0);
    EXPECT_EQ(car.wheel[1].steer, 0);
    EXPECT_EQ(car.drive.steeringAxis, 0);
}

TEST(CarDrive, HandbrakeStartsTheDriftAtOneFifthAndLoosensTheTyresUntilTheAxisIsFull) {
    FakeCar car;
    const float base = 0.15f;
    car.body.velocity = {3, 0, 10};  // sliding sideways at 3 m/s
    car.drive.Frame(Pressed(&DriveInput::handbrake), true, kDt);
    EXPECT_FLOAT_EQ(car.drive.driftingAxis, 0.2f) << "the drift starts at once from 1 / multiplier";
    for (const auto& w : car.wheel)
        EXPECT_FLOAT_EQ(w.side.extremumSlip, base);
    EXPECT_TRUE(car.drive.isTractionLocked);
    EXPECT_TRUE(car.drive.isDrifting);

    float last = base;
    float t = kDt;
    while (car.drive.driftingAxis < 1) {
        car.drive.Frame(Pressed(&DriveInput::handbrake), true, kDt);
        t += kDt;
        if (car.drive.driftingAxis < 1) {
            EXPECT_FLOAT_EQ(car.wheel[3].side.extremumSlip, base * 5 * car.drive.driftingAxis);
            EXPECT_GT(car.wheel[3].side.extremumSlip, last);
            last = car.wheel[3].side.extremumSlip;
        }
        ASSERT_LT(t, 2.0f);
    }
    EXPECT_NEAR(t, 0.8f + kDt, kDt) << "from 0.2 to 1 at one per second";
    // Full: the curves stay where they were, just short of five times the base.
    car.drive.Frame(Pressed(&DriveInput::handbrake), true, kDt);
    EXPECT_FLOAT_EQ(car.wheel[0].side.extremumSlip, last);
    EXPECT_GT(last, base * 4.9f);
    EXPECT_EQ(car.wheel[0].side.extremumValue, 1) << "only the extremum slip is loosened";
}

TEST(CarDrive, ReleasingTheHandbrakeRestoresGripWithinOneAndAHalfSecondsFasterAndFaster) {
    FakeCar car;
    for (int i = 0; i < 30; ++i)
        car.drive.Frame(Pressed(&DriveInput::handbrake), true, kDt);
    ASSERT_GT(car.wheel[0].side.extremumSlip, 0.15f * 3);

    float t = 0;
    float previousDrop = 0;
    bool sped = false;
    while (car.wheel[0].side.extremumSlip != 0.15f) {
        const float before = car.drive.driftingAxis;
        car.drive.Frame(DriveInput{.handbrake = false}, true, kDt);
        t += kDt;
        const float drop = before - car.drive.driftingAxis;
        if (drop > previousDrop + 1e-6f && previousDrop > 0) sped = true;
        previousDrop = drop;
        ASSERT_LT(t, 1.5f) << "grip must be back within 1.5 s";
    }
    EXPECT_TRUE(sped) << "extra recovery runs pile up on the per-frame one";
    EXPECT_FALSE(car.drive.isTractionLocked);
    EXPECT_EQ(car.drive.driftingAxis, 0);
    for (const auto& w : car.wheel)
        EXPECT_FLOAT_EQ(w.side.extremumSlip, 0.15f);
    // Nothing more runs once grip is back.
    for (int i = 0; i < 10; ++i)
        car.drive.Frame(DriveInput{}, true, kDt);
    EXPECT_EQ(car.drive.PendingRecoveries(), 0);

    // Pulling the handbrake again cancels the extra runs at once.
    FakeCar again;
    for (int i = 0; i < 30; ++i)
        again.drive.Frame(Pressed(&DriveInput::handbrake), true, kDt);
    for (int i = 0; i < 5; ++i)
        again.drive.Frame(DriveInput{}, true, kDt);
    ASSERT_GT(again.drive.PendingRecoveries(), 0);
    again.drive.Frame(Pressed(&DriveInput::handbrake), true, kDt);
    EXPECT_EQ(again.drive.PendingRecoveries(), 0);
}

TEST(CarDrive, ReleasedPedalsCoastAfterHalfASecondDividingBy105EveryTenthThenStop) {
    FakeCar car;
    car.body.velocity = {0, 0, 10};
    car.drive.throttleAxis = 1;
    float t = 0;
    int steps = 0;
    float v = 10;
    float stoppedAt = -1;
    while (t < 12) {
        car.drive.Frame(DriveInput{}, true, kDt);
        t += kDt;
        const float now = car.body.velocity.z;
        if (now != v) {
            if (now == 0) {
                stoppedAt = t;
                EXPECT_LT(v / 1.05f, 0.25f) << "stopped only by the step that falls below 0.25";
                break;
            }
            EXPECT_NEAR(now, v / 1.05f, 1e-5f) << "at " << t;
            // Scheduled in the first frame, the first step comes half a second after it.
            if (steps == 0) {
                EXPECT_FLOAT_EQ(t, kDt + 0.5f);
            }
            ++steps;
            v = now;
        }
    }
    // ln(40) / ln(1.05) = 75.6: 75 divisions, then the 76th step stops it, 7.5 s after the first.
    EXPECT_EQ(steps, 75);
    EXPECT_NEAR(stoppedAt, 0.5f + 7.5f, 0.1f);
    EXPECT_EQ(car.drive.PendingCoastSteps(), 0) << "the stop cancels the repetition";
    EXPECT_EQ(car.drive.throttleAxis, 0) << "the throttle ran down with the steps";
    EXPECT_EQ(car.wheel[0].motor, 0);

    // Pressing a pedal cancels a scheduled coast-down.
    FakeCar pressed;
    pressed.body.velocity = {0, 0, 10};
    pressed.drive.Frame(DriveInput{}, true, kDt);
    ASSERT_EQ(pressed.drive.PendingCoastSteps(), 1);
    EXPECT_TRUE(pressed.drive.deceleratingCar);
    pressed.drive.Frame(Pressed(&DriveInput::accelerate), true, kDt);
    EXPECT_EQ(pressed.drive.PendingCoastSteps(), 0);
    EXPECT_FALSE(pressed.drive.deceleratingCar);
}

TEST(CarDrive, WhoCoastsWhenThePedalsRest) {
    // After 0.4 s with no pedal: how many coast-down steps are scheduled, and how far the body
    // slowed from 10 (1 = untouched).
    const struct {
        const char* what;
        DriveRules rules;
        bool driven;
        bool nitro;
        bool flyCar;
        float gauge;
        bool scheduled;
        bool slowed;
    } cases[] = {
        {"driven car waits half a second", DriveRules::Car, true, false, false, 50, true, false},
        {"nitro keeps it going", DriveRules::Car, true, true, false, 50, false, false},
        {"flying-car mode at 120 keeps it", DriveRules::Car, true, false, true, 120, false, false},
        {"flying-car mode below 120 coasts", DriveRules::Car, true, false, true, 119, true, false},
        {"a tank coasts at once", DriveRules::Tank, true, false, false, 50, true, true},
        {"a parked tank rolls on", DriveRules::Tank, false, false, false, 50, false, false},
        {"a parked car waits a second", DriveRules::Car, false, false, false, 50, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCar car(c.rules);
        car.drive.flyCarMode = c.flyCar;
        car.body.velocity = {0, 0, 10};
        car.SetGauge(c.gauge);
        DriveInput in;
        in.nitro = c.nitro;
        for (float t = 0; t < 0.4f; t += kDt)
            car.drive.Frame(in, c.driven, kDt);
        EXPECT_EQ(car.drive.PendingCoastSteps() > 0, c.scheduled);
        EXPECT_EQ(car.body.velocity.z < 10, c.slowed);
    }
}

TEST(CarDrive, AParkedCarPilesUpCoastStepsAndStopsSoonAfterASecond) {
    FakeCar car;
    car.body.velocity = {0, 0, 10};
    float t = 0;
    while (t < 1 - kDt / 2) {
        car.drive.Frame(DriveInput{}, false, kDt);
        t += kDt;
        ASSERT_EQ(car.body.velocity.z, 10) << "nothing for the first second, at " << t;
    }
    EXPECT_EQ(car.drive.PendingCoastSteps(), 64) << "one more each frame";
    while (car.body.velocity.z != 0 && t < 3) {
        car.drive.Frame(DriveInput{}, false, kDt);
        t += kDt;
    }
    // A car driven off at 10 would coast for 7.5 s; piled-up steps stop this one within a second.
    EXPECT_LT(t, 2.0f);
    EXPECT_EQ(car.body.velocity.z, 0);
}
