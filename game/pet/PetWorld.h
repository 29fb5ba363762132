#pragma once
// What the pet asks of the world it walks in: the navigation mesh, its agent, the enemy colliders
// near it and the sandbox's enemy list. The scene's form (PetSceneWorld) asks the engine; tests
// give the pet a world of their own.

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

/// One unit of the sandbox's enemy list as the pet sees it.
struct PetEnemy {
    engine::Ref<engine::GameObject> unit;
    engine::Vector3 position{0, 0, 0};
    /// False for a unit of the list that is not an enemy (the list may hold others).
    bool isEnemy = true;
    bool dead = false;
};

class IPetWorld {
public:
    virtual ~IPetWorld() = default;
    /// The navigation-mesh point nearest `point` within `maxDistance` (any area), or none.
    virtual std::optional<engine::Vector3> SampleNavMesh(const engine::Vector3& point, float maxDistance) = 0;
    /// Whether any collider on `layerMask` lies within `radius` of `centre`.
    virtual bool AnyColliderNear(const engine::Vector3& centre, float radius, uint32_t layerMask) = 0;
    /// The sandbox's enemy list, in its order.
    virtual std::vector<PetEnemy> Enemies() = 0;
    /// Sends the pet's agent towards `target`.
    virtual void SetDestination(engine::Transform& pet, const engine::Vector3& target) = 0;
    /// Puts the pet at `position` at once.
    virtual void Warp(engine::Transform& pet, const engine::Vector3& position) = 0;
};

/// The engine's world: NavMesh sampling, the pet's NavMeshAgent, physics overlap tests, and the
/// enemy list of the scene's sandbox manager (none without one).
class PetSceneWorld final : public IPetWorld {
public:
    engine::Ref<engine::NavMeshAgent> agent;

    std::optional<engine::Vector3> SampleNavMesh(const engine::Vector3& point, float maxDistance) override;
    bool AnyColliderNear(const engine::Vector3& centre, float radius, uint32_t layerMask) override;
    std::vector<PetEnemy> Enemies() override;
    void SetDestination(engine::Transform& pet, const engine::Vector3& target) override;
    void Warp(engine::Transform& pet, const engine::Vector3& position) override;
};

}  // namespace game
