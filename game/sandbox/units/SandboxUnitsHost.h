#pragma once
// A plain owner of placed units for scenes without the sandbox manager (the Arena, tests and
// benchmarks): it keeps the live lists, places units from their templates, starts and stops the
// fight, and tells when one side is left alone on the field.
//
//   auto* host = GameObject::Create("Units")->AddComponent<SandboxUnitsHost>();
//   host->Place("Sandbox/EnemyImp", {3, 0, 4});
//   host->Place("Sandbox/AlliesRifleman", {-3, 0, 4});
//   host->onFightEnded = [](std::optional<SandboxType> winner) { ... };
//   host->SetFighting(true);            // every unit hears it (SANDBOX_FIGHTSTATE)
//
// It registers as ISandboxUnitsOwner when it wakes, unless the scene already has an owner (its
// sandbox manager): then it places into that owner's lists and starts the fight through the scene's
// ISandboxPartner, so units placed by either see each other. A manager that wakes later replaces it.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/sandbox/units/SandboxItem.h"

namespace game {

class SandboxUnitsHost final : public engine::Component, public ISandboxUnitsOwner {
public:
    /// Called once when, during a fight in which both sides stood, the allied side or the enemy
    /// side (paper people and enemies) has no live unit left: the side left standing (Allies or
    /// Enemy), or none when both went at once (the last two fell together, or the field was cleared).
    std::function<void(std::optional<SandboxType> winner)> onFightEnded;

    void Awake() override;
    void Update() override;

    /// Takes a unit of `templatePath` from the pool at `position`, lists it and starts it (fighting
    /// if a fight is on). Null, with a log line, when the template has no SandboxItem.
    SandboxItem* Place(std::string_view templatePath, const engine::Vector3& position);
    /// Starts or stops the fight of every live unit.
    void SetFighting(bool on);

    /// The lists of the owner the units see (this host's, or the manager's it found).
    SandboxUnitLists& LiveUnits() override;
    const SandboxItemDataContainer& SandboxCatalogue() const override;
    bool Fighting() const override { return fighting; }
    HealthItem* FindTarget(const SandboxItem& item) override;
    void RemoveItem(SandboxItem& item) override { lists.Remove(item); }

private:
    /// The scene's owner of units: the one registered (this host or a manager), else this host.
    ISandboxUnitsOwner& SceneOwner();
    SandboxUnitLists lists;
    std::shared_ptr<SandboxItemDataContainer> catalogue;
    bool fighting = false;
    bool ended = false;
    bool contested = false;  ///< both sides have stood since the fight began
};

}  // namespace game
