#pragma once
// A temporary car of the flying-car course: the vehicle's own unit while it is laid out. It dies
// once (the explosion, the driver out, back to the pool) and then tells the mode's manager, which
// lays out a new set when it was the last; clearing the sandbox (SANDBOX_CLEARITEM) just puts it
// back in the pool.
//
//   car->GetComponent<FlyCarCar>()->Init();   // in use; the vehicle is set up
//   car->GetComponent<FlyCarCar>()->StateDeath();

#include <string>

#include "engine/scene/Component.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace game {

class FlyCarCar final : public engine::Component, public IVehicleUnit {
public:
    /// Ram damage at full force.
    float atk = 100;
    /// Pooled effect played where the car dies; empty: none.
    std::string explosionTemplate;

    /// Laid out: the vehicle is set up and the car listens for the sandbox being cleared.
    void Init();
    /// Out of use: back to the pool (nothing when it is not in use).
    void Recycle();
    bool InUse() const { return inUse; }

    // ---- IVehicleUnit ----
    float RamDamage() const override { return atk; }
    /// Once per use: the explosion, the driver out, the pool, then the mode's manager.
    void StateDeath() override;

    void Awake() override;
    void OnDestroy() override;

private:
    void Cleared();

    bool inUse = false;
    bool registered = false;
};

}  // namespace game
