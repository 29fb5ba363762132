#pragma once
// The view registry of a scene: initialises the scene's views and shows or hides a view by its
// View value, so gameplay never holds a screen.
//
//   GameUI::ShowView(View::DeadView);                 // logs "未找到DeadView视图!!!" when absent
//   GameUI::HideView(View::BoxView, [] { ... });
//
// One GameUI per scene that has views; Instance() is the registry of the open scene (null once
// that scene's registry is gone). It is also the scene's IViewPartner, through which core (the game
// manager) shows and hides views without including the framework.

#include <map>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/partners/CorePartners.h"
#include "game/ui/framework/ViewBase.h"

namespace game {

class GameUI final : public engine::Component, public IViewPartner {
public:
    using Action = ViewBase::Action;

    GameUI();
    /// Registers the registry as the scene's view partner.
    void Awake() override;

    /// The registry of the open scene, or null.
    static GameUI* Instance();

    /// Registers each entry of `views` under its type (the first of a type wins; later ones are
    /// never initialised) and calls its Init(); then subscribes Clear to GAME_RESET.
    void Init() override;
    /// Calls Clear() on the registered view of each entry's type, empties the registry and
    /// unsubscribes from GAME_RESET. Runs on GAME_RESET.
    void Clear();

    /// Show(callback) of the registered view; a missing view logs "未找到" + name + "视图!!!" and
    /// the callback does not run.
    static void ShowView(View view, Action callback = nullptr);
    /// Hide(callback) of the registered view; a missing view logs the same line.
    static void HideView(View view, Action callback = nullptr);
    /// Hide() without callback on every entry of `views`, registered or not.
    void HideAllView();

    /// This registry's Show and Hide (the view partner's calls).
    void Show(View view, Action done) override;
    void Hide(View view, Action done) override;

    /// The scene's views (scene data), in order.
    std::vector<engine::Ref<ViewBase>> views;
    /// The registered views by type; empty until Init.
    std::map<View, engine::Ref<ViewBase>> viewDict;

private:
    /// The registered view of `view` in `ui` (the open scene's registry), or null after the not-found line.
    static ViewBase* Lookup(GameUI* ui, View view);
};

}  // namespace game
