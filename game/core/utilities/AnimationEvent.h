#pragma once
// Relays the two events of an animated model (the hit frame and the attack frame) to callbacks
// its owner sets: sandbox units and bosses point them at their own damage and attack code.
//
//   auto* relay = model->AddComponent<AnimationEvent>();
//   relay->damageEvent = [this] { HitTarget(); };
//   relay->AnimationDamageEvent();   // called by the model's animation at the hit frame

#include <functional>

#include "engine/scene/Component.h"

namespace game {

class AnimationEvent final : public engine::Component {
public:
    /// Run at the damage frame; none by default.
    std::function<void()> damageEvent;
    /// Run at the attack frame; none by default.
    std::function<void()> attackEvent;

    /// Runs damageEvent if one is set.
    void AnimationDamageEvent();
    /// Runs attackEvent if one is set.
    void AnimationAttackEvent();
};

}  // namespace game
