#pragma once
// Every wheeled car: the driving model of CarDrive on four wheel colliders, fed by GameInput's
// buttons and the vehicle look pad, with the engine and tyre sounds, the nitro flames, the orbit
// camera and the wheel models following their wheels. Hitting things hurts and carves (Vehicle);
// in the flying-car mode a crash into a voxel building kills the car a second later.
//
//   auto* car = body->AddComponent<VehicleCar>();
//   car->wheelColliders = {fl, fr, rl, rr};
//   car->Init();                      // parked, entry zone on

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "game/vehicles/vehicle/CarDrive.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace engine {
class FreeLookRig;
class ParticleSystem;
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace engine

namespace game {

class VehicleCar : public Vehicle {
public:
    CarDrive drive;  ///< tuning in drive.settings; speed and axes in its state
    engine::Vector3 bodyMassCenter{0, 0, 0};
    /// Front left, front right, rear left, rear right.
    std::array<engine::Ref<engine::Transform>, 4> wheelMeshes;
    std::array<engine::Ref<engine::WheelCollider>, 4> wheelColliders;
    engine::Ref<engine::AudioSource> engineRoar;
    engine::Ref<engine::AudioSource> vehicleDrift;
    engine::Ref<engine::FreeLookRig> cameraFreeLook;
    std::vector<engine::Ref<engine::ParticleSystem>> nitrogenAccelerationPS;
    /// Tyre smoke, played while the car slides sideways.
    std::vector<engine::Ref<engine::ParticleSystem>> tyreSmoke;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Init() override;
    void Enter() override;
    void Leave() override;
    void Take() override;
    void Put() override;

    /// Takes the wheel colliders and the body again (after the scene replaces them).
    void BindParts();

protected:
    RamState RamStateNow() const override;
    /// The buttons of this frame.
    DriveInput ReadInput() const;
    /// The sounds that follow the pedals and the handbrake.
    void UpdateSounds(const DriveInput& in);
    void PlaceWheelMeshes();
    void StopDriving();

    std::array<WheelPart, 4> wheelParts;
    BodyPart bodyPart;
    bool warnedMeshes = false;
};

}  // namespace game
