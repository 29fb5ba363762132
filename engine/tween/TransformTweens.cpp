/*
 * Builds tweens that animate a transform's position, scale or rotation. The public functions
 * differ only in the value type and the pair of lambdas that read and write it; Make turns these
 * into a service tween and attaches the target and the link. Rotations are converted to
 * quaternions up front, so that they blend as rotations and not angle by angle.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace engine::TransformTweens {
namespace {

// Every transform tween reads and writes through a weak handle: once the object is destroyed the
// link check kills the tween before its setter could touch freed memory.
template <class T, class Get, class Set>
Tween Make(Transform* transform, T end, float duration, Get get, Set set) {
    auto& service = TweenService::Current();
    // The caller still gets a handle to chain on or put into a sequence; that tween has nothing to
    // read or write.
    if (transform == nullptr) {
        Debug::LogWarning("Tween: transform tween without a transform");
        return service.Create(duration, nullptr, nullptr);
    }
    Ref<Transform> ref(transform);
    // The getter runs when the tween starts, not here, so after a delay it begins from wherever
    // the transform is by then. T is spelled out because it can't be deduced from lambdas.
    Tween t = service.To<T>([ref, get] { return get(*ref.Get()); }, [ref, set](T v) { set(*ref.Get(), v); },
                            end, duration);
    // A tween holds a single link, so a caller's own SetLink replaces this check and must cover
    // the transform too.
    t.SetTarget(transform).SetLink([ref] { return ref.Get() != nullptr; });
    return t;
}

}  // namespace

Tween MoveTo(Transform* transform, const Vector3& end, float duration) {
    return Make<Vector3>(
        transform, end, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, Vector3 v) { t.SetPosition(v); });
}

Tween LocalMoveTo(Transform* transform, const Vector3& end, float duration) {
    return Make<Vector3>(
        transform, end, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, Vector3 v) { t.SetLocalPosition(v); });
}

Tween ScaleTo(Transform* transform, const Vector3& end, float duration) {
    return Make<Vector3>(
        transform, end, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.SetLocalScale(v); });
}

Tween ScaleTo(Transform* transform, float end, float duration) {
    return ScaleTo(transform, Vector3{end, end, end}, duration);
}

Tween ScaleAxisTo(Transform* transform, int axis, float end, float duration) {
    // An axis out of range is clamped: -1 acts on x, 5 on z.
    const int a = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
    return Make<float>(
        transform, end, duration, [a](Transform& t) { return t.localScale()[a]; },
        [a](Transform& t, float v) {
            // The scale is read afresh on each step, so tweens on different axes of one transform
            // can run together without undoing each other.
            Vector3 s = t.localScale();
            s[a] = v;
            t.SetLocalScale(s);
        });
}

// Only the final orientation counts, not the number of turns: from 0, an end of 350 degrees turns
// 10 degrees backwards, and 360 doesn't move.
Tween RotateTo(Transform* transform, const Vector3& endDegrees, float duration) {
    return Make<Quaternion>(
        transform, Euler(endDegrees), duration, [](Transform& t) { return t.rotation(); },
        [](Transform& t, Quaternion q) { t.SetRotation(q); });
}

Tween LocalRotateTo(Transform* transform, const Vector3& endDegrees, float duration) {
    return LocalRotateTo(transform, Euler(endDegrees), duration);
}

Tween LocalRotateTo(Transform* transform, const Quaternion& end, float duration) {
    return Make<Quaternion>(
        transform, end, duration, [](Transform& t) { return t.localRotation(); },
        [](Transform& t, Quaternion q) { t.SetLocalRotation(q); });
}

}  // namespace engine::TransformTweens
