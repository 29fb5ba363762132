#pragma once
// The look pad's rules for the tank's turret and the aircraft's attitude, apart from the scene so
// the dead zone, the clamps and the camera values are checked on their own.
//
//   TurretAim aim;
//   if (auto rigY = aim.Step(look.x, look.y, fixedDt)) rig->yAxis.value = *rigY;
//
// Both ignore pad values of 0.1 or less in size.

#include <optional>

#include "engine/core/Math.h"

namespace game {

inline constexpr float kLookDeadZone = 0.1f;

/// The turret: head yaw (unbounded) and barrel pitch within [-25, 5] (negative raises it).
struct TurretAim {
    static constexpr float kBarrelUp = -25;
    static constexpr float kBarrelDown = 5;
    float headCurrentAngle = 0;
    float barrelCurrentAngle = 0;
    /// Turns the head by H x 200 and tilts the barrel by V x -150 degrees per second; returns the
    /// camera rig's new height value when the barrel moved.
    std::optional<float> Step(float h, float v, float dt);
    /// The rig's height for a barrel angle: its place in [-25, 5] less 0.4 (-0.4 up .. 0.6 down).
    static float RigHeight(float barrel);
};

/// An aircraft's heading and model tilt within [-45, 45].
struct PlaneAttitude {
    static constexpr float kMaxTilt = 45;
    float currentAngleY = 0;
    float currentAngleX = 0;
    /// Turns by H x 200 and tilts by V x 150 degrees per second; true where each changed.
    struct Moved {
        bool yaw = false;
        bool tilt = false;
    };
    Moved Step(float h, float v, float dt);
};

/// The flight stick's velocity: `planeSpeed` along forward x V + right x H, normalised; none with
/// the stick centred (the aircraft keeps its velocity).
std::optional<engine::Vector3> StickVelocity(const engine::Vector3& forward, const engine::Vector3& right,
                                             float h, float v, float planeSpeed);

/// The intro helicopter's place on its circle: centre + (cos a, 0, sin a) x radius, a in degrees.
engine::Vector3 CirclePoint(const engine::Vector3& centre, float radius, float angleDegrees);

/// Degrees a rotor turns in `dt` (400 per second).
inline constexpr float kRotorSpeed = 400;

}  // namespace game
