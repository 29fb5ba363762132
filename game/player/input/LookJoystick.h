#pragma once
// The touch look pad: reports how far the finger moved during the last physics step (not an offset
// from a centre), so a finger that rests gives zero. A fast swipe (more than 30 px in one step) is
// amplified twice as much as a slow one. The interface layer forwards its pointer events here.
//
//   pad->OnPointerDown(id, pos);  pad->OnDrag(id, pos);  pad->OnPointerUp(id, pos);
//   controller.angle_H += pad->Horizontal() * rotateSpeed;     // read at each physics step
//
// All positions are screen pixels.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class LookJoystick final : public engine::Component {
public:
    /// Where the finger was at the last physics step.
    engine::Vector2 delta{0, 0};
    /// The finger's latest position.
    engine::Vector2 touch{0, 0};
    /// Scaled movement of the finger since the last physics step.
    engine::Vector2 input{0, 0};
    /// The finger moved at least a pixel from `delta`.
    bool drag = false;
    /// A finger holds the pad.
    bool touched = false;
    int pointer_Id = 0;
    /// Written by the draggable fire button while it forwards a drag; nothing reads it.
    bool attackBtnDarg = false;
    static constexpr float sensitivity = 1.0f;

    float Horizontal() const { return input.x; }
    float Vertical() const { return input.y; }
    bool HaveInput() const { return glm::dot(input, input) >= 1e-10f; }

    /// Ignored while a finger holds the pad; otherwise that finger takes it.
    void OnPointerDown(int pointerId, engine::Vector2 position);
    /// Ignored unless a finger holds the pad.
    void OnDrag(int pointerId, engine::Vector2 position);
    /// Only the finger that holds the pad lets it go.
    void OnPointerUp(int pointerId, engine::Vector2 position);
    void OnCancel();
    /// Works out `input` from the finger's movement since the last step (the physics step calls it).
    void Step();

    void OnEnable() override { touched = false; }
    void Start() override { touched = false; }
    void FixedUpdate() override { Step(); }
};

}  // namespace game
