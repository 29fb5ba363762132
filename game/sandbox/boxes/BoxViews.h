#pragma once
// The item boxes and the item detail:
//
//   BoxView          the in-game item box: a tab per item kind over panels of item cells, the destroy
//                    score and the diamonds; opened by the HUD through GameMgr::Game_Paused(View::BoxView),
//                    so the game stays paused while it is open
//   MenuBoxView      the main menu's box: the same without buildings and the destroy score
//   SandboxItemView  one item's detail: stats, price, buy count (1..99) and a buy button whose action
//                    the caller sets with UPDATE_SANDBOXITEMVIEWBUYBTNACTION
//
//   GameMgr::Game_Paused(View::BoxView);                 // the HUD's item-box button
//   box->SelectTab(BoxView::kWeapons);                   // a tab: its panel alone shows
//   GameMsg::Send(Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, Action([] { ... }));
//
// Closing the detail over the open item box leaves the game paused (the box is still up); closing it
// anywhere else resumes. Every control field may be absent and is then skipped. Texts shown come from
// the text table "My/lang" in the current language.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/player/weapons/WeaponTypes.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/ui/framework/ViewBase.h"

namespace game {

/// A tab of a box: its toggle and the panel of cells it shows.
struct BoxTab {
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::GameObject> panel;
};

/// What both boxes share: the tabs, the scroll views and the content-height pass.
class BoxViewBase : public ViewBase {
public:
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::Text> diamondNum;
    engine::Ref<engine::ui::ScrollRect> menuScrollRect, viewScrollRect;
    /// The scrolled content (the panels' parent) and the panel shown first.
    engine::Ref<engine::ui::RectTransform> viewContent, defaultViewContent;

    /// The tabs in order (a box's own kinds).
    virtual std::vector<BoxTab> Tabs() const = 0;

    /// Switches tab `index` on: its panel alone shows and the content is laid out again.
    void SelectTab(size_t index);
    /// The tab whose panel shows (the first shown panel), or -1.
    int CurrentTab() const;

    /// Sound Click2 when a tab is switched on.
    void OnClick_Toggle(bool on);
    /// The mode guide's step (bound by the scene).
    void OnClick_Guided();
    /// Sound Click5 (bound by the scene).
    void PlaySound();
    /// At the end of this frame: `panel` laid out, the content put at the top and made as tall as
    /// the panel plus 180.
    void ViewInit(engine::ui::RectTransform* panel);
    /// The content height the last pass set (tests and screenshots).
    float lastContentHeight = 0;

    void Start() override;

protected:
    /// Wires the close button and the tabs once (a second Register after a reset adds nothing).
    void WireControls(std::function<void()> close);
    bool Wired() const { return wired; }
    engine::Routine ContentHeight(engine::Ref<engine::ui::RectTransform> panel);

private:
    bool wired = false;
};

class BoxView final : public BoxViewBase {
public:
    BoxView() { type = View::BoxView; }
    enum Tab : size_t { kPapers, kEnemys, kAllies, kVehicles, kBuildings, kWeapons, kAmmos };

    engine::Ref<engine::ui::Toggle> togglePapers, toggleEnemys, toggleAllies, toggleVehicles, toggleBuildings,
        toggleWeapons, toggleAmmos;
    engine::Ref<engine::GameObject> papersPanel, enemysPanel, alliesPanel, vehiclesPanel, buildingsPanel,
        weaponsPanel, ammosPanel;
    engine::Ref<engine::ui::Text> destroyScore;

    std::vector<BoxTab> Tabs() const override;

    void Register() override;
    void Clear() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;

    /// Resumes the game and hides the box; the guides move on; the faction battle's selection panel.
    void OnClick_CloseBtn();
    void OnClick_MenuEnemys(bool on);
    void Update_DestroyInfo(int score);
    void Update_DiamondInfo(int num);
    /// Only the allies tab and panel (the faction battle's add button).
    void ShowAlliesView();
    /// The papers and enemies tabs, the enemies panel (the faction battle's add button).
    void ShowEnemyView();

private:
    bool subscribed = false;
};

class MenuBoxView final : public BoxViewBase {
public:
    MenuBoxView() { type = View::MenuBoxView; }
    enum Tab : size_t { kPapers, kEnemys, kAllies, kVehicles, kWeapons, kAmmos };

    engine::Ref<engine::ui::Toggle> togglePapers, toggleEnemys, toggleAllies, toggleVehicles, toggleWeapons,
        toggleAmmos;
    engine::Ref<engine::GameObject> papersPanel, enemysPanel, alliesPanel, vehiclesPanel, weaponsPanel,
        ammosPanel;

    std::vector<BoxTab> Tabs() const override;

    void Register() override;
    void Clear() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;

    /// The main menu's box button: sound Click4, shown.
    void OnClick_ShowBtn();
    void OnClick_CloseBtn();
    void OnClick_MenuEnemys(bool) {}
    /// Animates the balance up by `num` (the menu's increment).
    void Update_DiamondInfo(int num);

private:
    bool subscribed = false;
};

/// The item detail.
class SandboxItemView final : public ViewBase, public ISandboxItemViewPartner {
public:
    SandboxItemView() { type = View::SandboxItemView; }
    /// The registered detail of the open scene, or null.
    static SandboxItemView* Instance();

    static constexpr int kMinBuyCount = 1;
    static constexpr int kMaxBuyCount = 99;

    /// The display cells (owned by the view; their widgets are the view's own).
    engine::Ref<SandboxSelect> sandboxSelect;
    engine::Ref<MenuSandboxSelect> menuSandboxSelect;
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::GameObject> sandboxItemPanel;
    engine::Ref<engine::ui::Image> sandboxItemBG;
    /// The item's picture on the background.
    engine::Ref<engine::ui::Image> sandboxItemIcon;
    engine::Ref<engine::ui::Text> sandboxItemNameText;
    engine::Ref<engine::ui::Slider> sandboxItemAttackSlider;
    engine::Ref<engine::ui::Text> sandboxItemAttackText;
    engine::Ref<engine::ui::Slider> sandboxItemDefenseSlider;
    engine::Ref<engine::ui::Text> sandboxItemDefenseText;
    engine::Ref<engine::ui::Image> sandboxItemTypeImage;
    engine::Ref<engine::ui::Text> sandboxItemTypeText;
    engine::Ref<engine::GameObject> sandboxItemPriceObj;
    engine::Ref<engine::ui::Image> sandboxItemPriceIcon;
    engine::Ref<engine::ui::Text> sandboxItemPriceText;
    engine::Ref<engine::GameObject> sandboxItemBuyPanelObj, sandboxItemBuyCountObj;
    engine::Ref<engine::ui::Text> sandboxItemBuyCountText;
    engine::Ref<engine::GameObject> sandboxItemBuySliderObj;
    engine::Ref<engine::ui::Slider> sandboxItemBuySlider;
    engine::Ref<engine::ui::Button> addBuyCountBtn, reduceBuyCountBtn, sandboxItemBuyBtn;
    engine::Ref<engine::ui::Text> sandboxItemBuyBtnText;
    /// The rewarded-video badge on the buy button.
    engine::Ref<engine::GameObject> sandboxItemBuyBtnVideoObj;
    std::shared_ptr<const engine::ui::Sprite> R_BGSprite, SR_BGSprite, SSR_BGSprite, SHR_BGSprite;

    void Awake() override;
    void Register() override;
    void Clear() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;

    /// The buy button runs `action` and nothing else.
    void UpdateBuyBtnAction(Action action);
    /// Presses the buy button (what a tap does).
    void ClickBuy();

    int BuyCount() const override { return _buyCount; }
    /// Clamped to 1..99; the count text and the price (unit price x count) follow.
    void SetBuyCount(int value);
    /// The whole number nearest to `v` (a tie goes to the even one); sound Click5.
    void OnSliderValueChanged(float v);
    void AddBuyCount();
    void ReduceBuyCount();
    /// The close button: resumes the game unless the item box is still open under the detail.
    void Close();

    void UpdateViewInfoByMenu(SandboxSelect& cell) override;
    void UpdateViewInfoByMainMenu(MenuSandboxSelect& cell) override;
    /// A pick-up offer of `weapon` for a rewarded video: the buy button asks for the video and runs
    /// `reward` once it is watched; the game pauses while the offer shows.
    void UpdateViewInfoByVideoPoint(Weapons weapon, Action reward);

    /// The nearest whole number, a tie to the even one (2.5 -> 2, 3.5 -> 4).
    static int RoundHalfToEven(float v);

private:
    void ShowStats(const SandboxCell& cell, const SandboxItemData& data);
    void SetBackground(SandboxItemQuality quality);
    /// The unit price the count multiplies, or none when the price text stays as it is.
    std::optional<int64_t> UnitPrice() const;
    Action buyAction;
    int _buyCount = 1;
    /// The display record in use is the main menu's.
    bool menuRecord = false;
    bool wired = false;
};

}  // namespace game
