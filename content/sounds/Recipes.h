#pragma once
// The generator's recipes: one function per clip of the game's sound table, keyed by the clip's
// short name. Effects live in Effects.cpp, the three background tunes in Music.cpp.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "content/sounds/Synth.h"

namespace soundgen {

/// Makes one clip from its seed; the result is final (normalised, faded or looped).
using Recipe = std::function<Samples(uint32_t seed)>;

/// Recipes of every effect clip by short name.
const std::map<std::string, Recipe, std::less<>>& EffectRecipes();
/// The background tunes: index 1, 2 or 3.
Samples MakeMusic(int track);

/// Renders `seconds` of audio sample by sample: `fn(t)` gets the time in seconds.
template <class Fn>
Samples Render(double seconds, Fn&& fn) {
    Samples s(Frames(seconds));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(fn(static_cast<double>(i) / kRate));
    return s;
}

}  // namespace soundgen
