#pragma once
// An animation clip: keyframes of local position, rotation and scale for parts of a figure found
// by their path under the animated object ("Torso/ArmL"), and events at set times. Figures are
// rigid voxel parts, so a clip moves transforms only. Clips are immutable once built and shared
// between every animator that plays them.
//
//   auto walk = std::make_shared<engine::AnimationClip>("Walk", 0.8f, /*loop=*/true);
//   walk->Track("Torso/ArmL").RotationEuler(0.0f, {30, 0, 0}).RotationEuler(0.4f, {-30, 0, 0})
//                            .RotationEuler(0.8f, {30, 0, 0});
//   walk->AddEvent(0.4f, "Footstep");
//   walk->Finish();   // sorts keys and events, extends the length to the last key
//
// Between keys, positions and scales are interpolated linearly and rotations by spherical
// interpolation; before the first key and after the last the nearest key holds. A channel
// without keys is not animated (the part keeps what lies under it).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vector3Key {
    float time = 0;  ///< seconds from the clip's start
    Vector3 value{0, 0, 0};
};

struct RotationKey {
    float time = 0;  ///< seconds from the clip's start
    Quaternion value = kIdentity;
};

/// The keys of one part. Builder calls return the track for chaining.
struct TransformTrack {
    /// Path of the part under the animated object ("Torso/ArmL"); empty means the object itself.
    std::string path;
    std::vector<Vector3Key> position;
    std::vector<RotationKey> rotation;
    std::vector<Vector3Key> scale;

    TransformTrack& Position(float time, const Vector3& value);
    TransformTrack& Rotation(float time, const Quaternion& value);
    /// Rotation from Euler angles in degrees (see engine::Euler).
    TransformTrack& RotationEuler(float time, const Vector3& degrees);
    TransformTrack& Scale(float time, const Vector3& value);
};

/// An event of a clip, relayed to code when playback passes its time.
struct AnimationClipEvent {
    float time = 0;            ///< seconds from the clip's start
    std::string functionName;  ///< what the event is called ("AnimationAttackEvent")
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop);

    std::string name;
    /// Seconds; at least the time of the last key and event once Finish() ran.
    float length = 0;
    /// A looping clip wraps to its start; one that does not holds its last pose.
    bool loop = false;
    std::vector<TransformTrack> tracks;
    /// Sorted by time once Finish() ran.
    std::vector<AnimationClipEvent> events;

    /// The track of `path`, added when missing (builders).
    TransformTrack& Track(const std::string& path);
    AnimationClip& AddEvent(float time, std::string functionName, int intParameter = 0,
                            float floatParameter = 0, std::string stringParameter = {});
    /// Sorts keys and events by time (stable: equal times keep their order) and extends `length`
    /// to the last key or event. Call once after building.
    void Finish();

    /// The value of a channel at `time` (clamped to the keys); `fallback` when there are no keys.
    static Vector3 Sample(const std::vector<Vector3Key>& keys, float time, const Vector3& fallback);
    static Quaternion Sample(const std::vector<RotationKey>& keys, float time, const Quaternion& fallback);
};

}  // namespace engine
