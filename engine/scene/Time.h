#pragma once
// The clocks of the current Runtime. Game time is scaled by timeScale (0 freezes it); unscaled
// time keeps running, which is what counters, notices and guides use while the game is paused.

#include <cstdint>

namespace engine {

class Time {
public:
    /// Scaled seconds of this frame (0 at time scale 0). Inside FixedUpdate: the fixed step.
    static float deltaTime();
    /// Real seconds of this frame.
    static float unscaledDeltaTime();
    /// Scaled seconds since the run began, at the start of this frame.
    static double time();
    /// Real seconds since the run began, at the start of this frame.
    static double unscaledTime();
    static double realtimeSinceStartup() { return unscaledTime(); }
    static float timeScale();
    /// Clamped to >= 0.
    static void SetTimeScale(float scale);
    /// The physics step: 0.02 s of game time.
    static float fixedDeltaTime();
    /// Frames stepped so far (the first frame is 1 while it runs).
    static uint64_t frameCount();
    /// True while the engine runs FixedUpdate and the physics step.
    static bool inFixedTimeStep();
};

}  // namespace engine
