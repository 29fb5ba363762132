#pragma once
// Debug drawing of the navigation mesh and its agents, as lines for the renderer's debug overlay.
//
//   engine::DebugDraw draw(list.debugLines);
//   engine::DrawNavMesh(draw, engine::NavMeshSystem::Get().World());
//
// Kept out of engine_nav so that navigation does not pull in the renderer.

#include "engine/nav/NavWorld.h"
#include "engine/render/DebugDraw.h"

namespace engine {

struct NavDebugColors {
    Color walkable{0.2f, 0.6f, 1.0f};
    Color otherArea{1.0f, 0.6f, 0.2f};
    /// Lines are drawn this far above the mesh so that they do not sink into the ground.
    float lift = 0.05f;
};

/// Every triangle edge of the mesh (walkable area in one colour, other areas in another).
void DrawNavMesh(DebugDraw& draw, const nav::NavWorld& world, const NavDebugColors& colors = {});

}  // namespace engine
