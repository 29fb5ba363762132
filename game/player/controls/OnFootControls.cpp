/*
 * Turns touches on the screen controls into aiming, firing, holding and moving. LookPad and
 * ButtonDragging pass pointer events to a LookJoystick, and ButtonDragging also raises press and
 * release events while its button follows the finger. HoldButton reduces pointer and disable
 * events to paired onDown and onUp calls, which JetButton ties to an EnergyItem, and StickAxes
 * reads the movement stick. Linked objects are looked up at each use, and a null one is skipped.
 */
#include "game/player/controls/OnFootControls.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/player/input/LookJoystick.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/player/EnergyItem.h"

namespace game {
namespace {

// The city tutorial's step that teaches holding fire keeps the fire button in its place.
bool TutorialHoldsTheFireButton() {
    // Without a guide partner the answer is false and the button can be dragged freely.
    const IGuidePartner* guide = Partners::Find<IGuidePartner>();
    return guide != nullptr && guide->IsGuiding() && !DataMgr::CityGuidedGroup2() &&
           guide->GroupIndex() == 1 && guide->StepIndex() == 3;
}

void Raise(const ButtonDragging::Event& event) {
    // A handler may change the list (a view that rewires the button): call a copy.
    const ButtonDragging::Event copy = event;
    for (const auto& f : copy)
        if (f) f();
}

}  // namespace

// ---------------------------------------------------------------- look pad

void LookPad::OnPointerDown(engine::ui::PointerEventData& e) {
    if (LookJoystick* p = pad.Get()) p->OnPointerDown(e.pointerId, e.position);
}

void LookPad::OnDrag(engine::ui::PointerEventData& e) {
    if (LookJoystick* p = pad.Get()) p->OnDrag(e.pointerId, e.position);
}

void LookPad::OnPointerUp(engine::ui::PointerEventData& e) {
    if (LookJoystick* p = pad.Get()) p->OnPointerUp(e.pointerId, e.position);
}

void LookPad::OnPointerCancel(engine::ui::PointerEventData&) {
    if (LookJoystick* p = pad.Get()) p->OnCancel();
}

// ---------------------------------------------------------------- draggable fire button

void ButtonDragging::Awake() {
    // Home is read once. If the button is placed elsewhere later, the next GoHome takes it back
    // here.
    const engine::Vector3 p = transform()->position();
    initPos = {p.x, p.y};
}

void ButtonDragging::GoHome() {
    transform()->SetPosition({initPos.x, initPos.y, 0});
}

void ButtonDragging::OnEnable() {
    dragging = false;
    GoHome();
}

void ButtonDragging::OnDisable() {
    dragging = false;
    // Raised whether or not a finger is down, so hiding the button in mid-press still ends the
    // press. Handlers must accept an up with no down before it.
    Raise(pointUpEvent);
    GoHome();
}

void ButtonDragging::OnPointerDown(engine::ui::PointerEventData& e) {
    dragging = true;
    Raise(pointDownEvent);
    if (LookJoystick* pad = lookJoy.Get()) pad->OnPointerDown(e.pointerId, e.position);
}

void ButtonDragging::OnDrag(engine::ui::PointerEventData& e) {
    // Only the button's own movement is held back here; the look pad below gets the drag either
    // way, so aiming goes on while the tutorial keeps the button still.
    if (!TutorialHoldsTheFireButton() && dragging) transform()->SetPosition({e.position.x, e.position.y, 0});
    if (LookJoystick* pad = lookJoy.Get()) {
        pad->OnDrag(e.pointerId, e.position);
        pad->attackBtnDarg = true;
    }
}

void ButtonDragging::Release() {
    // Cleared before the event, so a handler that hides the button finds the drag already over.
    dragging = false;
    Raise(pointUpEvent);
    GoHome();
}

void ButtonDragging::OnPointerUp(engine::ui::PointerEventData& e) {
    Release();
    if (LookJoystick* pad = lookJoy.Get()) {
        pad->OnPointerUp(e.pointerId, e.position);
        pad->attackBtnDarg = false;
    }
}

void ButtonDragging::OnPointerCancel(engine::ui::PointerEventData&) {
    Release();
    if (LookJoystick* pad = lookJoy.Get()) {
        pad->OnCancel();
        pad->attackBtnDarg = false;
    }
}

void ButtonDragging::OnPointerExit(engine::ui::PointerEventData&) {
    // A pointer can leave without having pressed. Without this test it would raise a release and
    // cancel the look pad.
    if (!dragging) return;
    Release();
    if (LookJoystick* pad = lookJoy.Get()) pad->OnCancel();
}

// ---------------------------------------------------------------- hold buttons

void HoldButton::OnPointerDown(engine::ui::PointerEventData&) {
    if (held) return;  // a second finger on the same button adds nothing
    // Set before onDown, so a handler that hides the button makes OnDisable send the matching
    // onUp.
    held = true;
    if (onDown) onDown();
}

void HoldButton::Up() {
    if (!held) return;
    // Cleared before onUp for the same kind of re-entry: a pointer up followed by OnDisable gives
    // one onUp, not two.
    held = false;
    if (onUp) onUp();
}

void HoldButton::OnPointerUp(engine::ui::PointerEventData&) {
    Up();
}

void HoldButton::OnPointerCancel(engine::ui::PointerEventData&) {
    Up();
}

void HoldButton::OnDisable() {
    // A button hidden under the finger lets go (the jet stops, fire stops).
    Up();
}

void JetButton::Awake() {
    // An EnergyItem already on the object is used as it is, so its settings are kept; one is added
    // only when there is none.
    energy = gameObject()->GetComponent<EnergyItem>();
    if (!energy) energy = gameObject()->AddComponent<EnergyItem>();
    onDown = [this] {
        if (EnergyItem* e = energy.Get()) e->OnPointerDown();
    };
    onUp = [this] {
        if (EnergyItem* e = energy.Get()) e->OnPointerUp();
    };
}

void JetButton::Update() {
    engine::ui::Image* r = ring.Get();
    const EnergyItem* e = energy.Get();
    // The ring is written only when the value has changed, so a steady energy level leaves the
    // image untouched.
    if (r && e && r->fillAmount() != e->energyRingFill) r->SetFillAmount(e->energyRingFill);
}

// ---------------------------------------------------------------- movement stick

float StickAxes::Horizontal() const {
    const engine::ui::Joystick* s = stick.Get();
    // A missing stick reads as 0, the same as one at rest, so callers need no check.
    return s ? s->Horizontal() : 0.0f;
}

float StickAxes::Vertical() const {
    const engine::ui::Joystick* s = stick.Get();
    return s ? s->Vertical() : 0.0f;
}

}  // namespace game
