#pragma once
// The free-look camera rig: a camera that orbits a target on a heading (the X axis, degrees) and a
// height (the Y axis, 0 = bottom orbit .. 1 = top orbit), turned by pad input, recentred behind
// the target when the input rests, and pulled in front of whatever stands between it and the
// target. Put it on the camera's object: it writes that object's transform.
//
//   auto* rig = cameraObject->AddComponent<engine::FreeLookRig>();
//   rig->SetFollow(car->transform());
//   rig->SetLookAt(car->transform());
//   rig->xAxis.maxSpeed = 400;                    // degrees per second at full input
//   rig->xAxis.inputValue = pad.x;                // each frame, from the look pad
//   rig->headingRecentering.enabled = pad.idle;   // swing back behind the car when the pad rests
//   rig->ManualUpdate(Vec3::up, 0.02f);           // or leave it to LateUpdate (autoUpdate)
//
// A step: each axis's speed approaches input x maxSpeed (over accelTime, or decelTime when slowing),
// the value moves by it and is wrapped (X) or clamped (Y) into its range, so a value written out of
// range by code reads as written until the next step. Recentering starts after waitTime seconds
// without input on that axis and closes most of the gap within recenteringTime (exponentially):
// heading towards the follow target's heading, height towards 0.5. The orbit at Y passes through the
// bottom, middle and top orbits (a quadratic through the three). The camera looks at the look-at
// target (the follow target without one), from the orbit position; with avoidObstacles a sphere of
// collisionRadius cast from the look-at point towards that position stops the camera at the first
// obstacle (not nearer than minimumDistanceFromTarget); it moves back out over collisionReturnTime.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {

/// One axis of the rig.
struct RigAxis {
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool wrap = false;       ///< wrap round the range (a heading) instead of stopping at its ends
    float maxSpeed = 2;      ///< value per second at input 1
    float accelTime = 0.1f;  ///< seconds from rest to full speed
    float decelTime = 0.1f;  ///< seconds from full speed to rest
    bool invertInput = false;
    float inputValue = 0;  ///< set by code each frame (a pad's axis, usually -1..1)
    float speed = 0;       ///< current speed, value per second

    /// Advances by `dt` and brings the value into range.
    void Update(float dt);
    /// Brings the value into the range (wrapped or clamped).
    void Normalize();
    bool HasInput() const;
};

/// Recentering of one axis once its input has rested.
struct RigRecentering {
    bool enabled = false;
    float waitTime = 1;         ///< seconds without input before recentering starts
    float recenteringTime = 2;  ///< seconds to close most (98 %) of the gap
    float idleTime = 0;         ///< seconds since the last input (kept by the rig)
};

struct RigOrbit {
    float height = 0;  ///< above the follow target, along world up
    float radius = 0;  ///< horizontal distance from the follow target
};

class FreeLookRig final : public Component {
public:
    /// Heading in degrees: 0 looks along world +z (or along the target's heading when
    /// headingRelativeToTarget), positive turns to the right.
    RigAxis xAxis{0, -180, 180, true, 300, 0.1f, 0.1f};
    /// 0 = bottom orbit, 0.5 = middle, 1 = top.
    RigAxis yAxis{0.5f, 0, 1, false, 2, 0.2f, 0.1f};
    RigRecentering headingRecentering;   ///< X towards the follow target's heading
    RigRecentering verticalRecentering;  ///< Y towards 0.5
    RigOrbit topOrbit{4.5f, 1.75f};
    RigOrbit middleOrbit{2.5f, 3.0f};
    RigOrbit bottomOrbit{0.4f, 1.3f};
    bool headingRelativeToTarget = false;

    bool avoidObstacles = true;
    uint32_t collideAgainst = ~(1u << 2);  ///< layers that block the camera (all but "Ignore Raycast")
    float collisionRadius = 0.2f;
    float minimumDistanceFromTarget = 0.5f;
    float collisionReturnTime = 0.4f;

    /// Steps itself in LateUpdate with the frame time and world up; switch off to step only by
    /// ManualUpdate.
    bool autoUpdate = true;

    Transform* follow() const { return followTarget.Get(); }
    void SetFollow(Transform* t) { followTarget = t; }
    Transform* lookAt() const { return lookAtTarget.Get(); }
    void SetLookAt(Transform* t) { lookAtTarget = t; }

    /// Advances the rig by `dt` seconds about `worldUp` and moves the camera. Without a follow
    /// target only the axes move.
    void ManualUpdate(const Vector3& worldUp, float dt);
    /// The orbit (height and radius) at height value `y` (clamped to 0..1).
    RigOrbit OrbitAt(float y) const;
    /// Heading of the follow target about `worldUp`, degrees (0 without one).
    float TargetHeading(const Vector3& worldUp) const;
    /// Whether the last step found an obstacle between the target and the camera.
    bool obstructed() const { return isObstructed; }

    void LateUpdate() override;

private:
    void Recenter(RigAxis& axis, RigRecentering& r, float target, float dt);
    float AvoidObstacles(const Vector3& from, const Vector3& dir, float distance, float dt);

    Ref<Transform> followTarget;
    Ref<Transform> lookAtTarget;
    float distanceNow = -1;  ///< camera distance from the look-at point after collision (-1 = none yet)
    bool isObstructed = false;
};

}  // namespace engine
