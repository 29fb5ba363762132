#pragma once
// A short shake of a camera: an explosion nearby adds a decaying offset to the object it sits on
// (the camera's own object), strongest at the blast and gone at `range`.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class CameraShake final : public engine::Component {
public:
    /// Seconds a shake lasts.
    float length = 0.35f;
    float amplitude = 0;
    float left = 0;

    /// Shakes every enabled camera within `range` of `point`, by up to `strength` m.
    static void Near(const engine::Vector3& point, float strength, float range);
    void LateUpdate() override;

private:
    engine::Vector3 applied{0};
    engine::Vector3 shaken{0};  ///< where the shake left the camera
    uint32_t step = 0;
};

}  // namespace game
