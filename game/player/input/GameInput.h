#pragma once
// The scene's driving inputs: six held-button flags the vehicles read (steer, throttle, brake,
// handbrake, nitro) and the look settings of the vehicle camera. On touch screens the vehicle
// panel's hold buttons set the flags; on the desktop the keyboard does (W throttle, S brake, A/D
// steer, Space handbrake, Left Shift nitro), pressed sets and released clears.
//
//   if (GameInput::Accelerate()) car->Throttle(1);
//   GameInput::SetNitrogenAccelerationing(true);   // nitro also holds the throttle
//
// The static accessors read the scene's instance (the one that woke last); without one they read
// false and writes go nowhere.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class GameInput final : public engine::Component {
public:
    bool turnLeft = false;
    bool turnRight = false;
    bool accelerate = false;
    bool brake = false;
    bool handbrake = false;
    bool nitrogenAccelerationing = false;
    /// Maximum speeds of the vehicle camera rig's two axes.
    float vehicleAxisX = 400;
    float vehicleAxisY = 15;
    /// Let the keyboard drive (the desktop path).
    bool useKeyboard = true;

    /// The scene's instance, or null.
    static GameInput* Instance();

    static bool TurnLeft();
    static void SetTurnLeft(bool value);
    static bool TurnRight();
    static void SetTurnRight(bool value);
    static bool Accelerate();
    static void SetAccelerate(bool value);
    static bool Brake();
    static void SetBrake(bool value);
    static bool Handbrake();
    static void SetHandbrake(bool value);
    static bool NitrogenAccelerationing();
    /// Also sets the throttle to the same value.
    static void SetNitrogenAccelerationing(bool value);
    static float VehicleAxisX();
    static float VehicleAxisY();

    /// Clears the six flags (when the player leaves a vehicle).
    void Init();

    void Awake() override;
    void Update() override;

private:
    static engine::Ref<GameInput>& Current();
};

}  // namespace game
