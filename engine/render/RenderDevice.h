#pragma once
// The render service: owns GPU resources behind typed handles and draws one camera's RenderList.
//
//   OffscreenDef def;  def.width = 640;  def.height = 360;
//   auto device = CreateOffscreenRenderDevice(def);            // EGL, no window
//   if (!device) { ... }                                       // logged: no GL on this machine
//   MeshData cube = BuildBox({1, 1, 1});
//   MeshHandle h = device->MeshCreate(cube.View());
//   MeshDraw draw;  draw.mesh = h;  draw.color = Color{1, 0, 0};
//   RenderList list;  list.meshes.push_back(draw);
//   device->Render(camera, list);
//   WritePng("frame.png", device->ReadScreen());
//   device->MeshDestroy(h);
//
// Backends: GL (desktop 3.3 core or GLES 3.0, the same shaders; over an SDL window's context or an
// EGL surfaceless context) and null (keeps the bookkeeping, draws nothing) for runs without GL.
// All calls on the thread that created the device. Destroying the device releases every resource;
// handles from it then read as invalid.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/RenderTypes.h"

namespace engine {

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    /// "gl", "gles" or "null".
    virtual std::string BackendName() const = 0;

    /// Uploads a mesh. Returns null (and logs why) for invalid data.
    virtual MeshHandle MeshCreate(const MeshDataView& data) = 0;
    /// Replaces the mesh's data in place; the handle stays valid. False for a stale handle or bad data
    /// (the old data is kept then).
    virtual bool MeshUpdate(MeshHandle mesh, const MeshDataView& data) = 0;
    virtual void MeshDestroy(MeshHandle mesh) = 0;
    virtual bool MeshIsValid(MeshHandle mesh) const = 0;
    /// The bounds given at the last create/update; zero for a stale handle.
    virtual Bounds MeshGetBounds(MeshHandle mesh) const = 0;

    /// A sampled texture from RGBA8 pixels (top row first). Null for an empty image.
    virtual TextureHandle TextureCreate(const Image& image) = 0;
    /// Replaces the texels of `texture` under `image` placed with its top-left pixel at (x, y), counted
    /// from the texture's top-left (images are top row first); the whole texture when the sizes match
    /// and (x, y) = (0, 0). Handles and uv coordinates stay valid. False, changing nothing, for a stale
    /// handle, a render texture's colour, a malformed image or a rectangle that leaves the texture.
    virtual bool TextureUpdate(TextureHandle texture, int x, int y, const Image& image) = 0;
    virtual void TextureDestroy(TextureHandle texture) = 0;

    /// A colour + depth target that a camera renders into (CameraView::targetTexture).
    virtual RenderTextureHandle RenderTextureCreate(const RenderTextureDef& def) = 0;
    virtual void RenderTextureDestroy(RenderTextureHandle target) = 0;
    virtual bool RenderTextureIsValid(RenderTextureHandle target) const = 0;
    /// The colour texture of a render texture, to show it elsewhere; null for a stale handle.
    /// Valid while the render texture lives; do not destroy it with TextureDestroy.
    virtual TextureHandle RenderTextureGetTexture(RenderTextureHandle target) const = 0;
    /// Reads the render texture back (top row first); empty for a stale handle.
    virtual Image RenderTextureRead(RenderTextureHandle target) = 0;

    /// The size of the screen target in pixels; a window's drawable size is pushed with SetScreenSize.
    virtual Vector2Int ScreenSize() const = 0;
    virtual void SetScreenSize(Vector2Int size) = 0;
    /// Reads the screen target back (top row first). Offscreen devices read their own frame buffer.
    virtual Image ReadScreen() = 0;

    /// Draws `list` as seen by `camera` into the camera's target. Several cameras may render into the
    /// same target in one frame (each clears as its clearFlags say).
    virtual void Render(const CameraView& camera, const RenderList& list) = 0;
    /// Draws the 2D overlay over what the target holds. Batches with a stale texture or a range past
    /// the vertices are skipped.
    virtual void RenderOverlay(const OverlayList& overlay) = 0;
    /// Counters of the last Render call.
    virtual RenderStats LastStats() const = 0;

    /// How the following frames are drawn (RenderOptions::Plain() for one draw per mesh).
    virtual void SetOptions(const RenderOptions& o) { options = o; }
    const RenderOptions& Options() const { return options; }

protected:
    RenderOptions options;
};

/// A device that draws nothing and keeps handles, bounds and counters (including culling).
std::unique_ptr<RenderDevice> CreateNullRenderDevice(Vector2Int screenSize = {640, 360});

struct OffscreenDef {
    int width = 640;
    int height = 360;
    bool preferGles =
        true;  ///< GLES 3.0 first (as on phones), else desktop 3.3 core; the other one is the fallback
    int shadowMapSize = 2048;
};
/// A GL device on an EGL surfaceless context (Mesa; no display, no GPU needed) drawing into its own
/// frame buffer of def.width x def.height. Null (and an error line) when no context can be made.
std::unique_ptr<RenderDevice> CreateOffscreenRenderDevice(const OffscreenDef& def = {});

/// A GL device on the context that is current on this thread (e.g. an SDL window's), drawing the
/// screen into frame buffer 0. Null when no usable context is current.
std::unique_ptr<RenderDevice> CreateGlRenderDevice(Vector2Int screenSize, int shadowMapSize = 2048);

/// The device named `backend`: "gl" (on the context current on this thread, e.g. a window's, sized
/// def.width x def.height), "offscreen" (EGL surfaceless) or "null". Null (and an error line) when
/// a GL device cannot start or the name is unknown.
std::unique_ptr<RenderDevice> CreateRenderDevice(std::string_view backend, const OffscreenDef& def);

/// The scene-wide device that scene components use. The app sets it at start-up; tests may replace it.
/// Null until set. The device is not owned.
RenderDevice* GetRenderDevice();
void SetRenderDevice(RenderDevice* device);

}  // namespace engine
