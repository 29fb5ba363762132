#include "game/player/player/PlayerGamepad.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/scene/Time.h"
#include "game/player/player/EnergyItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"

namespace game {

void PlayerGamepad::Update() {
    Player* player = Player::Instance();
    PlayerController* c = player ? player->controller.Get() : nullptr;
    if (c == nullptr || !c->control) return;
    using engine::GamepadAxis;
    using engine::GamepadButton;
    using engine::Input;
    const engine::InputState& in = Input::State();
    if (Input::GetKeyDown(engine::KeyCode::Escape)) pointerCaptured = false;

    float yaw = 0, pitch = 0;
    if (in.GamepadIsConnected()) {
        const float dt = engine::Time::deltaTime();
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
