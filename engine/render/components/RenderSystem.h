#pragma once
// The frame loop's renderer: each frame, every enabled camera draws the enabled mesh renderers,
// particle systems, line renderers and this frame's debug lines through the current RenderDevice.
//
//   runtime.AddSystem(std::make_unique<RenderSystem>(*device));
//   RenderSystem::DebugLinesThisFrame().push_back({a, b, Color{0, 1, 0}});   // drawn once
//
//   // a screenshot after N frames (no window):
//   auto* rs = runtime.GetSystem<RenderSystem>();
//   rs->SetRenderEveryFrame(false);  runtime.StepFrames(n);  rs->RenderNow();
//   WritePng(path, device->ReadScreen());
//
// Mesh uploads are cached per Mesh and redone only when the mesh's Version() changes; the entries
// of meshes destroyed during a frame are freed at its end (the dead are told, never searched for).

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Runtime.h"

namespace engine {

class Camera;
class Mesh;

class RenderSystem : public ISystem {
public:
    /// Draws with `device`, which must outlive the system; it also becomes the current device.
    explicit RenderSystem(RenderDevice& device);
    ~RenderSystem() override;

    std::string_view Name() const override { return "render"; }
    void Render() override;
    /// Draws the frame now (every camera), whatever SetRenderEveryFrame says.
    void RenderNow();
    /// False: Render() from the frame loop does nothing (headless runs that only want the last frame).
    void SetRenderEveryFrame(bool on) { everyFrame = on; }

    /// A pass drawn after every camera each frame (and in screenshots), in the order added: the
    /// interface layer draws itself here with RenderDevice::RenderOverlay. Returns an id for removal.
    int AddOverlayPass(std::function<void(RenderDevice&)> pass);
    void RemoveOverlayPass(int id);

    /// Debug segments for the current frame only (colliders, navigation mesh); cleared after drawing.
    static std::vector<DebugLine>& DebugLinesThisFrame();
    /// Stats of the last camera drawn.
    RenderStats LastStats() const { return device.LastStats(); }
    /// The GPU mesh for `mesh`, uploading it if new or changed. Null for an empty mesh.
    MeshHandle MeshFor(const std::shared_ptr<Mesh>& mesh);
    size_t CachedMeshCount() const { return cache.size(); }

private:
    struct CachedMesh {
        std::weak_ptr<Mesh> mesh;
        MeshHandle handle;
        uint32_t version = 0;
    };
    void Build(const Camera& camera, RenderList& list);
    void DropDeadMeshes();

    RenderDevice& device;
    std::unordered_map<int, CachedMesh> cache;  ///< by the mesh's instance id
    MeshReleaseQueue released;                  ///< ids of meshes destroyed since the last sweep
    RenderList list;
    std::vector<std::pair<int, std::function<void(RenderDevice&)>>> overlayPasses;
    int nextPassId = 1;
    bool everyFrame = true;
};

/// Renders one frame of the running scene with every camera into an offscreen device and writes it
/// as a PNG. Returns false (logged) when there is no camera or the file cannot be written.
bool SaveScreenshot(RenderSystem& system, RenderDevice& device, const std::string& path);

}  // namespace engine
