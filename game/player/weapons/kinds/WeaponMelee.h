#pragma once
// Melee weapons: an attack plays the swing and, on a fixed timetable of real time, takes invisible
// hit volumes (bullets) from the pool at the weapon's exits. The timetable runs through
// GlobalTool's delayed calls, so a step still happens when the weapon is put away meanwhile.
//
//   sword->Attack();   // "Attack" now, hit volumes 0.16 s and 0.98 s later

#include <string>

#include "engine/scene/Object.h"
#include "game/player/weapons/Weapon.h"

namespace engine {
class Animator;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class WeaponMeleeBase : public Weapon {
public:
    /// Template of the hit volume.
    std::string bullet;

    WeaponMeleeBase() { atk = WeaponAtk::Melee; }

protected:
    /// A hit volume at `exit` (no rotation), started with the weapon's range and damage.
    void Strike(const engine::Ref<engine::Transform>& exit);
    /// `step` after `delay` s of real time, while this weapon exists.
    template <class W, class F>
    static void After(W* weapon, float delay, F step);
};

/// One blade, one exit: the hammer, the drill, the swords and the fire-tipped spear.
class WeaponOneHand : public WeaponMeleeBase {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> bulletExit;
    engine::Ref<engine::ParticleSystem> hitParticle;

    /// "Idle" when the weapon is put away (the hammer keeps its pose).
    void OnDisable() override;

protected:
    bool idleWhenDisabled = true;
    void Swing();
};

class WeaponHammer final : public WeaponOneHand {
public:
    static constexpr float kHit = 0.1f;
    WeaponHammer() { idleWhenDisabled = false; }
    void Attack() override;
};

class WeaponDrill final : public WeaponOneHand {
public:
    static constexpr float kParticle = 0.15f;
    void Attack() override;
};

class WeaponSword final : public WeaponOneHand {
public:
    static constexpr float kFirstCut = 0.16f, kSecondCut = 0.98f;
    void Attack() override;
};

class WeaponFiretipSpear final : public WeaponOneHand {
public:
    static constexpr float kThrust = 0.2f, kParticle = 0.35f;
    void Attack() override;
};

/// Two fists or claws that strike in turn: left now, right 0.19 s later, each with its particle
/// 0.1 s after its strike.
class WeaponTwoHands : public WeaponMeleeBase {
public:
    engine::Ref<engine::Animator> leftAnimator, rightAnimator;
    engine::Ref<engine::Transform> leftBulletExit, rightBulletExit;
    engine::Ref<engine::ParticleSystem> leftHitParticle, rightHitParticle;
    static constexpr float kParticle = 0.1f, kRight = 0.19f;

    void Attack() override;
    void OnDisable() override;

protected:
    explicit WeaponTwoHands(std::string_view sound) : swingSound(sound) {}
    std::string_view swingSound;
};

class WeaponAirClaw final : public WeaponTwoHands {
public:
    WeaponAirClaw();
};

class WeaponBoxingGloves final : public WeaponTwoHands {
public:
    WeaponBoxingGloves();
};

}  // namespace game
