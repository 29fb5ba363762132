#pragma once
// Tweens of a transform's position, scale and rotation. Each one targets the transform (so
// KillTweensOf(transform) stops it) and dies quietly when the transform's object is destroyed.
//
//   engine::TransformTweens::DOScale(bar->transform(), {1, 1, 1}, 0.2f).SetUpdate(true);

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

namespace TransformTweens {
/// World position towards `end`.
Tween DOMove(Transform* transform, const Vector3& end, float duration);
/// Local position towards `end`.
Tween DOLocalMove(Transform* transform, const Vector3& end, float duration);
/// Local scale towards `end`; the float form scales all three axes alike.
Tween DOScale(Transform* transform, const Vector3& end, float duration);
Tween DOScale(Transform* transform, float end, float duration);
/// Local scale of one axis (0 x, 1 y, 2 z) towards `end`, the others kept.
Tween DOScaleAxis(Transform* transform, int axis, float end, float duration);
/// World rotation towards the Euler angles `endDegrees` by the shortest way.
Tween DORotate(Transform* transform, const Vector3& endDegrees, float duration);
/// Local rotation towards the Euler angles `endDegrees` by the shortest way.
Tween DOLocalRotate(Transform* transform, const Vector3& endDegrees, float duration);
/// Local rotation towards `end` by the shortest way.
Tween DOLocalRotateQuaternion(Transform* transform, const Quaternion& end, float duration);
}  // namespace TransformTweens

}  // namespace engine
