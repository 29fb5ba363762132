#pragma once
// The desktop's other ways to play on foot: a game controller (left stick moves through the
// movement axes already; right stick looks, the right trigger fires, South jumps, East jets) and
// mouse look while the window holds the pointer. The window layer sets `pointerCaptured` when it
// captures the pointer for play and clears it when a view needs the pointer; Esc clears it too.
//
//   auto* pad = player->AddComponent<PlayerGamepad>();
//   pad->jet = jetButton;          // the jet button's energy rules apply to the controller's jet

#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class EnergyItem;

class PlayerGamepad final : public engine::Component {
public:
    /// Degrees per second at full right-stick deflection.
    float stickLookSpeed = 150;
    /// Degrees per unit of the "Mouse X" / "Mouse Y" axes.
    float mouseLookGain = 2;
    /// Desktop play: hold the pointer for mouse look while the player has control.
    bool capturePointer = false;
    /// True for a screen point on a control that a click should press instead of taking the
    /// pointer (the scene's controls set it); none: every click takes it.
    std::function<bool(engine::Vector2)> overControls;
    /// The pointer is held by the window for mouse look (the window layer's answer).
    bool pointerCaptured = false;
    /// The jet button whose energy the controller's jet spends.
    engine::Ref<EnergyItem> jet;

    void Update() override;
    void OnDisable() override;

private:
    void FollowCapture(bool playing);

    bool asked = false;  ///< the window was asked to hold the pointer
    bool letGo = false;  ///< Esc (or a lost focus) let it go: a click takes it again
    bool mouseFiring = false;
    bool shiftJet = false;
    bool firing = false;
    bool jumping = false;
    bool jetting = false;
};

}  // namespace game
