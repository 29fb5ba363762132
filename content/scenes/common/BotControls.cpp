/*
 * Bots play by writing to the player's own controller and by sending pointer events, so their
 * input takes the route a person's does. The facing helpers set the view angles, while the caller
 * moves the player through its own stick. A walk keeps its planned corners between calls and turns
 * the body toward one of them per call. A finger splits a press over two calls: down in Press, up
 * in the next Update.
 */
#include "content/scenes/common/BotControls.h"

#include <cmath>
#include <cstdio>

#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/partners/Partners.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"

namespace content::bot {

game::PlayerController* ControllerOf(game::Player* player) {
    return player ? player->controller.Get() : nullptr;
}

void TakeStick(game::Player& player, engine::GameObject& stick) {
    // The stick is replaced only when it differs, so this can be called every frame.
    if (game::PlayerController* c = player.controller.Get(); c && c->joy.Get() != &stick) c->joy = &stick;
}

void Aim(game::Player* player, const engine::Vector3& at) {
    if (game::PlayerController* c = ControllerOf(player)) c->LookAt(at);
}

float HeadFor(game::Player& player, const engine::Vector3& to) {
    engine::Vector3 left = to - player.transform()->position();
    left.y = 0;
    if (game::PlayerController* c = player.controller.Get()) {
        // Yaw 0 faces +z and 90 faces +x, hence x before z: a goal 3 m along both gives 45 degrees
        // and a returned distance of about 4.2.
        c->angle_H = glm::degrees(std::atan2(left.x, left.z));
        c->angle_V = 0;
    }
    return engine::Magnitude(left);
}

bool StreetBelow(const engine::Vector3& p) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(p, {0, -1, 0}, hit, 400)) return false;
    // The first surface hit must lie near height zero: a roof at 12 or a river bed at -3 fails, a
    // kerb at 0.2 passes.
    return hit.point.y > -0.5f && hit.point.y < 0.3f;
}

game::SandboxItem* NearestAlive(game::SandboxType type, const engine::Vector3& from, float within) {
    game::ISandboxUnitsOwner* owner = game::Partners::Find<game::ISandboxUnitsOwner>();
    return owner ? owner->LiveUnits().NearestAlive(type, from, within) : nullptr;
}

std::string At(const engine::Vector3& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
}

bool PathWalk::Toward(game::Player& player, const engine::Vector3& to, float dt) {
    game::PlayerController* c = player.controller.Get();
    // Without a controller the walk counts as arrived, so a caller waiting for true is not held
    // up.
    if (!c) return true;
    const engine::Vector3 at = player.transform()->position();
    if (glm::length(engine::Vector3{to.x - at.x, 0, to.z - at.z}) < arrived) return true;
    sincePlan += dt;
    // The far-off initial pathTo forces a plan on the first call, and Forget does so by emptying
    // the path.
    if (glm::length(to - pathTo) > 0.5f || corner >= path.size() || sincePlan >= replanEvery) {
        engine::NavMeshPath route;
        path.clear();
        engine::NavMeshHit onMesh;
        if (engine::NavMesh::CalculatePath(at, to, engine::NavMesh::AllAreas, route) &&
            !route.corners.empty())
            path = route.corners;
        else if (offMeshRescue &&
                 engine::NavMesh::SamplePosition(at, onMesh, offMeshRescue, engine::NavMesh::kWalkableMask) &&
                 engine::NavMesh::CalculatePath(onMesh.position, to, engine::NavMesh::AllAreas, route) &&
                 !route.corners.empty()) {
            // Off the mesh (up on a ledge, a car): down onto the nearest street first.
            path = {onMesh.position};
            path.insert(path.end(), route.corners.begin(), route.corners.end());
        } else {
            // Every branch leaves at least one corner, which the indexing below relies on.
            path = {to};
        }
        pathTo = to;
        corner = 0;
        sincePlan = 0;
    }
    // Corners within 1 m on the flat are skipped, but never the last, so the body keeps facing the
    // goal until it is within `arrived`.
    engine::Vector3 next = path[corner];
    while (corner + 1 < path.size() && glm::length(engine::Vector3{next.x - at.x, 0, next.z - at.z}) < 1.0f)
        next = path[++corner];
    c->angle_H = glm::degrees(std::atan2(next.x - at.x, next.z - at.z));
    c->angle_V = 0;
    return false;
}

bool Finger::Press(engine::GameObject* go) {
    engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    if (!go || !go->activeInHierarchy() || !es || down) return false;
    auto* rt = go->GetComponent<engine::ui::RectTransform>();
    if (!rt) return false;
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corners 0 and 2 are diagonal opposites, so their average is the middle. The point is kept so
    // that the lift lands where the press did, even if the button has moved.
    at = {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    es->PointerDown(id, at);
    down = true;
    return true;
}

bool Finger::PressNamed(const std::string& path) {
    return Press(engine::GameObject::Find(path));
}

bool Finger::Update() {
    if (!down) return false;
    // Cleared before the event goes out, so a handler run by the lift can already press again.
    down = false;
    if (engine::ui::EventSystem* es = engine::ui::EventSystem::current()) es->PointerUp(id, at);
    return true;
}

}  // namespace content::bot
