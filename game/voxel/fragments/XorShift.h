#pragma once
// The small generator the fragmenter jobs carry: 32-bit xorshift (13, 17, 5). Each job gets a seed from
// the engine's random source on the main thread, so the same seed always cuts the same fragments.
//
//   game::XorShift32 rng(seed);              // state = one step applied to seed
//   int pick = rng.NextIndex(count);         // in [0, count)
//   int r = rng.NextRange(5, 10);            // in [5, 10)
//
// A seed of 0 keeps the state at 0: every draw is then 0 (the lowest value of its range).

#include <cstdint>

namespace game {

struct XorShift32 {
    uint32_t state = 0;

    /// One step of the generator.
    static constexpr uint32_t Step(uint32_t s) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }

    constexpr explicit XorShift32(uint32_t seed) : state(Step(seed)) {}

    /// Returns the current state, then advances it.
    constexpr uint32_t Next() {
        const uint32_t current = state;
        state = Step(state);
        return current;
    }
    /// An index below `n`: (state * n) >> 32 in 64 bits. `n` must not be negative.
    constexpr int NextIndex(int n) {
        return static_cast<int>((uint64_t(Next()) * uint64_t(uint32_t(n))) >> 32);
    }
    /// A value in [min, max): min + ((state * (max - min)) >> 32), the span taken as unsigned 32 bits.
    constexpr int NextRange(int min, int max) {
        const uint32_t span = uint32_t(max) - uint32_t(min);
        return static_cast<int>(uint32_t(min) + uint32_t((uint64_t(Next()) * uint64_t(span)) >> 32));
    }
};

}  // namespace game
