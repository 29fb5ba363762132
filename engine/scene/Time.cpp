/*
 * Reads the current runtime's clock on each call and keeps no state here. During a fixed step,
 * delta and elapsed time come from the fixed clock, while the unscaled readings keep their source.
 */
#include "engine/scene/Time.h"

#include <algorithm>

#include "engine/scene/RuntimeImpl.h"

namespace engine {

float Time::deltaTime() {
    const Clock& c = CurrentImpl().clock;
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() {
    return CurrentImpl().clock.unscaledDeltaTime;
}
double Time::time() {
    const Clock& c = CurrentImpl().clock;
    return c.inFixedStep ? c.fixedTime : c.time;
}
double Time::unscaledTime() {
    return CurrentImpl().clock.unscaledTime;
}
float Time::timeScale() {
    return CurrentImpl().clock.timeScale;
}
void Time::SetTimeScale(float scale) {
    // Both -1 and NaN are stored as 0; max keeps its first argument unless the second is greater.
    CurrentImpl().clock.timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() {
    return CurrentImpl().clock.fixedDeltaTime;
}
uint64_t Time::frameCount() {
    return CurrentImpl().clock.frameCount;
}
bool Time::inFixedTimeStep() {
    return CurrentImpl().clock.inFixedStep;
}

}  // namespace engine
