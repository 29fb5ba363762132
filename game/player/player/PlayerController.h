#pragma once
// The first-person mover: the body yaws, the head camera pitches, and a character mover walks,
// jumps and falls. Every frame it walks from the keyboard axes (or, when both are 0, the on-screen
// joystick); every physics step it turns towards the look pad's angles. `control` is the one gate:
// false while paused, dead, portalling or driving.
//
//   controller->look = lookPad;  controller->joy = joystickObject;  controller->camera = head;
//   controller->Disabled();      // collider off, no input (a portal moves the body now)
//   controller->Enabled();
//
// On the ground a jump adds jumpSpeed upwards; in the air the request stays and is cleared on
// landing. While the jet is on, jetSpeed replaces gravity as the downward acceleration.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class AudioSource;
class CharacterController;
}  // namespace engine

namespace game {

class LookJoystick;

class PlayerController final : public engine::Component {
public:
    float moveSpeed = 16;
    float jumpSpeed = 8;
    /// Downward acceleration used instead of gravity while the jet is on.
    float jetSpeed = 4;
    float gravity = 10;
    float rotateSpeed = 1;
    /// A jump is requested or under way.
    bool jumped = false;
    /// The jet is on.
    bool jetted = false;
    /// Input is accepted.
    bool control = false;
    /// Target yaw of the body and pitch of the camera, degrees.
    float angle_H = 0, angle_V = 0;
    /// The head camera (its local pitch is the controller's).
    engine::Ref<engine::Transform> camera;
    /// The look pad of the on-foot HUD.
    engine::Ref<LookJoystick> look;
    /// An object with a component that implements IMoveAxes (the on-screen joystick).
    engine::Ref<engine::GameObject> joy;
    /// Looping footstep sound (switched off at creation).
    engine::Ref<engine::AudioSource> stepSound;
    /// Current velocity, world space.
    engine::Vector3 moveDir{0, 0, 0};
    float temp_Horizontal = 0, temp_Vertical = 0;
    bool temp_Move = false;
    /// The character mover on the same object (taken at creation).
    engine::Ref<engine::CharacterController> controller;

    static constexpr float kMinPitch = -70, kMaxPitch = 80;

    /// Takes the view angles from the body's yaw and the camera's pitch (after code placed them).
    void Init();
    /// Collider on or off and input accepted or not.
    void Enabled();
    void Disabled();
    void SetViewAngle(float h, float v);
    /// Turns the view (body yaw, camera pitch within its limits) to look from the head camera, or
    /// from 1.6 m above the body without one, at the world point `at`. Bots and scripted scenes aim so.
    void LookAt(const engine::Vector3& at);
    /// Bus key GAME_PAUSED: no input while paused.
    void GamePaused(bool paused) { control = !paused; }

    void Awake() override;
    void Start() override;
    /// Walking (every frame).
    void Update() override;
    /// Looking (every physics step).
    void FixedUpdate() override;

private:
    void StepSound(bool on);
};

}  // namespace game
