#pragma once
// The three fighting kinds: paper people and enemies (one side) against allies (the other). While a
// fight is on each looks for the nearest opponent, walks up to it on the navigation mesh and hits
// or shoots it; at death an ally or enemy breaks into its body pieces.
//
//   auto* ally = go->AddComponent<SandboxAllies>();   // on the template, with its agent, body, animator
//   ally->Init(true);                                 // Idle; picks a target on its next frame
//   ally->Take(); ally->Move(p); ally->Put();         // the placing gun: stop, drag, drop (it falls)
//
// A unit is a rigid body and a navigation agent at once. Dropped or placed, it falls as a body with
// its agent off; touching an object tagged "ground" it lands: the agent is put onto the mesh where
// the unit stands (a warp) and drives it from then on, the body kinematic so that it pushes what it
// walks into. Enabling an agent in the air would snap the unit down onto the mesh at once, so an
// airborne unit keeps its agent off until it lands.
//
// The per-frame work is Tick(dt) (the state of the moment, then the attack cool-down); tests step it
// with their own clock. Reach and paths go through an IUnitAgent, the navigation agent by default.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Object.h"
#include "game/player/weapons/kinds/WeaponNPC.h"
#include "game/sandbox/units/SandboxItem.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

namespace game {

class AnimationEvent;
class BodyDestroyPart;
class HealthItem;

/// What a fighting unit asks of its navigation agent. The default wraps the unit's NavMeshAgent;
/// tests put a fake in its place.
class IUnitAgent {
public:
    virtual ~IUnitAgent() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool on) = 0;
    /// Enabled and standing on the mesh.
    virtual bool OnMesh() const = 0;
    virtual bool SetDestination(const engine::Vector3& target) = 0;
    /// A complete path leads from the agent to `target`.
    virtual bool PathComplete(const engine::Vector3& target) = 0;
    /// A walkable mesh point lies within `distance` of `point`.
    virtual bool MeshNear(const engine::Vector3& point, float distance) const = 0;
    /// Onto the mesh at the point nearest `point`; false when no mesh lies near.
    virtual bool Warp(const engine::Vector3& point) = 0;
};

/// The drop an enemy may leave (a component on the drop template's object).
class ISandboxDrop {
public:
    /// Starts the drop as ammunition of `bulletType` (a WeaponBulletType from 1 to 7).
    virtual void InitAmmoDrop(int bulletType) = 0;

protected:
    ~ISandboxDrop() = default;
};

/// The diamond an enemy guards (a component on the diamond's object).
class IGuardedDiamond {
public:
    /// A guard died: the diamond checks whether the player has won it.
    virtual void CheckForVictoryConditions() = 0;

protected:
    ~IGuardedDiamond() = default;
};

/// What the three fighting kinds share: fight flag, target, agent, body and the state machine.
class SandboxFighter : public SandboxItem, public IWeaponCarrier {
public:
    SandboxFighter();
    ~SandboxFighter() override;

    // ---- scene data ----
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::NavMeshAgent> navAgent;
    engine::Ref<engine::Rigidbody> rigidbody;
    /// Allies and enemies: the figure's animator, its event relay and the limbs that fly off.
    engine::Ref<engine::Animator> animator;
    engine::Ref<AnimationEvent> aniEvent;
    std::vector<engine::Ref<BodyDestroyPart>> bodys;
    /// Parameter names of the animator (the figure's controller may call them otherwise).
    std::string moveBool = "Move";
    std::string attackTrigger = "Attack";
    std::string deathTrigger = "Death";

    // ---- state ----
    bool fighting = false;
    engine::Ref<HealthItem> target;

    void Init(bool fight) override;
    void Take() override;
    void Put() override;
    void GamePaused(bool paused) override;
    void FightState(bool fight) override;
    void SetDeath() override;

    void StateIdle() override;
    void StateMove() override;
    void StateAttack() override;
    void StateDeath() override;
    void ChangeNone() override;
    void ChangeIdle() override;
    void ChangeMove() override;
    void ChangeAttack() override;
    void ChangeHurt() override;
    void ChangeDeath() override;
    bool OnNavMesh() const override;

    /// The reach: atkRange x the unit's local scale on x, kept within [8, 9999], stored in
    /// currentAtkRange; whether the target lies within reach + `offset`.
    bool AttackRange(float offset);
    /// The hit of an attack animation: `atkDamage` to the target if it lives and is in reach.
    void DamageEvent();

    /// One frame of behaviour and cool-down over `dt` seconds.
    void Tick(float dt);
    void Update() override;
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    /// Replaces the agent the unit steers (tests).
    void SetAgent(std::unique_ptr<IUnitAgent> agent);
    IUnitAgent* Agent() const { return agent.get(); }
    /// Whether the unit stands on the ground (its agent may be on); false while it falls.
    bool Landed() const { return landed; }
    /// Puts the unit onto the mesh where it stands; false (it stays a falling body) when no mesh is near.
    bool Land();

    // ---- the gun's view of its carrier ----
    float CarrierAtkRange() const override;
    float CarrierAtkDamage() const override;
    float CarrierAtkTimer() const override;

protected:
    /// The kind's own start of an attack (sound, trigger, damage) when none is running.
    virtual void StartAttack() = 0;
    /// Called every frame the unit spends in Attack within reach, before an attack may start.
    virtual void InReach() {}
    /// The kind's death, run once.
    virtual void Die() = 0;
    /// Allies and enemies turn to face the target.
    virtual bool FacesTarget() const { return true; }
    /// The record's attack values (defaults when the unit has no record).
    float AtkRange() const;
    float AtkDamage() const;
    float AtkTimer() const;
    void PlayAttackSound();
    void SetMoveAnimation(bool moving);
    void BreakBody();
    void BeforeRecycle() override;
    /// Health armed from the record; enemies also stop on every hit.
    virtual void ArmHealth();
    bool PathToTarget();
    void SetGravity(bool on);
    void EnableAgent();
    void DisableAgent();

private:
    std::unique_ptr<IUnitAgent> agent;
    engine::NavMeshPath path;  ///< reused: the path toward the player is planned every frame
    bool landed = false;
};

/// A flat paper person facing the camera; hits at once when its attack starts (melee only).
class SandboxPaper final : public SandboxFighter {
public:
    SandboxPaper() { type = SandboxType::Paper; }

protected:
    void StartAttack() override;
    void Die() override;
    bool FacesTarget() const override { return false; }
};

/// A soldier of the allied side; its melee hit comes from the attack animation.
class SandboxAllies final : public SandboxFighter {
public:
    SandboxAllies() { type = SandboxType::Allies; }

protected:
    void StartAttack() override;
    void Die() override;
};

/// A monster: melee by animation, or its guns fire at the attack frame; may guard a diamond and
/// leave an ammunition drop.
class SandboxEnemy final : public SandboxFighter {
public:
    SandboxEnemy() { type = SandboxType::Enemy; }

    /// Every gun the enemy carries (found on its object at Awake when empty).
    std::vector<engine::Ref<WeaponNPC>> weapons;
    /// The diamond it guards (a component implementing IGuardedDiamond), if any.
    engine::Ref<engine::Component> diamond;
    /// Template of the ammunition drop; empty: none.
    std::string dropOutPrefab;
    /// The chance of a drop at death is 1 - dropThreshold (a random value in [0, 1] at or above it).
    float dropThreshold = 0.9f;

    /// The attack frame: every gun shoots at the target if it lives and is in reach.
    void AttackEvent();
    void Awake() override;
    void ChangeDeath() override;

protected:
    void StartAttack() override;
    void InReach() override;
    void Die() override;
    void ArmHealth() override;
};

}  // namespace game
