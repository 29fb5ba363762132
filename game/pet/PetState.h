#pragma once
// The pet's five states.

#include <cstdint>

namespace game {

enum class PetState : int32_t { Idle = 0, Move = 1, Attack = 2, Wander = 3, Teleport = 4 };

/// The state's name for log lines ("Idle", "Move", ...); "?" for a value out of range.
const char* PetStateName(PetState state);

}  // namespace game
