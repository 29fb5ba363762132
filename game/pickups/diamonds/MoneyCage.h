#pragma once
// The monkey mode's cage: breaking it (its health reaching 0) ends the game won and pays 50
// diamonds, once.
//
//   auto* cage = go->AddComponent<MoneyCage>();
//   cage->healthItem = go->AddComponent<HealthItem>();
//   cage->cage = bars;
//
// The game ends through the scene's MonkeyView (its end panel); a scene without one logs it.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class HealthItem;

class MoneyCage final : public engine::Component {
public:
    int healthValue = 500;
    engine::Ref<HealthItem> healthItem;
    /// The bars, hidden once broken.
    engine::Ref<engine::GameObject> cage;

    static constexpr int kReward = 50;

    void Start() override;
    /// The health's death callback.
    void Broken();
};

}  // namespace game
