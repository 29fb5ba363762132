/*
 * Turns a record's damage and health into the large figures cells show, widening to 64 bits before
 * multiplying, and decides from two flags whether a platform hides it.
 */
#include "game/sandbox/catalogue/SandboxItemData.h"

namespace game {

std::string AttackNumberText(const SandboxItemData& data) {
    return std::to_string(int64_t(data.atkDamage) * 10000);
}

std::string DefenseNumberText(const SandboxItemData& data) {
    return std::to_string(int64_t(data.health) * 1000);
}

bool HiddenOnPlatform(const SandboxItemData& data, CurrentPlatform platform) {
    return (data.isSpecial && platform != CurrentPlatform::Other) ||
           (data.isTTSpecial && platform == CurrentPlatform::TT);
}

}  // namespace game
