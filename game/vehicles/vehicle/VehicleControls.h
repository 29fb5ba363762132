#pragma once
// The two pads the vehicles read besides the driving buttons of GameInput: the look pad (turns
// the camera rig, a tank's turret, an aircraft's heading and tilt) and the flight stick. The
// vehicle panel's touch pads write them; on the desktop this component does: the mouse (while the
// window holds the pointer) and the controller's right stick look, W/S/A/D and the left stick fly,
// and F or the controller's North button enters the vehicle nearby or leaves the one driven.
//
//   if (std::fabs(VehicleControls::Look().x) > 0.1f) turret->Turn(...);
//
// The static accessors read the scene's instance (the one that woke last); without one the pads
// read zero.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class VehicleControls final : public engine::Component {
public:
    /// Look pad and flight stick, each axis -1..1 (touch pads write them directly).
    engine::Vector2 look{0, 0};
    engine::Vector2 joy{0, 0};
    /// Pad units per unit of the "Mouse X" / "Mouse Y" axes.
    float mouseGain = 0.5f;
    /// The window holds the pointer (mouse look).
    bool pointerCaptured = false;
    /// Read the keyboard, mouse and controller (the desktop path).
    bool useDesktop = true;

    static VehicleControls* Instance();
    static engine::Vector2 Look();
    static engine::Vector2 Joy();

    void Awake() override;
    void Update() override;

private:
    static engine::Ref<VehicleControls>& Current();
    bool northHeld = false;
};

}  // namespace game
