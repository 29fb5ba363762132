/*
 * Gathers what the scene's components want drawn into a render list and hands it to the device,
 * once for each active camera. Render is the per-frame entry: it draws if everyFrame is set, then
 * clears the debug lines and frees the GPU copies of dead meshes. RenderNow does the drawing alone
 * and can be called at other times, as SaveScreenshot does. GPU meshes are cached by instance id
 * and refreshed when the mesh's version changes.
 */
#include "engine/render/components/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/ImageIO.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Effects.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

RenderSystem::RenderSystem(RenderDevice& d) : device(d) {
    // Publishes the device globally, which is where render textures and Camera::TargetSize find
    // it.
    SetRenderDevice(&device);
}

RenderSystem::~RenderSystem() {
    for (auto& [id, entry] : cache)
        device.MeshDestroy(entry.handle);
    // Another system may have set its own device since; that one is left in place.
    if (GetRenderDevice() == &device) SetRenderDevice(nullptr);
}

std::vector<DebugLine>& RenderSystem::DebugLinesThisFrame() {
    static std::vector<DebugLine> lines;
    return lines;
}

MeshHandle RenderSystem::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->IndexCount() == 0) return {};
    CachedMesh& entry = cache[mesh->GetInstanceID()];
    if (entry.handle && entry.version == mesh->Version() && device.MeshIsValid(entry.handle))
        return entry.handle;
    // The mesh's streams are arrays of Vector3 / Color, i.e. tightly packed floats.
    MeshDataView view;
    const auto v = mesh->Vertices();
    const auto n = mesh->Normals();
    const auto c = mesh->Colors();
    view.positions = {reinterpret_cast<const float*>(v.data()), v.size() * 3};
    // Optional streams are passed on only when they match the vertex count; otherwise the view's
    // normals or colours stay unset.
    if (n.size() == v.size()) view.normals = {reinterpret_cast<const float*>(n.data()), n.size() * 3};
    if (c.size() == v.size()) view.colors = {reinterpret_cast<const float*>(c.data()), c.size() * 4};
    view.indices16 = mesh->Indices16();
    view.indices32 = mesh->Indices32();
    view.bounds = mesh->bounds();
    if (entry.handle && device.MeshIsValid(entry.handle)) {
        // Leaving before the version is stored means that the next call tries the update again.
        // With version 3 stored and the mesh at 4, the entry stays at 3 until an update succeeds.
        if (!device.MeshUpdate(entry.handle, view)) return {};
    } else {
        entry.handle = device.MeshCreate(view);
    }
    // The entry does not keep the mesh alive; DropDeadMeshes relies on this to see that it has
    // expired.
    entry.mesh = mesh;
    entry.version = mesh->Version();
    return entry.handle;
}

void RenderSystem::DropDeadMeshes() {
    // Instance ids are never reused, so an id on the queue names a dead mesh's entry, if any.
    for (int id : released.Take()) {
        auto it = cache.find(id);
        if (it == cache.end() || !it->second.mesh.expired()) continue;
        if (it->second.handle) device.MeshDestroy(it->second.handle);
        cache.erase(it);
    }
}

void RenderSystem::Build(const Camera& camera, RenderList& out) {
    (void)camera;  // culling by mask and frustum happens in the device
    out.Clear();
    out.environment = RenderSettings::Build(Light::Sun());
    for (MeshRenderer* r : MeshRenderer::Enabled()) {
        if (!r->isActiveAndEnabled()) continue;
        const MeshHandle h = MeshFor(r->MeshToDraw());
        if (!h) continue;
        const Material& m = *r->sharedMaterial();
        MeshDraw d;
        d.mesh = h;
        d.localToWorld = r->transform()->localToWorldMatrix();
        d.color = m.color;
        d.useVertexColors = m.useVertexColors;
        d.unlit = m.unlit;
        d.cull = m.cull;
        d.castShadows = r->shadowCastingMode != ShadowCastingMode::Off;
        d.receiveShadows = r->receiveShadows;
        // A ShadowsOnly renderer has castShadows set as well, since its mode is not Off.
        d.shadowsOnly = r->shadowCastingMode == ShadowCastingMode::ShadowsOnly;
        d.layer = uint8_t(r->gameObject()->layer());
        out.meshes.push_back(d);
    }
    for (ParticleSystem* p : ParticleSystem::Enabled())
        if (p->isActiveAndEnabled())
            p->Simulation().AppendBillboards(out.billboards, uint8_t(p->gameObject()->layer()));
    // A line needs two points to have a segment, so shorter ones are left out.
    for (LineRenderer* l : LineRenderer::Enabled())
        if (l->isActiveAndEnabled() && l->positionCount() >= 2) out.lines.push_back(l->Strip());
    // Copied, not moved, because the list is built again for the next camera, which needs the same
    // lines.
    out.debugLines = DebugLinesThisFrame();
}

void RenderSystem::Render() {
    if (everyFrame) RenderNow();
    // Cleared even when nothing was drawn, or the lines would pile up while everyFrame is off.
    DebugLinesThisFrame().clear();
    DropDeadMeshes();
}

void RenderSystem::RenderNow() {
    for (Camera* cam : Camera::allCameras()) {
        Build(*cam, list);
        device.Render(cam->View(), list);
    }
    // Copy first: a pass may add or remove passes.
    const auto passes = overlayPasses;
    // Overlays run once, after the last camera, in the order they were added. A pass removed by an
    // earlier one still runs this time, and a newly added one waits for the next drawing.
    for (const auto& [id, pass] : passes)
        pass(device);
}

int RenderSystem::AddOverlayPass(std::function<void(RenderDevice&)> pass) {
    overlayPasses.emplace_back(nextPassId, std::move(pass));
    return nextPassId++;
}

void RenderSystem::RemoveOverlayPass(int id) {
    std::erase_if(overlayPasses, [id](const auto& p) { return p.first == id; });
}

bool SaveScreenshot(RenderSystem& system, RenderDevice& device, const std::string& path) {
    if (Camera::allCameras().empty()) {
        Debug::LogError("Screenshot: the scene has no enabled camera; nothing to render into " + path);
        return false;
    }
    // Draws regardless of everyFrame, overlays included, and leaves the debug lines for the next
    // Render.
    system.RenderNow();
    return WritePng(path, device.ReadScreen());
}

}  // namespace engine
