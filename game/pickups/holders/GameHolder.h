#pragma once
// A pick-up point in the world: it gives a weapon, lays out a vehicle or releases a fighting unit.
// Some ask for a rewarded video first; after giving, the holder hides and the holder manager shows
// it again after a cool-down (45 s for a weapon, 900 s for a unit; a vehicle holder hides for good
// once its vehicle stands).
//
//   auto* h = go->AddComponent<GameHolder>();   // beside a trigger collider
//   h->type = HolderType::Weapon;
//   h->weaponID = Weapons::LaserGun;
//   h->reward = true;                            // a video first
//
// Unit holders stand and turn (isStatic) or wander over the navigation mesh within moveRange.
// A hidden holder's own routines end with it (the engine ends an object's routines and timed calls
// when it is deactivated): the wander routine starts again whenever the holder is shown, and every
// wait that must outlive the hidden holder (its cool-down) is kept by the GameHolderMgr.

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/pickups/holders/HolderType.h"
#include "game/player/weapons/WeaponTypes.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace game {

class GameHolder final : public engine::Component {
public:
    HolderType type = HolderType::Weapon;
    /// Weapon given by a Weapon holder; also the catalogue key the item view shows for it.
    Weapons weaponID = Weapons::Ak;
    /// A rewarded video is needed before the content is given.
    bool reward = false;
    /// Object template of the vehicle (Vehicle holder) or unit (Sandbox holder) to spawn.
    std::string prefab;
    /// Video marker, shown while `reward` is set; may be empty.
    engine::Ref<engine::GameObject> viodeObj;
    /// Where the content appears, from the holder's position.
    engine::Vector3 offset{1, 1, 1};
    float staticRotationIntervalMin = 0.5f, staticRotationIntervalMax = 1;
    float dynamicMoveIntervalMin = 0.5f, dynamicMoveIntervalMax = 1.5f;
    float cdMin = 1.5f, cdMax = 1.5f;
    float moveRange = 20;
    /// Facing a standing holder turns toward; none until its first turn.
    std::optional<engine::Quaternion> targetRotation;
    /// Optional; its bool "Move" follows the walk.
    engine::Ref<engine::Animator> animator;
    /// Moves a wandering holder.
    engine::Ref<engine::NavMeshAgent> agent;
    /// Stands and turns (true) or wanders (false).
    bool isStatic = true;
    /// The running wander routine, if any.
    engine::RoutineHandle updateStateCoroutine;

    /// Seconds a unit holder rests after releasing its unit.
    static constexpr float kSandboxCoolDown = 900;

    /// Gives the content (see the header comment); a hidden holder gives nothing, so a late video
    /// or a second hit cannot pay twice.
    void GetHolderReward();
    /// The whole start: the reward set-up, then by type (show; lay out the vehicle and hide; show and
    /// wander). The holder manager runs it again when the cool-down ends.
    void HolderStart();
    /// Shows the video marker when `reward` is set and hides it otherwise.
    void RewardSetup();
    /// Shown and waiting to be collected.
    bool Offering() const;

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void StartWander();
    engine::Routine UpdateState();
    /// Touch with a video first: on every platform but TT the video, on TT the item view.
    void AskVideo();
    bool started = false;
};

}  // namespace game
