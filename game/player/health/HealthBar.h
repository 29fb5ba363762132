#pragma once
// The small bar that floats above a sandbox unit: a fill scaled along its x by the unit's health
// over the unit's catalogue health (not over the figure its health was armed with), in the enemy's
// or the ally's colour, turned towards the main camera (or the player) after every frame update.
// Bars come from the pool and go back with Recycle.
//
//   bar->Init(unit->BarIsEnemy(), health, unit);   // full, coloured, shown
//   bar->UpdateHealthBar();                        // after a hit
//   bar->Recycle();                                // full again, references dropped, back to the pool
//
// The unit side is IHealthBarUnit: the sandbox units implement it.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class HealthItem;

/// What a health bar needs of the unit it floats above.
class IHealthBarUnit {
public:
    /// Paper people and enemies show the enemy's bar.
    virtual bool BarIsEnemy() const = 0;
    /// The unit's full health in the catalogue.
    virtual float CatalogueHealth() const = 0;
    /// The height of the unit's collider in the world; the bar floats 2 m above it.
    virtual float BarBaseHeight() const = 0;

protected:
    ~IHealthBarUnit() = default;
};

class HealthBar final : public engine::Component {
public:
    /// 0..1: the bar's fill.
    float healthSlider = 1;
    /// The fill, scaled along x by healthSlider, and its renderer taking the side's colour.
    engine::Ref<engine::Transform> fill;
    engine::Ref<engine::MeshRenderer> healthBarImage;
    engine::Color enemyHealthColor{0.898f, 0.282f, 0.302f, 1};
    engine::Color allieHealthColor{0.36f, 0.78f, 0.38f, 1};
    engine::Ref<HealthItem> healthItem;
    /// The unit (a component implementing IHealthBarUnit).
    engine::Ref<engine::Component> sandboxItem;

    void Init(bool isEnemy, HealthItem* health, engine::Component* unit);
    void UpdateHealthBar();
    void Recycle();
    void LateUpdate() override;

private:
    void ShowFill();
};

}  // namespace game
