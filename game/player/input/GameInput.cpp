/*
 * Keeps driving input in one component and exposes it through static accessors, which reach it by
 * way of Current, filled in Awake. Keyboard edges in Update and the static setters write the same
 * flags, so the latest write wins and a flag holds until something clears it.
 */
#include "game/player/input/GameInput.h"

#include "engine/platform/Input.h"

namespace game {

engine::Ref<GameInput>& GameInput::Current() {
    static engine::Ref<GameInput> current;
    return current;
}

GameInput* GameInput::Instance() {
    return Current().Get();
}

void GameInput::Awake() {
    Current() = this;
}

void GameInput::Init() {
    turnLeft = turnRight = accelerate = brake = handbrake = nitrogenAccelerationing = false;
}

void GameInput::Update() {
    if (!useKeyboard) return;
    using engine::Input;
    using engine::KeyCode;
    // Pointers to members let one loop serve the keys that drive a single flag; Left Shift drives
    // two and is handled apart.
    const struct {
        KeyCode key;
        bool GameInput::*flag;
    } bindings[] = {
        {KeyCode::W, &GameInput::accelerate},    {KeyCode::S, &GameInput::brake},
        {KeyCode::A, &GameInput::turnLeft},      {KeyCode::D, &GameInput::turnRight},
        {KeyCode::Space, &GameInput::handbrake},
    };
    for (const auto& b : bindings) {
        // Only key edges write, so an idle key does not clear a flag that a setter has raised.
        if (Input::GetKeyDown(b.key)) this->*b.flag = true;
        if (Input::GetKeyUp(b.key)) this->*b.flag = false;
    }
    if (Input::GetKeyDown(KeyCode::LeftShift)) nitrogenAccelerationing = accelerate = true;
    if (Input::GetKeyUp(KeyCode::LeftShift)) nitrogenAccelerationing = accelerate = false;
}

// Brake, for example, yields Brake() and SetBrake(bool). Nitro is written out by hand because its
// setter changes two fields.
#define GAME_INPUT_FLAG(Name, field)                       \
    bool GameInput::Name() {                               \
        const GameInput* in = Instance();                  \
        return in != nullptr && in->field;                 \
    }                                                      \
    void GameInput::Set##Name(bool value) {                \
        if (GameInput* in = Instance()) in->field = value; \
    }
GAME_INPUT_FLAG(TurnLeft, turnLeft)
GAME_INPUT_FLAG(TurnRight, turnRight)
GAME_INPUT_FLAG(Accelerate, accelerate)
GAME_INPUT_FLAG(Brake, brake)
GAME_INPUT_FLAG(Handbrake, handbrake)
#undef GAME_INPUT_FLAG

bool GameInput::NitrogenAccelerationing() {
    const GameInput* in = Instance();
    return in != nullptr && in->nitrogenAccelerationing;
}

void GameInput::SetNitrogenAccelerationing(bool value) {
    if (GameInput* in = Instance()) in->nitrogenAccelerationing = in->accelerate = value;
}

float GameInput::VehicleAxisX() {
    const GameInput* in = Instance();
    // Without an instance this returns the field's own default from the header; keep the two
    // equal.
    return in != nullptr ? in->vehicleAxisX : 400.0f;
}

float GameInput::VehicleAxisY() {
    const GameInput* in = Instance();
    return in != nullptr ? in->vehicleAxisY : 15.0f;
}

}  // namespace game
