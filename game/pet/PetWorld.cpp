/*
 * Answers the pet's questions from the engine and the sandbox. The mesh, physics and enemy list
 * are queried afresh on each call; the only thing kept is the agent, which the pet's controller
 * sets and which may be null.
 */
#include "game/pet/PetWorld.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/sandbox/units/SandboxItem.h"

namespace game {

std::optional<engine::Vector3> PetSceneWorld::SampleNavMesh(const engine::Vector3& point, float maxDistance) {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(point, hit, maxDistance, engine::NavMesh::AllAreas))
        return std::nullopt;
    return hit.position;
}

bool PetSceneWorld::AnyColliderNear(const engine::Vector3& centre, float radius, uint32_t layerMask) {
    // An empty mask answers no without asking physics, so a pet whose enemyLayer was not set finds
    // no collider.
    return layerMask != 0 && engine::Physics::CheckSphere(centre, radius, layerMask);
}

std::vector<PetEnemy> PetSceneWorld::Enemies() {
    std::vector<PetEnemy> out;
    ISandboxUnitsOwner* owner = SandboxItem::Owner();
    if (!owner) return out;
    for (const engine::Ref<SandboxItem>& ref : owner->LiveUnits().EnemyItems) {
        SandboxItem* unit = ref.Get();
        if (!unit) continue;
        // Dead units and other types are passed on with their flags; FindAttackTarget filters them
        // out.
        out.push_back({unit->gameObject(), unit->transform()->position(), unit->type == SandboxType::Enemy,
                       unit->dead});
    }
    return out;
}

void PetSceneWorld::SetDestination(engine::Transform&, const engine::Vector3& target) {
    // Off the mesh the target is dropped; the Move state sends a new one each frame.
    if (engine::NavMeshAgent* a = agent.Get(); a && a->isOnNavMesh()) a->SetDestination(target);
}

void PetSceneWorld::Warp(engine::Transform& pet, const engine::Vector3& position) {
    // Off the mesh (or without an agent) the pet is simply put there; the agent finds the mesh later.
    if (engine::NavMeshAgent* a = agent.Get(); a && a->Warp(position)) return;
    pet.SetPosition(position);
}

}  // namespace game
