#pragma once
// The drivable tank (坦克 and 电磁坦克): the car's wheels with the tank's simpler throttle, no nitro
// and an immediate coast-down, plus a turret the look pad turns (head yaw, barrel pitch), a camera
// rig stepped to look along it, and the mounted gun fired while the player holds fire.
//
//   tank->tankHead = head; tank->tankBarrel = barrel;
//   tank->currentVehicleWeapon = tankGun;   // a Weapon: fired through its Attack()

#include "game/vehicles/vehicle/Aiming.h"
#include "game/vehicles/vehicle/VehicleCar.h"

namespace game {

class VehicleTank final : public VehicleCar {
public:
    engine::Ref<engine::Transform> tankHead;
    engine::Ref<engine::Transform> tankBarrel;
    engine::Ref<engine::Transform> tankBody;
    TurretAim aim;

    VehicleTank() {
        type = VehicleType::Tank;
        drive.rules = DriveRules::Tank;
    }

    void Init() override;
    void Update() override;
    void FixedUpdate() override;
    /// One turret step with the look pad's values (the physics step's own call uses the pad).
    void StepTurret(float h, float v, float dt);
};

}  // namespace game
