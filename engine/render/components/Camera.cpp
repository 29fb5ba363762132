/*
 * Keeps a list of enabled cameras and turns a camera into the plain view data that the projection
 * helpers and the render device work on. OnEnable and OnDisable maintain the list; allCameras
 * filters and sorts it afresh on each call. View and TargetSize feed the screen conversions, so
 * these follow the current transform and fields without any cached matrix here. Render textures
 * are made on demand: View calls Create on the target, which makes the GPU object the first time
 * and again after the render device was replaced.
 */
#include "engine/render/components/Camera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Cameras alive and enabled; removed on disable and destruction, so no entry outlives its camera.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits) {
    def.width = std::max(width, 1);
    def.height = std::max(height, 1);
    def.depthBits = depthBits;
}

RenderTexture::~RenderTexture() {
    Release();
}

bool RenderTexture::Create() {
    if (IsCreated()) return true;
    device = GetRenderDevice();
    if (!device) return false;
    // The name is copied at this point, so a later rename shows only when the texture is created
    // again.
    def.name = name;
    handle = device->RenderTextureCreate(def);
    return bool(handle);
}

void RenderTexture::Release() {
    // The device may have been replaced (tests, shutdown): only free on the device that made it.
    if (handle && device && device == GetRenderDevice()) device->RenderTextureDestroy(handle);
    handle = {};
    device = nullptr;
}

bool RenderTexture::IsCreated() const {
    // The pointers are compared before the call, so a device that has been replaced is not
    // dereferenced.
    return handle && device && device == GetRenderDevice() && device->RenderTextureIsValid(handle);
}

TextureHandle RenderTexture::ColorTexture() const {
    return IsCreated() ? device->RenderTextureGetTexture(handle) : TextureHandle{};
}

Image RenderTexture::ReadPixels() const {
    return IsCreated() ? device->RenderTextureRead(handle) : Image{};
}

Camera::~Camera() {
    std::erase(Registry(), this);
}

void Camera::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Registry(), this);
}

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep their registry order: depths 1, 0, 1 give the second,
    // then the first, then the third.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

CameraView Camera::View() const {
    CameraView v;
    v.position = transform()->position();
    v.rotation = transform()->rotation();
    v.orthographic = orthographic;
    v.fieldOfView = fieldOfView;
    v.orthographicSize = orthographicSize;
    v.nearClipPlane = nearClipPlane;
    v.farClipPlane = farClipPlane;
    v.viewport = rect;
    v.clearFlags = clearFlags;
    v.backgroundColor = backgroundColor;
    v.cullingMask = cullingMask;
    if (targetTexture) {
        targetTexture->Create();
        v.targetTexture = targetTexture->Handle();
    }
    return v;
}

Vector2Int Camera::TargetSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    if (RenderDevice* d = GetRenderDevice()) return d->ScreenSize();
    return {1280, 720};  // headless without a device: the default window size
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return engine::WorldToScreenPoint(View(), TargetSize(), world);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector2Int size = TargetSize();
    const Rect vp = ViewportPixels(View(), size);
    const Vector3 s = WorldToScreenPoint(world);
    // Measured from the viewport's corner, not the target's: with a viewport at x = 640 that is
    // 640 wide, s.x = 960 gives 0.5. An empty viewport gives 0 instead of dividing by zero.
    return {vp.width > 0 ? (s.x - vp.x) / vp.width : 0.0f, vp.height > 0 ? (s.y - vp.y) / vp.height : 0.0f,
            s.z};
}

CameraRay Camera::ScreenPointToRay(const Vector2& screen) const {
    return engine::ScreenPointToRay(View(), TargetSize(), screen);
}

float Camera::aspect() const {
    const Rect vp = ViewportPixels(View(), TargetSize());
    // The viewport's shape counts, not the target's: 640 x 720 pixels give about 0.89.
    return vp.height > 0 ? vp.width / vp.height : 1.0f;
}

}  // namespace engine
