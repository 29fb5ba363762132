#pragma once
// Health of anything that can be hurt: the player, sandbox units, vehicles. Init arms it with a
// full value and two callbacks; every accepted hit calls the hurt callback, and the hit that
// takes the value to 0 disarms it and calls the death callback once.
//
//   auto* health = go->AddComponent<HealthItem>();
//   health->Init(100, [this] { Die(); }, [this] { Flinch(); });
//   health->Hurt(30);          // value 70, Flinch()
//   health->Hurt(500);         // value 0, Flinch(), then Die(); later hits are ignored
//
// The object tagged "Player" takes no damage while the city tutorial runs (its hurt callback
// still runs, so the health display still updates). Values stay within 0..9999.

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class HealthBar;

class HealthItem final : public engine::Component {
public:
    using Action = std::function<void()>;

    /// Current health.
    float value = 100;
    /// Health at the last Init.
    float maxValue = 100;
    /// Alive and accepting damage.
    bool inited = false;
    /// Called after every accepted hit.
    Action hurtAction;
    /// Called once, when health reaches 0.
    Action deathAction;

    /// Pool template of the floating bar a sandbox unit (an IHealthBarUnit on this object) shows;
    /// empty: no bar. Scene data.
    std::string barTemplate;
    /// The bar shown, if any.
    engine::Ref<HealthBar> healthBar;

    static constexpr float kMaxHealth = 9999;

    /// Arms the component at full `health` with the two callbacks (either may be empty).
    void Init(int health, Action death, Action hurt);
    /// One hit of `damage` (see the header comment for what is ignored).
    void Hurt(float damage);
    /// Not armed, or no health left.
    bool Dead() const { return !inited || value <= 0; }
};

}  // namespace game
