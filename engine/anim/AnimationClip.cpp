/*
 * Builds keyframe clips and reads values back out of them. Builder calls append keys and events in
 * whatever order they come; Finish then sorts each list by time and settles the length. Sample
 * finds its keys by binary search, so it needs lists that Finish has already sorted.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

TransformTrack& TransformTrack::Position(float time, const Vector3& value) {
    position.push_back({time, value});
    return *this;
}

TransformTrack& TransformTrack::Rotation(float time, const Quaternion& value) {
    // Unit length is ensured once here, because the slerp in Sample expects unit quaternions.
    rotation.push_back({time, glm::normalize(value)});
    return *this;
}

TransformTrack& TransformTrack::RotationEuler(float time, const Vector3& degrees) {
    return Rotation(time, Euler(degrees));
}

TransformTrack& TransformTrack::Scale(float time, const Vector3& value) {
    scale.push_back({time, value});
    return *this;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name(std::move(name)), length(std::max(0.0f, length)), loop(loop) {}

// The reference points into the tracks vector, and adding a new path may reallocate it, so finish
// with one track before asking for another.
TransformTrack& AnimationClip::Track(const std::string& path) {
    for (TransformTrack& t : tracks)
        if (t.path == path) return t;
    tracks.push_back({});
    tracks.back().path = path;
    return tracks.back();
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, int intParameter,
                                       float floatParameter, std::string stringParameter) {
    events.push_back(
        {time, std::move(functionName), intParameter, floatParameter, std::move(stringParameter)});
    return *this;
}

namespace {

// An empty list gives 0, so a channel without keys never affects the clip's length.
template <class Key>
float SortAndLast(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    return keys.empty() ? 0.0f : keys.back().time;
}

}  // namespace

void AnimationClip::Finish() {
    float last = 0;
    for (TransformTrack& t : tracks) {
        last = std::max(last, SortAndLast(t.position));
        last = std::max(last, SortAndLast(t.rotation));
        last = std::max(last, SortAndLast(t.scale));
    }
    last = std::max(last, SortAndLast(events));
    // The length only grows: 0.8 with a last key at 1.0 becomes 1.0, while 2.0 stays 2.0.
    length = std::max(length, last);
}

namespace {

// Index of the first key after `time` (1..size-1), for a time strictly inside the keys.
template <class Key>
size_t After(const std::vector<Key>& keys, float time) {
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

}  // namespace

Vector3 AnimationClip::Sample(const std::vector<Vector3Key>& keys, float time, const Vector3& fallback) {
    if (keys.empty()) return fallback;
    // These two clamps also cover a single key and guarantee that After finds a key on both sides,
    // so i - 1 is valid.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = After(keys, time);
    const Vector3Key& a = keys[i - 1];
    const Vector3Key& b = keys[i];
    const float span = b.time - a.time;
    // With keys at 0 and 0.4, time 0.1 gives weight 0.25. Two inner keys at the same time make a
    // jump, since After steps past both.
    return span > 0 ? glm::mix(a.value, b.value, (time - a.time) / span) : b.value;
}

Quaternion AnimationClip::Sample(const std::vector<RotationKey>& keys, float time,
                                 const Quaternion& fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = After(keys, time);
    const RotationKey& a = keys[i - 1];
    const RotationKey& b = keys[i];
    const float span = b.time - a.time;
    return span > 0 ? glm::slerp(a.value, b.value, (time - a.time) / span) : b.value;
}

}  // namespace engine
