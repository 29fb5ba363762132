/*
 * Maps a pet state to its log name; with no default case, a value outside the enum falls through
 * to "?".
 */
#include "game/pet/PetState.h"

namespace game {

const char* PetStateName(PetState state) {
    switch (state) {
        case PetState::Idle:
            return "Idle";
        case PetState::Move:
            return "Move";
        case PetState::Attack:
            return "Attack";
        case PetState::Wander:
            return "Wander";
        case PetState::Teleport:
            return "Teleport";
    }
    return "?";
}

}  // namespace game
