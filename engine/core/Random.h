#pragma once
// The engine-wide uniform random source. One seedable generator on the main thread, so that a
// headless run with the same seed and the same input is the same run. Worker jobs that need
// randomness carry their own generator (a seed drawn here) instead of touching this one.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    /// Restarts the sequence.
    static void InitState(uint64_t seed);
    /// Integer in [min, maxExclusive); returns min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// Float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    static float Value();
    /// Uniform point inside the unit sphere / on its surface / inside the unit circle.
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
    /// Raw 32 random bits.
    static uint32_t NextU32();
};

}  // namespace engine
