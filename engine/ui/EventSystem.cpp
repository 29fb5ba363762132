/*
 * Turns touches, the mouse, keys and a gamepad into events on interface objects. The current
 * system's Update feeds touches to PointerDown, PointerMove, PointerUp and PointerCancel, which
 * keep one Pointer per id in `pointers`; `hover` stands for the mouse with nothing pressed and
 * shares id 0 with the first finger. Events go to handlers found from the topmost raycast hit. A
 * handler may cancel the pointer, destroy objects or disable the system, so the press code checks
 * Live between its steps. Keys and gamepad act on `selected` through MoveFocus and Submit.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

// Kept in the order in which the systems were enabled; current() reads it from the back, so the
// latest one enabled wins.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> all;
    return all;
}

bool IsAncestorOrSelf(GameObject* a, GameObject* of) {
    if (!a || !of) return false;
    return of->transform()->IsChildOf(a->transform());
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& all = Systems();
    // Dead references must go first, because the loop below uses each entry without a null check.
    std::erase_if(all, [](const Ref<EventSystem>& r) { return !r.Get(); });
    for (size_t i = all.size(); i-- > 0;)
        if (EventSystem* e = all[i].Get(); e->isActiveAndEnabled()) return e;
    return nullptr;
}

void EventSystem::OnEnable() {
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return r.Get() == this || !r.Get(); });
    // Fingers held on controls are let go: a disabled event system sends nothing more.
    std::vector<int> ids;
    // The ids are copied because PointerCancel erases from `pointers`, which would break a walk
    // over it.
    for (const auto& [id, p] : pointers)
        ids.push_back(id);
    for (int id : ids)
        PointerCancel(id);
}

// Walks the canvases from the top one down, and each appends its hits topmost first, so the front
// of `out` is what the user sees under the point.
void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    const std::vector<Canvas*> canvases = Canvas::AllCanvases();  // draw order: last is on top
    for (size_t i = canvases.size(); i-- > 0;)
        canvases[i]->Raycast(screen, out);
}

RaycastResult EventSystem::TopHit(Vector2 position) {
    std::vector<RaycastResult> hits;
    RaycastAll(position, hits);
    if (hits.empty()) {
        // A miss still carries the position, with a null gameObject.
        RaycastResult none;
        none.screenPosition = position;
        return none;
    }
    return hits.front();
}

bool EventSystem::IsPointerDown(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it != pointers.end() && it->second->down;
}

// Compares the Pointer itself and not just the id: a handler may cancel the press and start a new
// one under the same id. Callers keep the old Pointer alive, so its address cannot be reused
// meanwhile.
bool EventSystem::Live(int pointerId, const Pointer* p) const {
    auto it = pointers.find(pointerId);
    return it != pointers.end() && it->second.get() == p && isActiveAndEnabled();
}

GameObject* EventSystem::PointerOver(int pointerId) const {
    auto it = pointers.find(pointerId);
    // A pressed pointer's own record wins; id 0 falls back to the mouse's hover when it has none.
    if (it != pointers.end()) return it->second->data.pointerEnter.Get();
    return pointerId == 0 ? hover.data.pointerEnter.Get() : nullptr;
}

// Moving from button A to its sibling B in one panel sends an exit to A and an enter to B; the
// panel holds both and hears nothing.
void EventSystem::UpdateHover(Pointer& p, GameObject* now) {
    GameObject* old = p.data.pointerEnter.Get();
    if (old == now) return;
    // Exit the objects the pointer left (up to the first one that still holds it), then enter the new
    // ones, deepest first in both cases.
    // The handlers are collected before any is told: one may add components or destroy objects.
    std::vector<Ref<Component>> exits, enters;
    for (GameObject* go = old; go;
         go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
        if (IsAncestorOrSelf(go, now)) break;
        for (Ref<Component>& r : HandlersOn<IPointerExitHandler>(go))
            exits.push_back(std::move(r));
    }
    for (GameObject* go = now; go;
         go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
        if (IsAncestorOrSelf(go, old)) break;
        for (Ref<Component>& r : HandlersOn<IPointerEnterHandler>(go))
            enters.push_back(std::move(r));
    }
    // Stored before any handler runs, so a nested pointer call compares with the new object and
    // does not send the same exits again.
    p.data.pointerEnter = now;
    for (const Ref<Component>& r : exits)
        if (Component* c = r.Get(); c && c->isActiveAndEnabled())
            dynamic_cast<IPointerExitHandler*>(c)->OnPointerExit(p.data);
    for (const Ref<Component>& r : enters) {
        // An exit or enter handler that moved the pointer on (or ended it) has had its say.
        if (p.data.pointerEnter.Get() != now) return;
        if (Component* c = r.Get(); c && c->isActiveAndEnabled())
            dynamic_cast<IPointerEnterHandler*>(c)->OnPointerEnter(p.data);
    }
}

void EventSystem::PointerDown(int pointerId, Vector2 position) {
    if (!isActiveAndEnabled()) return;
    // A second down for a held id counts as a move, so one press never sends two downs.
    if (IsPointerDown(pointerId)) {
        PointerMove(pointerId, position);
        return;
    }
    const auto held = std::make_shared<Pointer>();
    // An entry with `down` already false can still be here while PointerUp runs its handlers.
    // Replacing it makes PointerUp's next Live check fail, and the new press stands.
    pointers[pointerId] = held;
    Pointer& p = *held;
    PointerEventData& e = p.data;
    e.pointerId = pointerId;
    e.position = position;
    e.pressPosition = position;
    e.pointerCurrentRaycast = TopHit(position);
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    e.eligibleForClick = true;
    p.down = true;
    // The finger may have been hovering as the mouse: hand the hover over to the pressed pointer.
    if (pointerId == 0 && hover.data.pointerEnter.Get()) {
        // What the mouse had entered counts as entered by the press, so UpdateHover sends no
        // second enter for it.
        e.pointerEnter = hover.data.pointerEnter;
        hover.data.pointerEnter.Reset();
    }
    GameObject* hit = e.pointerCurrentRaycast.gameObject;
    UpdateHover(p, hit);
    if (!Live(pointerId, &p)) return;
    // Remembered even when nothing handles the press, as PointerCancel falls back to it.
    e.rawPointerPress = hit;
    GameObject* press =
        ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    if (!Live(pointerId, &p)) return;
    // With no down handler the press belongs to the nearest click handler, so an object that
    // listens only for clicks still gets them.
    if (!press) press = FindHandler<IPointerClickHandler>(hit);
    e.pointerPress = press;
    // Looked up apart from the press, so a button can hold the press while the list around it
    // takes the drag.
    e.pointerDrag = FindHandler<IDragHandler>(hit);
    for (const Ref<Component>& r : HandlersOn<IInitializePotentialDragHandler>(e.pointerDrag.Get()))
        if (Component* c = r.Get(); c && c->isActiveAndEnabled() && Live(pointerId, &p))
            dynamic_cast<IInitializePotentialDragHandler*>(c)->OnInitializePotentialDrag(e);
    if (!Live(pointerId, &p)) return;
    // The focus belongs to the keys and the controller: a finger (or the mouse) pressing anything
    // but the focused control takes the focus away, so that a tapped button does not stay marked.
    if (GameObject* focused = selected.Get(); focused && FindHandler<ISelectHandler>(hit) != focused)
        SetSelectedGameObject(nullptr);
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    if (!isActiveAndEnabled()) return;
    auto it = pointers.find(pointerId);
    // Without a press only id 0 has anything to do, as the hovering mouse.
    if (it == pointers.end() || !it->second->down) {
        if (pointerId == 0) MouseHover(position);
        return;
    }
    const std::shared_ptr<Pointer> held = it->second;
    Pointer& p = *held;
    PointerEventData& e = p.data;
    // Must be taken before the position is overwritten.
    e.delta = position - e.position;
    e.position = position;
    e.pointerCurrentRaycast = TopHit(position);
    UpdateHover(p, e.pointerCurrentRaycast.gameObject);
    if (!Live(pointerId, &p)) return;
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    if (!e.dragging) {
        const Vector2 moved = position - e.pressPosition;
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100,
        // which is not below 100, so the drag begins.
        if (moved.x * moved.x + moved.y * moved.y < float(pixelDragThreshold * pixelDragThreshold)) return;
        e.dragging = true;
        // A drag that another object takes (a list under a button) ends the chance of a click.
        if (e.pointerPress.Get() && e.pointerPress.Get() != drag) e.eligibleForClick = false;
        ExecuteHierarchy<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        if (!Live(pointerId, &p)) return;
        // The first drag event covers the whole move since the press.
        const Vector2 step = e.delta;
        // With a threshold of 10, a press at x = 100 that moves to 106 and then 112 starts its
        // drag on the second move. OnDrag then gets 12, so the 6 pixels held back are not lost,
        // and the delta goes back to 6 afterwards.
        e.delta = position - e.pressPosition;
        // Read again, because OnBeginDrag may have cleared the drag or destroyed its object.
        if (GameObject* d = e.pointerDrag.Get())
            ExecuteHierarchy<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
        e.delta = step;
        return;
    }
    ExecuteHierarchy<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    if (!isActiveAndEnabled()) return;
    auto it = pointers.find(pointerId);
    if (it == pointers.end() || !it->second->down) return;
    const std::shared_ptr<Pointer> held = it->second;
    Pointer& p = *held;
    // A release at a new place is first played as a move, so the drag gets its last step. That
    // step can also start a drag and so rule out the click.
    if (p.data.position != position) PointerMove(pointerId, position);
    if (!Live(pointerId, &p)) return;
    PointerEventData& e = p.data;
    e.position = position;
    // Tested again, since the move's handlers may have changed what lies under the finger.
    GameObject* hit = e.pointerCurrentRaycast.gameObject = TopHit(position).gameObject;
    // The finger is up from here on: a cancel from a handler below sends no second up.
    p.down = false;
    if (GameObject* press = e.pointerPress.Get()) {
        // The up goes to what was pressed, wherever the finger is now.
        ExecuteHierarchy<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        if (!Live(pointerId, &p)) return;
        // Both ends are compared by their click handler: pressing a button's icon and releasing on
        // its label still clicks, because both lead up to the button.
        GameObject* clickUnder = FindHandler<IPointerClickHandler>(hit);
        if (e.eligibleForClick && clickUnder == e.pointerPress.Get()) {
            e.clickCount = 1;
            ExecuteHierarchy<IPointerClickHandler>(clickUnder,
                                                   [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
            if (!Live(pointerId, &p)) return;
        }
    }
    if (e.dragging) {
        // The drop goes to what lies under the finger and comes before the end of the drag, so the
        // receiver can act while `dragging` is still set.
        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(e); });
        if (!Live(pointerId, &p)) return;
        if (GameObject* drag = e.pointerDrag.Get())
            ExecuteHierarchy<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
        if (!Live(pointerId, &p)) return;
    }
    e.dragging = false;
    e.pointerPress.Reset();
    e.pointerDrag.Reset();
    // `held` keeps the Pointer alive past this line; the code below still uses it.
    pointers.erase(pointerId);
    // A finger that lifts leaves what it was over; the mouse keeps hovering.
    if (pointerId == 0) {
        // The hover takes over the entered object, so MouseHover sends events only if something
        // else is now under the mouse.
        hover.data = e;
        hover.data.pointerEnter = e.pointerEnter;
        MouseHover(position);
    } else {
        UpdateHover(p, nullptr);
    }
}

// Handlers hear a cancel, then an up if the press was still down, then the end of a drag, and last
// the exits. The up keeps downs and ups paired, and no click follows.
void EventSystem::PointerCancel(int pointerId) {
    auto it = pointers.find(pointerId);
    if (it == pointers.end()) return;
    // Out of the list before anyone is told, so that a handler's own cancel (or its stopping the
    // event system) finds nothing left to cancel.
    const std::shared_ptr<Pointer> held = std::move(it->second);
    pointers.erase(it);
    Pointer& p = *held;
    PointerEventData& e = p.data;
    e.eligibleForClick = false;
    // Cancel goes to what the finger pressed (and to what it drags, if that is something else).
    GameObject* press = e.pointerPress.Get();
    GameObject* drag = e.pointerDrag.Get();
    // When nothing took the press, the cancel starts from the object first hit.
    GameObject* target = press ? press : e.rawPointerPress.Get();
    ExecuteHierarchy<IPointerCancelHandler>(target, [&](IPointerCancelHandler& h) { h.OnPointerCancel(e); });
    // Compares the handlers found and not the objects: both may lead up to the same ancestor,
    // which would otherwise be told twice.
    if (drag && FindHandler<IPointerCancelHandler>(drag) != FindHandler<IPointerCancelHandler>(target))
        ExecuteHierarchy<IPointerCancelHandler>(drag,
                                                [&](IPointerCancelHandler& h) { h.OnPointerCancel(e); });
    if (press && p.down)
        ExecuteHierarchy<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (e.dragging && drag)
        ExecuteHierarchy<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    p.down = false;
    UpdateHover(p, nullptr);
}

void EventSystem::MouseHover(Vector2 position) {
    if (!isActiveAndEnabled()) return;
    hover.data.pointerId = 0;
    hover.data.delta = position - hover.data.position;
    hover.data.position = position;
    hover.data.pointerCurrentRaycast = TopHit(position);
    UpdateHover(hover, hover.data.pointerCurrentRaycast.gameObject);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected.Get();
    if (old == go) return;
    // Set before the handlers run, so selecting the same object again from one of them returns at
    // once.
    selected = go;
    // Held as a reference because a deselect handler may destroy the object before it is told of
    // its selection.
    const Ref<GameObject> next = go;
    for (const Ref<Component>& r : HandlersOn<IDeselectHandler>(old))
        if (Component* c = r.Get(); c && c->isActiveAndEnabled())
            dynamic_cast<IDeselectHandler*>(c)->OnDeselect();
    for (const Ref<Component>& r : HandlersOn<ISelectHandler>(next.Get()))
        if (Component* c = r.Get(); c && c->isActiveAndEnabled())
            dynamic_cast<ISelectHandler*>(c)->OnSelect();
}

void EventSystem::MoveFocus(MoveDirection dir) {
    GameObject* go = selected.Get();
    Selectable* from = go ? go->GetComponent<Selectable>() : nullptr;
    if (from && from->isActiveAndEnabled()) {
        // True means the control used the move itself, so the focus stays.
        if (from->OnMove(dir)) return;
        // With no neighbour in that direction the focus also stays where it is.
        if (Selectable* next = from->FindSelectable(dir)) SetSelectedGameObject(next->gameObject());
        return;
    }
    // Nothing focused yet: the first arrow picks the control nearest the top-left.
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Selectable::AllSelectables()) {
        if (!s->IsInteractable()) continue;
        const Vector2 c = s->ScreenCentre();
        // The lowest score wins, and height counts double. A control at (100, 700) scores -1300,
        // one at (500, 700) scores -900 and one at (100, 300) scores -500, so the first is picked.
        const float score = c.x - c.y * 2;
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (best) SetSelectedGameObject(best->gameObject());
}

void EventSystem::Submit() {
    GameObject* go = selected.Get();
    if (!go || !go->activeInHierarchy()) return;
    for (const Ref<Component>& r : HandlersOn<ISubmitHandler>(go))
        if (Component* c = r.Get(); c && c->isActiveAndEnabled())
            dynamic_cast<ISubmitHandler*>(c)->OnSubmit();
}

void EventSystem::Update() {
    // Only the current system reads input; otherwise two enabled ones would both act on each touch
    // and key.
    if (!readInput || current() != this) return;
    ReadInput(Input::State());
    ReadKeys(Input::State());
}

void EventSystem::ReadInput(InputState& input) {
    bool finger0 = false;
    for (int i = 0; i < input.TouchCount(); ++i) {
        const Touch t = input.GetTouch(i);
        // Set even for a touch that ends in this frame. PointerUp has then already removed pointer
        // 0, and without this flag the mouse could hover in the same frame.
        if (t.fingerId == 0) finger0 = true;
        switch (t.phase) {
            case TouchPhase::Began:
                PointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A finger with no press here, for example because the system was enabled while it
                // was already down, starts its press now.
                if (!IsPointerDown(t.fingerId))
                    PointerDown(t.fingerId, t.position);
                else if (t.phase == TouchPhase::Moved)
                    PointerMove(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                PointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                PointerCancel(t.fingerId);
                break;
        }
    }
    // The mouse without a button: hover only, and only once it has moved (a phone has none).
    const Vector2 mouse = input.MousePosition();
    // A still mouse is tested again while it is over something, so an object that moves away or
    // disappears under it gets its exit. A position of (0, 0) is ignored unless something is
    // hovered.
    if (!finger0 && !IsPointerDown(0) && (mouse != hover.data.position || hover.data.pointerEnter.Get()))
        if (mouse != Vector2{0, 0} || hover.data.pointerEnter.Get()) MouseHover(mouse);
}

void EventSystem::ReadKeys(InputState& input) {
    if (input.GetKeyDown(KeyCode::Escape)) Back();
    if (input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::Space)) Submit();
    if (input.GetKeyDown(KeyCode::LeftArrow)) MoveFocus(MoveDirection::Left);
    if (input.GetKeyDown(KeyCode::RightArrow)) MoveFocus(MoveDirection::Right);
    if (input.GetKeyDown(KeyCode::UpArrow)) MoveFocus(MoveDirection::Up);
    if (input.GetKeyDown(KeyCode::DownArrow)) MoveFocus(MoveDirection::Down);
    if (!input.GamepadIsConnected()) return;
    // Controller buttons are read as levels: act on the press edge only.
    static constexpr GamepadButton kButtons[] = {
        GamepadButton::South,     GamepadButton::East,   GamepadButton::Back,    GamepadButton::DpadLeft,
        GamepadButton::DpadRight, GamepadButton::DpadUp, GamepadButton::DpadDown};
    // Bit i of padButtons holds the last state of kButtons[i]. Holding East sets bit 1 on the
    // first frame; from then on `was` is true and nothing repeats until it is released.
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const bool now = input.GetGamepadButton(kButtons[i]);
        const bool was = (padButtons >> i) & 1u;
        if (now && !was) {
            switch (kButtons[i]) {
                case GamepadButton::South:
                    Submit();
                    break;
                case GamepadButton::East:
                case GamepadButton::Back:
                    Back();
                    break;
                case GamepadButton::DpadLeft:
                    MoveFocus(MoveDirection::Left);
                    break;
                case GamepadButton::DpadRight:
                    MoveFocus(MoveDirection::Right);
                    break;
                case GamepadButton::DpadUp:
                    MoveFocus(MoveDirection::Up);
                    break;
                case GamepadButton::DpadDown:
                    MoveFocus(MoveDirection::Down);
                    break;
                default:
                    break;
            }
        }
        padButtons = now ? (padButtons | (1u << i)) : (padButtons & ~(1u << i));
    }
    // The left stick steps the focus once per push, repeating every 0.4 s while held.
    const float x = input.GetGamepadAxis(GamepadAxis::LeftX), y = input.GetGamepadAxis(GamepadAxis::LeftY);
    int dir = -1;
    // Up to 0.5 the stick counts as centred. Beyond that the larger axis decides: (0.8, -0.6)
    // moves right, and a tie goes to the vertical.
    if (std::fabs(x) > 0.5f || std::fabs(y) > 0.5f)
        dir = std::fabs(x) > std::fabs(y) ? (x < 0 ? int(MoveDirection::Left) : int(MoveDirection::Right))
                                          : (y > 0 ? int(MoveDirection::Up) : int(MoveDirection::Down));
    if (dir < 0) {
        // Forgetting the direction makes the next push act at once, whatever is left of the repeat
        // time.
        stickDirection = -1;
        return;
    }
    // Runs on unscaled time, so the repeat does not depend on the game's time scale.
    stickRepeat -= Time::unscaledDeltaTime();
    // A new direction moves at once and restarts the wait; the same one moves again only when the
    // wait has run out.
    if (dir != stickDirection || stickRepeat <= 0) {
        MoveFocus(MoveDirection(dir));
        stickRepeat = 0.4f;
    }
    stickDirection = dir;
}

}  // namespace engine::ui
