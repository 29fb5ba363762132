/*
 * Keeps a list of awake animators and advances them on two clocks, per frame and per fixed step.
 * Both paths run through StepWhere, whose callback decides whether an animator belongs to this
 * pass and with what time step. The `listed` flag on each animator mirrors its presence in the
 * list, so the two must change together.
 */
#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Time.h"

namespace engine {

AnimatorSystem& AnimatorSystem::Get() {
    return Runtime::Current()->GetOrAddSystem<AnimatorSystem>();
}

AnimatorSystem* AnimatorSystem::Find() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetSystem<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::Update() {
    Step(Time::deltaTime(), Time::unscaledDeltaTime());
}

void AnimatorSystem::FixedStep(float dt) {
    StepFixed(dt);
}

void AnimatorSystem::Wake(Animator* animator) {
    // The flag makes repeated wakes cheap and keeps an animator from being listed, and so stepped,
    // twice.
    if (animator == nullptr || animator->listed) return;
    animator->listed = true;
    animator->quietBefore = false;
    awake.push_back(animator);
}

template <class Pick>
void AnimatorSystem::StepWhere(Pick&& pick) {
    // Indexing, not iterators: an event handler may wake another animator (appended meanwhile; it
    // steps from the next frame on, since its list entry lies past `end`).
    const size_t end = awake.size();
    for (size_t i = 0; i < end; ++i) {
        Animator* a = awake[i].Get();
        if (a == nullptr) continue;
        if (!a->isActiveAndEnabled() || !a->ctrl) {
            a->listed = false;
            // Emptying the entry matters: if a later handler wakes this animator again, `listed`
            // turns true and a new entry is appended. The old entry would then survive the
            // clean-up too.
            awake[i].Reset();
            continue;
        }
        float dt = 0;
        // Not this pass's animator: it stays listed for the other clock.
        if (!pick(*a, dt)) continue;
        if (!a->Step(dt)) {
            a->listed = false;
            awake[i].Reset();
        }
    }
    // Removal waits until the loop is done, so that indices do not shift under it.
    std::erase_if(awake, [](const Ref<Animator>& r) { return !r.Get() || !r.Get()->listed; });
}

void AnimatorSystem::Step(float dt, float unscaledDt) {
    StepWhere([&](const Animator& a, float& out) {
        switch (a.updateMode()) {
            case AnimatorUpdateMode::Normal:
                out = dt;
                return true;
            case AnimatorUpdateMode::UnscaledTime:
                out = unscaledDt;
                return true;
            case AnimatorUpdateMode::AnimatePhysics:
                return false;
        }
        return false;
    });
}

void AnimatorSystem::StepFixed(float dt) {
    StepWhere([&](const Animator& a, float& out) {
        out = dt;
        return a.updateMode() == AnimatorUpdateMode::AnimatePhysics;
    });
}

}  // namespace engine
