/*
 * Turns pointer positions into look movement per physics step: the pointer handlers record where
 * the finger is, and Step measures the gap from delta to touch, then moves delta up to touch.
 */
#include "game/player/input/LookJoystick.h"

namespace game {

void LookJoystick::OnPointerDown(int pointerId, engine::Vector2 position) {
    if (touched) return;
    touched = true;
    pointer_Id = pointerId;
    // Starting from the press point keeps a new touch from counting as a jump from the old one.
    delta = position;
    input = {0, 0};
    OnDrag(pointerId, position);
}

void LookJoystick::OnDrag(int /*pointerId*/, engine::Vector2 position) {
    if (!touched) return;
    touch = position;
    if (glm::length(touch - delta) >= 1.0f) drag = true;
}

void LookJoystick::OnPointerUp(int pointerId, engine::Vector2 /*position*/) {
    if (!touched || pointerId != pointer_Id) return;
    touched = false;
    input = {0, 0};
}

void LookJoystick::OnCancel() {
    if (!touched) return;
    touched = false;
    input = {0, 0};
}

void LookJoystick::Step() {
    if (!drag) {
        input = {0, 0};
        return;
    }
    const engine::Vector2 d = touch - delta;
    const float length = glm::length(d);
    // delta stays put here, so slow movement adds up until it reaches a pixel.
    if (length < 1.0f) {
        drag = false;
        input = {0, 0};
        return;
    }
    // 20 px gives 0.5, 40 px gives 2.
    input = d / (length > 30.0f ? 20.0f : 40.0f) * sensitivity;
    delta = touch;
}

}  // namespace game
