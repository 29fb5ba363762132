#pragma once
// The player's movement state that the rest of the game switches: whether input is accepted, the
// jump and jet requests and the view angles. `control` is the one gate: false while paused, dead,
// portalling or driving.
//
//   controller->Disabled();            // collider off, no input (a portal moves the body now)
//   controller->Enabled();

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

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

    /// Takes the view angles from the body's yaw and the camera's pitch (after code placed them).
    void Init();
    /// Collider on or off and input accepted or not.
    void Enabled();
    void Disabled();
    void SetViewAngle(float h, float v);
    /// Bus key GAME_PAUSED: no input while paused.
    void GamePaused(bool paused) { control = !paused; }

    void Awake() override;
};

}  // namespace game
