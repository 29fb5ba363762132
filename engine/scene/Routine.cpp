/*
 * Runs coroutines as cooperative tasks polled by the frame loop. Each co_await stores a wait
 * record in the coroutine's promise and suspends; ResumeRoutines later tests that record and
 * resumes the coroutine once it is met. Start takes the frame over from the Routine object, and
 * from then on ResumeOne or Stop destroys it, depending on whether it is executing at that moment.
 * Ended entries stay in the list, marked stopped, until DestroyRoutineFrames sweeps them, so
 * indices hold during a pass.
 */
#include "engine/scene/Routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/RuntimeImpl.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far has no other owner, so it must be destroyed before the handle is
        // overwritten.
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

void Routine::promise_type::unhandled_exception() {
    // Game code reports errors as values; an exception escaping a routine is a programming error.
    Debug::LogError("Unhandled exception in a routine");
    std::terminate();
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = RoutineWait{};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    // The deadline is absolute: waiting 0.5 s at game time 2.0 stores 2.5, and a changed time
    // scale simply makes the clock reach it sooner or later.
    wait = RoutineWait{RoutineWait::Kind::GameTime, CurrentImpl().clock.time + w.seconds, {}, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = RoutineWait{RoutineWait::Kind::RealTime, CurrentImpl().clock.unscaledTime + w.seconds, {}, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = RoutineWait{RoutineWait::Kind::Until, 0, std::move(w.condition), {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    // Reuses the Until kind by negating the condition, so the scheduler needs no separate case for
    // it.
    auto cond = std::move(w.condition);
    wait = RoutineWait{RoutineWait::Kind::Until, 0, [cond] { return !cond(); }, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
    wait = RoutineWait{RoutineWait::Kind::FixedStep, 0, {}, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RoutineHandle other) {
    wait = RoutineWait{RoutineWait::Kind::Routine, 0, {}, other};
    return {};
}

namespace {

// An id that is no longer listed counts as ended, so awaiting a swept or empty handle does not
// block.
bool IsRunning(const Runtime::Impl& impl, RoutineHandle h) {
    for (const auto& r : impl.routines)
        if (r->id == h.id) return !r->stopped;
    return false;
}

// Resumes one routine; marks it stopped when it ends.
void ResumeOne(Runtime::Impl& impl, RoutineState& r) {
    r.running = true;
    r.handle.resume();
    r.running = false;
    // Stamped after the resume, so a NextFrame wait begun in frame 7 is ready in frame 8 at the
    // earliest, even if the per-frame pass of frame 7 is still to come.
    r.waitFrame = impl.clock.frameCount;
    if (r.handle.done()) r.stopped = true;
    // Also true when the routine was stopped during its own resume; Stop left the frame alive for
    // this point, where it is suspended and may be destroyed.
    if (r.stopped) {
        r.handle.destroy();
        r.handle = nullptr;
    }
}

}  // namespace

RoutineHandle Runtime::Impl::Start(Component* owner, Routine routine, std::string_view name) {
    // Ownership leaves the Routine object here, so the early return below has to destroy the frame
    // by hand.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Debug::LogWarning("Routine '" + std::string(name) + "' not started: its object is inactive",
                          owner ? owner->name() : std::string());
        h.destroy();
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    state->id = nextRoutineId++;
    state->owner = owner;
    state->name = std::string(name);
    state->handle = h;
    // Stays valid if the first run starts more routines: the vector may reallocate, but the state
    // itself lives on the heap.
    RoutineState& r = *state;
    routines.push_back(std::move(state));
    ResumeOne(*this, r);  // runs to its first wait, as a call would
    return RoutineHandle{r.id};
}

void Runtime::Impl::Stop(RoutineState& r) {
    if (r.stopped) return;
    r.stopped = true;
    // A routine that stops itself is destroyed once it suspends (ResumeOne); others right now.
    if (!r.running && r.handle) {
        r.handle.destroy();
        r.handle = nullptr;
    }
}

void Runtime::Impl::StopRoutinesOf(const Component* owner) {
    for (auto& r : routines)
        if (!r->stopped && r->owner.Get() == owner) Stop(*r);
}

void Runtime::Impl::ResumeRoutines(bool fixedStep) {
    // Routines started during this pass have already run to their first wait and are first polled
    // in the next pass.
    const size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& r = *routines[i];
        if (r.stopped || r.running) continue;
        Component* owner = r.owner.Get();
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            // Deactivation ends a routine for good rather than pausing it.
            Stop(r);
            continue;
        }
        const RoutineWait& w = r.handle.promise().wait;
        // Fixed-step waits are served only by the fixed-step pass and all other kinds only by the
        // per-frame pass.
        if ((w.kind == RoutineWait::Kind::FixedStep) != fixedStep) continue;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::NextFrame:
                ready = clock.frameCount > r.waitFrame;
                break;
            case RoutineWait::Kind::GameTime:
                // The tolerance absorbs rounding in the summed clock, which could otherwise delay
                // the resume by a frame.
                ready = clock.time >= w.until - 1e-9;
                break;
            case RoutineWait::Kind::RealTime:
                ready = clock.unscaledTime >= w.until - 1e-9;
                break;
            case RoutineWait::Kind::Until:
                ready = w.condition && w.condition();
                break;
            case RoutineWait::Kind::FixedStep:
                ready = true;
                break;
            case RoutineWait::Kind::Routine:
                ready = !IsRunning(*this, w.other);
                break;
        }
        if (ready) ResumeOne(*this, *routines[i]);
    }
}

void Runtime::Impl::DestroyRoutineFrames() {
    // Erasing shifts indices, so this must not run inside ResumeRoutines. Entries still running
    // are kept because ResumeOne uses them after the resume returns.
    routines.erase(
        std::remove_if(routines.begin(), routines.end(),
                       [](const std::unique_ptr<RoutineState>& r) { return r->stopped && !r->running; }),
        routines.end());
}

}  // namespace engine
