// The free-look camera rig: axes, recentering, orbit placement and obstacle avoidance.
#include "engine/camera_rig/FreeLookRig.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Input at or below this size counts as idle for recentering, though RigAxis::Update still moves
// the axis by it.
constexpr float kInputDeadZone = 1e-4f;

/// Fraction of a gap an exponential approach closes in `dt` when it closes 98 % in `time`.
float Approach(float dt, float time) {
    // exp(-4) is about 0.018, hence the 98 %. With `time` 1 and `dt` 0.25 the step closes 63 %.
    // Two half steps close as much as one whole step, so the motion does not depend on frame rate.
    return time <= 0 ? 1.0f : 1.0f - std::exp(-4.0f * dt / time);
}

/// Signed difference b - a between two headings, in -180..180.
float DeltaAngle(float a, float b) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then +20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

/// A forward direction across `up`: world forward laid flat (world right when up is along it).
Vector3 ReferenceForward(const Vector3& up) {
    Vector3 f = Vec3::forward - up * glm::dot(Vec3::forward, up);
    // When `up` is nearly parallel to world forward, the flattened vector is too short to give a
    // reliable direction.
    if (glm::dot(f, f) < 1e-6f) f = Vec3::right - up * glm::dot(Vec3::right, up);
    return Normalized(f);
}

/// Heading of `dir` about `up`, degrees, 0 along the reference forward, positive to the right.
float HeadingOf(const Vector3& dir, const Vector3& up) {
    Vector3 f = ReferenceForward(up), r = glm::cross(up, f);
    float x = glm::dot(dir, r), z = glm::dot(dir, f);
    // A direction along `up` has no heading, so 0 stands in for it.
    if (x * x + z * z < 1e-12f) return 0;
    return std::atan2(x, z) * 180.0f / std::numbers::pi_v<float>;
}

}  // namespace

bool RigAxis::HasInput() const {
    return std::abs(inputValue) > kInputDeadZone;
}

void RigAxis::Normalize() {
    // fmod and clamp would both let NaN through, and the axis would then stay NaN for good.
    if (!std::isfinite(value)) value = minValue;
    float range = maxValue - minValue;
    if (wrap && range > 0) {
        // With a range of -180..180, 190 becomes -170. fmod keeps the sign, so -190 first stays at
        // -190 and the next line lifts it to 170.
        value = minValue + std::fmod(value - minValue, range);
        if (value < minValue) value += range;
    } else {
        // The inner max keeps the bounds in order, which std::clamp requires, even if maxValue is
        // below minValue.
        value = std::clamp(value, minValue, std::max(minValue, maxValue));
    }
}

void RigAxis::Update(float dt) {
    float input = std::isfinite(inputValue) ? (invertInput ? -inputValue : inputValue) : 0.0f;
    float target = input * maxSpeed;
    // Reversing direction counts as braking, so it uses decelTime until the speed has passed zero.
    bool speedingUp = std::abs(target) > std::abs(speed) && target * speed >= 0;
    float time = speedingUp ? accelTime : decelTime;
    float rate = time > 0 ? std::abs(maxSpeed) / time : INFINITY;
    speed = MoveTowards(speed, target, rate * dt);
    value += speed * dt;
    float before = value;
    Normalize();
    // Normalize changes an unwrapped value when it hits a limit. Dropping the speed there lets
    // opposite input move the axis away at once.
    if (!wrap && value != before) speed = 0;  // stopped at an end
}

RigOrbit FreeLookRig::OrbitAt(float y) const {
    float t = Clamp01(y);
    // Quadratic through bottom (0), middle (0.5) and top (1).
    float b = 2 * (t - 0.5f) * (t - 1), m = -4 * t * (t - 1), u = 2 * t * (t - 0.5f);
    // The three weights add up to 1: at t = 0.25 they are 0.375, 0.75 and -0.125, and at 0, 0.5
    // and 1 one orbit has the full weight.
    return {bottomOrbit.height * b + middleOrbit.height * m + topOrbit.height * u,
            bottomOrbit.radius * b + middleOrbit.radius * m + topOrbit.radius * u};
}

float FreeLookRig::TargetHeading(const Vector3& worldUp) const {
    const Transform* f = followTarget.Get();
    return f ? HeadingOf(f->forward(), Normalized(worldUp)) : 0.0f;
}

void FreeLookRig::Recenter(RigAxis& axis, RigRecentering& r, float target, float dt) {
    if (axis.HasInput()) {
        r.idleTime = 0;
        return;
    }
    // Idle time accumulates even while recentering is disabled, so enabling it after a long idle
    // spell can take effect immediately.
    r.idleTime += dt;
    if (!r.enabled || r.idleTime < r.waitTime) return;
    // A wrapping axis turns the short way round: from 350 to 10 it moves +20, not -340.
    float gap = axis.wrap ? DeltaAngle(axis.value, target) : target - axis.value;
    axis.value += gap * Approach(dt, r.recenteringTime);
    axis.Normalize();
}

// `distanceNow` carries over between calls, and a negative value takes the allowed distance at
// once. Once a wall at 2 clears for a distance of 5, a return time of 1 and `dt` of 0.25 move it
// to about 3.9.
float FreeLookRig::AvoidObstacles(const Vector3& from, const Vector3& dir, float distance, float dt) {
    float allowed = distance;
    isObstructed = false;
    PhysicsSystem* physics = avoidObstacles ? PhysicsSystem::Find() : nullptr;
    if (physics && distance > 1e-4f) {
        auto hit = physics->World().QuerySphereCast(from, std::max(collisionRadius, 1e-3f), dir, distance,
                                                    collideAgainst, physics::QueryTriggers::Ignore);
        if (hit) {
            isObstructed = true;
            // The lower bound is capped at `distance` so that it cannot exceed the upper one: a
            // minimum of 1 with a distance of 0.5 becomes 0.5.
            allowed = std::clamp(hit->distance, std::min(minimumDistanceFromTarget, distance), distance);
        }
    }
    // In at once (never through the wall); back out smoothly.
    if (distanceNow < 0 || allowed <= distanceNow)
        distanceNow = allowed;
    else
        distanceNow += (allowed - distanceNow) * Approach(dt, collisionReturnTime);
    return std::min(distanceNow, distance);
}

void FreeLookRig::ManualUpdate(const Vector3& worldUpIn, float dt) {
    // Written as a negated comparison so that NaN is rejected along with negative steps.
    if (!(dt >= 0) || !std::isfinite(dt)) return;
    Vector3 up = Normalized(worldUpIn);
    if (up == Vector3{0, 0, 0}) up = Vec3::up;
    xAxis.Update(dt);
    yAxis.Update(dt);
    // A relative axis holds an offset from the target's heading, so its rest value is 0; otherwise
    // it holds a world heading and returns to the target's own. Vertical recentering aims at 0.5,
    // the middle orbit.
    Recenter(xAxis, headingRecentering, headingRelativeToTarget ? 0.0f : TargetHeading(up), dt);
    Recenter(yAxis, verticalRecentering, 0.5f, dt);

    const Transform* f = followTarget.Get();
    if (!f) return;
    float heading = xAxis.value + (headingRelativeToTarget ? TargetHeading(up) : 0.0f);
    Vector3 along = AngleAxis(heading, up) * ReferenceForward(up);
    RigOrbit orbit = OrbitAt(yAxis.value);
    // The camera sits behind the heading: with height 2, radius 5, heading 0 and +y up, it is
    // offset by (0, 2, -5).
    Vector3 wanted = f->position() + up * orbit.height - along * orbit.radius;
    const Transform* l = lookAtTarget.Get();
    Vector3 look = l ? l->position() : f->position();

    // Obstacles are checked outward from the look-at point, so avoidance slides the camera along
    // its line of sight and keeps the view direction.
    Vector3 offset = wanted - look;
    float distance = Magnitude(offset);
    Vector3 pos = wanted;
    if (distance > 1e-4f) {
        Vector3 dir = offset / distance;
        pos = look + dir * AvoidObstacles(look, dir, distance, dt);
    }
    Vector3 view = look - pos;
    // A camera practically on the look-at point has no view direction, so it keeps its current
    // rotation.
    Quaternion rot = glm::dot(view, view) > 1e-8f ? LookRotation(view, up) : transform()->rotation();
    transform()->SetPositionAndRotation(pos, rot);
}

void FreeLookRig::LateUpdate() {
    if (autoUpdate) ManualUpdate(Vec3::up, Time::deltaTime());
}

}  // namespace engine
