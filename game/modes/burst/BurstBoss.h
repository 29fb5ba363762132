#pragma once
// A giant voxel boss: a scene object built from voxel bodies, centre bodies (its core) and outer
// bodies (limbs, armour plates) around them, each with an ActiveChecked relay on its object. The
// core refuses every carve (`undestruction`, the hint "请先摧毁其他部位") while any outer body
// stands; once the last outer body is gone the core can be carved, and when the last centre body is
// gone the boss sends BURST_BOSSDESTROY, adds 1000 to the destroy score and removes itself.
//
// It swings its attack weapons at the player: a weapon is shown exactly while the attack animation
// is between the two `attackEvent` calls of a strike, the game is in `Gaming` and a collider tagged
// "Player" is inside the boss's trigger zone; the state is recomputed every physics step.
//
// Building one (a template; the flying-car giant is built the same way):
//
//   auto* boss = root.AddComponent<game::BurstBoss>();
//   boss->AddCenterBody(core);                 // a DynamicVoxelObj; its relay is added to its object
//   boss->AddOtherBody(armL);
//   boss->weapons.push_back(fist);             // shown while striking
//   boss->animationEvent = relay;              // the animation's attack events
//   zone->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);   // on the boss's own object
//
// Wiring happens on the boss's first frame (Start), replacing whatever the relays held. A template
// that lacks a relay for a body never exposes its core or never dies: every body needs its relay.
// The checks listen only while the boss is enabled, so removing the boss (or its scene) does not
// pay for it. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class ActiveChecked;
class AnimationEvent;
class DynamicVoxelObj;
class Weapon;

class BurstBoss : public engine::Component {
public:
    /// Destroy-score points for a destroyed boss.
    static constexpr int kDestroyScore = 1000;

    // ---- scene data ----
    std::vector<engine::Ref<DynamicVoxelObj>> centerBodys;  ///< the core bodies
    std::vector<engine::Ref<ActiveChecked>> centerCheckes;  ///< one relay per core body
    std::vector<engine::Ref<DynamicVoxelObj>> otherBodys;   ///< the outer bodies (kept for tools)
    std::vector<engine::Ref<ActiveChecked>> otherCheckes;   ///< one relay per outer body
    std::vector<engine::Ref<Weapon>> weapons;               ///< shown while attacking
    int32_t attackRange = 200;                              ///< kept for tools; the zone is a collider
    engine::Ref<AnimationEvent> animationEvent;             ///< the attack animation's event relay

    // ---- state ----
    bool canAttack = false;    ///< the player is inside the attack zone
    bool attacking = false;    ///< the weapons are shown
    bool attackState = false;  ///< the attack animation is in its striking phase

    /// Adds `body` as a core body with a relay on its object (an existing one is reused).
    ActiveChecked* AddCenterBody(DynamicVoxelObj* body);
    /// Adds `body` as an outer body with a relay on its object (an existing one is reused).
    ActiveChecked* AddOtherBody(DynamicVoxelObj* body);

    /// The boss's first frame: clears the attack flags, hooks the attack event, wires the relays to
    /// the checks, protects the core and hides the weapons.
    void Start() override;
    /// Shows or hides the weapons when the wanted state changed.
    void FixedUpdate() override;
    void OnEnable() override { listening = true; }
    void OnDisable() override { listening = false; }
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    /// The attack animation's event: flips the striking phase (once at its start, once at its end).
    void AttackEvent() { attackState = !attackState; }
    /// An outer body went: clears `undestruction` on the core once no outer relay is live.
    void OuterCheck();
    /// A centre body went: once no centre relay is live, the boss is destroyed (once).
    void CenterCheck();

    /// Whether every outer body is gone (the core can be carved).
    bool CoreExposed() const { return outerGone; }
    /// Whether the boss has been destroyed (its removal is on its way).
    bool Destroyed() const { return centerGone; }
    /// Outer and centre relays still live.
    int LiveOuterBodies() const;
    int LiveCenterBodies() const;

private:
    void SetWeaponsShown(bool shown);

    bool outerGone = false;   ///< scratch flag of the outer check
    bool centerGone = false;  ///< scratch flag of the centre check
    bool listening = false;   ///< between OnEnable and OnDisable
};

}  // namespace game
