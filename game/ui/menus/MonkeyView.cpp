/*
 * Shows and hides the two panels of a scene component and keeps it reachable through one shared
 * ref. Awake sets that ref, wires the buttons and puts the panels in their starting state;
 * OnDestroy clears the ref.
 */
#include "game/ui/menus/MonkeyView.h"

#include "engine/scene/GameObject.h"
#include "game/core/game/GameMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"

namespace game {
namespace {

engine::Ref<MonkeyView>& Current() {
    static engine::Ref<MonkeyView> current;
    return current;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

}  // namespace

MonkeyView* MonkeyView::Instance() {
    return Current().Get();
}

void MonkeyView::Awake() {
    Current() = this;
    if (auto* b = confirmBtn.Get()) b->onClick.AddListener([this] { OnClick_ConfirmBtn(); });
    if (auto* b = homeBtn.Get()) b->onClick.AddListener([this] { OnClick_HomeBtn(); });
    Init();
}

void MonkeyView::OnDestroy() {
    // Clears the ref only if it still points here, since another instance may have run Awake in
    // the meantime and must stay reachable.
    if (Current().Get() == this) Current().Reset();
}

void MonkeyView::Init() {
    SetActive(firstPanel, true);
    SetActive(overPanel, false);
}

void MonkeyView::UpdateGameOverState(bool state) {
    SetActive(overPanel, state);
}

void MonkeyView::OnClick_ConfirmBtn() {
    SoundMgr::Instance().PlayOneShot(Sounds::Click4);
    // The end panel isn't touched here; only Init and UpdateGameOverState change it.
    SetActive(firstPanel, false);
}

void MonkeyView::OnClick_HomeBtn() {
    SoundMgr::Instance().PlayOneShot(Sounds::Click4);
    GameMgr::Game_Home();
}

}  // namespace game
