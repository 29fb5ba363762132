/*
 * Runs a pick-up point from its set-up through a touch or hit to its hiding. HolderStart prepares
 * it by type; OnTriggerEnter then gives the content directly or goes through AskVideo, and both
 * ways meet in GetHolderReward. That method hands the cool-down to GameHolderMgr before hiding the
 * object, and the manager later shows it and calls HolderStart again. Sandbox holders also run
 * UpdateState, which for standing ones picks the targetRotation that LateUpdate turns toward.
 */
#include "game/pickups/holders/GameHolder.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/InitMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/publisher/Constant.h"
#include "game/pickups/holders/GameHolderMgr.h"
#include "game/pickups/holders/PickupUnits.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/WeaponNames.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace game {

namespace {

/// A rotation about the vertical axis only, facing along `dir` projected on the ground.
std::optional<engine::Quaternion> FlatFacing(engine::Vector3 dir) {
    dir.y = 0;
    // This compares a squared length, so less than 0.0001 units on the ground counts as no
    // direction. Normalizing a zero vector would give an invalid rotation.
    if (glm::dot(dir, dir) < 1e-8f) return std::nullopt;
    return engine::LookRotation(glm::normalize(dir));
}

void SetMove(const engine::Ref<engine::Animator>& animator, bool on) {
    if (engine::Animator* a = animator.Get()) a->SetBool("Move", on);
}

}  // namespace

IPickupUnits* FindPickupUnits(const char* what) {
    IPickupUnits* units = Partners::Find<IPickupUnits>();
    if (!units)
        engine::Debug::LogWarning(std::string("No sandbox manager takes the ") + what + ": it stands idle");
    return units;
}

bool GameHolder::Offering() const {
    // Looks at the parents too: a holder whose manager is hidden offers nothing, even if its own
    // object is switched on.
    return gameObject()->activeInHierarchy();
}

void GameHolder::RewardSetup() {
    if (engine::GameObject* marker = viodeObj.Get()) marker->SetActive(reward);
}

void GameHolder::Start() {
    // Until this is set OnEnable leaves the wander routine alone, so the first one comes from
    // HolderStart.
    started = true;
    HolderStart();
}

void GameHolder::OnEnable() {
    // Shown again by a parent (the tutorial hides the manager with every holder under it): the
    // wander routine ended when the holder was hidden, so it starts again.
    if (started && type == HolderType::Sandbox) StartWander();
}

void GameHolder::HolderStart() {
    RewardSetup();
    switch (type) {
        case HolderType::Weapon:
            gameObject()->SetActive(true);
            break;
        case HolderType::Sandbox:
            gameObject()->SetActive(true);
            StartWander();
            break;
        case HolderType::Vehicle: {
            // The offset is added along the world axes and does not turn with the holder: from
            // (10, 0, 5) the default puts the vehicle at (11, 1, 6).
            engine::GameObject* v =
                PoolMgr::Instance().Get(prefab, transform()->position() + offset, transform()->rotation());
            if (!v) {
                engine::Debug::LogWarning("Holder vehicle template '" + prefab + "' is missing", name());
            } else {
                if (auto* vehicle = v->GetComponent<Vehicle>()) vehicle->Init();
                // The vehicle goes under the manager rather than under this holder, which hides
                // itself just below and would hide a child with it.
                if (GameHolderMgr* mgr = GameHolderMgr::Instance())
                    v->transform()->SetParent(mgr->transform());
            }
            gameObject()->SetActive(false);
            break;
        }
    }
}

void GameHolder::StartWander() {
    // Under a hidden parent SetActive(true) is not enough to make the holder active; OnEnable
    // starts the routine once the parent is shown.
    if (!gameObject()->activeInHierarchy()) return;
    // A unit holder coming back reaches this twice, from OnEnable and from HolderStart. Stopping
    // the earlier routine leaves one running.
    if (updateStateCoroutine) StopRoutine(updateStateCoroutine);
    updateStateCoroutine = StartRoutine(UpdateState(), "UpdateState");
}

engine::Routine GameHolder::UpdateState() {
    while (true) {
        if (isStatic) {
            SetMove(animator, false);
            // Only the goal is set here; LateUpdate does the turning during the wait that follows.
            targetRotation = engine::AngleAxis(engine::Random::Range(0.0f, 360.0f), engine::Vec3::up);
            co_await engine::WaitForSeconds{
                engine::Random::Range(staticRotationIntervalMin, staticRotationIntervalMax)};
            // Making the current facing the new goal stops the turn wherever it has got to, so the
            // holder stands still for the pause.
            targetRotation = FlatFacing(transform()->forward()).value_or(engine::Quaternion{1, 0, 0, 0});
            co_await engine::WaitForSeconds{engine::Random::Range(cdMin, cdMax)};
        } else {
            const engine::Vector3 here = transform()->position();
            engine::NavMeshHit hit;
            // The random point may lie off the mesh, so it is moved to a walkable position within
            // moveRange. If none is found the agent gets no new destination.
            if (engine::NavMeshAgent* a = agent.Get();
                a && engine::NavMesh::SamplePosition(here + engine::Random::InsideUnitSphere() * moveRange,
                                                     hit, moveRange, engine::NavMesh::kWalkableMask))
                a->SetDestination(hit.position);
            SetMove(animator, true);
            co_await engine::WaitForSeconds{
                engine::Random::Range(dynamicMoveIntervalMin, dynamicMoveIntervalMax)};
            // The walk is ended by time, not by arrival: sending the agent to its own position
            // stops it wherever it is.
            if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(a->transform()->position());
            SetMove(animator, false);
            co_await engine::WaitForSeconds{engine::Random::Range(cdMin, cdMax)};
        }
        // Gives up at least one frame per pass, whatever the intervals are set to.
        co_await engine::NextFrame{};
    }
}

void GameHolder::LateUpdate() {
    engine::Transform* t = transform();
    // Weapon holders turn to the player at once each frame; unit holders are left to their routine
    // or their agent.
    if (type != HolderType::Sandbox && Player::Instance())
        if (auto facing = FlatFacing(Player::Position() - t->position())) t->SetRotation(*facing);
    // Each frame closes a share deltaTime of the angle left. At 60 frames a second a 90 degree
    // turn covers about 36 degrees in 0.5 s and 57 in 1 s, so it seldom completes. The cap at 1
    // keeps a long frame from turning past the goal.
    if (isStatic && targetRotation)
        t->SetRotation(glm::slerp(t->rotation(), *targetRotation, std::min(1.0f, engine::Time::deltaTime())));
}

void GameHolder::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player") || !Player::IsActive()) return;
    if (!reward) {
        GetHolderReward();
        return;
    }
    AskVideo();
}

void GameHolder::AskVideo() {
    // The callback may run long after this call, so it holds a Ref and not a bare pointer: a
    // holder destroyed meanwhile is skipped, and a hidden one is turned away by GetHolderReward.
    engine::Ref<GameHolder> self(this);
    auto give = [self] {
        if (GameHolder* h = self.Get()) h->GetHolderReward();
    };
    const InitMgr* init = InitMgr::Instance();
    // A scene without an InitMgr is treated like the platforms other than TT.
    if (!init || init->currentPlatform != CurrentPlatform::TT) {
        Constant::Instance().openVideo(give);
        return;
    }
    // TT: the item view offers the weapon with the game paused; its button asks for the video.
    SandboxItemView* view = SandboxItemView::Instance();
    if (!view) {
        engine::Debug::LogWarning("No item view to offer the holder: asking for the video at once", name());
        Constant::Instance().openVideo(give);
        return;
    }
    if (IViewPartner* views = Partners::Find<IViewPartner>()) views->Show(View::SandboxItemView, nullptr);
    view->UpdateViewInfoByVideoPoint(weaponID, give);
}

void GameHolder::GetHolderReward() {
    if (!Offering()) {
        engine::Debug::Log("Holder already collected: nothing given", name());
        return;
    }
    GameHolderMgr* mgr = GameHolderMgr::Instance();
    switch (type) {
        case HolderType::Sandbox: {
            engine::GameObject* unit =
                PoolMgr::Instance().Get(prefab, transform()->position() + offset, transform()->rotation());
            if (!unit)
                engine::Debug::LogWarning("Holder unit template '" + prefab + "' is missing", name());
            else if (IPickupUnits* units = FindPickupUnits("released unit"))
                units->AddReleasedUnit(unit);
            if (updateStateCoroutine) StopRoutine(updateStateCoroutine);
            // An empty handle tells StartWander that there is no routine left to stop.
            updateStateCoroutine = {};
            if (mgr) mgr->ResetGameHolderCountDown(kSandboxCoolDown, this);
            break;
        }
        case HolderType::Weapon:
            if (Player* p = Player::Instance()) p->SetWeapon(weaponID);
            engine::Debug::Log("Holder gave the weapon " + WeaponKey(weaponID), name());
            if (mgr) mgr->ResetGameHolderCountDown(float(DataMgr::HolderCD), this);
            break;
        // Nothing to hand over: HolderStart has already laid out the vehicle.
        case HolderType::Vehicle:
            break;
    }
    if (!mgr && type != HolderType::Vehicle)
        engine::Debug::LogWarning("No holder manager in the scene: the holder will not come back", name());
    // Comes last because hiding ends the holder's own routines; the cool-down is already with the
    // manager by then.
    gameObject()->SetActive(false);
}

}  // namespace game
