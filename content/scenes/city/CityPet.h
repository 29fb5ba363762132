#pragma once
// The pet's template "Pet/Pet": the generated dog on a navigation agent, driven by PetController.
//
//   RegisterPetTemplate();
//   game::PetController* pet = SpawnPet(player->transform(), at);   // Init already run

#include "engine/core/Math.h"

namespace engine {
class Transform;
}
namespace game {
class PetController;
}

namespace content {

inline constexpr const char* kPetTemplate = "Pet/Pet";

void RegisterPetTemplate();
/// A pet at `at` following `player`, brought into play (Init). Null when the template fails.
game::PetController* SpawnPet(engine::Transform* player, const engine::Vector3& at);

}  // namespace content
