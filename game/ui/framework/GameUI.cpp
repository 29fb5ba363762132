/*
 * Keeps a scene's views in a map by type and forwards show and hide requests to them. Init fills
 * the map from the views list, and Clear empties it on GAME_RESET, after which lookups fail until
 * Init runs again. The static calls go through the current instance, the member calls through this
 * one, and both end in Lookup.
 */
#include "game/ui/framework/GameUI.h"

#include "engine/core/Log.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"

namespace game {
namespace {

engine::Ref<GameUI> gInstance;

}  // namespace

// Set at creation, so that Instance() always answers for the registry of the scene just opened.
GameUI::GameUI() {
    gInstance = this;
}

void GameUI::Awake() {
    Partners::Register<IViewPartner>(*this);
}

GameUI* GameUI::Instance() {
    return gInstance.Get();
}

void GameUI::Init() {
    for (const engine::Ref<ViewBase>& entry : views) {
        ViewBase* view = entry.Get();
        if (view == nullptr || viewDict.count(view->type)) continue;
        // Entered before Init runs, so a view can already be looked up from inside its own Init.
        viewDict[view->type] = view;
        view->Init();
    }
    GameMsg::Register(Msg::GAME_RESET, this, &GameUI::Clear);
}

void GameUI::Clear() {
    for (const engine::Ref<ViewBase>& entry : views) {
        const ViewBase* view = entry.Get();
        if (view == nullptr) continue;
        auto it = viewDict.find(view->type);
        if (it == viewDict.end()) continue;
        if (ViewBase* registered = it->second.Get()) registered->Clear();
    }
    // Only the map is emptied; the views list stays, so Init can register the same views again.
    viewDict.clear();
    GameMsg::Remove(Msg::GAME_RESET, this, &GameUI::Clear);
}

ViewBase* GameUI::Lookup(GameUI* ui, View view) {
    ViewBase* found = nullptr;
    // A missing registry is treated like a missing view: one warning and null.
    if (ui != nullptr) {
        auto it = ui->viewDict.find(view);
        if (it != ui->viewDict.end()) found = it->second.Get();
    }
    if (found == nullptr) engine::Debug::LogWarning("未找到" + ViewName(view) + "视图!!!");
    return found;
}

void GameUI::ShowView(View view, Action callback) {
    if (ViewBase* v = Lookup(Instance(), view)) v->Show(std::move(callback));
}

void GameUI::HideView(View view, Action callback) {
    if (ViewBase* v = Lookup(Instance(), view)) v->Hide(std::move(callback));
}

void GameUI::Show(View view, Action done) {
    if (ViewBase* v = Lookup(this, view)) v->Show(std::move(done));
}

void GameUI::Hide(View view, Action done) {
    if (ViewBase* v = Lookup(this, view)) v->Hide(std::move(done));
}

void GameUI::HideAllView() {
    for (const engine::Ref<ViewBase>& entry : views)
        if (ViewBase* view = entry.Get()) view->Hide(nullptr);
}

}  // namespace game
