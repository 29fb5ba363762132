#pragma once
// Pointer and focus events for the interface: what each finger (the mouse is finger 0) presses,
// drags and releases, and which control has the keyboard or controller focus.
//
//   class Pad : public Component, public IPointerDownHandler, public IDragHandler {
//       void OnPointerDown(PointerEventData& e) override { finger = e.pointerId; }
//       void OnDrag(PointerEventData& e) override { Move(e.delta); }
//   };
//   GameObject::Create("EventSystem")->AddComponent<EventSystem>();   // one per scene
//   EventSystem::current()->onBack.AddListener([] { CloseTopView(); });
//
// Each frame (its Update) the event system reads the touches of the frame's InputState, hits the
// canvases under each finger (the top-most raycast target wins: higher sorting order first, then
// the last drawn) and sends:
//   down, up, click (released on the object it was pressed on, unless a drag started on another
//   object), begin drag / drag / end drag once a finger moves drag-threshold pixels from where it
//   went down, drop (to what is under a finger that ends a drag), enter / exit as a finger (or the
//   hovering mouse) moves over objects, and cancel when the platform cancels a touch.
// An event goes to the first object up the hit object's parent chain that handles it, to every
// handler component on that object. Fingers are independent: two can hold two controls at once.
//
// Keys: Esc or the controller's B / Back raise onBack (the game decides what closes); arrows, the
// controller's d-pad or left stick move the focus to the nearest selectable in that direction (the
// first press picks the one nearest the top-left); Enter, Space or the controller's A press the
// focused control. A pointer press elsewhere clears the focus.
//
// Tests and bots may drive the same paths without an InputState with PointerDown/Move/Up/Cancel.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class InputState;
}  // namespace engine

namespace engine::ui {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};       ///< screen pixels, y up
    Vector2 delta{0, 0};          ///< moved since the last event of this pointer
    Vector2 pressPosition{0, 0};  ///< where it went down
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    Ref<GameObject> pointerEnter;     ///< the object under the pointer
    Ref<GameObject> pointerPress;     ///< the object that took the press (its down or click handler)
    Ref<GameObject> rawPointerPress;  ///< the hit object at the press
    Ref<GameObject> pointerDrag;      ///< the object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool used = false;  ///< a handler may set it to tell others it acted
};

class IPointerDownHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;

protected:
    ~IPointerDownHandler() = default;
};
class IPointerUpHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;

protected:
    ~IPointerUpHandler() = default;
};
class IPointerClickHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;

protected:
    ~IPointerClickHandler() = default;
};
class IPointerEnterHandler {
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;

protected:
    ~IPointerEnterHandler() = default;
};
class IPointerExitHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;

protected:
    ~IPointerExitHandler() = default;
};
/// Sent at the press to what would take a drag (a list stops gliding under a finger that lands on
/// one of its rows).
class IInitializePotentialDragHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;

protected:
    ~IInitializePotentialDragHandler() = default;
};
class IBeginDragHandler {
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;

protected:
    ~IBeginDragHandler() = default;
};
class IDragHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;

protected:
    ~IDragHandler() = default;
};
class IEndDragHandler {
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;

protected:
    ~IEndDragHandler() = default;
};
class IDropHandler {
public:
    virtual void OnDrop(PointerEventData& e) = 0;

protected:
    ~IDropHandler() = default;
};
/// The platform took the touch away (a call came in, the window lost focus).
class IPointerCancelHandler {
public:
    virtual void OnPointerCancel(PointerEventData& e) = 0;

protected:
    ~IPointerCancelHandler() = default;
};
/// Enter, Space or the controller's A on the focused object.
class ISubmitHandler {
public:
    virtual void OnSubmit() = 0;

protected:
    ~ISubmitHandler() = default;
};
class ISelectHandler {
public:
    virtual void OnSelect() = 0;

protected:
    ~ISelectHandler() = default;
};
class IDeselectHandler {
public:
    virtual void OnDeselect() = 0;

protected:
    ~IDeselectHandler() = default;
};

/// The first object from `start` up its parent chain with a component of handler type H; null if none.
template <class H>
GameObject* FindHandler(GameObject* start);
/// The enabled H components of `go`, collected before any is called: a handler may add or remove
/// components.
template <class H>
std::vector<Ref<Component>> HandlersOn(GameObject* go);
/// Calls `fn` on every enabled H of the first object up the chain that has one. Returns that object.
template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn&& fn);

enum class MoveDirection : uint8_t { Left, Right, Up, Down };

class EventSystem : public Component {
public:
    /// Pixels a finger must move from its press before a drag begins.
    int pixelDragThreshold = 10;
    /// False: Update does not read the InputState (a test or bot drives the pointer calls itself).
    bool readInput = true;
    /// Esc / controller B or Back.
    UiEvent<> onBack;

    /// The event system of the scene (the most recently enabled one); null when none.
    static EventSystem* current();

    // ---- pointer feed ----
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    void PointerCancel(int pointerId);
    /// The hovering mouse (no button down): enter and exit only.
    void MouseHover(Vector2 position);
    /// True while the pointer is down.
    bool IsPointerDown(int pointerId) const;
    /// The object under the pointer when it was last seen, or null.
    GameObject* PointerOver(int pointerId) const;

    /// Every raycast target under `screen`, top-most first.
    static void RaycastAll(Vector2 screen, std::vector<RaycastResult>& out);

    // ---- focus ----
    GameObject* currentSelectedGameObject() const { return selected.Get(); }
    void SetSelectedGameObject(GameObject* go);
    /// Moves the focus to the nearest selectable in `dir` (or to the first one when none has it).
    void MoveFocus(MoveDirection dir);
    /// Presses the focused control.
    void Submit();
    void Back() { onBack.Invoke(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Pointer {
        PointerEventData data;
        bool down = false;
    };
    /// False once `p` is no longer the record of `pointerId`: a handler cancelled the pointer or
    /// stopped the event system, so the event in progress ends there.
    bool Live(int pointerId, const Pointer* p) const;
    void UpdateHover(Pointer& p, GameObject* now);
    void ReadInput(InputState& input);
    void ReadKeys(InputState& input);
    RaycastResult TopHit(Vector2 position);

    // Shared so that an event in progress keeps its record while a handler erases it.
    std::map<int, std::shared_ptr<Pointer>> pointers;
    Pointer hover;  ///< the mouse without a button down
    Ref<GameObject> selected;
    uint32_t padButtons = 0;  ///< controller buttons held at the last frame (bit per button read)
    float stickRepeat = 0;
    int stickDirection = -1;
};

// ---- templates ----

template <class H>
GameObject* FindHandler(GameObject* start) {
    for (GameObject* go = start; go;) {
        for (const auto& c : go->AllComponents())
            if (c->enabled() && dynamic_cast<H*>(c.get())) return go;
        Transform* parent = go->transform()->parent();
        go = parent ? parent->gameObject() : nullptr;
    }
    return nullptr;
}

template <class H>
std::vector<Ref<Component>> HandlersOn(GameObject* go) {
    std::vector<Ref<Component>> targets;
    if (go)
        for (const auto& c : go->AllComponents())
            if (c->enabled() && dynamic_cast<H*>(c.get())) targets.push_back(c.get());
    return targets;
}

template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn&& fn) {
    GameObject* go = FindHandler<H>(start);
    if (!go) return nullptr;
    for (const Ref<Component>& r : HandlersOn<H>(go))
        if (Component* c = r.Get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return go;
}

}  // namespace engine::ui
