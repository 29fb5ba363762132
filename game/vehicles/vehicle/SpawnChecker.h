#pragma once
// A join zone of the faction battle: the player stepping in before the battle is fought lights
// that side's join button; stepping out always switches it off.

#include "engine/scene/Component.h"
#include "game/vehicles/vehicle/VehicleTypes.h"

namespace game {

class SpawnChecker final : public engine::Component {
public:
    SpawnBtnType type = SpawnBtnType::Enemy;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void Send(bool state) const;
};

}  // namespace game
