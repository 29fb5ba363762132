/*
 * Steps the pet through its states, one case per frame, by its distance to the player, and sends
 * its movement and queries through the IPetWorld behind World(). Init comes first: it finds the
 * agent and starts the wander routine, which then runs beside Update and acts while currentState
 * is Wander. The two share currentState and isWandering, while wanderRoutineRunning keeps a second
 * routine from starting.
 */
#include "game/pet/PetController.h"

#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

// A null world makes the next World() call build the scene's own.
void PetController::SetWorld(std::shared_ptr<IPetWorld> w) {
    world = std::move(w);
}

IPetWorld& PetController::World() {
    if (!world) {
        auto scene = std::make_shared<PetSceneWorld>();
        scene->agent = agent;
        world = std::move(scene);
    }
    return *world;
}

void PetController::Init() {
    if (!agent.Get()) agent = gameObject()->GetComponent<engine::NavMeshAgent>();
    // World() copies the agent when it builds the scene's world, which may have happened before
    // the agent was found, so it is handed over again here. Another IPetWorld fails the cast and
    // is left alone.
    if (auto* scene = dynamic_cast<PetSceneWorld*>(world.get())) scene->agent = agent;
    StartWanderRoutine();
}

void PetController::ChangeState(PetState state) {
    currentState = state;
}

void PetController::OnDisable() {
    // Routines end with the object's deactivation; the Wander state starts a new one when it wakes.
    wanderRoutineRunning = false;
    // Left true, this would keep the Wander state from starting a new routine after the object
    // wakes.
    isWandering = false;
}

void PetController::StartWanderRoutine() {
    if (wanderRoutineRunning || !gameObject()->activeInHierarchy()) return;
    StartRoutine(Wander(), "Wander");
}

void PetController::Update() {
    const engine::Transform* p = player.Get();
    if (!p) return;  // nobody to follow (the player is gone, or not yet given)
    const engine::Vector3 here = transform()->position();
    const engine::Vector3 target = p->position();
    const float d = glm::distance(here, target);
    // A new state acts from the next frame on. From Idle, a player 20 m away leads to Teleport and
    // one 12 m away to Move.
    switch (currentState) {
        case PetState::Idle:
            ChangeState(d > range1 ? PetState::Teleport : PetState::Move);
            break;
        case PetState::Move:
            if (d > range1) {
                ChangeState(PetState::Teleport);
                break;
            }
            World().SetDestination(*transform(), target);
            // Between 10 and 15 m from the player the pet only follows; the collider test is not
            // even made. Attack then searches the enemy list, so a collider without a live listed
            // enemy leads on to Wander.
            if (d <= range2 && World().AnyColliderNear(here, range2, enemyLayer))
                ChangeState(PetState::Attack);
            break;
        case PetState::Attack:
            attackTarget = FindAttackTarget();
            if (!attackTarget.Get()) ChangeState(PetState::Wander);
            break;
        case PetState::Wander:
            if (d > range1)
                ChangeState(PetState::Move);
            else if (!isWandering)
                StartWanderRoutine();
            break;
        case PetState::Teleport:
            // With no point found the state stays Teleport, so the search is repeated next frame.
            if (std::optional<engine::Vector3> point = FindTeleportPoint()) {
                World().Warp(*transform(), *point);
                ChangeState(PetState::Move);
            }
            break;
    }
}

// Each search starts afresh from the current list. With enemies at 12, 8, 6 and 6 m, the first is
// out of reach and the third is returned.
engine::GameObject* PetController::FindAttackTarget() {
    const engine::Vector3 here = transform()->position();
    engine::GameObject* best = nullptr;
    float bestDistance = 0;
    for (const PetEnemy& e : World().Enemies()) {
        engine::GameObject* unit = e.unit.Get();
        if (!unit || !e.isEnemy || e.dead) continue;
        const float d = glm::distance(here, e.position);
        if (d > range2) continue;
        if (!best || d < bestDistance) {  // strictly closer: the first found wins a tie
            best = unit;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<engine::Vector3> PetController::FindTeleportPoint() {
    const engine::Transform* p = player.Get();
    if (!p) return std::nullopt;
    for (int i = 0; i < teleportTries; ++i) {
        // The try lies up to 1.5 m from the player and the mesh search reaches 1.5 m around the
        // try, so the point can be up to 3 m from the player.
        const engine::Vector3 candidate = p->position() + engine::Random::InsideUnitSphere() * teleportRadius;
        // A found point is a value of its own: a mesh point at the world's origin is as good as any.
        if (std::optional<engine::Vector3> hit = World().SampleNavMesh(candidate, teleportRadius)) return hit;
    }
    return std::nullopt;
}

engine::Routine PetController::Wander() {
    wanderRoutineRunning = true;
    for (;;) {
        if (currentState == PetState::Wander) {
            isWandering = true;
            if (const engine::Transform* p = player.Get()) {
                const engine::Vector3 candidate =
                    p->position() + engine::Random::InsideUnitSphere() * wanderRadius;
                if (std::optional<engine::Vector3> hit = World().SampleNavMesh(candidate, wanderRadius))
                    World().SetDestination(*transform(), *hit);
            }
            // isWandering covers this walking time only. In the pause after it Update calls
            // StartWanderRoutine every frame, and wanderRoutineRunning turns those calls away.
            co_await engine::WaitForSeconds{engine::Random::Range(wanderTimeMin, wanderTimeMax)};
            isWandering = false;
            co_await engine::WaitForSeconds{engine::Random::Range(wanderDelayMin, wanderDelayMax)};
        } else {
            isWandering = false;
            // The wait is what lets the endless loop yield in other states; a change to Wander is
            // noticed when it ends, at most 1.5 s later.
            co_await engine::WaitForSeconds{engine::Random::Range(wanderDelayMin, wanderDelayMax)};
        }
    }
}

}  // namespace game
