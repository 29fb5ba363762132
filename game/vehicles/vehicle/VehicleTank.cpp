/*
 * Splits the tank's work between two clocks: the frame step feeds input to the drive inherited
 * from the car, and the physics step turns head, barrel and camera rig from the look pad. Nothing
 * runs before set-up, and the turret also waits for a driver.
 */
#include "game/vehicles/vehicle/VehicleTank.h"

#include "engine/camera_rig/FreeLookRig.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/vehicles/vehicle/VehicleControls.h"

namespace game {

void VehicleTank::Init() {
    VehicleCar::Init();
    // Stored angles and node rotations restart together, because StepTurret later writes the
    // stored angles over the nodes' own.
    aim = TurretAim{};
    for (auto* t : {tankBarrel.Get(), tankHead.Get(), tankBody.Get()})
        if (t) t->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    if (engine::FreeLookRig* rig = cameraFreeLook.Get()) {
        rig->yAxis.value = 0.5f;
        rig->xAxis.value = 0;
    }
}

void VehicleTank::Update() {
    if (!inited) return;
    // Without a driver the drive is still stepped, on default input.
    DriveInput in = driving ? ReadInput() : DriveInput{};
    in.nitro = false;
    drive.Frame(in, driving, engine::Time::deltaTime());
    if (driving) UpdateSounds(in);
    PlaceWheelMeshes();
    FireMountedWeapon();
}

void VehicleTank::FixedUpdate() {
    if (!inited || !driving) return;
    const engine::Vector2 look = VehicleControls::Look();
    StepTurret(look.x, look.y, engine::Time::fixedDeltaTime());
}

void VehicleTank::StepTurret(float h, float v, float dt) {
    const std::optional<float> rigY = aim.Step(h, v, dt);
    if (engine::Transform* head = tankHead.Get(); head && std::fabs(h) > kLookDeadZone) {
        engine::Vector3 e = head->localEulerAngles();
        e.y = aim.headCurrentAngle;
        head->SetLocalEulerAngles(e);
    }
    if (engine::Transform* barrel = tankBarrel.Get(); barrel && rigY) {
        engine::Vector3 e = barrel->localEulerAngles();
        e.x = aim.barrelCurrentAngle;
        barrel->SetLocalEulerAngles(e);
    }
    engine::FreeLookRig* rig = cameraFreeLook.Get();
    if (!rig) return;
    if (rigY) rig->yAxis.value = *rigY;
    // Read after the head is written, and in world space, so a turning hull swings the camera even
    // with the pad idle.
    if (const engine::Transform* head = tankHead.Get()) rig->xAxis.value = head->eulerAngles().y;
    rig->ManualUpdate(engine::Vec3::up, dt);
}

}  // namespace game
