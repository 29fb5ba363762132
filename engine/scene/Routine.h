#pragma once
// Routines: functions that wait and resume across frames, written as C++20 coroutines and run by
// a component.
//
//   engine::Routine Door::Open() {
//       co_await engine::WaitForSeconds{0.5f};          // game time (stops at time scale 0)
//       co_await engine::WaitForSecondsRealtime{1.0f};  // real time
//       co_await engine::WaitUntil{[this] { return opened; }};
//       co_await engine::NextFrame{};
//   }
//   StartRoutine(Open(), "Open");   // runs to its first wait at once
//   StopRoutine("Open");            // stops every running copy of that name
//
// A routine belongs to the component that started it and ends when that component's object is
// deactivated or destroyed. A member routine may use `this` freely: it never outlives its owner.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

/// Identifies one started routine; zero is "none". Awaiting a handle waits until that routine ends.
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, GameTime, RealTime, Until, FixedStep, Routine };
    Kind kind = Kind::NextFrame;
    double until = 0;                 ///< clock value for GameTime / RealTime
    std::function<bool()> condition;  ///< for Until
    RoutineHandle other;              ///< for Routine
};

/// Resume on the next frame, after the per-frame updates.
struct NextFrame {};
/// Resume once `seconds` of scaled game time have passed.
struct WaitForSeconds {
    float seconds;
};
/// Resume once `seconds` of real (unscaled) time have passed.
struct WaitForSecondsRealtime {
    float seconds;
};
/// Resume on the first frame where `condition()` is true (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
};
/// Resume on the first frame where `condition()` is false.
struct WaitWhile {
    std::function<bool()> condition;
};
/// Resume right after the next physics step.
struct WaitForFixedUpdate {};

/// The return type of a routine function.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        std::suspend_always await_transform(WaitForFixedUpdate);
        std::suspend_always await_transform(RoutineHandle other);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle = nullptr;
};

}  // namespace engine
