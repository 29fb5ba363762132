#include "content/scenes/arena/CarveTool.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {

void CarveTool::Update() {
    // Finger 0 is also the left mouse button; a second finger looks around instead.
    if (engine::Input::touchCount() != 1) return;
    const engine::Touch t = engine::Input::GetTouch(0);
    if (t.phase == engine::TouchPhase::Began) CarveAtScreenPoint(t.position);
}

bool CarveTool::CarveAtScreenPoint(const engine::Vector2& screen) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::CameraRay ray = cam->ScreenPointToRay(screen);
    return CarveAlongRay(ray.origin, ray.direction);
}

bool CarveTool::CarveAlongRay(const engine::Vector3& origin, const engine::Vector3& direction) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, hit, 1000.0f)) return false;
    engine::Collider* collider = hit.collider;
    if (!collider) return false;
    auto* target = collider->gameObject()->GetComponentInParent<game::DynamicVoxelObj>();
    if (!target) return false;
    // Aim a little inside the surface so that the sphere bites into the wall it hit.
    const engine::Vector3 point = hit.point + direction * 0.5f;
    const bool ok = target->AddDestruction_Sphere(point, radius);
    accepted += ok;
    return ok;
}

}  // namespace content
