#pragma once
// The camera component and render textures, on top of the render service.
//
//   Camera* cam = go->AddComponent<Camera>();          // tag the object "MainCamera" for Camera::main()
//   cam->fieldOfView = 50;
//   auto tex = std::make_shared<RenderTexture>(1024, 1024, 16);  tex->name = "UIBackgroundBlurTex";
//   cam->targetTexture = tex;                           // renders into it instead of the screen
//   Vector3 p = cam->WorldToScreenPoint(target);        // pixels, y up
//
// Cameras render in order of `depth` (lower first) each frame the RenderSystem draws.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/CameraMath.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Component.h"

namespace engine {

/// A colour + depth texture a camera can render into. Made on the current render device; released
/// on Release() or destruction. Without a device it keeps its size and has no handle.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 16);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    std::string name;
    int width() const { return def.width; }
    int height() const { return def.height; }
    /// Makes the GPU target if not made yet; false without a device or on failure.
    bool Create();
    void Release();
    bool IsCreated() const;
    RenderTextureHandle Handle() const { return handle; }
    /// The colour texture (for showing it in a raw image); null when not created.
    TextureHandle ColorTexture() const;
    /// Reads the pixels back; empty when not created.
    Image ReadPixels() const;

private:
    RenderTextureDef def;
    RenderTextureHandle handle;
    RenderDevice* device = nullptr;  // the device the handle belongs to
};

class Camera : public Component {
public:
    ~Camera() override;
    float fieldOfView = 60;  ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
    Rect rect{0, 0, 1, 1};  ///< normalised viewport
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0;  ///< render order, lower first
    std::shared_ptr<RenderTexture> targetTexture;

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    /// Every enabled camera on an active object, in render order.
    static std::vector<Camera*> allCameras();

    /// The camera as the render service sees it (pose from the transform).
    CameraView View() const;
    /// Pixel size of what it renders into: its target texture, else the screen.
    Vector2Int TargetSize() const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// x, y in 0..1 over the viewport; z = distance ahead.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    CameraRay ScreenPointToRay(const Vector2& screen) const;
    float aspect() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
