#include "game/pickups/holders/SandboxPickupUnits.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/partners/Partners.h"
#include "game/sandbox/units/SandboxItem.h"

namespace game {

void SandboxPickupUnits::Awake() {
    Partners::Register<IPickupUnits>(*this);
}

void SandboxPickupUnits::Join(engine::GameObject* unit) {
    SandboxItem* item = unit ? unit->GetComponent<SandboxItem>() : nullptr;
    if (!item) {
        engine::Debug::LogWarning("Pick-up unit has no SandboxItem: it stands idle",
                                  unit ? unit->name() : "");
        return;
    }
    // The scene's owner of the units (the sandbox manager, or the Arena's host) lists it once, by
    // its kind (a guardian is an enemy); it fights at once.
    if (ISandboxUnitsOwner* owner = SandboxItem::Owner()) owner->LiveUnits().Add(*item);
    item->Init(true);
}

void SandboxPickupUnits::AddReleasedUnit(engine::GameObject* unit) {
    Join(unit);
}

void SandboxPickupUnits::AddGuardian(engine::GameObject* unit) {
    Join(unit);
}

}  // namespace game
