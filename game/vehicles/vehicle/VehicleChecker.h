#pragma once
// The entry zone around a vehicle: the player stepping in is told which vehicle may be entered
// (the HUD shows the enter button), stepping out tells "none". A dead vehicle is not offered.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class Vehicle;

class VehicleChecker final : public engine::Component {
public:
    engine::Ref<Vehicle> vehicle;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
