/*
 * Drives a four-wheeled car from the physics step and lets the tyre models follow it. Elapsed time
 * decides whether the car should be drifting, forward speed decides the torque, and the rear grip
 * is rewritten only when the drift state changes.
 */
#include "content/scenes/wheel_test/WheelTestCar.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace content {

void CircleDriver::SetRearGrip(bool loose) {
    for (size_t i = 2; i < wheels.size(); ++i) {
        engine::WheelCollider* w = wheels[i].Get();
        if (!w) continue;
        // The untouched curve is read once, before the first change, and every later curve starts
        // from it. The factor of 5 therefore never builds up: a slip of 0.2 goes to 1.0 and back
        // to 0.2.
        if (!haveBase) {
            baseRear = w->sidewaysFriction();
            haveBase = true;
        }
        engine::WheelFrictionCurve c = baseRear;
        if (loose) c.extremumSlip *= 5;
        w->SetSidewaysFriction(c);
    }
    isDrifting = loose;
}

void CircleDriver::FixedUpdate() {
    auto* rb = gameObject()->GetComponent<engine::Rigidbody>();
    if (!rb || wheels.size() < 4) return;
    driveTime += engine::Time::fixedDeltaTime();
    float phase = float(std::fmod(driveTime, double(driftEvery)));
    // The first test keeps the car from drifting at the start, where the phase is also small. With
    // the defaults the drifts run from 6 to 7.5 s, from 12 to 13.5 s and so on.
    bool drift = driveTime > driftEvery && phase < driftFor;
    if (drift != isDrifting) SetRearGrip(drift);
    float speed = glm::dot(rb->velocity(), transform()->forward());
    // Enough torque to hold the speed; while sliding only the rear drives, harder, to keep the tail
    // out (a driven front tyre spends its grip on pulling and runs wide).
    float torque = speed < cruiseSpeed ? 250.0f : 0.0f;
    for (size_t i = 0; i < wheels.size(); ++i)
        if (engine::WheelCollider* w = wheels[i].Get()) {
            // The total stays the same: four wheels at 250 make 1000, and so do two rear wheels at
            // 500.
            w->SetMotorTorque(drift ? (i < 2 ? 0.0f : 2 * torque) : torque);
            if (i < 2) w->SetSteerAngle(steerAngle);
        }
}

void WheelVisual::LateUpdate() {
    engine::WheelCollider* w = wheel.Get();
    if (!w) return;
    engine::Vector3 p;
    engine::Quaternion q;
    w->GetWorldPose(p, q);
    // The quarter turn about z lays the cylinder's long axis along the wheel's axle.
    transform()->SetPositionAndRotation(p, q * engine::Euler(0, 0, 90));
}

}  // namespace content
