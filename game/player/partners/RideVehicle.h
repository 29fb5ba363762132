#pragma once
// What the player needs of a drivable vehicle, which the vehicles subsystem (above the player)
// defines: its kind, its gun if it has one, and the enter and leave hooks. The Vehicle component
// implements IRideVehicle; the player reaches it through the weak handle the bus hands over.
//
//   if (IRideVehicle* ride = RideOf(player->currVehicle)) ride->Enter();

#include <cstdint>

#include "engine/scene/Object.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class Vehicle;
class Weapon;

/// The kinds of drivable vehicle (stored in scene data).
enum class VehicleType : int32_t { Car = 0, Tank = 1, FighterJet = 2, Helicopet = 3 };

class IRideVehicle {
public:
    virtual VehicleType RideType() const = 0;
    /// The vehicle's own gun, or null.
    virtual Weapon* RideWeapon() const = 0;
    /// Where the player's body rides along (the vehicle's transform).
    virtual engine::Transform* RideTransform() = 0;
    /// The player gets in / out.
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    /// The player drives it now (its health then shows on the vehicle HUD).
    virtual bool IsDriven() const = 0;

protected:
    ~IRideVehicle() = default;
};

/// The vehicle behind `vehicle` as something to ride, or null when it is gone or rides nothing.
inline IRideVehicle* RideOf(const engine::Ref<Vehicle>& vehicle) {
    // Resolved through the handle's raw fields: the player never sees Vehicle's definition.
    return dynamic_cast<IRideVehicle*>(engine::Object::Resolve(vehicle.RawSlot(), vehicle.RawGeneration()));
}

}  // namespace game
