#pragma once
// The standard Penner easing curves, on normalised time.
//
//   float e = engine::EaseEvaluate(engine::Ease::OutSine, 0.5f);   // sin(pi/4)
//
// Every curve maps 0 to 0 and 1 to 1; Back and Elastic overshoot in between.

#include <string_view>

namespace engine {

/// Easing curve of a tween. Linear plus In/Out/InOut of the ten Penner families.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Number of curves in `Ease` (for tables over all of them).
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Eased value of normalised time `t`; `t` is clamped to 0..1.
float EaseEvaluate(Ease ease, float t);

/// The enumerator's name ("OutSine"), for logs and test names.
std::string_view EaseName(Ease ease);

}  // namespace engine
