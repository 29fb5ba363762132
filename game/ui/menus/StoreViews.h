#pragma once
// The main menu's store, skin and pet screens. Each shows the diamond balance (counting up on the
// menu's UPDATE_DIAMONDINFO increments) and a scrolling content area whose cells come from the
// scene; the skin and pet screens also show the showcase figure on its turntable and stand in for
// the main view while they are open:
//
//   store->viewContent = content;  store->ViewInit(weaponsPanel);   // content tall enough to scroll
//   store->OnClick_OpenBtn();                                       // the menu's store button
//   GameUI::ShowView(View::PetView);                                // hides the main view
//
// Every control field may be absent in a scene and is then skipped.

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/ViewBase.h"
#include "game/ui/menus/MenuViews.h"

namespace game {

/// Puts `content` at the origin and makes it the panel's height + 180 (its width kept), so the
/// panel scrolls fully into view.
void FitContentToPanel(engine::ui::RectTransform* content, engine::ui::RectTransform* panel);

class StoreView final : public ViewBase {
public:
    StoreView() { type = View::StoreView; }
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::Toggle> toggleWeapons, toggleVehicle;
    engine::Ref<engine::ui::RectTransform> viewContent;
    engine::Ref<engine::ui::Text> diamondNum;

    void Register() override;
    void Clear() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;

    /// The menu's store button.
    void OnClick_OpenBtn();
    void OnClick_CloseBtn();
    void OnClick_Toggle(bool on);
    void PlaySound();
    void ViewInit(engine::ui::RectTransform* panel);
    void Update_DiamondInfo(int increment);

private:
    int closeListener = 0, weaponsListener = 0, vehicleListener = 0;
};

/// The skin and pet screens: the same screen, told apart by their view value.
class ShowcaseView : public ViewBase {
public:
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::RectTransform> viewContent, view;
    engine::Ref<engine::ui::Text> diamondNum;
    engine::Ref<engine::GameObject> playerModels;
    Turntable turntable;

    void Register() override;
    void Clear() override;
    /// Hides the main view, shows this screen and the showcase, reports the visit.
    void Show(Action callback) override;
    /// Hides this screen and the showcase and brings the main view back.
    void Hide(Action callback) override;
    void FixedUpdate() override;

    void OnClick_OpenBtn();
    void OnClick_CloseBtn();
    void OnClick_Toggle(bool on);
    void PlaySound();
    void ViewInit(engine::ui::RectTransform* panel);
    void Update_DiamondInfo(int increment);

protected:
    explicit ShowcaseView(View v) { type = v; }

private:
    bool IsPet() const { return type == View::PetView; }
    int closeListener = 0;
};

class PetView final : public ShowcaseView {
public:
    PetView() : ShowcaseView(View::PetView) {}
};

class SkinView final : public ShowcaseView {
public:
    SkinView() : ShowcaseView(View::SkinView) {}
};

}  // namespace game
