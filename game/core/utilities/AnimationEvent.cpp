/*
 * Checks each callback before the call, since calling an empty std::function throws.
 */
#include "game/core/utilities/AnimationEvent.h"

namespace game {

void AnimationEvent::AnimationDamageEvent() {
    if (damageEvent) damageEvent();
}

void AnimationEvent::AnimationAttackEvent() {
    if (attackEvent) attackEvent();
}

}  // namespace game
