/*
 * Flies a free camera from mouse, touch, gamepad and keyboard input. The yaw and pitch fields hold
 * the view: Start takes them from the placed rotation, and Look changes them and rebuilds the
 * rotation. Update turns first, so movement follows the new view.
 */
#include "content/scenes/arena/ArenaCamera.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace content {

using engine::Input;
using engine::KeyCode;

void ArenaCamera::Start() {
    const engine::Vector3 e = transform()->eulerAngles();
    yaw = e.y;
    // Brings angles above 180 below zero, so 350 becomes -10 and Look's clamp does not throw it to
    // 85.
    pitch = e.x > 180 ? e.x - 360 : e.x;
}

void ArenaCamera::Look(float dx, float dy) {
    yaw += dx;
    pitch = std::clamp(pitch - dy, -85.0f, 85.0f);
    transform()->SetRotation(engine::Euler(pitch, yaw, 0));
}

void ArenaCamera::Update() {
    // Unscaled time keeps the camera usable while the game is slowed or paused.
    const float dt = engine::Time::unscaledDeltaTime();
    // Looking: right mouse drag, a second finger, or the right stick.
    if (Input::GetMouseButton(1))
        Look(Input::GetAxis("Mouse X") * lookSpeed, -Input::GetAxis("Mouse Y") * lookSpeed);
    if (Input::touchCount() >= 2) {
        const engine::Touch t = Input::GetTouch(1);
        Look(t.deltaPosition.x * lookSpeed, -t.deltaPosition.y * lookSpeed);
    }
    const auto& state = Input::State();
    if (state.GamepadIsConnected()) {
        // A held stick gives a rate, hence dt; mouse and touch already give the distance moved.
        Look(state.GetGamepadAxis(engine::GamepadAxis::RightX) * stickLookSpeed * dt,
             -state.GetGamepadAxis(engine::GamepadAxis::RightY) * stickLookSpeed * dt);
    }

    engine::Vector3 move{Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical")};
    if (Input::GetKey(KeyCode::E)) move.y += 1;
    if (Input::GetKey(KeyCode::Q)) move.y -= 1;
    if (glm::dot(move, move) < 1e-6f) return;
    const float speed = moveSpeed * (Input::GetKey(KeyCode::LeftShift) ? 3.0f : 1.0f);
    engine::Vector3 p = transform()->position() + transform()->TransformDirection(move) * speed * dt;
    p.y = std::max(p.y, 1.0f);  // never under the ground
    transform()->SetPosition(p);
}

}  // namespace content
