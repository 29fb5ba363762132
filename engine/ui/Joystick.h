#pragma once
// The on-screen movement stick: a touch area with a background ring and a handle; it reads as
// Horizontal and Vertical in -1..1.
//
//   auto* joy = area->AddComponent<Joystick>();     // area: the part of the screen it listens on,
//   joy->background = ring;                          //   with a (transparent) raycast graphic
//   joy->handle = knob;                              // knob: a child of the ring, centred in it
//   joy->type = JoystickType::Floating;
//   float h = joy->Horizontal(), v = joy->Vertical();
//
// Variants: Fixed (the ring stays where it is laid out; only touches on it move the stick), Floating
// (the ring appears where the finger lands and stays there until it lifts), Dynamic (as Floating, and
// the ring follows a finger that pulls past its edge). Floating and dynamic rings hide while no finger
// holds them. The stick's travel is the ring's radius times handleRange; inside deadZone (a fraction
// of that) it reads zero, and axisOptions can keep one axis at zero.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class JoystickType : uint8_t { Fixed, Floating, Dynamic };
enum class AxisOptions : uint8_t { Both, Horizontal, Vertical };

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IPointerCancelHandler {
public:
    JoystickType type = JoystickType::Fixed;
    AxisOptions axisOptions = AxisOptions::Both;
    float handleRange = 1;    ///< handle travel as a fraction of the ring's radius
    float deadZone = 0;       ///< 0..1 of the travel that reads as zero
    float moveThreshold = 1;  ///< Dynamic: how far past the travel (in travels) before the ring follows
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    float Horizontal() const { return axisOptions == AxisOptions::Vertical ? 0 : input.x; }
    float Vertical() const { return axisOptions == AxisOptions::Horizontal ? 0 : input.y; }
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    /// The finger holding the stick, or -1.
    int pointerId() const { return finger; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerCancel(PointerEventData& e) override;
    void Start() override;
    void OnDisable() override;

private:
    void Release();
    void Follow(Vector2 screen);
    /// The ring's centre and radius in screen pixels.
    Vector2 Centre();
    float Radius();
    Vector2 input{0, 0};
    int finger = -1;
    Vector2 fixedPosition{0, 0};  ///< the ring's laid-out anchored position (Fixed returns there)
    bool started = false;
};

}  // namespace engine::ui
