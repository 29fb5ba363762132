#pragma once
// The sandbox's side of IPickupUnits: a released unit or a guardian joins the live lists of the
// scene's unit owner (the sandbox manager) by its kind and starts fighting. Scenes with pick-ups put one
// beside the holder manager.
//
//   holderMgr->AddComponent<SandboxPickupUnits>();   // registers itself as IPickupUnits
//
// A unit whose object has no SandboxItem is left as the pool gave it (a warning).

#include "engine/scene/Component.h"
#include "game/pickups/holders/PickupUnits.h"

namespace game {

class SandboxPickupUnits final : public engine::Component, public IPickupUnits {
public:
    void Awake() override;
    void AddReleasedUnit(engine::GameObject* unit) override;
    void AddGuardian(engine::GameObject* unit) override;

private:
    void Join(engine::GameObject* unit);
};

}  // namespace game
