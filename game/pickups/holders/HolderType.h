#pragma once
// What a pick-up holder gives: a weapon into the player's hand, a vehicle laid out beside it, or a
// fighting unit released from it.

#include <cstdint>

namespace game {

enum class HolderType : int32_t {
    Weapon = 0,
    Vehicle = 1,
    Sandbox = 2,
};

}  // namespace game
