#pragma once
// The top of an interface tree: covers the screen (or a camera's view), keeps its widgets' meshes
// and draws them through the renderer's overlay pass in as few batches as the picture allows.
//
//   GameObject* root = GameObject::Create("HUD");
//   auto* canvas = root->AddComponent<Canvas>();              // screen overlay
//   auto* scaler = root->AddComponent<CanvasScaler>();
//   scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
//   scaler->referenceResolution = {1280, 720};
//   scaler->matchWidthOrHeight = 0.5f;
//   GameObject* panel = CreateUiObject("Panel", root->transform());  panel->AddComponent<Image>();
//
// Each frame (the UiSystem's LateUpdate) a canvas sizes itself to its target, runs the layouts
// that need it, lets every graphic rebuild what changed and, only when something did, batches the
// meshes again: neighbours that share a texture and a clip rectangle become one draw, and elements
// that do not overlap may be drawn out of order to join a batch. A frame in which nothing changed
// re-submits the last batches as they were.
//
// Draw order is the hierarchy's: parents before children, siblings in sibling order; among
// canvases, lower sortingOrder first, camera canvases before overlay ones.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace engine::ui {

class Graphic;

enum class RenderMode : uint8_t {
    ScreenSpaceOverlay,  ///< over everything, covering the screen
    ScreenSpaceCamera,   ///< covering `worldCamera`'s viewport, drawn into its target (screen or texture)
};

/// One raycast hit: the graphic and where the pointer met it.
struct RaycastResult {
    Ref<Graphic> graphic;
    GameObject* gameObject = nullptr;
    Vector2 screenPosition{0, 0};
    int sortingOrder = 0;
    int depth = 0;  ///< draw index in its canvas: higher is on top
};

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// The camera of a ScreenSpaceCamera canvas; without one the canvas acts as an overlay.
    Ref<Camera> worldCamera;
    int sortingOrder = 0;

    RectTransform* rectTransform();
    /// Target pixels per canvas unit (set by a CanvasScaler; 1 without one).
    float scaleFactor() const { return scale; }
    void SetScaleFactor(float s);
    /// The area the canvas covers in pixels of its target.
    Rect PixelRect() const;
    /// The render texture a camera canvas draws into; null for the screen.
    RenderTextureHandle Target() const;
    /// True for a camera canvas whose camera renders into a texture: it is not on the screen, so
    /// screen pointers never hit it.
    bool DrawsOffscreen() const;
    /// Screen pixels of a point in the canvas's world space. The interface's world is its target's
    /// pixels for camera canvases too: their points never go through the camera's 3D conversion.
    Vector2 WorldToScreenPoint(Vector3 world) const { return {world.x, world.y}; }

    /// Sizes the canvas, runs pending layouts and rebuilds what changed. Called by the UiSystem each
    /// frame; call it yourself to see a change at once (tests, code that measures widgets).
    void UpdateCanvas();
    /// Every enabled canvas, updated now.
    static void ForceUpdateCanvases();

    /// The batches of the last update.
    const OverlayList& Overlay() const { return overlay; }
    int DrawCallCount() const { return int(overlay.batches.size()); }
    /// How many times the batches were rebuilt (an unchanged frame does not rebuild them).
    uint64_t BatchBuildCount() const { return batchBuilds; }

    /// Graphics under `screen` that take hits, top-most first.
    void Raycast(Vector2 screen, std::vector<RaycastResult>& out);

    /// Enabled canvases at the top of their trees, in draw order.
    static std::vector<Canvas*> AllCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Node {
        Graphic* graphic;
        uint64_t id;
        Rect clip;
        bool clipped;
        float alpha;
    };
    void PlaceRoot();
    void Collect(Transform* t, Rect clip, bool clipped, float alpha, bool raycasting, std::vector<Node>& out);
    void Batch();

    float scale = 1;
    OverlayList overlay;
    std::vector<Node> nodes, lastNodes;
    uint64_t batchBuilds = 0;
    Ref<RectTransform> rt;
};

enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode : uint8_t {
    MatchWidthOrHeight,  ///< blend between fitting the width and fitting the height (matchWidthOrHeight)
    Expand,              ///< the whole reference area stays visible; the canvas grows one way
    Shrink,              ///< the canvas never exceeds the reference area one way
};

/// Keeps the interface the same size relative to the screen across resolutions and aspect ratios.
/// With ScaleWithScreenSize and match 0.5, a 2278x804 screen against a 1280x720 reference gets a
/// scale of about 1.41 (the geometric mean of 1.78 across and 1.12 up), a canvas of about 1615x570.
class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  ///< ConstantPixelSize
    Vector2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  ///< 0 = width, 1 = height

    /// The scale for a target of `pixels`.
    float ScaleFor(Vector2 pixels) const;
};

/// The canvas at the top of `t`'s interface tree (an enabled Canvas with no enabled canvas above it),
/// or null when `t` is in none.
Canvas* FindRootCanvas(const Transform* t);

/// A new object with a RectTransform under `parent` (which may be null).
GameObject* CreateUiObject(std::string name, Transform* parent);

}  // namespace engine::ui
