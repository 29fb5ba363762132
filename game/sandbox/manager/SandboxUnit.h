#pragma once
// What the sandbox manager asks of the things it places and keeps: the placed units (paper people,
// enemies, allies, vehicles, buildings) and the portals. Their components implement these besides
// engine::Component, so the manager finds them on a spawned object with GetComponent and never
// includes their modules (which sit above it and call it back):
//
//   class SandboxItem : public engine::Component, public ISandboxUnit {
//       SandboxType UnitType() const override { return type; }
//       void Init(bool fight) override;
//       HealthItem* UnitHealth() override { return healthItem.Get(); }
//   };

#include "game/sandbox/catalogue/SandboxType.h"

namespace game {

class HealthItem;

/// A placed unit (the sandbox item component of a unit's object).
class ISandboxUnit {
public:
    /// The unit's kind (set on its template).
    virtual SandboxType UnitType() const = 0;
    /// Starts the unit's life right after it was taken from the pool; `fight`: a fight is on.
    virtual void Init(bool fight) = 0;
    /// The unit's health (what an opponent aims at), or null.
    virtual HealthItem* UnitHealth() = 0;

protected:
    ~ISandboxUnit() = default;
};

/// A placed portal.
class ISandboxPortal {
public:
    /// Starts the portal right after it was taken from the pool.
    virtual void Init() = 0;

protected:
    ~ISandboxPortal() = default;
};

}  // namespace game
