// Distance fall-off and panning of positional sources.

#include <gtest/gtest.h>

#include "engine/audio/Spatial.h"

using namespace engine;

// Both curves give full gain up to the minimum distance of 2. Linear then falls evenly: at 12 it
// is (22 - 12) / (22 - 2) = 0.5. Logarithmic is 2 / distance, but at 38 that is halved on the way
// to silence at 40.
TEST(SpatialTest, FallOffByDistance) {
    const SpatialSettings lin{1.0f, 2.0f, 22.0f, AudioRolloffMode::Linear};
    const SpatialSettings log{1.0f, 2.0f, 40.0f, AudioRolloffMode::Logarithmic};
    const struct {
        const SpatialSettings* s;
        float distance, gain;
    } cases[] = {
        {&lin, 0.0f, 1.0f},  {&lin, 2.0f, 1.0f},   {&lin, 12.0f, 0.5f},
        {&lin, 22.0f, 0.0f}, {&lin, 100.0f, 0.0f}, {&log, 1.0f, 1.0f},
        {&log, 4.0f, 0.5f},  {&log, 20.0f, 0.1f},  {&log, 38.0f, 0.5f * 2.0f / 38.0f},
        {&log, 40.0f, 0.0f}, {&log, 41.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DistanceAttenuation(c.distance, *c.s), c.gain, 1e-5f) << c.distance;
}

TEST(SpatialTest, PositionalSourcesPanTowardsTheirSideAndPlainOnesDoNot) {
    SpatialSettings s{1.0f, 1.0f, 100.0f, AudioRolloffMode::Linear};
    const Vector3 right{1, 0, 0};
    EXPECT_GT(Spatialize({0, 0, 0}, right, {5, 0, 0}, s).pan, 0.5f);
    EXPECT_LT(Spatialize({0, 0, 0}, right, {-5, 0, 0}, s).pan, -0.5f);
    // Straight ahead is perpendicular to the right vector, so neither side is favoured.
    EXPECT_NEAR(Spatialize({0, 0, 0}, right, {0, 0, 5}, s).pan, 0.0f, 1e-6f);
    s.spatialBlend = 0.0f;
    // At 500 the source is far beyond the maximum of 100 and would be silent if distance counted.
    const SpatialMix flat = Spatialize({0, 0, 0}, right, {500, 0, 0}, s);
    EXPECT_FLOAT_EQ(flat.gain, 1.0f) << "2D sources ignore distance";
    EXPECT_FLOAT_EQ(flat.pan, 0.0f);
}
