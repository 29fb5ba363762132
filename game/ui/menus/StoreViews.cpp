/*
 * Runs the store screen and the shared code of the skin and pet screens. Register adds the control
 * listeners and the diamond handler, and Clear takes both away again, so the two must be called in
 * pairs. Show changes the screen state, activates the object, runs the callback and then sends an
 * increment of 0 to refresh the balance. The showcase screens also swap places with the main view
 * and turn their model in FixedUpdate.
 */
#include "game/ui/menus/StoreViews.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/localization/DataEmbeddingPointMgr.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/ui/framework/GameUI.h"

namespace game {
namespace {

void Click(std::string_view sound) {
    SoundMgr::Instance().PlayOneShot(sound);
}

void Report(AnalyticType type, const AnalyticsReport& r) {
    if (DataEmbeddingPointMgr* a = DataEmbeddingPointMgr::instance()) a->ReportAnalytics(type, r);
}

}  // namespace

void FitContentToPanel(engine::ui::RectTransform* content, engine::ui::RectTransform* panel) {
    if (!content || !panel) return;
    content->SetAnchoredPosition({0, 0});
    const engine::Vector2 size = content->sizeDelta();
    // Only the height changes: content 600 wide with a panel 900 high becomes 600 by 1080.
    content->SetSizeDelta({size.x, panel->rect().height + 180});
}

// ---- StoreView ----

void StoreView::Register() {
    // The ids are kept because Clear needs them to remove exactly these listeners. There is no
    // guard against repeats: a second Register without a Clear would add the listeners again and
    // lose the first ids.
    if (auto* b = closeBtn.Get()) closeListener = int(b->onClick.AddListener([this] { OnClick_CloseBtn(); }));
    if (auto* t = toggleWeapons.Get())
        weaponsListener = int(t->onValueChanged.AddListener([this](bool on) { OnClick_Toggle(on); }));
    if (auto* t = toggleVehicle.Get())
        vehicleListener = int(t->onValueChanged.AddListener([this](bool on) { OnClick_Toggle(on); }));
    GameMsg::Register(Msg::UPDATE_DIAMONDINFO, this, &StoreView::Update_DiamondInfo);
    ViewBase::Register();
}

void StoreView::Clear() {
    // Only the store's own listeners go: the tabs' other listeners (their panels) stay.
    if (auto* b = closeBtn.Get()) b->onClick.RemoveListener(engine::ui::ListenerId(closeListener));
    if (auto* t = toggleWeapons.Get())
        t->onValueChanged.RemoveListener(engine::ui::ListenerId(weaponsListener));
    if (auto* t = toggleVehicle.Get())
        t->onValueChanged.RemoveListener(engine::ui::ListenerId(vehicleListener));
    closeListener = weaponsListener = vehicleListener = 0;
    GameMsg::Remove(Msg::UPDATE_DIAMONDINFO, this, &StoreView::Update_DiamondInfo);
    ViewBase::Clear();
}

void StoreView::Show(Action callback) {
    Constant::Instance().changeState(ScreenState::StoreView);
    gameObject()->SetActive(true);
    if (callback) callback();
    // Sent once the object is active. The handler then writes the stored balance into the text, as
    // an increment of 0 has nothing to count.
    GameMsg::Send(Msg::UPDATE_DIAMONDINFO, 0);
}

void StoreView::Hide(Action callback) {
    gameObject()->SetActive(false);
    if (callback) callback();
}

void StoreView::OnClick_OpenBtn() {
    Click(Sounds::ClickStore);
    Show(nullptr);
    Report(AnalyticType::Main, DataEmbeddingPointMgr::Number(10000));
}

void StoreView::OnClick_CloseBtn() {
    Click(Sounds::Click4);
    Hide(nullptr);
}

void StoreView::OnClick_Toggle(bool on) {
    // A tab that is switched off stays silent, so moving from one tab to another gives one click
    // rather than two.
    if (on) Click(Sounds::Click2);
}

void StoreView::PlaySound() {
    Click(Sounds::Click1);
}

void StoreView::ViewInit(engine::ui::RectTransform* panel) {
    FitContentToPanel(viewContent.Get(), panel);
}

void StoreView::Update_DiamondInfo(int increment) {
    AnimateMenuDiamonds(diamondNum, increment);
}

// ---- PetView and SkinView ----

void ShowcaseView::Register() {
    // Takes the model's angle from the scene first, so that turning continues from its pose there.
    turntable.TakeAngle();
    if (auto* b = closeBtn.Get()) closeListener = int(b->onClick.AddListener([this] { OnClick_CloseBtn(); }));
    GameMsg::Register(Msg::UPDATE_DIAMONDINFO, this, &ShowcaseView::Update_DiamondInfo);
    // Sizes the content here from the `view` field. The store has no such field, so its ViewInit
    // has to be called with a panel from outside.
    ViewInit(view.Get());
    ViewBase::Register();
}

void ShowcaseView::Clear() {
    if (auto* b = closeBtn.Get()) b->onClick.RemoveListener(engine::ui::ListenerId(closeListener));
    closeListener = 0;
    GameMsg::Remove(Msg::UPDATE_DIAMONDINFO, this, &ShowcaseView::Update_DiamondInfo);
    ViewBase::Clear();
}

void ShowcaseView::Show(Action callback) {
    // The main view goes first because its Hide switches off its own playerModels. If both views
    // refer to the same model, activating it before this call would leave the showcase empty.
    GameUI::HideView(View::MainView);
    Constant::Instance().changeState(IsPet() ? ScreenState::PetView : ScreenState::StoreView);
    gameObject()->SetActive(true);
    if (engine::GameObject* m = playerModels.Get()) m->SetActive(true);
    if (callback) callback();
    GameMsg::Send(Msg::UPDATE_DIAMONDINFO, 0);
    Report(AnalyticType::Main, DataEmbeddingPointMgr::Number(IsPet() ? 10001 : 10002));
}

void ShowcaseView::Hide(Action callback) {
    // The reverse order of Show: the model goes off before the main view returns, since
    // MainView::Show switches its models on again and a shared one would otherwise end up hidden.
    // MainView::Show also sets the screen state, so none is set here.
    if (engine::GameObject* m = playerModels.Get()) m->SetActive(false);
    gameObject()->SetActive(false);
    GameUI::ShowView(View::MainView);
    if (callback) callback();
}

void ShowcaseView::FixedUpdate() {
    turntable.Step(engine::Time::fixedDeltaTime());
}

void ShowcaseView::OnClick_OpenBtn() {
    Click(Sounds::Click3);
    Show(nullptr);
}

void ShowcaseView::OnClick_CloseBtn() {
    Click(Sounds::Click4);
    Hide(nullptr);
}

void ShowcaseView::OnClick_Toggle(bool on) {
    // As in the store, only the tab being switched on makes a sound; the pet and skin screens
    // differ in which one.
    if (on) Click(IsPet() ? Sounds::Click2 : Sounds::Click5);
}

void ShowcaseView::PlaySound() {
    Click(Sounds::Click1);
}

void ShowcaseView::ViewInit(engine::ui::RectTransform* panel) {
    FitContentToPanel(viewContent.Get(), panel);
}

void ShowcaseView::Update_DiamondInfo(int increment) {
    AnimateMenuDiamonds(diamondNum, increment);
}

}  // namespace game
