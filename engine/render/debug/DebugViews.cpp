/*
 * Turns the collider wireframes of the physics world and the navigation triangles into debug
 * segments for the current frame. LateUpdate first flips the F3 and F4 switches and then appends
 * to the line list it shares with RenderSystem, so a key press takes effect in that same frame.
 */
#include "engine/render/debug/DebugViews.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/components/RenderSystem.h"

namespace engine {

size_t AppendColliderLines(std::vector<DebugLine>& out) {
    PhysicsSystem* physics = PhysicsSystem::Find();
    if (!physics) return 0;
    std::vector<physics::DebugLine> lines;
    physics->World().DebugDraw(lines);
    out.reserve(out.size() + lines.size());
    for (const physics::DebugLine& l : lines)
        out.push_back({l.from, l.to, l.color});
    return lines.size();
}

void DebugViewSystem::LateUpdate() {
    if (Input::GetKeyDown(KeyCode::F3)) showColliders = !showColliders;
    if (Input::GetKeyDown(KeyCode::F4)) showNavMesh = !showNavMesh;
    std::vector<DebugLine>& lines = RenderSystem::DebugLinesThisFrame();
    if (showColliders) AppendColliderLines(lines);
    if (showNavMesh && navSource) {
        // Both buffers are members that keep their contents between frames, so they are emptied
        // before the source fills them again.
        navVertices.clear();
        navIndices.clear();
        navSource(navVertices, navIndices);
        // Lifted a little so the lines are not lost in the ground they lie on.
        for (Vector3& v : navVertices)
            v.y += 0.05f;
        DebugDraw(lines).Triangles(navVertices, navIndices, navMeshColor);
    }
}

}  // namespace engine
