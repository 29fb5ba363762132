#pragma once
// What the driving code asks of a wheel and of the body it carries, so the driving rules can be
// stepped on fakes in tests and on the real wheel model in the game (WheelPart, BodyPart).
//
//   WheelPart fl(*flCollider);
//   drive.wheels = {&fl, &fr, &rl, &rr};

#include "engine/core/Math.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class IDriveWheel {
public:
    virtual float Radius() const = 0;
    /// Revolutions per minute, positive rolling forward.
    virtual float Rpm() const = 0;
    virtual float MotorTorque() const = 0;
    virtual void SetMotorTorque(float torque) = 0;
    virtual void SetBrakeTorque(float torque) = 0;
    /// Degrees, positive to the right.
    virtual float SteerAngle() const = 0;
    virtual void SetSteerAngle(float degrees) = 0;
    virtual engine::WheelFrictionCurve SidewaysFriction() const = 0;
    virtual void SetSidewaysFriction(const engine::WheelFrictionCurve& curve) = 0;

protected:
    ~IDriveWheel() = default;
};

class IDriveBody {
public:
    virtual engine::Vector3 Velocity() const = 0;
    virtual void SetVelocity(const engine::Vector3& v) = 0;
    /// The body's own right and forward axes in the world.
    virtual engine::Vector3 Right() const = 0;
    virtual engine::Vector3 Forward() const = 0;

protected:
    ~IDriveBody() = default;
};

/// The real wheel model behind IDriveWheel (a missing wheel reads zero and ignores writes).
class WheelPart final : public IDriveWheel {
public:
    WheelPart() = default;
    explicit WheelPart(engine::WheelCollider* w) : wheel(w) {}
    float Radius() const override;
    float Rpm() const override;
    float MotorTorque() const override;
    void SetMotorTorque(float torque) override;
    void SetBrakeTorque(float torque) override;
    float SteerAngle() const override;
    void SetSteerAngle(float degrees) override;
    engine::WheelFrictionCurve SidewaysFriction() const override;
    void SetSidewaysFriction(const engine::WheelFrictionCurve& curve) override;

    engine::Ref<engine::WheelCollider> wheel;
};

/// A rigid body behind IDriveBody (a missing body reads at rest).
class BodyPart final : public IDriveBody {
public:
    BodyPart() = default;
    explicit BodyPart(engine::Rigidbody* b);
    engine::Vector3 Velocity() const override;
    void SetVelocity(const engine::Vector3& v) override;
    engine::Vector3 Right() const override;
    engine::Vector3 Forward() const override;

    engine::Ref<engine::Rigidbody> body;
};

}  // namespace game
