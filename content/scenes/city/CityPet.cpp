#include "content/scenes/city/CityPet.h"

#include "content/models/rig/RigLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/core/layers/GameLayers.h"
#include "game/pet/PetController.h"

namespace content {

void RegisterPetTemplate() {
    engine::Prefabs::Register(kPetTemplate, [](engine::GameObject& root) {
        BuildRig("Pet", root.transform());
        auto* agent = root.AddComponent<engine::NavMeshAgent>();
        agent->SetSpeed(7);  // a little faster than a walking player, so it keeps up
        agent->SetAcceleration(20);
        agent->SetRadius(0.3f);
        agent->SetHeight(0.7f);
        agent->SetStoppingDistance(2.0f);
        auto* pet = root.AddComponent<game::PetController>();
        pet->agent = agent;
        // Placed units stand on one layer; the enemy list says which of them are enemies.
        pet->enemyLayer = game::layers::Bit(game::layers::kUnit);
    });
}

game::PetController* SpawnPet(engine::Transform* player, const engine::Vector3& at) {
    RegisterPetTemplate();
    engine::GameObject* go = engine::Prefabs::Instantiate(kPetTemplate, at);
    if (!go) return nullptr;
    auto* pet = go->GetComponent<game::PetController>();
    if (!pet) return nullptr;
    pet->player = player;
    pet->Init();
    return pet;
}

}  // namespace content
