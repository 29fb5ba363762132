/*
 * Turns pad and stick input into angles, a rig height and velocities by plain arithmetic. The two
 * Step methods add input x rate x dt to angles they keep between calls, while the other functions
 * hold no state.
 */
#include "game/vehicles/vehicle/Aiming.h"

#include <algorithm>
#include <cmath>

namespace game {

std::optional<float> TurretAim::Step(float h, float v, float dt) {
    if (std::fabs(h) > kLookDeadZone) headCurrentAngle += h * 200 * dt;
    if (std::fabs(v) <= kLookDeadZone) return std::nullopt;
    // Smaller angles point higher, hence the minus: v = 1 held for 0.1 s takes the barrel from 0
    // to -15.
    barrelCurrentAngle = std::clamp(barrelCurrentAngle + v * -150 * dt, kBarrelUp, kBarrelDown);
    return RigHeight(barrelCurrentAngle);
}

float TurretAim::RigHeight(float barrel) {
    // A barrel at -10 is (-10 + 25) / 30 = 0.5 of the way down, which gives 0.1.
    return std::clamp((barrel - kBarrelUp) / (kBarrelDown - kBarrelUp), 0.0f, 1.0f) - 0.4f;
}

PlaneAttitude::Moved PlaneAttitude::Step(float h, float v, float dt) {
    Moved m;
    if (std::fabs(h) > kLookDeadZone) {
        currentAngleY += h * 200 * dt;
        m.yaw = true;
    }
    if (std::fabs(v) > kLookDeadZone) {
        currentAngleX = std::clamp(currentAngleX + v * 150 * dt, -kMaxTilt, kMaxTilt);
        m.tilt = true;
    }
    return m;
}

std::optional<engine::Vector3> StickVelocity(const engine::Vector3& forward, const engine::Vector3& right,
                                             float h, float v, float planeSpeed) {
    if (h == 0 && v == 0) return std::nullopt;
    const engine::Vector3 dir = forward * v + right * h;
    const float len = glm::length(dir);
    // The negated test also turns away a NaN length.
    if (!(len > 1e-6f)) return std::nullopt;  // axes that cancel: no direction to fly
    return dir / len * planeSpeed;
}

engine::Vector3 CirclePoint(const engine::Vector3& centre, float radius, float angleDegrees) {
    const float a = glm::radians(angleDegrees);
    return {centre.x + std::cos(a) * radius, centre.y, centre.z + std::sin(a) * radius};
}

}  // namespace game
