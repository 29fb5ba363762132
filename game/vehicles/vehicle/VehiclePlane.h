#pragma once
// The drivable aircraft, the fighter jet and the helicopter: while driven it has no gravity, the
// flight stick sets its velocity at `planeSpeed` (released, it keeps flying as it was), the look
// pad turns it and tilts its model, rotors spin, and the mounted gun fires while fire is held.
// Left in the air, it falls.
//
//   plane->bodyForward = body;     // its forward and right are the flight directions
//   plane->planeMode = model;      // turned -90 degrees at set-up; the tilt turns it about forward

#include <vector>

#include "engine/core/Math.h"
#include "game/vehicles/vehicle/Aiming.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

/// The rotor nodes of an aircraft (main rotors both ways, tail rotors).
struct Rotors {
    std::vector<engine::Ref<engine::Transform>> bigPlusPropellers;
    engine::Ref<engine::Transform> bigMinusPropellers;
    std::vector<engine::Ref<engine::Transform>> smallPropellers;
    /// Turns them by 400 degrees per second for `dt`.
    void Spin(float dt) const;
};

class VehiclePlane final : public Vehicle {
public:
    float planeSpeed = 20;
    engine::Vector3 bodyMassCenter{0, 0, 0};
    bool havePropellers = false;
    Rotors rotors;
    engine::Ref<engine::Transform> planeMode;
    engine::Ref<engine::Transform> bodyForward;
    PlaneAttitude attitude;
    float temp_Horizontal = 0;
    float temp_Vertical = 0;

    VehiclePlane() { type = VehicleType::FighterJet; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    void Init() override;
    void Enter() override;
    void Leave() override;
    void Take() override;
    void Put() override;

    /// One frame of flight with the stick at (h, v).
    void Fly(float h, float v);
    /// One physics step of rotors and attitude with the look pad at (h, v).
    void StepAttitude(float h, float v, float dt);

protected:
    RamState RamStateNow() const override;

private:
    engine::Rigidbody* Body() const;
};

}  // namespace game
