/*
 * Turns desktop input into the two pad values that vehicles read, and handles the key for getting
 * in and out. Update deals with entering or leaving first, then clears the pads if nobody rides,
 * and otherwise sums controller, mouse and keys into them. Vehicles read the result through the
 * static accessors.
 */
#include "game/vehicles/vehicle/VehicleControls.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "game/player/player/Player.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace game {

engine::Ref<VehicleControls>& VehicleControls::Current() {
    static engine::Ref<VehicleControls> current;
    return current;
}

VehicleControls* VehicleControls::Instance() {
    return Current().Get();
}

engine::Vector2 VehicleControls::Look() {
    const VehicleControls* c = Instance();
    return c ? c->look : engine::Vector2(0);
}

engine::Vector2 VehicleControls::Joy() {
    const VehicleControls* c = Instance();
    return c ? c->joy : engine::Vector2(0);
}

void VehicleControls::Awake() {
    Current() = this;
}

void VehicleControls::Update() {
    // Returning here leaves both pads untouched, so values written by the touch pads survive.
    if (!useDesktop) return;
    using engine::Input;
    using engine::KeyCode;
    const engine::InputState& in = Input::State();
    if (Input::GetKeyDown(KeyCode::Escape)) pointerCaptured = false;

    Player* player = Player::Instance();
    const bool north = in.GamepadIsConnected() && in.GetGamepadButton(engine::GamepadButton::North);
    // The controller button is compared with the previous frame, so holding it toggles only once.
    if (player && (Input::GetKeyDown(KeyCode::F) || (north && !northHeld))) {
        // Riding is tested first, so a press during a ride gets the player out even if another
        // vehicle is on offer.
        if (player->currentRideVehicle) {
            player->OutVehicle();
        } else if (player->currVehicle) {
            player->InVehicle();
        }
    }
    // Stored before the early return below, so the button is also tracked on foot.
    northHeld = north;
    if (!player || !player->currentRideVehicle) {
        look = joy = engine::Vector2(0);
        return;
    }

    engine::Vector2 l{0, 0};
    engine::Vector2 j{0, 0};
    if (in.GamepadIsConnected()) {
        l.x = in.GetGamepadAxis(engine::GamepadAxis::RightX);
        l.y = -in.GetGamepadAxis(engine::GamepadAxis::RightY);
        j.x = in.GetGamepadAxis(engine::GamepadAxis::LeftX);
        j.y = -in.GetGamepadAxis(engine::GamepadAxis::LeftY);
    }
    if (pointerCaptured) {
        l.x += Input::GetAxis("Mouse X") * mouseGain;
        l.y += Input::GetAxis("Mouse Y") * mouseGain;
    }
    if (Input::GetKey(KeyCode::W)) j.y += 1;
    if (Input::GetKey(KeyCode::S)) j.y -= 1;
    if (Input::GetKey(KeyCode::D)) j.x += 1;
    if (Input::GetKey(KeyCode::A)) j.x -= 1;
    // Sources add up and may pass the limit: left stick 0.7 plus D gives 1.7, cut to 1. W and S
    // together cancel out. Each axis is cut separately, so W with D gives (1, 1).
    look = glm::clamp(l, engine::Vector2(-1), engine::Vector2(1));
    joy = glm::clamp(j, engine::Vector2(-1), engine::Vector2(1));
}

}  // namespace game
