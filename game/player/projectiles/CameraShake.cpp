#include "game/player/projectiles/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace game {

void CameraShake::Near(const engine::Vector3& point, float strength, float range) {
    for (engine::Camera* cam : engine::Camera::allCameras()) {
        const float d = glm::length(cam->transform()->position() - point);
        if (d >= range) continue;
        auto* shake = cam->gameObject()->GetComponent<CameraShake>();
        if (!shake) shake = cam->gameObject()->AddComponent<CameraShake>();
        shake->amplitude = std::max(shake->amplitude, strength * (1 - d / range));
        shake->left = shake->length;
    }
}

void CameraShake::LateUpdate() {
    engine::Transform* t = transform();
    // Take back last frame's offset first, so the rig that moves the camera keeps its own pose; a
    // rig that placed the camera anew this frame has taken it back already.
    if (t->localPosition() == shaken) t->SetLocalPosition(t->localPosition() - applied);
    applied = engine::Vec3::zero;
    if (left <= 0) return;
    left -= engine::Time::deltaTime();
    const float k = amplitude * std::max(left, 0.0f) / length;
    ++step;
    // A fixed pattern of offsets instead of random ones: runs repeat.
    applied = k * engine::Vector3(std::sin(step * 2.1f), std::cos(step * 2.9f), 0) * 0.5f;
    t->SetLocalPosition(t->localPosition() + applied);
    shaken = t->localPosition();
    if (left <= 0) amplitude = 0;
}

}  // namespace game
