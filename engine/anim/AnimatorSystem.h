#pragma once
// Steps the awake animators: once per frame after the components' Update (game time or real
// time, per animator), and at each fixed step for those that animate with physics. Animators join
// when they wake and leave when idle, disabled or destroyed, so idle ones cost nothing.
//
//   engine::AnimatorSystem::Get().Step(0.1f, 0.1f);   // a test drives it with a clock of its own

#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Runtime.h"

namespace engine {

class Animator;

class AnimatorSystem final : public ISystem {
public:
    /// The current runtime's system, created when missing. Needs a Runtime.
    static AnimatorSystem& Get();
    /// The current runtime's system, or null (no creation).
    static AnimatorSystem* Find();

    std::string_view Name() const override { return "animator"; }
    void Update() override;
    void FixedStep(float dt) override;

    /// Steps the awake animators of the per-frame modes: `dt` of game time for Normal ones,
    /// `unscaledDt` of real time for UnscaledTime ones.
    void Step(float dt, float unscaledDt);
    /// Steps the awake AnimatePhysics animators by one fixed step of `dt`.
    void StepFixed(float dt);

    /// Lists `animator` among the awake ones (the animator calls it when something changes).
    void Wake(Animator* animator);
    /// Animators stepped by the next Step (awake ones; dead ones leave at the next Step).
    int AwakeCount() const { return static_cast<int>(awake.size()); }

private:
    template <class Pick>
    void StepWhere(Pick&& pick);

    std::vector<Ref<Animator>> awake;
};

}  // namespace engine
