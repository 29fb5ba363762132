#pragma once
// The widgets of the on-foot controls, each a thin binding of interface events to the player's
// input components, so that the rules stay in LookJoystick, EnergyItem and Player:
//
//   pad->AddComponent<LookPad>()->pad = lookJoystick;          // touch look pad
//   fire->AddComponent<ButtonDragging>()->lookJoy = lookJoystick;
//   fire->GetComponent<ButtonDragging>()->pointDownEvent.push_back([] { Player::SetAttacking(true); });
//   jump->AddComponent<HoldButton>()->onDown = [] { if (Player* p = Player::Instance()) p->Jump(); };
//   jet->AddComponent<JetButton>()->ring = ringImage;          // EnergyItem on the same object
//   stick->AddComponent<StickAxes>()->stick = joystick;        // PlayerController::joy reads it
//
// Positions are screen pixels; the controls live on an overlay canvas, whose world space is the
// screen's pixels.

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"
#include "game/player/input/MoveAxes.h"

namespace engine::ui {
class Image;
class Joystick;
}  // namespace engine::ui

namespace game {

class EnergyItem;
class LookJoystick;

/// A touch area that hands its pointer to a LookJoystick.
class LookPad final : public engine::Component,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IDragHandler,
                      public engine::ui::IPointerUpHandler,
                      public engine::ui::IPointerCancelHandler {
public:
    engine::Ref<LookJoystick> pad;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnPointerCancel(engine::ui::PointerEventData& e) override;
};

/// The fire button that follows the finger while held and turns the view as it goes (its events
/// go on to the look pad). It stays put while the city tutorial waits at the step that teaches
/// shooting without dragging (group 1, step 3, until the second group is done).
class ButtonDragging final : public engine::Component,
                             public engine::ui::IPointerDownHandler,
                             public engine::ui::IDragHandler,
                             public engine::ui::IPointerUpHandler,
                             public engine::ui::IPointerCancelHandler,
                             public engine::ui::IPointerExitHandler {
public:
    using Event = std::vector<std::function<void()>>;
    engine::Ref<LookJoystick> lookJoy;
    /// Raised on press, and on release, cancel, exit while dragged, and disabling.
    Event pointDownEvent, pointUpEvent;
    bool dragging = false;
    /// The button's screen position when it was created.
    engine::Vector2 initPos{0, 0};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnPointerCancel(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;

private:
    void Release();
    void GoHome();
};

/// A button that calls one thing on press and another on release (or cancel).
class HoldButton : public engine::Component,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerUpHandler,
                   public engine::ui::IPointerCancelHandler {
public:
    std::function<void()> onDown, onUp;
    bool held = false;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnPointerCancel(engine::ui::PointerEventData& e) override;
    void OnDisable() override;

private:
    void Up();
};

/// The jet button: press and release go to the EnergyItem on the same object, and the ring's
/// radial fill shows the energy left.
class JetButton final : public HoldButton {
public:
    engine::Ref<engine::ui::Image> ring;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<EnergyItem> energy;
};

/// The on-screen movement stick as the axes the player controller reads.
class StickAxes final : public engine::Component, public IMoveAxes {
public:
    engine::Ref<engine::ui::Joystick> stick;
    float Horizontal() const override;
    float Vertical() const override;
};

}  // namespace game
