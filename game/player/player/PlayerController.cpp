/*
 * Moves and turns the player's body. Update turns movement input into moveDir and hands it to the
 * character mover once a frame, while FixedUpdate eases body and camera towards angle_H and
 * angle_V. Look input, Init, SetViewAngle and LookAt write just those two target angles, so the
 * turning itself happens in one place. Clearing control stops both paths.
 */
#include "game/player/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/input/LookJoystick.h"
#include "game/player/input/MoveAxes.h"

namespace game {

void PlayerController::Awake() {
    controller = gameObject()->GetComponent<engine::CharacterController>();
    if (engine::AudioSource* step = stepSound.Get()) step->SetEnabled(false);
    GameMsg::Register(Msg::GAME_PAUSED, this, &PlayerController::GamePaused);
}

void PlayerController::Start() {
    // The scene wires the footstep source after the controller wakes.
    if (engine::AudioSource* step = stepSound.Get()) step->SetEnabled(false);
}

// Acts on changes only, so Update can ask for the sound on each frame without restarting it from
// the beginning.
void PlayerController::StepSound(bool on) {
    engine::AudioSource* step = stepSound.Get();
    if (step == nullptr || step->enabled() == on) return;
    step->SetEnabled(on);
    if (on) step->Play();
}

void PlayerController::Update() {
    // Returning here also suspends gravity: a body in mid-air hangs there and keeps its moveDir
    // until control comes back.
    if (!control) {
        StepSound(false);
        return;
    }
    using engine::Input;
    float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
    if (Input::GetKeyDown(engine::KeyCode::Space)) jumped = true;
    if (h == 0 && v == 0) {
        // The keyboard wins whenever either of its axes moves; otherwise the on-screen stick.
        if (engine::GameObject* stick = joy.Get()) {
            for (const auto& c : stick->AllComponents())
                if (const auto* axes = dynamic_cast<const IMoveAxes*>(c.get())) {
                    h = axes->Horizontal();
                    v = axes->Vertical();
                    break;
                }
        }
    }
    temp_Horizontal = h;
    temp_Vertical = v;
    temp_Move = h != 0 || v != 0;
    engine::CharacterController* mover = controller.Get();
    const bool grounded = mover && mover->isGrounded();
    if (!temp_Move || !grounded) StepSound(false);
    const engine::Quaternion body = transform()->rotation();
    if (grounded) {
        if (temp_Move && DataMgr::Sound()) StepSound(true);
        moveDir = body * engine::Vector3(h, 0, v) * moveSpeed;
        if (jumped) {
            SoundMgr::Instance().PlayOneShot(Sounds::Jump);
            moveDir.y += jumpSpeed;
        }
    } else {
        // The body only yaws, so turning the whole vector keeps the vertical speed.
        moveDir = body * engine::Vector3(h * moveSpeed, moveDir.y, v * moveSpeed);
    }
    const float dt = engine::Time::deltaTime();
    // On the ground moveDir.y restarts from 0, or from 8 with a jump; in a 0.02 s frame gravity
    // leaves -0.2 or 7.8. In the air the loss adds up frame by frame.
    moveDir.y -= (jetted ? jetSpeed : gravity) * dt;
    if (mover == nullptr) return;
    mover->Move(moveDir * dt);
    // Tested after the move, which has lifted a jumping body off the ground by now, so the flag
    // lasts until landing. A press in mid-air is cleared there as well and gives no second jump.
    if (mover->isGrounded()) jumped = false;
}

void PlayerController::FixedUpdate() {
    if (!control) return;
    if (const LookJoystick* pad = look.Get()) {
        angle_H += pad->Horizontal() * rotateSpeed;
        // Dragging up looks up.
        angle_V = std::clamp(angle_V + pad->Vertical() * rotateSpeed * -0.4f, kMinPitch, kMaxPitch);
    }
    // The part of the remaining turn covered per step: with 0.02 s steps it is 15 * 0.02 = 0.3, so
    // 30 % of the gap closes each time and the view slows down as it arrives.
    const float share = 15.0f * engine::Time::fixedDeltaTime();
    const engine::Quaternion yaw = engine::AngleAxis(angle_H, engine::Vec3::up);
    const engine::Quaternion pitch = engine::AngleAxis(angle_V, engine::Vec3::right);
    transform()->SetLocalRotation(glm::slerp(transform()->localRotation(), yaw, share));
    if (engine::Transform* cam = camera.Get())
        cam->SetLocalRotation(glm::slerp(cam->localRotation(), pitch, share));
}

void PlayerController::Init() {
    angle_H = transform()->localEulerAngles().y;
    if (engine::Transform* cam = camera.Get()) {
        angle_V = cam->localEulerAngles().x;
        // Brings an angle given as 0 to 360 into the signed range of the pitch limits: 350 becomes
        // -10, where 350 itself would be clamped to 80.
        if (angle_V > 180) angle_V -= 360;
    }
}

void PlayerController::Enabled() {
    if (engine::CharacterController* c = controller.Get()) c->SetEnabled(true);
    control = true;
}

void PlayerController::Disabled() {
    if (engine::CharacterController* c = controller.Get()) c->SetEnabled(false);
    control = false;
}

void PlayerController::SetViewAngle(float h, float v) {
    angle_H = h;
    angle_V = v;
}

void PlayerController::LookAt(const engine::Vector3& at) {
    const engine::Transform* eye = camera.Get();
    const engine::Vector3 from =
        eye ? eye->position() : transform()->position() + engine::Vector3{0, 1.6f, 0};
    const engine::Vector3 to = at - from;
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    // Yaw is measured from +z towards +x, so a target along +x gives 90. For pitch, a target 10 up
    // and 10 ahead gives -45; one straight overhead gives -90, clamped to -70.
    angle_H = glm::degrees(std::atan2(to.x, to.z));
    // Positive pitch looks down.
    angle_V = std::clamp(-glm::degrees(std::atan2(to.y, flat)), kMinPitch, kMaxPitch);
}

}  // namespace game
