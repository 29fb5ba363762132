/*
 * Turns pointer, focus and key events into state and colour for pressable controls, and keeps the
 * list of enabled ones for directional navigation. Events change the press and hover counts or the
 * focus flag, and Refresh then derives a single state from them and tints the target graphic.
 * Buttons, toggles and sliders add their action on top and check IsInteractable before acting on
 * input. Toggle and slider changes go through one private Set, which applies the rules, updates
 * the visuals and then runs listeners. Toggles of a group switch each other off through NotifyOn.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::ui {
namespace {

std::vector<Ref<Selectable>>& Registry() {
    // Built on the first call, so it does not depend on the order in which statics in other files
    // are initialised.
    static std::vector<Ref<Selectable>> all;
    return all;
}

}  // namespace

// ---- Selectable ----

void Selectable::Awake() {
    if (!targetGraphic.Get()) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    Refresh();
}

void Selectable::OnDisable() {
    // Also drops references whose object is gone, so dead entries do not pile up.
    std::erase_if(Registry(), [this](const Ref<Selectable>& r) { return r.Get() == this || !r.Get(); });
    // A press or hover in progress is forgotten here; otherwise the control could come back
    // pressed if its up or exit event never arrives.
    pressCount = 0;
    insideCount = 0;
    Refresh();
}

// Returns a copy, so callers can loop over it while controls are enabled or disabled. The pointers
// do not own their objects and should not be kept.
std::vector<Selectable*> Selectable::AllSelectables() {
    std::vector<Selectable*> out;
    for (const Ref<Selectable>& r : Registry())
        if (Selectable* s = r.Get(); s && s->isActiveAndEnabled()) out.push_back(s);
    return out;
}

void Selectable::SetInteractable(bool on) {
    if (on == isInteractable) return;
    isInteractable = on;
    // Only the press is dropped. The hover count stays, so a control re-enabled under the pointer
    // shows as highlighted again.
    if (!on) pressCount = 0;
    Refresh();
}

// Walks from this object up to the root. One enabled CanvasGroup with interactable off is enough
// to block the control, while disabled groups are passed over.
bool Selectable::IsInteractable() const {
    if (!isInteractable) return false;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

// The order of the tests is the priority: a focused control that is also hovered shows
// Highlighted, and one held down shows Pressed over both.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressCount > 0) return SelectionState::Pressed;
    if (insideCount > 0) return SelectionState::Highlighted;
    if (hasFocus) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::Refresh() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Normal:
            break;
    }
    g->SetTint(c);
}

Vector2 Selectable::ScreenCentre() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    // Without a RectTransform the object's position stands in for its centre.
    if (!rt) return {transform()->position().x, transform()->position().y};
    const Rect r = rt->WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

Selectable* Selectable::FindSelectable(MoveDirection dir) {
    const Vector2 from = ScreenCentre();
    const Vector2 axis = dir == MoveDirection::Left    ? Vector2{-1, 0}
                         : dir == MoveDirection::Right ? Vector2{1, 0}
                         : dir == MoveDirection::Up    ? Vector2{0, 1}
                                                       : Vector2{0, -1};
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : AllSelectables()) {
        if (s == this || !s->IsInteractable()) continue;
        const Vector2 d = s->ScreenCentre() - from;
        // The dot product is the distance in the chosen direction, negative for controls behind
        // this one.
        const float along = d.x * axis.x + d.y * axis.y;
        // Controls level with this one or behind it are skipped; the half-pixel margin absorbs
        // rounding in the centres.
        if (along <= 0.5f) continue;
        // Nearest along the direction, with sideways distance counting double: the control straight
        // ahead wins over a closer one off to the side.
        const float side = std::fabs(d.x * axis.y - d.y * axis.x);
        // Moving right, a control at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 2
        // * 30 = 120, so the first wins. On equal scores the one enabled earlier is kept.
        const float score = along + 2 * side;
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    // A count rather than a flag, so with two fingers down the control stays pressed until both
    // are lifted.
    ++pressCount;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // The count may already have been zeroed by SetInteractable or OnDisable while the finger was
    // down, so a late release must not take it below zero.
    if (pressCount > 0) --pressCount;
    Refresh();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++insideCount;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData&) {
    if (insideCount > 0) --insideCount;
    Refresh();
}

void Selectable::OnSelect() {
    hasFocus = true;
    Refresh();
}

void Selectable::OnDeselect() {
    hasFocus = false;
    Refresh();
}

// ---- Button ----

void Button::Press() {
    // Clicks and submits both end here, so this one check covers them and calls from code.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

// ---- ToggleGroup ----

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& r : toggles)
        if (Toggle* t = r.Get(); t && t->isActiveAndEnabled() && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff() {
    const bool keep = allowSwitchOff;
    // With switching off forbidden, Toggle::Set would refuse to clear the last toggle that is on,
    // so the rule is lifted for the loop and then restored.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles())
        t->SetIsOn(false);
    allowSwitchOff = keep;
}

void ToggleGroup::Register(Toggle* t) {
    for (const Ref<Toggle>& r : toggles)
        if (r.Get() == t) return;
    toggles.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles, [t](const Ref<Toggle>& r) { return r.Get() == t || !r.Get(); });
}

void ToggleGroup::NotifyOn(Toggle* on) {
    // Iterates over a copy because SetIsOn runs listeners, which may enable, disable or regroup
    // toggles and so change the list.
    for (const Ref<Toggle>& r : std::vector<Ref<Toggle>>(toggles))
        if (Toggle* t = r.Get(); t && t != on && t->isOn()) t->SetIsOn(false);
}

// ---- Toggle ----

void Toggle::SetGroup(ToggleGroup* g) {
    // Leaves the old group first, so a toggle is not listed in two groups. A disabled toggle is
    // not registered here; OnEnable does that later.
    if (ToggleGroup* old = grp.Get()) old->Unregister(this);
    grp = g;
    if (g && isActiveAndEnabled()) {
        g->Register(this);
        // Must follow Register: the others may switch off only if they find this toggle among the
        // group's active ones.
        if (on) g->NotifyOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = grp.Get()) g->Register(this);
    ShowMark();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = grp.Get()) g->Unregister(this);
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

// The notify flag covers only this toggle's own event. Toggles that the group switches off as a
// result still run theirs.
void Toggle::Set(bool value, bool notify) {
    if (value == on) return;
    ToggleGroup* g = grp.Get();
    // In a group that may not be empty, the one toggle that is on stays on.
    if (!value && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles())
            otherOn = otherOn || t != this;
        if (!otherOn) return;
    }
    // Stored before NotifyOn, so the others see a toggle that is on and pass the check above when
    // told to switch off. Their listeners run before this toggle's own.
    on = value;
    ShowMark();
    if (on && g && isActiveAndEnabled()) g->NotifyOn(this);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowMark() {
    if (Graphic* mark = graphic.Get()) {
        Color c = mark->color();
        c.a = on ? 1.0f : 0.0f;
        mark->SetColor(c);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!on);
}

// ---- Slider ----

float Slider::Clamp(float v) const {
    // The bounds are sorted because std::clamp needs low <= high, and minValue may be the larger
    // one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Start() {
    // Brings the initial value into range without an event.
    Set(val, false);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    const bool changed = v != val;
    val = v;
    // Runs even when the value is the same, since the range may have changed: value 5 in 0..10
    // sits at 0.5, but in 0..20 at 0.25.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(val);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0;
    return std::clamp((val - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int a = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
        // Only the anchors along the slide axis change. At n = 0.25 a reversed fill spans 0.75 to
        // 1 and the handle sits at 0.75.
        mn[a] = reverse ? 1 - n : 0;
        mx[a] = reverse ? 1 : n;
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
        mn[a] = mx[a] = reverse ? 1 - n : n;
        handle->SetAnchors(mn, mx);
    }
}

void Slider::FollowPointer(Vector2 screen) {
    // The track is the handle's parent (the area it slides in), else the fill's, else the slider.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.Get()) track = h->parentRect();
    if (!track)
        if (RectTransform* f = fillRect.Get()) track = f->parentRect();
    if (!track) track = gameObject()->GetComponent<RectTransform>();
    if (!track) return;
    Vector2 local;
    // Taking off the grab offset aims the handle's centre, not the finger, at the track.
    if (!track->ScreenToLocal(screen - grabOffset, local)) return;
    const Rect r = track->rect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // With r.x = -100 and width 200, a local x of -50 gives 50 / 200 = 0.25, or 0.75 when
    // reversed. Points beyond the ends are clamped in SetNormalizedValue.
    float n = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    if (reverse) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Cleared on each press, so a tap on the track does not reuse the offset of an earlier drag.
    grabOffset = {0, 0};
    // Grabbing the handle keeps the finger where it took the handle; a tap on the track jumps there.
    if (RectTransform* h = handleRect.Get(); h && h->ContainsScreenPoint(e.position)) {
        const Rect w = h->WorldRect();
        // Taking the handle at x = 312 with its centre at 300 stores 12; dragging to 350 then aims
        // at 338, so the handle does not jump.
        grabOffset = e.position - Vector2{w.x + w.width / 2, w.y + w.height / 2};
        return;
    }
    FollowPointer(e.position);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    FollowPointer(e.position);
}

bool Slider::OnMove(MoveDirection dir) {
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool alongAxis = vertical ? (dir == MoveDirection::Up || dir == MoveDirection::Down)
                                    : (dir == MoveDirection::Left || dir == MoveDirection::Right);
    // Returning false leaves a key across the slide axis unused by the slider.
    if (!alongAxis || !IsInteractable()) return false;
    const bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float sign = (dir == MoveDirection::Right || dir == MoveDirection::Up) ? 1.0f : -1.0f;
    if (reverse) sign = -sign;
    // A tenth of the range, so 0..50 moves by 5. At either end the value stays put but the key
    // still counts as used.
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(val + sign * step);
    return true;
}

}  // namespace engine::ui
