/*
 * Feeds a game controller, the mouse and left Shift into the state that Player and
 * PlayerController act on. Update first settles with FollowCapture whether the pointer is held,
 * then passes on fire and jet changes and adds look input to the target angles. Button states are
 * remembered so that changes alone are passed on, and an idle device does not overwrite what
 * another one set. OnDisable gives the pointer back and ends fire begun with the mouse.
 */
#include "game/player/player/PlayerGamepad.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/scene/Time.h"
#include "game/player/player/EnergyItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"

namespace game {

void PlayerGamepad::FollowCapture(bool playing) {
    engine::InputState& in = engine::Input::State();
    // Notices first that the window dropped the capture on its own; with letGo set, the branches
    // below then wait for a click instead of asking again at once.
    if (asked && !in.PointerCaptureRequested()) {  // the window let go (focus lost, refused)
        asked = false;
        letGo = true;
    }
    if (!playing || !capturePointer) {
        if (asked) in.RequestPointerCapture(false);
        // Clearing letGo as well lets the next frame with control take the pointer without a
        // click.
        asked = letGo = false;
    } else if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        if (asked) in.RequestPointerCapture(false);
        asked = false;
        letGo = true;
    } else if (!asked) {
        const bool click = in.GetMouseButtonDown(0) && !(overControls && overControls(in.MousePosition()));
        if (!letGo || click) {
            in.RequestPointerCapture(true);
            asked = true;
            letGo = false;
        }
    }
    // Stays false until the window reports that it holds the pointer, even though the request has
    // gone out.
    pointerCaptured = asked && in.PointerCaptured();
}

void PlayerGamepad::OnDisable() {
    FollowCapture(false);
    if (mouseFiring) Player::SetAttacking(false);
    mouseFiring = false;
}

void PlayerGamepad::Update() {
    Player* player = Player::Instance();
    PlayerController* c = player ? player->controller.Get() : nullptr;
    FollowCapture(c != nullptr && c->control);
    if (c == nullptr || !c->control) {
        // Ends just the fire that the mouse began; the flag is cleared so this happens once per
        // loss of control.
        if (mouseFiring) Player::SetAttacking(false);
        mouseFiring = false;
        return;
    }
    using engine::GamepadAxis;
    using engine::GamepadButton;
    using engine::Input;
    const engine::InputState& in = Input::State();

    // The keyboard's jet and the held pointer's fire, on their edges like the controller's.
    const bool shift = Input::GetKey(engine::KeyCode::LeftShift);
    if (shift != shiftJet)
        if (EnergyItem* button = jet.Get()) {
            if (shift) {
                button->OnPointerDown();
            } else {
                button->OnPointerUp();
            }
        }
    shiftJet = shift;
    const bool mouseFire = pointerCaptured && in.GetMouseButton(0);
    if (mouseFire != mouseFiring) Player::SetAttacking(mouseFire);
    mouseFiring = mouseFire;

    float yaw = 0, pitch = 0;
    if (in.GamepadIsConnected()) {
        const float dt = engine::Time::deltaTime();
        // The stick gives a rate, hence dt: full deflection for 0.02 s turns 150 * 0.02 = 3
        // degrees. The mouse axes below are scaled by the gain alone, so 1.5 units also give 3
        // degrees.
        yaw += in.GetGamepadAxis(GamepadAxis::RightX) * stickLookSpeed * dt;
        pitch -= in.GetGamepadAxis(GamepadAxis::RightY) * stickLookSpeed * dt;  // stick up looks up
    }
    if (pointerCaptured) {
        yaw += Input::GetAxis("Mouse X") * mouseLookGain;
        pitch -= Input::GetAxis("Mouse Y") * mouseLookGain;
    }
    c->angle_H += yaw;
    c->angle_V = std::clamp(c->angle_V + pitch, PlayerController::kMinPitch, PlayerController::kMaxPitch);

    if (!in.GamepadIsConnected()) return;
    // Edges only, so the HUD's fire and jet buttons keep working while the controller rests.
    const bool fire = in.GetGamepadAxis(GamepadAxis::RightTrigger) > 0.5f;
    if (fire != firing) Player::SetAttacking(fire);
    firing = fire;
    const bool jump = in.GetGamepadButton(GamepadButton::South);
    if (jump && !jumping) player->Jump();  // one request per press: holding it does not hop on
    jumping = jump;
    const bool jetHeld = in.GetGamepadButton(GamepadButton::East);
    if (jetHeld != jetting) {
        if (EnergyItem* button = jet.Get()) {
            if (jetHeld) {
                button->OnPointerDown();
            } else {
                button->OnPointerUp();
            }
        }
    }
    jetting = jetHeld;
}

}  // namespace game
