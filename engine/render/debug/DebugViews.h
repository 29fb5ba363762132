#pragma once
// Debug views drawn over the frame: every collider of the physics world and the navigation mesh.
//
//   auto* views = runtime.AddSystem(std::make_unique<DebugViewSystem>());
//   views->showColliders = true;                    // or press F3 in a window run
//   views->SetNavMeshSource([](std::vector<Vector3>& v, std::vector<uint32_t>& i) { nav.Triangles(v, i); });
//
// Lines go to RenderSystem::DebugLinesThisFrame() in LateUpdate, so they show in the same frame.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Runtime.h"

namespace engine {

class DebugViewSystem : public ISystem {
public:
    bool showColliders = false;
    bool showNavMesh = false;
    Color navMeshColor{0.2f, 0.7f, 1.0f};
    /// The navigation mesh as a triangle list, asked for each frame the view is on (the navigation
    /// service fills it; poly refs and tiles change as obstacles move).
    using NavMeshSource = std::function<void(std::vector<Vector3>& vertices, std::vector<uint32_t>& indices)>;
    void SetNavMeshSource(NavMeshSource source) { navSource = std::move(source); }

    std::string_view Name() const override { return "debug views"; }
    void LateUpdate() override;

private:
    NavMeshSource navSource;
    std::vector<Vector3> navVertices;
    std::vector<uint32_t> navIndices;
};

/// Appends the wireframe of every collider of the current runtime's physics world (nothing when the
/// run has no physics). Returns the number of lines added.
size_t AppendColliderLines(std::vector<DebugLine>& out);

}  // namespace engine
