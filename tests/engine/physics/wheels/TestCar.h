#pragma once
// A plain car for the wheel tests: a box body with wheels at its corners (or in rows, for a tank),
// and the flat ground and ramp it drives on.

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

#include <vector>

namespace wheels_test {

using namespace engine;

struct CarSpec {
    float mass = 1000;
    Vector3 halfSize{0.9f, 0.3f, 2.0f};
    Vector3 centerOfMass{0, -0.3f, 0};
    float radius = 0.35f;
    float wheelMass = 20;
    float travel = 0.3f;
    float track = 0.8f;  ///< half the distance between left and right wheels
    float mountHeight = -0.15f;
    std::vector<float> axles{1.3f, -1.3f};  ///< z of each axle, front first
};

/// Rest height of the body's centre above flat ground: radius, the extension at the target
/// position, and the mount below the centre.
inline float RestHeight(const CarSpec& s, float targetPosition = 0.5f) {
    return s.radius + s.travel * (1 - targetPosition) - s.mountHeight;
}

struct TestCar {
    GameObject* go = nullptr;
    Rigidbody* rb = nullptr;
    std::vector<WheelCollider*> wheels;  ///< per axle, left then right; the first axle steers

    void Motor(float torque) {
        for (WheelCollider* w : wheels)
            w->SetMotorTorque(torque);
    }
    void Brake(float torque) {
        for (WheelCollider* w : wheels)
            w->SetBrakeTorque(torque);
    }
    void Steer(float degrees) {
        wheels[0]->SetSteerAngle(degrees);
        wheels[1]->SetSteerAngle(degrees);
    }
    Vector3 forward() const { return rb->rotation() * Vec3::forward; }
    Vector3 right() const { return rb->rotation() * Vec3::right; }
    Vector3 up() const { return rb->rotation() * Vec3::up; }
    float speed() const { return glm::dot(rb->velocity(), forward()); }
    float sideSpeed() const { return glm::dot(rb->velocity(), right()); }
    Vector3 position() const { return rb->position(); }
};

inline TestCar MakeCar(const Vector3& position, const CarSpec& spec = {}, float yawDegrees = 0) {
    TestCar car;
    car.go = GameObject::Create("TestCar");
    car.go->transform()->SetPositionAndRotation(position, Euler(0, yawDegrees, 0));
    car.go->AddComponent<BoxCollider>()->SetSize(spec.halfSize * 2.0f);
    car.rb = car.go->AddComponent<Rigidbody>();
    car.rb->SetMass(spec.mass);
    car.rb->SetCenterOfMass(spec.centerOfMass);
    for (float z : spec.axles)
        for (float x : {-spec.track, spec.track}) {
            GameObject* w = GameObject::Create("Wheel", car.go->transform());
            w->transform()->SetLocalPosition({x, spec.mountHeight, z});
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->SetRadius(spec.radius);
            wheel->SetMass(spec.wheelMass);
            wheel->SetSuspensionDistance(spec.travel);
            car.wheels.push_back(wheel);
        }
    return car;
}

/// A static box whose top face is at y = 0.
inline GameObject* Ground(float halfSize = 500) {
    GameObject* g = GameObject::Create("Ground");
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize({halfSize * 2, 1, halfSize * 2});
    return g;
}

}  // namespace wheels_test
