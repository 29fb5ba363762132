#include "game/pet/PetWorld.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
PetEnemySource& EnemySource() {
    static PetEnemySource source;
    return source;
}
}  // namespace

void SetPetEnemySource(PetEnemySource source) {
    EnemySource() = std::move(source);
}

std::optional<engine::Vector3> PetSceneWorld::SampleNavMesh(const engine::Vector3& point, float maxDistance) {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(point, hit, maxDistance, engine::NavMesh::AllAreas))
        return std::nullopt;
    return hit.position;
}

bool PetSceneWorld::AnyColliderNear(const engine::Vector3& centre, float radius, uint32_t layerMask) {
    return layerMask != 0 && engine::Physics::CheckSphere(centre, radius, layerMask);
}

std::vector<PetEnemy> PetSceneWorld::Enemies() {
    if (!EnemySource()) return {};
    return EnemySource()();
}

void PetSceneWorld::SetDestination(engine::Transform&, const engine::Vector3& target) {
    if (engine::NavMeshAgent* a = agent.Get(); a && a->isOnNavMesh()) a->SetDestination(target);
}

void PetSceneWorld::Warp(engine::Transform& pet, const engine::Vector3& position) {
    // Off the mesh (or without an agent) the pet is simply put there; the agent finds the mesh later.
    if (engine::NavMeshAgent* a = agent.Get(); a && a->Warp(position)) return;
    pet.SetPosition(position);
}

}  // namespace game
