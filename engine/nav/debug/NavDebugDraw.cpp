/*
 * Draws the navigation mesh in two colours: it fetches the mesh's debug geometry into a local
 * copy, lifts that copy, sorts its triangles by area into two index lists and passes each list to
 * DebugDraw.
 */
#include "engine/nav/debug/NavDebugDraw.h"

namespace engine {

void DrawNavMesh(DebugDraw& draw, const nav::NavWorld& world, const NavDebugColors& colors) {
    nav::DebugGeometry g;
    world.MeshGetDebugGeometry(g);
    for (Vector3& v : g.vertices)
        v.y += colors.lift;
    // Two passes so that each area keeps one colour.
    std::vector<uint32_t> walkable, other;
    for (size_t t = 0; t < g.areas.size(); ++t) {
        auto& list = g.areas[t] == nav::kAreaWalkable ? walkable : other;
        list.insert(list.end(), g.indices.begin() + long(t * 3), g.indices.begin() + long(t * 3 + 3));
    }
    draw.Triangles(g.vertices, walkable, colors.walkable);
    draw.Triangles(g.vertices, other, colors.otherArea);
}

}  // namespace engine
