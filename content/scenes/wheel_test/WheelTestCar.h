#pragma once
// The components of the WheelTest scene's car: the driver that holds it on a circle and pulls the
// handbrake now and then, and the visual wheels that follow their wheel colliders.

#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"

#include <vector>

namespace content {

/// Drives the car round a circle at about `cruiseSpeed`; every `driftEvery` seconds it loosens the
/// rear tyres' sideways grip for `driftFor` seconds (extremum slip x 5, as the game's handbrake).
class CircleDriver final : public engine::Component {
public:
    std::vector<engine::Ref<engine::WheelCollider>>
        wheels;             ///< front left, front right, rear left, rear right
    float cruiseSpeed = 9;  ///< m/s
    float steerAngle = 30;  ///< degrees
    float driftEvery = 6;   ///< seconds
    float driftFor = 1.5f;  ///< seconds
    bool drifting() const { return isDrifting; }
    void FixedUpdate() override;

private:
    void SetRearGrip(bool loose);
    double driveTime = 0;
    bool isDrifting = false;
    engine::WheelFrictionCurve baseRear;
    bool haveBase = false;
};

/// Puts its object at the wheel collider's pose every frame (a cylinder turned to roll about x).
class WheelVisual final : public engine::Component {
public:
    engine::Ref<engine::WheelCollider> wheel;
    void LateUpdate() override;
};

}  // namespace content
