#pragma once
// What pick-ups ask of the sandbox when they release units: the unit a holder gives joins the
// placed units and fights at once; a diamond's guardian joins the enemies. The sandbox side
// registers an implementation as a partner when it wakes:
//
//   class SandboxPickupUnits : public engine::Component, public IPickupUnits { ... };
//   void Awake() override { Partners::Register<IPickupUnits>(*this); }
//
// Without a partner the unit is only taken from the pool and left standing (one warning per scene).

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class IPickupUnits {
public:
    /// A unit a holder released: added to the sandbox manager's lists and started, fighting.
    virtual void AddReleasedUnit(engine::GameObject* unit) = 0;
    /// A diamond's guardian: added to the enemy list (if absent) and started, fighting.
    virtual void AddGuardian(engine::GameObject* unit) = 0;

protected:
    ~IPickupUnits() = default;
};

/// The registered partner, or null with one warning line (per scene) naming `what` was left standing.
IPickupUnits* FindPickupUnits(const char* what);

}  // namespace game
