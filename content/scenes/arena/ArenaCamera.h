#pragma once
// The arena's free camera: fly with W/A/S/D (Q/E down/up, Shift faster) or the left stick, look by
// dragging with the right mouse button, a second finger, or the right stick.

#include "engine/scene/Component.h"

namespace content {

class ArenaCamera : public engine::Component {
public:
    float moveSpeed = 18.0f;    ///< metres per second
    float lookSpeed = 0.2f;     ///< degrees per pixel of drag
    float stickLookSpeed = 90;  ///< degrees per second at full stick
    float yaw = 0, pitch = 15;  ///< degrees

    void Start() override;
    void Update() override;

private:
    void Look(float dx, float dy);
};

}  // namespace content
