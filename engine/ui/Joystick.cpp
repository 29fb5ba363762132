/*
 * Turns the events of one finger into a stick direction and moves the ring and handle to match. A
 * press claims the finger and may place the ring, drags go through Follow, and lifting, cancelling
 * or disabling end in Release. `finger` is -1 while nothing holds the stick. Offsets are measured
 * in screen pixels and converted to local units just before a rectangle is moved.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::ui {

void Joystick::Start() {
    // Until this is set, Release leaves the ring alone; fixedPosition still holds zeros and would
    // move it there.
    started = true;
    if (RectTransform* bg = background.Get()) {
        fixedPosition = bg->anchoredPosition();
        if (type != JoystickType::Fixed) bg->gameObject()->SetActive(false);
    }
}

void Joystick::OnDisable() {
    Release();
}

Vector2 Joystick::Centre() {
    RectTransform* bg = background.Get();
    if (!bg) return {0, 0};
    const Rect w = bg->WorldRect();
    return {w.x + w.width / 2, w.y + w.height / 2};
}

float Joystick::Radius() {
    RectTransform* bg = background.Get();
    if (!bg) return 1;
    const Rect w = bg->WorldRect();
    return std::max(1.0f, std::min(w.width, w.height) / 2);
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (finger >= 0) return;  // one finger steers; a second one is ignored
    RectTransform* bg = background.Get();
    if (!bg) return;
    if (type == JoystickType::Fixed) {
        const Vector2 d = e.position - Centre();
        if (d.x * d.x + d.y * d.y > Radius() * Radius()) return;  // only the ring takes a fixed stick
    } else {
        // The ring comes to the finger: place its centre under it.
        bg->gameObject()->SetActive(true);
        RectTransform* parent = bg->parentRect();
        Vector2 local;
        if (parent && parent->ScreenToLocal(e.position, local)) {
            // Anchored positions are in the parent's units, so both points are converted and the
            // ring moves by their difference, wherever its pivot is.
            const Vector2 now = Centre();
            Vector2 nowLocal;
            parent->ScreenToLocal(now, nowLocal);
            bg->SetAnchoredPosition(bg->anchoredPosition() + (local - nowLocal));
        }
    }
    finger = e.pointerId;
    Follow(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (e.pointerId != finger) return;
    Follow(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != finger) return;
    Release();
}

void Joystick::OnPointerCancel(PointerEventData& e) {
    if (e.pointerId != finger) return;
    Release();
}

void Joystick::Release() {
    finger = -1;
    input = {0, 0};
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition({0, 0});
    if (RectTransform* bg = background.Get(); bg && started && type != JoystickType::Fixed) {
        bg->SetAnchoredPosition(fixedPosition);
        bg->gameObject()->SetActive(false);
    }
}

void Joystick::Follow(Vector2 screen) {
    const float travel = Radius() * std::max(0.0f, handleRange);
    // A travel of zero would divide by zero below; the input then stays as it was.
    if (travel <= 0) return;
    Vector2 d = (screen - Centre()) / travel;
    if (axisOptions == AxisOptions::Horizontal) d.y = 0;
    if (axisOptions == AxisOptions::Vertical) d.x = 0;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (type == JoystickType::Dynamic && len > moveThreshold) {
        // Drag the ring along so that the finger stays moveThreshold travels from its centre.
        RectTransform* bg = background.Get();
        if (RectTransform* parent = bg ? bg->parentRect() : nullptr) {
            // With a travel of 100, d = (1.5, 0) and a threshold of 1, the ring shifts by 1.5 *
            // (0.5 / 1.5) * 100 = 50 pixels.
            const Vector2 shift = d * ((len - moveThreshold) / len) * travel;
            Vector2 a, b;
            parent->ScreenToLocal(Centre(), a);
            parent->ScreenToLocal(Centre() + shift, b);
            bg->SetAnchoredPosition(bg->anchoredPosition() + (b - a));
            d = (screen - Centre()) / travel;
            len = std::sqrt(d.x * d.x + d.y * d.y);
        }
    }
    if (len > 1) {
        // Clamps to a circle: a pull to (1, 1) reads about 0.71 on both axes.
        d /= len;
        len = 1;
    }
    // Beyond the dead zone the value is not rescaled: with 0.2, a pull of 0.25 reads 0.25.
    input = len < deadZone ? Vector2{0, 0} : d;
    // The handle shows the clamped offset (dead zone included, so the knob still moves under the
    // finger), in the ring's units.
    if (RectTransform* h = handle.Get()) {
        RectTransform* bg = background.Get();
        Vector2 a, b;
        if (bg && bg->ScreenToLocal(Centre(), a) && bg->ScreenToLocal(Centre() + d * travel, b))
            h->SetAnchoredPosition(b - a);
    }
}

}  // namespace engine::ui
