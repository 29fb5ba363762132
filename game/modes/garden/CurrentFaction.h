#pragma once
// The side the player has joined in the faction battle (stored as its number).

#include <cstdint>

namespace game {

enum class CurrentFaction : int32_t { None = 0, Allies = 1, Enemy = 2 };

/// The opposing side: Allies for Enemy, Enemy for Allies, None for None.
constexpr CurrentFaction OtherFaction(CurrentFaction f) {
    return f == CurrentFaction::Allies  ? CurrentFaction::Enemy
           : f == CurrentFaction::Enemy ? CurrentFaction::Allies
                                        : CurrentFaction::None;
}

}  // namespace game
