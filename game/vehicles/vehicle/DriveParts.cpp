/*
 * Adapts engine wheel colliders and a rigid body to the interfaces the driving rules call. Each
 * method tests its reference and then forwards, so the rules need no checks of their own for an
 * empty part.
 */
#include "game/vehicles/vehicle/DriveParts.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace game {

float WheelPart::Radius() const {
    // A zero radius makes the speed CarDrive works out from this wheel zero too.
    return wheel ? wheel->radius() : 0.0f;
}
float WheelPart::Rpm() const {
    return wheel ? wheel->rpm() : 0.0f;
}
float WheelPart::MotorTorque() const {
    return wheel ? wheel->motorTorque() : 0.0f;
}
void WheelPart::SetMotorTorque(float torque) {
    if (wheel) wheel->SetMotorTorque(torque);
}
void WheelPart::SetBrakeTorque(float torque) {
    if (wheel) wheel->SetBrakeTorque(torque);
}
float WheelPart::SteerAngle() const {
    return wheel ? wheel->steerAngle() : 0.0f;
}
void WheelPart::SetSteerAngle(float degrees) {
    if (wheel) wheel->SetSteerAngle(degrees);
}
engine::WheelFrictionCurve WheelPart::SidewaysFriction() const {
    // CarDrive::Init skips null wheel pointers but not a part without a collider, so this default
    // curve becomes that wheel's base.
    return wheel ? wheel->sidewaysFriction() : engine::WheelFrictionCurve{};
}
void WheelPart::SetSidewaysFriction(const engine::WheelFrictionCurve& curve) {
    if (wheel) wheel->SetSidewaysFriction(curve);
}

BodyPart::BodyPart(engine::Rigidbody* b) : body(b) {}
engine::Vector3 BodyPart::Velocity() const {
    return body ? body->velocity() : engine::Vector3(0);
}
void BodyPart::SetVelocity(const engine::Vector3& v) {
    if (body) body->SetVelocity(v);
}
engine::Vector3 BodyPart::Right() const {
    // Unit axes keep right and forward distinct and of length 1 even without a body.
    return body ? body->transform()->right() : engine::Vector3(1, 0, 0);
}
engine::Vector3 BodyPart::Forward() const {
    return body ? body->transform()->forward() : engine::Vector3(0, 0, 1);
}

}  // namespace game
