#pragma once
// The flying-car giant: centre bodies (its core) and outer bodies (limbs, armour), every body a
// carvable voxel object watched by its ActiveChecked relay (the burst giant's pieces: the
// templates build it with the same bodies, relays, weapons and attack animation). Unlike the burst
// giant its core can be carved from the start. It pays diamonds in steps of its degree of damage:
// each ten points are one diamond, collected when the player dies and the death view asks
// (CheckAndClaimRewards). When the last centre body has gone it sends FLYCAR_BOSSDESTROY and
// removes itself, with no destroy-score bonus. It swings its weapons while the player stands in
// its trigger zone and its attack animation is between its two events.
//
//   boss->centerBodys = {core};  boss->centerCheckes = {coreRelay};   // one relay per body
//   int degree = boss->degreeOfDamage();
//   std::string line = boss->CheckAndClaimRewards();   // "(获得钻石<color=red>x3</color>)"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/modes/flycar/FlyCarRules.h"

namespace engine {
class Collider;
}

namespace game {

class ActiveChecked;
class AnimationEvent;
class DynamicVoxelObj;
class Weapon;

class FlyCarBoss final : public engine::Component {
public:
    std::vector<engine::Ref<DynamicVoxelObj>> centerBodys;
    std::vector<engine::Ref<ActiveChecked>> centerCheckes;
    /// Not read by the rules; the template lists them for completeness.
    std::vector<engine::Ref<DynamicVoxelObj>> otherBodys;
    std::vector<engine::Ref<ActiveChecked>> otherCheckes;
    std::vector<engine::Ref<Weapon>> weapons;
    int32_t attackRange = 200;  ///< not read
    bool canAttack = false;
    bool attacking = false;
    bool attackState = false;
    engine::Ref<AnimationEvent> animationEvent;

    std::vector<int32_t> thresholds;
    std::set<int32_t> claimedRewards;

    /// Cells of the centre bodies when they were set up.
    float totalVoxelObjCount() const;
    /// Cells the centre bodies hold now (a body gone counts its residual count).
    float activeVoxelObjCount() const;
    /// How far the core is torn down, 0..200 (100: every core body gone at half).
    int32_t degreeOfDamage() const;

    /// Pays the reached steps (diamonds and a notice) and returns the line the death view shows.
    std::string CheckAndClaimRewards();
    /// Removes the giant (tests and the debug key).
    void DeathTest();

    /// The attack animation's event: flips between striking and not.
    void AttackPhase() { attackState = !attackState; }

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void OuterCheck();
    void CenterCheck();
    bool Removed() const;

    /// The last counts read from each centre body (start, residual), so a body removed from the
    /// scene altogether still counts as torn down rather than vanishing from the total.
    struct BodyCount {
        int start = 0;
        int residual = 0;
    };
    std::vector<BodyCount> KnownCounts() const;
    mutable std::vector<BodyCount> known;
    bool removed = false;
};

}  // namespace game
