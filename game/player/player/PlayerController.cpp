#include "game/player/player/PlayerController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"

namespace game {

void PlayerController::Awake() {
    GameMsg::Register(Msg::GAME_PAUSED, this, &PlayerController::GamePaused);
}

void PlayerController::Init() {
    angle_H = transform()->localEulerAngles().y;
    if (engine::Transform* cam = camera.Get()) {
        angle_V = cam->localEulerAngles().x;
        if (angle_V > 180) angle_V -= 360;
    }
}

void PlayerController::Enabled() {
    if (auto* c = gameObject()->GetComponent<engine::Collider>()) c->SetEnabled(true);
    control = true;
}

void PlayerController::Disabled() {
    if (auto* c = gameObject()->GetComponent<engine::Collider>()) c->SetEnabled(false);
    control = false;
}

void PlayerController::SetViewAngle(float h, float v) {
    angle_H = h;
    angle_V = v;
}

}  // namespace game
