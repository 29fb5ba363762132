#pragma once
// Wheels and a body that only hold what the driving code writes, so a test sets the wheel spin
// and the body's velocity and reads back torques, steer angles and tyre curves.

#include <array>
#include <numbers>

#include "game/vehicles/vehicle/CarDrive.h"

namespace drive_testing {

struct FakeWheel final : game::IDriveWheel {
    float radius = 0.35f;
    float rpm = 0;
    float motor = 0;
    float brake = -1;  ///< -1: never written
    float steer = 0;
    engine::WheelFrictionCurve side{0.15f, 1.0f, 0.5f, 0.75f, 1.0f};
    float Radius() const override { return radius; }
    float Rpm() const override { return rpm; }
    float MotorTorque() const override { return motor; }
    void SetMotorTorque(float t) override { motor = t; }
    void SetBrakeTorque(float t) override { brake = t; }
    float SteerAngle() const override { return steer; }
    void SetSteerAngle(float d) override { steer = d; }
    engine::WheelFrictionCurve SidewaysFriction() const override { return side; }
    void SetSidewaysFriction(const engine::WheelFrictionCurve& c) override { side = c; }
};

struct FakeBody final : game::IDriveBody {
    engine::Vector3 velocity{0, 0, 0};
    engine::Vector3 right{1, 0, 0};
    engine::Vector3 forward{0, 0, 1};
    engine::Vector3 Velocity() const override { return velocity; }
    void SetVelocity(const engine::Vector3& v) override { velocity = v; }
    engine::Vector3 Right() const override { return right; }
    engine::Vector3 Forward() const override { return forward; }
};

/// A car on fakes, set up as the game sets one up.
struct FakeCar {
    std::array<FakeWheel, 4> wheel;
    FakeBody body;
    game::CarDrive drive;

    explicit FakeCar(game::DriveRules rules = game::DriveRules::Car) {
        drive.rules = rules;
        for (size_t i = 0; i < 4; ++i)
            drive.wheels[i] = &wheel[i];
        drive.body = &body;
        drive.Init();
    }
    /// Spins the front-left wheel so the gauge reads `speed` (in the normal unit).
    void SetGauge(float speed) {
        wheel[0].rpm = speed * 1000 / (2 * std::numbers::pi_v<float> * wheel[0].radius * 60);
    }
};

}  // namespace drive_testing
