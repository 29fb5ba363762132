/*
 * Drives the frame: Step advances the clocks, then runs starts, fixed steps, updates, routines,
 * timed calls and late updates in a fixed order. Components are called through one list per phase,
 * where each component remembers its own index and leaving only nulls the entry, so a list can
 * change while it is being run. Callbacks may create or cancel work at nearly any point, which is
 * why the loops go by index, fix their count beforehand or swap the list out first.
 */
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/scene/RuntimeImpl.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

Runtime* gCurrent = nullptr;

}  // namespace

Runtime::Impl& CurrentImpl() {
    if (!gCurrent) {
        std::fprintf(stderr, "engine: no Runtime exists; create an engine::Runtime first\n");
        std::abort();
    }
    return gCurrent->Internals();
}

Runtime* Runtime::Current() {
    return gCurrent;
}

Runtime::Runtime(RuntimeDef definition) : def(std::move(definition)), impl(std::make_unique<Impl>()) {
    if (gCurrent) Debug::LogWarning("A second Runtime replaces the current one");
    gCurrent = this;
    activeScene = std::make_unique<Scene>(def.initialScene);
    persistentScene = std::make_unique<Scene>("DontDestroyOnLoad");
}

// The runtime stays current until the last line, so code run during teardown can still reach
// CurrentImpl.
Runtime::~Runtime() {
    // Objects go first (their OnDestroy may still talk to systems), then routines, then systems.
    for (Scene* scene : {activeScene.get(), persistentScene.get()})
        DestroyAllObjects(*scene);
    // Routines that ended or were stopped have a null handle already; only suspended ones still
    // own a frame.
    for (auto& r : impl->routines)
        if (r->handle) r->handle.destroy();
    impl->routines.clear();
    impl->timedCalls.clear();
    systems.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

void Runtime::Impl::ListPhase(Component* c, int slot) {
    // An index of -1 means not listed, so listing twice has no effect and a component is called
    // once per phase.
    if (c->phaseIndex[slot] >= 0) return;
    auto& list = phaseLists[slot];
    c->phaseIndex[slot] = static_cast<int>(list.size());
    list.push_back(c);
}

void Runtime::Impl::UnlistPhase(Component* c, int slot) {
    if (c->phaseIndex[slot] < 0) return;
    phaseLists[slot][static_cast<size_t>(c->phaseIndex[slot])] = nullptr;
    c->phaseIndex[slot] = -1;
    ++phaseHoles[slot];
}

void Runtime::Impl::Register(Component* c) {
    // Bit n stands for slot n: phases 0b110 with phasesOff 0b010 leaves 0b100, so only LateUpdate
    // is listed.
    const uint8_t active = static_cast<uint8_t>(c->phases & ~c->phasesOff);
    for (int slot = 0; slot < 3; ++slot)
        if (active & (1u << slot)) ListPhase(c, slot);
}

void Runtime::Impl::Unregister(Component* c) {
    for (int slot = 0; slot < 3; ++slot)
        UnlistPhase(c, slot);
}

void Runtime::Impl::CompactPhaseLists() {
    for (int slot = 0; slot < 3; ++slot) {
        auto& list = phaseLists[slot];
        // Sweeping on every change would make each frame that retires one component of many cost
        // the whole list; a quarter of holes bounds both the sweep and the skipped entries.
        if (phaseHoles[slot] == 0 || phaseHoles[slot] * 4 < list.size()) continue;
        phaseHoles[slot] = 0;
        // The removal keeps the call order but shifts positions, so every stored index is
        // rewritten below; a stale one would make UnlistPhase clear another component's entry.
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->phaseIndex[slot] = static_cast<int>(i);
    }
}

void Runtime::Impl::RunStarts() {
    // Start may create components whose Start must also run before their first update.
    for (int round = 0; round < 16 && !pendingStart.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        // Start may append to pendingStart, so the batch is detached before it is walked.
        batch.swap(pendingStart);
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c || c->started || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a component queued twice still starts only once.
            c->started = true;
            c->Start();
        }
    }
}

void Runtime::Impl::RunPhase(int slot) {
    auto& list = phaseLists[slot];
    // Components added during the pass wait for the next frame (their Start has not run).
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || !c->started || !c->isActiveAndEnabled()) continue;
        switch (slot) {
            case 0:
                c->FixedUpdate();
                break;
            case 1:
                c->Update();
                break;
            default:
                c->LateUpdate();
                break;
        }
    }
}

void Runtime::Impl::RunTimedCalls() {
    // Calls added by a callback lie beyond this count and are first considered in the next frame.
    const size_t count = timedCalls.size();
    for (size_t i = 0; i < count; ++i) {
        if (timedCalls[i].cancelled) continue;
        Component* owner = timedCalls[i].owner.Get();
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            timedCalls[i].cancelled = true;
            continue;
        }
        if (clock.time < timedCalls[i].due) continue;
        // A repeat counts from the previous due time, not from now, so lateness does not add up:
        // due 1.0 with interval 0.5, run at 1.1, is next due at 1.5. A call that is far behind
        // catches up by one run per frame.
        if (timedCalls[i].interval < 0) {
            timedCalls[i].cancelled = true;
        } else {
            // An interval of 0 repeats every frame rather than looping forever within one.
            timedCalls[i].due = std::max(timedCalls[i].due + timedCalls[i].interval,
                                         timedCalls[i].interval > 0 ? 0.0 : clock.time + 1e-9);
        }
        std::function<void()> fn = timedCalls[i].fn;  // the call may grow the vector
        fn();
    }
    timedCalls.erase(
        std::remove_if(timedCalls.begin(), timedCalls.end(), [](const TimedCall& t) { return t.cancelled; }),
        timedCalls.end());
}

// Only sets flags, because a timed call may trigger this while RunTimedCalls is walking the
// vector.
void Runtime::Impl::CancelTimedOf(const Component* owner) {
    for (auto& t : timedCalls)
        if (t.owner.Get() == owner) t.cancelled = true;
}

void Runtime::RunFixedSteps() {
    Clock& clock = impl->clock;
    // Fixed time chases game time in whole steps and the remainder carries over. With 0.02 s steps
    // and 1/60 s frames, the first frame runs no step and the second, at 0.033 s, runs one.
    while (clock.fixedTime + clock.fixedDeltaTime <= clock.time + 1e-9) {
        clock.fixedTime += clock.fixedDeltaTime;
        clock.inFixedStep = true;
        // Repeated for each step, so components created in one step have started before the next.
        impl->RunStarts();
        impl->RunPhase(0);
        ForEachSystem([&](ISystem& s) { s.FixedStep(clock.fixedDeltaTime); });
        impl->ResumeRoutines(true);
        clock.inFixedStep = false;
    }
}

void Runtime::Step(float realSeconds) {
    Clock& clock = impl->clock;
    realSeconds = std::max(0.0f, realSeconds);
    ++clock.frameCount;
    clock.unscaledDeltaTime = realSeconds;
    // The cap applies before the scale, and only to game time: a 0.5 s frame with a cap of 1/3 s
    // at scale 0.5 adds about 0.167 s of game time but 0.5 s of real time.
    clock.deltaTime = std::min(realSeconds, def.maximumDeltaTime) * clock.timeScale;
    clock.unscaledTime += realSeconds;
    clock.time += clock.deltaTime;

    impl->RunStarts();
    RunFixedSteps();
    // Fixed steps may have created components; they must start now to take part in this frame's
    // Update.
    impl->RunStarts();
    impl->RunPhase(1);
    ForEachSystem([&](ISystem& s) { s.Update(); });
    impl->ResumeRoutines(false);
    impl->RunTimedCalls();
    impl->RunPhase(2);
    ForEachSystem([&](ISystem& s) { s.LateUpdate(); });
    EndOfFrame();
    ForEachSystem([&](ISystem& s) { s.EndFrame(); });
    ForEachSystem([&](ISystem& s) { s.Render(); });
}

void Runtime::StepFrames(int count) {
    for (int i = 0; i < count && !quitRequested; ++i)
        Step(def.fixedFrameTime);
}

void Runtime::StepSeconds(float seconds) {
    // Rounds up to whole frames: 0.51 s at 1/60 s gives 31. The small subtraction keeps rounding
    // error from adding a frame to an exact multiple.
    const int frames = static_cast<int>(std::ceil(seconds / def.fixedFrameTime - 1e-6));
    StepFrames(frames);
}

std::vector<std::string_view> Runtime::SystemNames() const {
    std::vector<std::string_view> names;
    for (const auto& s : systems)
        names.push_back(s->Name());
    return names;
}

void Runtime::WarnLateSystem(const ISystem& system) {
    Debug::LogWarning(
        "The " + std::string(system.Name()) +
        " system was created on first use after the run's systems were installed; it runs last");
}

void Runtime::Quit() {
    if (quitRequested) return;
    // Set before the callbacks, so an OnApplicationQuit that calls Quit again returns at once. The
    // frame in progress still runs to its end.
    quitRequested = true;
    for (Scene* scene : {activeScene.get(), persistentScene.get()})
        scene->ForEach([](GameObject& go) {
            // The size is read again each time because a callback may add components.
            for (size_t i = 0; i < go.AllComponents().size(); ++i)
                go.AllComponents()[i]->OnApplicationQuit();
        });
}

}  // namespace engine
