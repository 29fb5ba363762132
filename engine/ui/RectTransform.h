#pragma once
// The rectangle of an interface element, placed inside its parent's rectangle by anchors.
//
//   auto* rt = go->AddComponent<RectTransform>();
//   rt->SetAnchors({0, 1}, {0, 1});            // pinned to the parent's top-left corner
//   rt->SetPivot({0, 1});
//   rt->SetAnchoredPosition({20, -20});        // 20 px in from that corner
//   rt->SetSizeDelta({200, 80});
//   Vector3 corners[4];  rt->GetWorldCorners(corners);   // bottom-left, top-left, top-right, bottom-right
//
// The anchors are fractions of the parent's rectangle; with both anchors equal the element has a
// fixed size (sizeDelta), with them apart it stretches (sizeDelta is then added to the anchored
// span). The pivot is the point of the element (fractions of its own size) that sits at the anchor
// reference point plus anchoredPosition, and the point it scales and turns about.
//
// The object's Transform stays the truth for position, rotation and scale (tweens and game code
// move it as any other object): its local position is the anchor reference point plus
// anchoredPosition, in the parent's local space, whose origin is the parent's pivot. When the
// parent's rectangle changes, the element keeps its anchoredPosition and so follows its anchors.
// After a re-parent the element keeps its world place if the re-parent moved it (world position
// kept) and its anchoredPosition otherwise.
//
// Interface world space is pixels of the canvas's target (screen or render texture), y up, z 0 in
// the plane of the interface.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::ui {

enum class Axis : uint8_t { Horizontal, Vertical };
enum class Edge : uint8_t { Left, Right, Top, Bottom };

class RectTransform : public Component {
public:
    Vector2 anchorMin() const { return aMin; }
    Vector2 anchorMax() const { return aMax; }
    Vector2 pivot() const { return piv; }
    Vector2 sizeDelta() const { return delta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    /// The pivot's offset from the anchor reference point, in the parent's local units.
    Vector2 anchoredPosition();
    void SetAnchoredPosition(Vector2 v);
    /// Lower-left / upper-right corner offsets from the lower-left / upper-right anchors.
    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    /// Stretches to fill the parent with the given insets (left, bottom) and (right, top).
    void StretchToParent(Vector2 insetMin = {0, 0}, Vector2 insetMax = {0, 0});

    /// The rectangle in the element's own space: x, y = -pivot * size; width, height = size.
    Rect rect();
    Vector2 size() {
        const Rect r = rect();
        return {r.width, r.height};
    }
    /// Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Pins the element to one edge of the parent: anchors on that edge, `inset` from it, `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// Corners in the element's own space, and in world space: bottom-left, top-left, top-right,
    /// bottom-right.
    void GetLocalCorners(Vector3 out[4]);
    void GetWorldCorners(Vector3 out[4]);
    /// The axis-aligned box around the world corners (pixels of the canvas target).
    Rect WorldRect();
    /// Screen/world point (pixels, z ignored: the interface is seen straight on) to the element's
    /// own space. False when the element is degenerate (zero scale).
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;
    /// The box around this rectangle in `space`'s own units (a highlight cut out of an overlay, a
    /// child's place in its scroll view). Zero size when `space` is degenerate.
    Rect BoundsIn(RectTransform& space);
    /// True when the point lies inside the rectangle (edges included).
    bool ContainsScreenPoint(Vector2 screen);

    /// The RectTransform of the parent object, or null at the top of an interface tree.
    RectTransform* parentRect() const;
    /// Bumped whenever this element's size or pivot changes (position changes show in the
    /// Transform's Version). Graphics and layouts compare it to skip work.
    uint64_t RectVersion();

    /// Brings the cached rectangle and the Transform's local position up to date with the parent
    /// (runs by itself from every getter; canvases call it once per frame for each element).
    void Refresh();

    void Awake() override;
    void OnDestroy() override;

private:
    void Changed();
    void RefreshFromParent();

    Vector2 aMin{0.5f, 0.5f}, aMax{0.5f, 0.5f}, piv{0.5f, 0.5f}, delta{100, 100};
    // Cached against the parent's rectangle.
    uint64_t parentId = 0;
    uint64_t parentVersion = 0;
    Vector2 anchorRef{0, 0};
    Vector2 lastLocal{0, 0};  ///< the local position this element last wrote
    Rect cachedRect{-50, -50, 100, 100};
    uint64_t version = 1;
    bool placed = false;  ///< anchorRef has been computed once
    bool dirty = true;
    uint64_t checkedEpoch = 0;      ///< the rectangle count when this element last looked
    uint64_t checkedTransform = 0;  ///< and its Transform's version then
    mutable Transform* cachedParentTransform = nullptr;
    mutable Ref<RectTransform> cachedParentRect;
};

/// The world position of a pixel point (identity: the interface's world is the target's pixels).
inline Vector3 ScreenToWorldPoint(Vector2 screen) {
    return {screen.x, screen.y, 0};
}

}  // namespace engine::ui
