// The friction curve's shape and the wheel's refusal of settings that would break the model.
#include "engine/core/Log.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace engine;

TEST(WheelFrictionCurve, EvaluatesRiseBlendAndTail) {
    const WheelFrictionCurve curve{0.2f, 1.0f, 0.6f, 0.75f, 1.0f};
    struct Case {
        float slip;
        float grip;
    };
    const Case cases[] = {
        {0, 0},
        {0.1f, 0.75f},   // half way up the rise: 1 - (1 - 0.5)^2
        {0.2f, 1.0f},    // the extremum
        {-0.2f, 1.0f},   // only the size of the slip counts
        {0.4f, 0.875f},  // half way along the blend
        {0.6f, 0.75f},   // the asymptote
        {5.0f, 0.75f},   // and beyond
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.slip), c.grip, 1e-5f) << "slip " << c.slip;
    // Stiffness scales every point; an extremum stretched past the asymptote rises to the
    // asymptote value and never grips more than the curve it was stretched from.
    WheelFrictionCurve stiff = curve;
    stiff.stiffness = 0.5f;
    EXPECT_NEAR(stiff.Evaluate(0.1f), 0.375f, 1e-5f);
    WheelFrictionCurve loose = curve;
    loose.extremumSlip = 1.0f;
    EXPECT_NEAR(loose.Evaluate(0.5f), 0.5625f, 1e-5f);  // 0.75 x (1 - (1 - 0.5)^2)
    EXPECT_NEAR(loose.Evaluate(1.0f), 0.75f, 1e-5f);
    EXPECT_NEAR(loose.Evaluate(3.0f), 0.75f, 1e-5f);
    for (float s = 0; s <= 3; s += 0.05f)
        EXPECT_LE(loose.Evaluate(s), curve.Evaluate(s) + 1e-5f) << "slip " << s;
    // The rise never overshoots the extremum and never falls before it.
    float last = 0;
    for (float s = 0; s <= 0.2f; s += 0.01f) {
        float g = curve.Evaluate(s);
        EXPECT_GE(g, last - 1e-6f);
        EXPECT_LE(g, 1.0f + 1e-6f);
        last = g;
    }
}

TEST(WheelCollider, RefusesSettingsThatWouldBreakTheModelAndSaysSo) {
    Runtime runtime;
    LogCapture log;
    auto* w = GameObject::Create("W")->AddComponent<WheelCollider>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    w->SetRadius(0);
    w->SetRadius(nan);
    w->SetMass(-1);
    w->SetSuspensionDistance(-0.1f);
    WheelFrictionCurve bad = w->sidewaysFriction();
    bad.extremumSlip = 0;
    bad.stiffness = -1;
    w->SetSidewaysFriction(bad);
    w->SetMotorTorque(nan);
    w->SetBrakeTorque(-5);
    SuspensionSpring s{1000, 100, 3};
    w->SetSuspensionSpring(s);
    EXPECT_FLOAT_EQ(w->radius(), 0.35f);
    EXPECT_FLOAT_EQ(w->mass(), 20);
    EXPECT_FLOAT_EQ(w->suspensionDistance(), 0.3f);
    EXPECT_GT(w->sidewaysFriction().extremumSlip, 0);
    EXPECT_GE(w->sidewaysFriction().stiffness, 0);
    EXPECT_EQ(w->motorTorque(), 0);
    EXPECT_EQ(w->brakeTorque(), 0);
    EXPECT_EQ(w->suspensionSpring().targetPosition, 1);
    EXPECT_GE(log.Count("WheelCollider: refused"), 6u);
}

}  // namespace
