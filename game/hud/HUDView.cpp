/*
 * Pauses the game for the settings from the standing HUD, and keeps the driving and flying screen
 * in step with the game. News comes in over the message bus: VehicleView::Register subscribes the
 * Update_ methods, which write straight into widgets the scene may have left out, and Clear must
 * take back the same subscriptions. Button presses go the other way, to GameMgr, Player, GameInput
 * or the mode guide. FlightStick stands apart from the bus and copies its joystick into
 * VehicleControls once a frame.
 */
#include "game/hud/HUDView.h"

#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/health/HealthItem.h"
#include "game/player/input/GameInput.h"
#include "game/player/player/Player.h"
#include "game/vehicles/vehicle/VehicleControls.h"

namespace game {
namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// Rounds to the nearest whole number: 99.6 reads "100" and 0.4 reads "0", so the text can say zero
// while the bar still shows a sliver.
std::string Whole(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", double(v));
    return buf;
}

// Must match the bool parameter in the panel's Animator; both the button and StopBoostPanel set
// it.
constexpr const char* kBoostFlag = "NitrogenAcceleration";

}  // namespace

// ---- HUDView ----

void HUDView::Register() {
    // Nothing here takes the listener off again, so the flag keeps a repeated Register from adding
    // a second one, which would run the handler twice per tap.
    if (!wired) {
        wired = true;
        if (auto* b = settingBtn.Get()) b->onClick.AddListener([this] { OnClick_SettingBtn(); });
    }
    ViewBase::Register();
}

void HUDView::Show(Action callback) {
    gameObject()->SetActive(true);
    if (callback) callback();
}

void HUDView::Hide(Action callback) {
    gameObject()->SetActive(false);
    if (callback) callback();
}

void HUDView::OnClick_SettingBtn() {
    SoundMgr::Instance().PlayOneShot(Sounds::Click3);
    GameMgr::Game_Paused(View::SettingView);
}

// ---- VehicleView ----

void VehicleView::Register() {
    // The answer is remembered because the text may be gone by the time Clear runs; testing it
    // again there could leave a subscription behind.
    destroySubscribed = destroyScore.Get() != nullptr;
    if (destroySubscribed) GameMsg::Register(Msg::UPDATE_DESTROYINFO, this, &VehicleView::Update_DestroyInfo);
    diamondSubscribed = diamondNum.Get() != nullptr;
    if (diamondSubscribed) GameMsg::Register(Msg::UPDATE_DIAMONDINFO, this, &VehicleView::Update_DiamondInfo);
    // Comes after the diamond subscription, so that a balance sent out by this call can reach the
    // counter.
    GameMgr::Update_DiamondText();
    GameMsg::Register(Msg::UPDATE_FIREBTN, this, &VehicleView::Update_FireBtnInfo);
    GameMsg::Register(Msg::UPDATE_CARPANELSTATE, this, &VehicleView::Update_CarPanelState);
    GameMsg::Register(Msg::UPDATE_PLANEPANELSTATE, this, &VehicleView::Update_PlanePanelState);
    GameMsg::Register(Msg::UPDATE_VEHICLEBOTTOMBARSTATE, this, &VehicleView::Update_VehicleBottomBarState);
    GameMsg::Register(Msg::UPDATE_VEHICLEBOTTOMBARINFO, this, &VehicleView::Update_VehicleBottomBarInfo);
    GameMsg::Register(Msg::UPDATE_VEHICLEHEALTHINFO, this, &VehicleView::Update_HealthInfo);
    if (!wired) {
        wired = true;
        if (auto* b = getOutBtn.Get()) b->onClick.AddListener([this] { OnClick_GetOutBtn(); });
    }
    ViewBase::Register();
}

// Mirrors Register line by line: a message added there needs its Remove here, or the bus keeps a
// handler bound to a view that has been cleared. Resetting the two flags keeps a second Clear from
// removing the optional pair again.
void VehicleView::Clear() {
    if (destroySubscribed) GameMsg::Remove(Msg::UPDATE_DESTROYINFO, this, &VehicleView::Update_DestroyInfo);
    if (diamondSubscribed) GameMsg::Remove(Msg::UPDATE_DIAMONDINFO, this, &VehicleView::Update_DiamondInfo);
    destroySubscribed = diamondSubscribed = false;
    GameMsg::Remove(Msg::UPDATE_FIREBTN, this, &VehicleView::Update_FireBtnInfo);
    GameMsg::Remove(Msg::UPDATE_CARPANELSTATE, this, &VehicleView::Update_CarPanelState);
    GameMsg::Remove(Msg::UPDATE_PLANEPANELSTATE, this, &VehicleView::Update_PlanePanelState);
    GameMsg::Remove(Msg::UPDATE_VEHICLEBOTTOMBARSTATE, this, &VehicleView::Update_VehicleBottomBarState);
    GameMsg::Remove(Msg::UPDATE_VEHICLEBOTTOMBARINFO, this, &VehicleView::Update_VehicleBottomBarInfo);
    GameMsg::Remove(Msg::UPDATE_VEHICLEHEALTHINFO, this, &VehicleView::Update_HealthInfo);
    ViewBase::Clear();
}

void VehicleView::Show(Action callback) {
    gameObject()->SetActive(true);
    if (callback) callback();
}

void VehicleView::Hide(Action callback) {
    gameObject()->SetActive(false);
    if (callback) callback();
}

// The view can go while the boost button is still held, so the effect is ended here without
// waiting for a release.
void VehicleView::OnDisable() {
    StopBoostPanel();
}

void VehicleView::StopBoostPanel() {
    engine::GameObject* panel = nitrogenAccelerationAnimationPanel.Get();
    if (!panel) return;
    if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetBool(kBoostFlag, false);
    panel->SetActive(false);
}

void VehicleView::Update_HealthInfo(HealthItemArg h) {
    const HealthItem* health = h.Get();
    engine::ui::Slider* bar = healthBar.Get();
    // The text depends on the bar here: with no bar in the scene the numbers are not written
    // either.
    if (!health || !bar) return;
    // A maximum of 0 gives an empty bar instead of a division by zero; 30 of 120 gives 0.25. The
    // value is set without notifying, so listeners on the slider do not take it for the player's
    // input.
    bar->SetValueWithoutNotify(health->maxValue > 0 ? health->value / health->maxValue : 0.0f);
    if (auto* t = healthValue.Get()) t->SetText(Whole(health->value) + "/" + Whole(health->maxValue));
}

void VehicleView::Update_DestroyInfo(int score) {
    if (auto* t = destroyScore.Get()) t->SetText(std::to_string(score));
}

void VehicleView::Update_DiamondInfo(int num) {
    if (auto* t = diamondNum.Get()) t->SetText(std::to_string(num));
}

void VehicleView::Update_FireBtnInfo(bool open) {
    SetActive(fireBtn, open);
}

void VehicleView::Update_CarPanelState(bool open) {
    SetActive(carPanel, open);
}

void VehicleView::Update_PlanePanelState(bool open) {
    SetActive(planePanel, open);
}

void VehicleView::Update_VehicleBottomBarState(bool open) {
    // The ammo text is the whole bottom bar of this screen, so its own object is switched.
    if (auto* t = ammoNum.Get()) t->gameObject()->SetActive(open);
}

void VehicleView::Update_VehicleBottomBarInfo(const std::string& info) {
    engine::ui::Text* t = ammoNum.Get();
    if (!t) return;
    // "kind:count": the kind is a key of the text table, shown in the player's language.
    const size_t colon = info.find(':');
    // Text without a colon has no kind to translate and is shown as it came.
    if (colon == std::string::npos) {
        t->SetText(info);
        return;
    }
    const std::string kind = info.substr(0, colon);
    // The tail keeps its colon: "Shell:12" splits at index 5 into the key "Shell" and ":12", and
    // just the key is replaced. A key missing from the table is shown itself.
    t->SetText(LocalizationManager::GetInstance().GetValue(kind).value_or(kind) + info.substr(colon));
}

void VehicleView::OnClick_GetOutBtn() {
    SoundMgr::Instance().PlayOneShot(Sounds::Click4);
    if (Player* p = Player::Instance()) p->OutVehicle();
}

void VehicleView::OnHoldNitrogenAcceleration(bool hold) {
    // Set before the panel is looked up, so the hold counts even in a scene without the effect.
    GameInput::SetNitrogenAccelerationing(hold);
    if (engine::GameObject* panel = nitrogenAccelerationAnimationPanel.Get()) {
        panel->SetActive(hold);
        if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetBool(kBoostFlag, hold);
    }
    // The guide's boost step is done by pressing the button; its release must not skip the next one.
    if (!hold) return;
    if (IModeGuidePartner* guide = Partners::Find<IModeGuidePartner>(); guide && guide->IsGuided())
        guide->AdvanceGuide();
}

void VehicleView::OnHoldHandBrakeBtn(bool hold) {
    GameInput::SetHandbrake(hold);
    if (auto* img = handBrakeBtnSprite.Get()) img->SetSprite(hold ? handBrakeHoldSprite : handBrakeSprite);
}

void FlightStick::LateUpdate() {
    engine::ui::Joystick* j = stick.Get();
    VehicleControls* pads = VehicleControls::Instance();
    if (!j || !pads) return;
    const engine::Vector2 d = j->Direction();
    // A centred stick writes nothing, which leaves joy as other input set it; writing zero would
    // wipe that out. Once pushed it replaces both axes, so (0, 0.3) also sets x to 0.
    if (d.x != 0 || d.y != 0) pads->joy = d;
}

}  // namespace game
