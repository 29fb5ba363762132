#pragma once
// Tweens of a transform's position, scale and rotation. Each one targets the transform (so
// KillTweensOf(transform) stops it) and dies quietly when the transform's object is destroyed.
//
//   engine::TransformTweens::ScaleTo(bar->transform(), {1, 1, 1}, 0.2f).SetUnscaledTime(true);

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

namespace TransformTweens {
/// World position towards `end`.
Tween MoveTo(Transform* transform, const Vector3& end, float duration);
/// Local position towards `end`.
Tween LocalMoveTo(Transform* transform, const Vector3& end, float duration);
/// Local scale towards `end`; the float form scales all three axes alike.
Tween ScaleTo(Transform* transform, const Vector3& end, float duration);
Tween ScaleTo(Transform* transform, float end, float duration);
/// Local scale of one axis (0 x, 1 y, 2 z) towards `end`, the others kept.
Tween ScaleAxisTo(Transform* transform, int axis, float end, float duration);
/// World rotation towards the Euler angles `endDegrees` by the shortest way.
Tween RotateTo(Transform* transform, const Vector3& endDegrees, float duration);
/// Local rotation towards the Euler angles `endDegrees` by the shortest way.
Tween LocalRotateTo(Transform* transform, const Vector3& endDegrees, float duration);
/// Local rotation towards `end` by the shortest way.
Tween LocalRotateTo(Transform* transform, const Quaternion& end, float duration);
}  // namespace TransformTweens

}  // namespace engine
