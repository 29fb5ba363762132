#pragma once
// The pet: it walks on the navigation mesh after the player, jumps back next to the player when it
// falls more than 15 m behind, wanders around the player when there is nothing to do, and stands
// marking the nearest enemy unit while enemies are close. A five-state machine runs every frame;
// one wander routine runs for the pet's life.
//
//   auto* pet = go->AddComponent<game::PetController>();   // with a NavMeshAgent on go
//   pet->player = player->transform();
//   pet->enemyLayer = 1u << unitLayer;
//   pet->Init();                                            // once, when the pet comes into play
//
// Marking hurts nothing and moves nothing: attackTarget only points at the enemy.

#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/pet/PetState.h"
#include "game/pet/PetWorld.h"

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class PetController final : public engine::Component {
public:
    static constexpr float range1 = 15;       ///< beyond this from the player: teleport, or stop wandering
    static constexpr float range2 = 10;       ///< enemy reach, and the player distance to look for them
    static constexpr float wanderRadius = 3;  ///< wander targets lie this close to the player
    static constexpr float teleportRadius = 1.5f;
    static constexpr int teleportTries = 5;
    static constexpr float wanderDelayMin = 0.5f, wanderDelayMax = 1.5f;
    static constexpr float wanderTimeMin = 0.5f, wanderTimeMax = 1.5f;

    engine::Ref<engine::NavMeshAgent> agent;
    PetState currentState = PetState::Idle;
    engine::Ref<engine::Transform> player;
    uint32_t enemyLayer = 0;
    bool isWandering = false;
    engine::Ref<engine::GameObject> attackTarget;

    /// Looks up the agent (when not set) and starts the wander routine. Meant to run once when the
    /// pet comes into play; a second call starts no second routine.
    void Init();
    void ChangeState(PetState state);
    /// The world the pet asks (tests give their own); the scene's when none is given.
    void SetWorld(std::shared_ptr<IPetWorld> world);

    void Update() override;
    void OnDisable() override;

    /// The nearest live enemy within range2 of the pet (the first on ties), or null.
    engine::GameObject* FindAttackTarget();
    /// A navigation-mesh point within teleportRadius of the player, or none after teleportTries.
    std::optional<engine::Vector3> FindTeleportPoint();

private:
    IPetWorld& World();
    void StartWanderRoutine();
    engine::Routine Wander();

    std::shared_ptr<IPetWorld> world;
    bool wanderRoutineRunning = false;
};

}  // namespace game
