#pragma once
// The base of every drivable vehicle: the flags its life goes through (set up, held by the placing
// gun, driven, dead), entering and leaving as the player asks, and ramming what it strikes (hurts
// it, carves voxel buildings). Subclasses drive it: VehicleCar, VehicleTank, VehiclePlane.
//
//   vehicle->Init();                 // the sandbox vehicle's set-up, once it is in the world
//   Player::Instance()->InVehicle(); // calls Enter through the player's ride interface
//
// The vehicle's own sandbox unit (`sandbox`) is a component above this module; it is reached
// through IVehicleUnit, so the vehicle works without one (no ram damage, no crash death).

#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/partners/RideVehicle.h"
#include "game/player/projectiles/Hits.h"
#include "game/vehicles/vehicle/RamRules.h"
#include "game/vehicles/vehicle/VehicleTypes.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class HealthItem;
class Weapon;

/// The vehicle's own sandbox unit, implemented by the sandbox vehicle.
class IVehicleUnit {
public:
    /// The attack of the unit's catalogue record (what a ram hurts at full force).
    virtual float RamDamage() const = 0;
    /// The unit dies (breaks apart, the driver gets out).
    virtual void StateDeath() = 0;

protected:
    ~IVehicleUnit() = default;
};

class Vehicle : public engine::Component, public IRideVehicle {
public:
    VehicleType type = VehicleType::Car;
    VehicleName vehicleName = VehicleName::吉普车;
    /// The vehicle's own sandbox unit (an IVehicleUnit), may be empty.
    engine::Ref<engine::Component> sandbox;
    float minCollisionRelative = 1;
    float destructionRadius = 10;
    bool useRelativeVelocity = false;
    bool useObjScale = false;
    DestructionType destructionType = DestructionType::Sphere;
    /// The mounted gun, may be empty.
    engine::Ref<Weapon> currentVehicleWeapon;

    bool inited = false;
    bool taking = false;
    bool driving = false;
    bool canDrive = true;
    bool waitingDeath = false;

    /// The body's collider object (its tag and layer change while driven), the entry zone and the
    /// vehicle's camera; the idle engine and the one-shot sources.
    engine::Ref<engine::GameObject> collider;
    engine::Ref<engine::GameObject> checkHolder;
    engine::Ref<engine::GameObject> cameraHolder;
    engine::Ref<engine::AudioSource> engineSound;
    engine::Ref<engine::AudioSource> onceSound;

    virtual void Init();
    void Enter() override;
    void Leave() override;
    virtual void Take() {}
    virtual void Put() {}
    /// An impact: sound, damage, carve (and what a subclass adds).
    virtual void Ram(const engine::Collision& c);
    virtual void Recycle();

    void OnCollisionEnter(const engine::Collision& c) override;

    // ---- the player's ride interface ----
    VehicleType RideType() const override { return type; }
    Weapon* RideWeapon() const override;
    engine::Transform* RideTransform() override;
    bool IsDriven() const override { return driving; }

    /// The vehicle's unit, or null.
    IVehicleUnit* Unit() const;
    /// The player rides this vehicle now.
    bool PlayerRides() const;
    CarveSettings Carve() const;

    /// Gives the body collider a tag and a named layer (an unknown layer name leaves the layer).
    static void SetTagAndLayer(engine::GameObject* go, const char* tag, const char* layer);

protected:
    /// What the ram rules need of this vehicle (subclasses set the sound level and death rule).
    virtual RamState RamStateNow() const;
    /// The scene-object switches shared by every vehicle's enter and leave.
    void SetDrivenLook(bool driven);
    void CrashDeath();
    /// The mounted gun fires while the player riding this vehicle holds fire and it is ready.
    void FireMountedWeapon();
};

/// The vehicle `go` or one of its ancestors belongs to, or null.
Vehicle* VehicleOf(const engine::GameObject* go);

}  // namespace game
