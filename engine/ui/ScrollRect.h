#pragma once
// A scroll view: a content rectangle dragged inside a viewport, that glides on after a flick and
// stops at its edges (springing back when elastic).
//
//   auto* scroll = view->AddComponent<ScrollRect>();   // view: the viewport, with a RectMask
//   scroll->content = contentRect;                      // taller than the view, pivot at its top
//   scroll->horizontal = false;
//   scroll->movementType = MovementType::Elastic;
//   scroll->SetVerticalNormalizedPosition(1);           // back to the top
//
// Normalized positions: 0 shows the content's bottom (or left) edge, 1 its top (or right) edge.
// Movement runs on unscaled time in LateUpdate, so lists keep moving while the game is paused.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

enum class MovementType : uint8_t {
    Unrestricted,  ///< the content goes wherever it is dragged
    Elastic,       ///< may be pulled past an edge, with resistance, and springs back
    Clamped,       ///< never leaves the view's edges
};

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    /// The visible area; this object's rectangle when not set.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  ///< seconds to spring back (about)
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< velocity left after one second
    UiEvent<Vector2> onValueChanged;  ///< the normalized position, after each move

    Vector2 velocity() const { return vel; }
    void SetVelocity(Vector2 v) { vel = v; }
    void StopMovement() { vel = {0, 0}; }
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    bool dragging() const { return isDragging; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

    /// How far the content sits past the view's edges (0 inside), in the view's units.
    Vector2 Overshoot();

private:
    RectTransform* View();
    /// Content bounds in the view's space.
    Rect ContentInView();
    void MoveContentTo(Vector2 anchored);
    float RubberBand(float over, float viewSize) const;

    bool isDragging = false;
    int dragPointer = -1;
    Vector2 pointerStartLocal{0, 0};
    Vector2 contentStart{0, 0};
    Vector2 vel{0, 0};
};

}  // namespace engine::ui
