#include "engine/audio/Spatial.h"

#include <algorithm>

namespace engine {
namespace {
// A source straight to one side still reaches the far ear a little (heads are not walls).
constexpr float kMaxPan = 0.8f;
}  // namespace

float DistanceAttenuation(float distance, const SpatialSettings& s) {
    const float minD = std::max(s.minDistance, 0.0f);
    const float maxD = std::max(s.maxDistance, minD);
    if (distance >= maxD) return 0.0f;
    if (distance <= minD) return 1.0f;
    if (s.rolloffMode == AudioRolloffMode::Linear) return 1.0f - (distance - minD) / (maxD - minD);
    float gain = minD > 0 ? minD / distance : 0.0f;
    const float fadeStart = maxD * 0.9f;
    // Inverse distance never reaches zero; fade it out before the hearing limit so the cut is silent.
    if (distance > fadeStart) gain *= (maxD - distance) / (maxD - fadeStart);
    return gain;
}

SpatialMix Spatialize(const Vector3& listenerPos, const Vector3& listenerRight, const Vector3& sourcePos,
                      const SpatialSettings& s) {
    const float blend = Clamp01(s.spatialBlend);
    const Vector3 offset = sourcePos - listenerPos;
    const float distance = Magnitude(offset);
    const float side = distance > 1e-4f ? glm::dot(offset / distance, listenerRight) : 0.0f;
    SpatialMix m;
    m.gain = (1.0f - blend) + blend * DistanceAttenuation(distance, s);
    m.pan = std::clamp(blend * side * kMaxPan, -1.0f, 1.0f);
    return m;
}

}  // namespace engine
