// The easing curves against Penner's original closed forms (written independently here, in
// double precision, in their (t, b, c, d) shape with b = 0, c = 1, d = 1).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;
// Checks the engine's easing curves by evaluating a second implementation beside them and
// comparing the results. Penner picks the reference formula for an Ease and hands the elastic and
// bounce families to two helpers. The parameterized suite runs its two tests for each integer from
// 0 up to, but not including, kEaseCount, cast to Ease, so it relies on the enumerators being
// numbered from 0 without gaps. Two plain tests then pin known values and the overshoot without
// using the reference.
constexpr double kPi = std::numbers::pi;

// Four parabolas of equal steepness, 7.5625 = 2.75 * 2.75, each centred on its own stretch of
// time. They meet at 1: at t = 2 / 2.75 the second gives .25 + .75 and the third .0625 + .9375.
double PennerOutBounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + .75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + .9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + .984375;
}

// `kind` is 0 for in and 1 for out; any other value gives in-out.
double PennerElastic(double t, int kind) {
    // The ends are returned directly because the decaying sine never quite dies out: at t = 0 the
    // in curve would give about -0.0005, far outside the test's 2e-5 tolerance.
    if (t == 0) return 0;
    if (t == 1) return 1;
    if (kind == 0) {
        // `s` is a quarter period, so the sine is at -1 when the shifted time is 0, which makes
        // this curve reach exactly 1 there.
        const double p = .3, s = p / 4;
        t -= 1;
        return -(std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
    }
    if (kind == 1) {
        const double p = .3, s = p / 4;
        return std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
    }
    // In-out has a longer period, and its halves meet at .5: with the shifted time at 0 both
    // branches give .5.
    const double p = .3 * 1.5, s = p / 4;
    t *= 2;
    if (t < 1) {
        t -= 1;
        return -.5 * (std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
    }
    t -= 1;
    return std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * .5 + 1;
}

// Expects t within 0..1 and does not clamp; outside that range the circular curves would take the
// root of a negative number.
double Penner(Ease e, double t) {
    const double s = 1.70158, s2 = s * 1.525;
    double u = t * 2;  // in-out halves
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return -std::cos(t * (kPi / 2)) + 1;
        case Ease::OutSine:
            return std::sin(t * (kPi / 2));
        case Ease::InOutSine:
            return -.5 * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            // For t = .75, u is 1.5 and the second half gives -.5 * (.5 * -1.5 - 1) = .875.
            return u < 1 ? .5 * u * u : -.5 * ((u - 1) * (u - 3) - 1);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return (t - 1) * (t - 1) * (t - 1) + 1;
        case Ease::InOutCubic:
            return u < 1 ? .5 * u * u * u : .5 * ((u - 2) * (u - 2) * (u - 2) + 2);
        case Ease::InQuart:
            return std::pow(t, 4);
        case Ease::OutQuart:
            return -(std::pow(t - 1, 4) - 1);
        case Ease::InOutQuart:
            return u < 1 ? .5 * std::pow(u, 4) : -.5 * (std::pow(u - 2, 4) - 2);
        case Ease::InQuint:
            return std::pow(t, 5);
        case Ease::OutQuint:
            return std::pow(t - 1, 5) + 1;
        case Ease::InOutQuint:
            return u < 1 ? .5 * std::pow(u, 5) : .5 * (std::pow(u - 2, 5) + 2);
        case Ease::InExpo:
            // Without the guard t = 0 would give 2^-10, about 0.001, instead of 0.
            return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
        case Ease::OutExpo:
            return t == 1 ? 1 : -std::pow(2, -10 * t) + 1;
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return u < 1 ? .5 * std::pow(2, 10 * (u - 1)) : .5 * (-std::pow(2, -10 * (u - 1)) + 2);
        case Ease::InCirc:
            return -(std::sqrt(1 - t * t) - 1);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return u < 1 ? -.5 * (std::sqrt(1 - u * u) - 1) : .5 * (std::sqrt(1 - (u - 2) * (u - 2)) + 1);
        case Ease::InElastic:
            return PennerElastic(t, 0);
        case Ease::OutElastic:
            return PennerElastic(t, 1);
        case Ease::InOutElastic:
            return PennerElastic(t, 2);
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack:
            return (t - 1) * (t - 1) * ((s + 1) * (t - 1) + s) + 1;
        case Ease::InOutBack:
            return u < 1 ? .5 * (u * u * ((s2 + 1) * u - s2))
                         : .5 * ((u - 2) * (u - 2) * ((s2 + 1) * (u - 2) + s2) + 2);
        case Ease::InBounce:
            // An in curve is the out curve turned about the centre: time and value are both
            // reversed.
            return 1 - PennerOutBounce(1 - t);
        case Ease::OutBounce:
            return PennerOutBounce(t);
        case Ease::InOutBounce:
            return t < .5 ? (1 - PennerOutBounce(1 - 2 * t)) * .5 : PennerOutBounce(2 * t - 1) * .5 + .5;
    }
    // Reached only for a value with no case above; -1 lies off the curves, so the comparison shows
    // the gap.
    return -1;
}

// The parameter is an int because testing::Range steps its values by addition; each test casts it
// back to Ease.
class EaseCurve : public testing::TestWithParam<int> {};

TEST_P(EaseCurve, MatchesPennerClosedFormAcrossTheUnitInterval) {
    const Ease e = static_cast<Ease>(GetParam());
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0;
        // Only the engine gets the time narrowed to float, so the tolerance also covers that
        // rounding.
        EXPECT_NEAR(engine::EaseEvaluate(e, static_cast<float>(t)), Penner(e, t), 2e-5) << "t=" << t;
    }
}

TEST_P(EaseCurve, StartsAtZeroEndsAtOneAndClampsTime) {
    const Ease e = static_cast<Ease>(GetParam());
    EXPECT_NEAR(engine::EaseEvaluate(e, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(engine::EaseEvaluate(e, 1.0f), 1.0f, 1e-6f);
    EXPECT_EQ(engine::EaseEvaluate(e, -0.5f), engine::EaseEvaluate(e, 0.0f));
    EXPECT_EQ(engine::EaseEvaluate(e, 1.5f), engine::EaseEvaluate(e, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(AllCurves, EaseCurve, testing::Range(0, engine::kEaseCount),
                         [](const testing::TestParamInfo<int>& info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits or underscores, so EaseName must return such text for each
                             // curve.
                             return std::string(engine::EaseName(static_cast<Ease>(info.param)));
                         });

TEST(Ease, OutSineIsTheCounterCurve) {
    EXPECT_NEAR(engine::EaseEvaluate(Ease::OutSine, 0.5f), std::sin(kPi / 4), 1e-6);
    EXPECT_NEAR(engine::EaseEvaluate(Ease::OutSine, 0.25f), std::sin(kPi / 8), 1e-6);
}

TEST(Ease, BackAndElasticOvershoot) {
    // By the reference formulas these three are about -0.046, 1.046 and 1.25, well clear of the
    // bounds.
    EXPECT_LT(engine::EaseEvaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(engine::EaseEvaluate(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(engine::EaseEvaluate(Ease::OutElastic, 0.1f), 1.0f);
}

}  // namespace
