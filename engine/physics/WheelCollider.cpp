// The wheel component: its settings, its registration with the physics system and the pose of the
// visual wheel. The model itself (casts, suspension, tyre, spin) is in WheelColliderStep.cpp.
#include "engine/physics/WheelCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

/// A finite value at or above `min`; anything else keeps `old` with a warning naming `what`.
float Checked(float value, float min, float old, const char* what, const std::string& owner) {
    if (std::isfinite(value) && value >= min) return value;
    Debug::LogWarning(std::string("WheelCollider: refused ") + what + " " + std::to_string(value), owner);
    return old;
}

WheelFrictionCurve CheckedCurve(const WheelFrictionCurve& c, const WheelFrictionCurve& old,
                                const std::string& owner) {
    WheelFrictionCurve r;
    r.extremumSlip = Checked(c.extremumSlip, 1e-4f, old.extremumSlip, "friction extremum slip", owner);
    r.extremumValue = Checked(c.extremumValue, 0, old.extremumValue, "friction extremum value", owner);
    r.asymptoteSlip = Checked(c.asymptoteSlip, 0, old.asymptoteSlip, "friction asymptote slip", owner);
    r.asymptoteValue = Checked(c.asymptoteValue, 0, old.asymptoteValue, "friction asymptote value", owner);
    r.stiffness = Checked(c.stiffness, 0, old.stiffness, "friction stiffness", owner);
    return r;
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::abs(slip);
    if (!(s < 1e30f) || extremumSlip <= 0) return 0;  // NaN or no curve
    // An extremum stretched past the asymptote (a loosened tyre) has no peak: it rises to the
    // asymptote value there, so loosening never adds grip at any slip.
    const bool peak = asymptoteSlip > extremumSlip;
    const float top = peak ? extremumValue : asymptoteValue;
    float grip;
    if (s <= extremumSlip) {
        float t = s / extremumSlip;
        grip = top * t * (2 - t);  // rises with slope 2 top / slip and levels out at the extremum
    } else if (peak && s < asymptoteSlip) {
        grip = extremumValue +
               (asymptoteValue - extremumValue) * Smooth((s - extremumSlip) / (asymptoteSlip - extremumSlip));
    } else {
        grip = asymptoteValue;
    }
    return grip * stiffness;
}

WheelCollider::~WheelCollider() = default;

void WheelCollider::SetRadius(float r) {
    wheelRadius = Checked(r, 1e-3f, wheelRadius, "radius", name());
}
void WheelCollider::SetMass(float m) {
    wheelMass = Checked(m, 1e-3f, wheelMass, "mass", name());
}
void WheelCollider::SetWheelDampingRate(float rate) {
    dampingRate = Checked(rate, 0, dampingRate, "damping rate", name());
}
void WheelCollider::SetRollingResistance(float c) {
    rollResistance = Checked(c, 0, rollResistance, "rolling resistance", name());
}
void WheelCollider::SetSuspensionDistance(float d) {
    travel = Checked(d, 0, travel, "suspension distance", name());
}
void WheelCollider::SetSuspensionSpring(const SuspensionSpring& s) {
    springDef.spring = Checked(s.spring, 0, springDef.spring, "spring", name());
    springDef.damper = Checked(s.damper, 0, springDef.damper, "damper", name());
    springDef.targetPosition =
        Clamp01(Checked(s.targetPosition, 0, springDef.targetPosition, "target position", name()));
}
void WheelCollider::SetForwardFriction(const WheelFrictionCurve& c) {
    forwardCurve = CheckedCurve(c, forwardCurve, name());
}
void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& c) {
    sidewaysCurve = CheckedCurve(c, sidewaysCurve, name());
}
void WheelCollider::SetMotorTorque(float torque) {
    motor = std::isfinite(torque) ? torque : 0.0f;
}
void WheelCollider::SetBrakeTorque(float torque) {
    brake = std::isfinite(torque) ? std::max(0.0f, torque) : 0.0f;
}
void WheelCollider::SetSteerAngle(float degrees) {
    steer = std::isfinite(degrees) ? degrees : 0.0f;
}

float WheelCollider::rpm() const {
    return omega * 60.0f / (2.0f * std::numbers::pi_v<float>);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded) return false;
    hit = hitInfo;
    hit.collider = groundCollider.Get();
    return true;
}

Vector3 WheelCollider::MountPoint() const {
    const Transform* t = transform();
    return t->position() + t->rotation() * mountCenter;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    float extension = grounded ? travel - compression : travel;
    position = MountPoint() - t->up() * extension;
    float spinDegrees = spinAngle * (180.0f / std::numbers::pi_v<float>);
    rotation = t->rotation() * AngleAxis(steer, Vec3::up) * AngleAxis(spinDegrees, Vec3::right);
}

Rigidbody* WheelCollider::Body() {
    Rigidbody* rb = body.Get();
    if (!rb || !rb->isActiveAndEnabled()) {
        rb = gameObject()->GetComponentInParent<Rigidbody>();
        body = rb;
    }
    return rb;
}

void WheelCollider::OnEnable() {
    PhysicsSystem::Get().AddWheel(this);
    body = gameObject()->GetComponentInParent<Rigidbody>();
    restTime = 0;
}

void WheelCollider::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Find()) s->RemoveWheel(this);
    // A body resting on its wheels must feel them go.
    if (Rigidbody* rb = body.Get()) rb->WakeUp();
    grounded = false;
    compression = 0;
    omega = 0;
}

// The physics system's wheel list lives here, beside the only component that uses it.
void PhysicsSystem::AddWheel(WheelCollider* w) {
    if (std::find(wheels.begin(), wheels.end(), Ref<WheelCollider>(w)) == wheels.end()) wheels.push_back(w);
}
void PhysicsSystem::RemoveWheel(WheelCollider* w) {
    // Keeps the order of the others: the step order is part of what makes runs repeat.
    std::erase(wheels, Ref<WheelCollider>(w));
}
void PhysicsSystem::StepWheels(float dt) {
    if (!wheels.empty()) WheelCollider::StepAll(wheels, *world, dt);
}

}  // namespace engine
