#pragma once
// Positional sound: how loud and how far left or right a source sounds from the listener.
// Pure functions, so that the rules can be tested without a scene.
//
//   engine::SpatialMix m = engine::Spatialize(listenerPos, listenerRight, sourcePos, settings);
//   mixer.VoiceSetVolume(v, source.volume * m.gain);
//   mixer.VoiceSetPan(v, m.pan);

#include "engine/core/Math.h"

namespace engine {

/// How volume falls with distance between `minDistance` and `maxDistance`.
enum class AudioRolloffMode {
    Logarithmic,  ///< minDistance / distance (natural), faded to silence over the last tenth before
                  ///< maxDistance
    Linear,       ///< full at minDistance, straight down to silence at maxDistance
};

struct SpatialSettings {
    float spatialBlend = 1.0f;   ///< 0 = plain 2D (no fall-off, centred), 1 = fully positional
    float minDistance = 1.0f;    ///< metres within which the source plays at full volume
    float maxDistance = 500.0f;  ///< metres beyond which it is silent
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
};

struct SpatialMix {
    float gain = 1.0f;  ///< 0..1
    float pan = 0.0f;   ///< -1..1
};

/// Gain 0..1 at `distance`: 1 up to minDistance, 0 at and beyond maxDistance.
float DistanceAttenuation(float distance, const SpatialSettings& s);

/// Gain and pan of a source at `sourcePos` heard by a listener at `listenerPos` whose right-hand
/// direction is `listenerRight` (unit vector).
SpatialMix Spatialize(const Vector3& listenerPos, const Vector3& listenerRight, const Vector3& sourcePos,
                      const SpatialSettings& s);

}  // namespace engine
