/*
 * Turns a curve id and a normalised time into an eased value by plain arithmetic, with no state
 * kept between calls. EaseEvaluate clamps the time once and passes it to one helper per curve
 * family, so the helpers rely on 0..1 input. Most helpers name the in and out variants and treat
 * their default branch as the in-out one, which holds because the dispatch sends them just their
 * own family. The power curves and the name table depend on the order of the enumerators.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Back overshoot (10 %), and the factors its in-out and the elastic curves derive from it.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

// Four parabolas of equal steepness, each moved to its own low point; they meet at 1, where the
// value touches the target. For t = 0.5 the second applies: t becomes -0.04545, and 7.5625 * t * t
// + 0.75 gives 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out of a power curve: the in half scaled into 0..0.5, the out half mirrored.
float InOutPow(float t, float p) {
    // The factor 2^(p-1) makes both halves meet at 0.5. With p = 3, t = 0.25 gives 4 * 0.015625 =
    // 0.0625, and t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
    return t < 0.5f ? std::pow(2.0f, p - 1.0f) * std::pow(t, p) : 1.0f - std::pow(-2.0f * t + 2.0f, p) / 2.0f;
}

float Sine(Ease e, float t) {
    switch (e) {
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        default:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    }
}

float Power(Ease e, float t, float p) {
    // Works only while the enumerators from InSine on stay in triples of in, out, in-out. OutCubic
    // is 8, so (8 - 1) % 3 = 1 selects the out form.
    const int kind = (static_cast<int>(e) - static_cast<int>(Ease::InSine)) % 3;  // 0 in, 1 out, 2 in-out
    if (kind == 0) return std::pow(t, p);
    if (kind == 1) return 1.0f - std::pow(1.0f - t, p);
    return InOutPow(t, p);
}

float Expo(Ease e, float t) {
    // The exponentials never reach their limits: at t = 0 the in curve would give 2^-10, about
    // 0.001. Pinning both ends makes a tween start and land exactly on its values.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (e) {
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        default:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    }
}

float Circ(Ease e, float t) {
    switch (e) {
        case Ease::InCirc:
            // The clamp in EaseEvaluate keeps t * t at or below 1; beyond that the root would be
            // NaN.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        default:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    }
}

float Elastic(Ease e, float t) {
    // Both ends are pinned as in Expo, since the decaying sine still has a small remainder there.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (e) {
        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
        default:
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
                                  2.0f
                            : std::pow(2.0f, -20.0f * t + 10.0f) *
                                      std::sin((20.0f * t - 11.125f) * kElasticInOut) / 2.0f +
                                  1.0f;
    }
}

float Back(Ease e, float t) {
    switch (e) {
        case Ease::InBack:
            // The cubic minus the square dips below 0 until t is about 0.63, then climbs to 1. At
            // t = 0.5 it gives 0.3377 - 0.4254, about -0.088.
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // Shifted time runs from -1 to 0, which turns the in curve round: the overshoot now
            // lies above 1, near the end.
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        default:
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) *
                              ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) +
                          2.0f) /
                             2.0f;
    }
}

float Bounce(Ease e, float t) {
    switch (e) {
        case Ease::InBounce:
            // The out curve turned by half a turn: t = 0.5 gives 1 - 0.765625 = 0.234375.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        default:
            // Each half runs a whole bounce at double speed and half height. At t = 0.25 this is
            // (1 - OutBounce(0.5)) / 2, about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
}

}  // namespace

float EaseEvaluate(Ease ease, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
        case Ease::OutSine:
        case Ease::InOutSine:
            return Sine(ease, t);
        case Ease::InQuad:
        case Ease::OutQuad:
        case Ease::InOutQuad:
            return Power(ease, t, 2.0f);
        case Ease::InCubic:
        case Ease::OutCubic:
        case Ease::InOutCubic:
            return Power(ease, t, 3.0f);
        case Ease::InQuart:
        case Ease::OutQuart:
        case Ease::InOutQuart:
            return Power(ease, t, 4.0f);
        case Ease::InQuint:
        case Ease::OutQuint:
        case Ease::InOutQuint:
            return Power(ease, t, 5.0f);
        case Ease::InExpo:
        case Ease::OutExpo:
        case Ease::InOutExpo:
            return Expo(ease, t);
        case Ease::InCirc:
        case Ease::OutCirc:
        case Ease::InOutCirc:
            return Circ(ease, t);
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return Elastic(ease, t);
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            return Back(ease, t);
        case Ease::InBounce:
        case Ease::OutBounce:
        case Ease::InOutBounce:
            return Bounce(ease, t);
    }
    // Reached only by a value that is no enumerator, which then eases linearly.
    return t;
}

std::string_view EaseName(Ease ease) {
    // Indexed by the enumerator's number, so the entries must keep the order of Ease. A missing
    // entry would still compile and leave an empty name at the end.
    static constexpr std::string_view kNames[kEaseCount] = {
        "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
        "InBounce",  "OutBounce",  "InOutBounce",
    };
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Unknown");
}

}  // namespace engine
