/*
 * Runs the two item boxes (in a level and in the main menu) and the detail view that shows one
 * item and its purchase. The boxes share a base that wires tabs, shows one panel at a time and
 * fits the scroll content to it; each box supplies its own tab list and subscribes to the message
 * bus in Register, undoing that in Clear. The detail view copies the chosen cell's record into a
 * display cell whose widgets are the view's own, then sets price, count and buttons around it.
 * What the buy button does arrives separately, as an Action sent over the bus.
 */
#include "game/sandbox/boxes/BoxViews.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Layout.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/weapons/WeaponNames.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/menus/MenuViews.h"

namespace game {

namespace {

// Set in both Awake and Register, so the view that ran either of them last is the one Instance()
// returns.
engine::Ref<SandboxItemView> gItemView;

std::string Tr(const std::string& key) {
    // A key without a translation is shown as it is, which is why readable text can serve as the
    // key.
    return LocalizationManager::GetInstance().GetValue(key).value_or(key);
}
void Click(std::string_view sound) {
    SoundMgr::Instance().PlayOneShot(sound);
}
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    // Widget fields may be unset; these small helpers skip such fields, so callers need no checks
    // of their own.
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}
void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(value);
}
void SetSlider(const engine::Ref<engine::ui::Slider>& slider, float value) {
    // Set silently, so that filling in a value does not run the listeners meant for the player's
    // input.
    if (engine::ui::Slider* s = slider.Get()) s->SetValueWithoutNotify(value);
}

/// The city guide when it runs with its third group not yet done.
IGuidePartner* RunningCityGuide() {
    // Callers test the result for null and then compare group and step themselves, so a finished
    // or idle guide never advances from here.
    IGuidePartner* guide = Partners::Find<IGuidePartner>();
    if (!guide || !guide->IsGuiding() || DataMgr::CityGuidedGroup3()) return nullptr;
    return guide;
}
void AdvanceModeGuide() {
    if (IModeGuidePartner* guide = Partners::Find<IModeGuidePartner>(); guide && guide->IsGuided())
        guide->AdvanceGuide();
}

/// Whether `view` is registered in the open scene and showing.
bool ViewOpen(View view) {
    GameUI* ui = GameUI::Instance();
    if (!ui) return false;
    auto it = ui->viewDict.find(view);
    if (it == ui->viewDict.end()) return false;
    // The dictionary can still have an entry whose view is gone, so the reference is checked as
    // well as the key.
    const ViewBase* v = it->second.Get();
    return v && v->gameObject()->activeSelf();
}

/// A display cell of the detail: it shows records, it is no cell of the box.
template <class Cell>
Cell* MakeDisplay(SandboxItemView& view) {
    Cell* display = view.gameObject()->AddComponent<Cell>();
    display->displayOnly = true;
    return display;
}

}  // namespace

// ---- both boxes ----

void BoxViewBase::WireControls(std::function<void()> close) {
    // Register can run more than once, but the listeners must be added only once; a second set
    // would run the close action twice for one tap.
    if (wired) return;
    wired = true;
    if (engine::ui::Button* b = closeBtn.Get()) b->onClick.AddListener(std::move(close));
    const std::vector<BoxTab> tabs = Tabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        engine::ui::Toggle* toggle = tabs[i].toggle.Get();
        if (!toggle) continue;
        // The listener keeps the tab's index, not its widgets; SelectTab asks Tabs() again. The
        // order of that list must therefore stay the same for the life of the view.
        toggle->onValueChanged.AddListener([this, i](bool on) {
            OnClick_Toggle(on);
            // The scene's binding: a tab switched on shows its own panel alone.
            if (on) SelectTab(i);
        });
    }
}

// Shows the panel at `index`, hides the others and brings the toggles in line, then refits the
// scroll content. The toggles are changed silently, because a notification would enter the
// listener from WireControls and call this method again. An index past the end changes nothing.
void BoxViewBase::SelectTab(size_t index) {
    const std::vector<BoxTab> tabs = Tabs();
    if (index >= tabs.size()) return;
    for (size_t i = 0; i < tabs.size(); ++i) {
        SetActive(tabs[i].panel, i == index);
        if (engine::ui::Toggle* t = tabs[i].toggle.Get(); t && i != index) t->SetIsOnWithoutNotify(false);
    }
    if (engine::ui::Toggle* t = tabs[index].toggle.Get()) t->SetIsOnWithoutNotify(true);
    if (engine::GameObject* panel = tabs[index].panel.Get())
        ViewInit(panel->GetComponent<engine::ui::RectTransform>());
}

// Reads the answer from the panels, not the toggles: the first active panel wins, and -1 means
// that none is showing.
int BoxViewBase::CurrentTab() const {
    const std::vector<BoxTab> tabs = Tabs();
    for (size_t i = 0; i < tabs.size(); ++i)
        if (engine::GameObject* p = tabs[i].panel.Get(); p && p->activeSelf()) return int(i);
    return -1;
}

void BoxViewBase::OnClick_Toggle(bool on) {
    if (on) Click(Sounds::Click2);
}

void BoxViewBase::OnClick_Guided() {
    AdvanceModeGuide();
}

void BoxViewBase::PlaySound() {
    Click(Sounds::Click5);
}

void BoxViewBase::ViewInit(engine::ui::RectTransform* panel) {
    if (!panel) return;
    // The height cannot be measured yet, so the work goes to a routine that waits for the next
    // frame.
    StartRoutine(ContentHeight(panel), "ContentHeight");
}

engine::Routine BoxViewBase::ContentHeight(engine::Ref<engine::ui::RectTransform> panel) {
    // After this frame's changes (cells shown or hidden) the panel's layout is final.
    co_await engine::NextFrame{};
    // The panel or the content may have been destroyed during the wait, so both are looked up only
    // now.
    engine::ui::RectTransform* p = panel.Get();
    engine::ui::RectTransform* content = viewContent.Get();
    if (!p || !content) co_return;
    // Must come before the height is read below; otherwise the rect could still have its size from
    // before the cells changed.
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*p);
    // Puts the content back to its start position, so a newly opened tab does not keep the scroll
    // offset of the previous one.
    content->SetAnchoredPosition({0, 0});
    // A panel 900 high gives a content height of 1080. The width is left as it was.
    lastContentHeight = p->rect().height + 180;
    content->SetSizeDelta({content->sizeDelta().x, lastContentHeight});
    engine::Debug::Log("视图初始化", gameObject()->name());
}

void BoxViewBase::Start() {
    // The panel that is open from the start has had no tab switched on, so nothing else has
    // measured it yet.
    if (engine::ui::RectTransform* first = defaultViewContent.Get()) ViewInit(first);
}

// ---- in-game box ----

std::vector<BoxTab> BoxView::Tabs() const {
    // The order is part of the contract: kPapers, kEnemys and kAllies are compared with positions
    // in this list, and the toggle listeners remember their position.
    return {{togglePapers, papersPanel},     {toggleEnemys, enemysPanel},       {toggleAllies, alliesPanel},
            {toggleVehicles, vehiclesPanel}, {toggleBuildings, buildingsPanel}, {toggleWeapons, weaponsPanel},
            {toggleAmmos, ammosPanel}};
}

void BoxView::Register() {
    if (!subscribed) {
        subscribed = true;
        // A message is subscribed to only if there is a text to show it in.
        if (destroyScore) GameMsg::Register(Msg::UPDATE_DESTROYINFO, this, &BoxView::Update_DestroyInfo);
        if (diamondNum) GameMsg::Register(Msg::UPDATE_DIAMONDINFO, this, &BoxView::Update_DiamondInfo);
    }
    GameMgr::Update_DiamondText();
    // Has to stand before WireControls, which marks the view as wired; after it this condition
    // would fail and the listener would never be added.
    if (!Wired())
        if (engine::ui::Toggle* t = toggleEnemys.Get())
            t->onValueChanged.AddListener([this](bool on) { OnClick_MenuEnemys(on); });
    WireControls([this] { OnClick_CloseBtn(); });
    ViewBase::Register();
}

void BoxView::Clear() {
    // Only the bus subscriptions are undone. Resetting the flag lets the next Register subscribe
    // again, while the button and toggle listeners stay in place.
    if (subscribed) {
        subscribed = false;
        GameMsg::Remove(Msg::UPDATE_DESTROYINFO, this, &BoxView::Update_DestroyInfo);
        GameMsg::Remove(Msg::UPDATE_DIAMONDINFO, this, &BoxView::Update_DiamondInfo);
    }
    ViewBase::Clear();
}

void BoxView::Show(Action callback) {
    Constant::Instance().changeState(ScreenState::ItemBox);
    gameObject()->SetActive(true);
    // The messages only bring later updates, so the current numbers are written here each time the
    // box opens.
    SetText(destroyScore, std::to_string(GameMgr::DestroyScore));
    SetText(diamondNum, std::to_string(DataMgr::DiamondNum()));
    // Hide sends the same message with false; the two must stay paired.
    GameMsg::Send(Msg::UPDATE_BOTTOMBARBGSTATE, true);
    if (callback) callback();
}

void BoxView::Hide(Action callback) {
    gameObject()->SetActive(false);
    GameMsg::Send(Msg::UPDATE_BOTTOMBARBGSTATE, false);
    if (callback) callback();
}

void BoxView::OnClick_CloseBtn() {
    Click(Sounds::Click4);
    // Hide is not called here; the box's id goes to Game_Resume instead.
    GameMgr::Game_Resume(View::BoxView);
    AdvanceModeGuide();
    // The guide moves on only if it is waiting for this very tap, in group 2 at step 13 or 20.
    // Closing the box at another step leaves it alone.
    if (IGuidePartner* guide = RunningCityGuide();
        guide && guide->GroupIndex() == 2 && (guide->StepIndex() == 13 || guide->StepIndex() == 20))
        guide->NextStep();
    // In the faction battle the player goes back to choosing the line-up.
    if (ISandboxBattlePartner* battle = Partners::Find<ISandboxBattlePartner>()) battle->ShowSelectPanel();
}

void BoxView::OnClick_MenuEnemys(bool on) {
    // The toggle also reports being switched off, which must not count as the guide's step 18.
    if (!on) return;
    if (IGuidePartner* guide = RunningCityGuide();
        guide && guide->GroupIndex() == 2 && guide->StepIndex() == 18)
        guide->NextStep();
}

void BoxView::Update_DestroyInfo(int score) {
    SetText(destroyScore, std::to_string(score));
}

void BoxView::Update_DiamondInfo(int num) {
    SetText(diamondNum, std::to_string(num));
}

// Limits the box to the allies tab: the other toggles disappear, so the player cannot switch away.
// Panels are set directly, without SelectTab, so the toggles' on/off state is untouched and the
// content must be refitted here.
void BoxView::ShowAlliesView() {
    const std::vector<BoxTab> tabs = Tabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (engine::ui::Toggle* t = tabs[i].toggle.Get()) t->gameObject()->SetActive(i == kAllies);
        SetActive(tabs[i].panel, i == kAllies);
    }
    if (engine::GameObject* p = alliesPanel.Get()) ViewInit(p->GetComponent<engine::ui::RectTransform>());
}

// Works like ShowAlliesView, but leaves two tabs to choose from, papers and enemies, and opens the
// enemies.
void BoxView::ShowEnemyView() {
    const std::vector<BoxTab> tabs = Tabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (engine::ui::Toggle* t = tabs[i].toggle.Get())
            t->gameObject()->SetActive(i == kPapers || i == kEnemys);
        SetActive(tabs[i].panel, i == kEnemys);
    }
    if (engine::GameObject* p = enemysPanel.Get()) ViewInit(p->GetComponent<engine::ui::RectTransform>());
}

// ---- main-menu box ----

std::vector<BoxTab> MenuBoxView::Tabs() const {
    // There is no buildings tab here, so positions differ from BoxView after vehicles: weapons is
    // 4 in this list and 5 in that one. An index from one box must not be used with the other.
    return {{togglePapers, papersPanel},     {toggleEnemys, enemysPanel},   {toggleAllies, alliesPanel},
            {toggleVehicles, vehiclesPanel}, {toggleWeapons, weaponsPanel}, {toggleAmmos, ammosPanel}};
}

void MenuBoxView::Register() {
    // Without a diamond text there is nothing to update, so the flag stays false and Clear has
    // nothing to remove.
    if (!subscribed && diamondNum) {
        subscribed = true;
        GameMsg::Register(Msg::UPDATE_DIAMONDINFO, this, &MenuBoxView::Update_DiamondInfo);
    }
    WireControls([this] { OnClick_CloseBtn(); });
    ViewBase::Register();
}

void MenuBoxView::Clear() {
    if (subscribed) {
        subscribed = false;
        GameMsg::Remove(Msg::UPDATE_DIAMONDINFO, this, &MenuBoxView::Update_DiamondInfo);
    }
    ViewBase::Clear();
}

void MenuBoxView::Show(Action callback) {
    Constant::Instance().changeState(ScreenState::ItemBox);
    gameObject()->SetActive(true);
    SetText(diamondNum, std::to_string(DataMgr::DiamondNum()));
    if (callback) callback();
}

void MenuBoxView::Hide(Action callback) {
    gameObject()->SetActive(false);
    if (callback) callback();
}

void MenuBoxView::OnClick_ShowBtn() {
    Click(Sounds::Click4);
    Show(nullptr);
}

void MenuBoxView::OnClick_CloseBtn() {
    Click(Sounds::Click4);
    GameMgr::Game_Resume(View::MenuBoxView);
}

void MenuBoxView::Update_DiamondInfo(int num) {
    // A change while the box exists is animated, whereas Show writes the number at once.
    AnimateMenuDiamonds(diamondNum, num);
}

// ---- item detail ----

SandboxItemView* SandboxItemView::Instance() {
    return gItemView.Get();
}

// Rounds to the nearest whole number, with exact halves going to the even neighbour: 2.5 gives 2,
// 3.5 gives 4, 2.6 gives 3. Negative values follow the same rule, since floor(-2.5) is -3, which
// is odd, so the result is -2. NaN and infinity give the smallest count.
int SandboxItemView::RoundHalfToEven(float v) {
    if (!std::isfinite(v)) return kMinBuyCount;
    const double f = std::floor(double(v));
    const double frac = double(v) - f;
    double r = f;
    if (frac > 0.5)
        r = f + 1;
    else if (frac == 0.5)
        r = std::fmod(f, 2.0) == 0 ? f : f + 1;
    // Clamped first, because converting a floating-point value that does not fit into an int is
    // undefined.
    return int(std::clamp(r, -1e9, 1e9));
}

void SandboxItemView::Awake() {
    // The cells find the detail as soon as the scene is up, before the registry wakes it.
    gItemView = this;
    // Display cells set by the scene are kept; the view adds its own only where a field is empty.
    if (!sandboxSelect) sandboxSelect = MakeDisplay<SandboxSelect>(*this);
    if (!menuSandboxSelect) menuSandboxSelect = MakeDisplay<MenuSandboxSelect>(*this);
    Partners::Register<ISandboxItemViewPartner>(*this);
}

void SandboxItemView::Register() {
    gItemView = this;
    Partners::Register<ISandboxItemViewPartner>(*this);
    GameMsg::Register(Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, this, &SandboxItemView::UpdateBuyBtnAction);
    if (engine::ui::Slider* s = sandboxItemBuySlider.Get()) {
        // The same limits that SetBuyCount clamps to, so the slider and the count cover one range.
        s->minValue = kMinBuyCount;
        s->maxValue = kMaxBuyCount;
        s->wholeNumbers = true;
    }
    if (!wired) {
        wired = true;
        if (auto* b = addBuyCountBtn.Get()) b->onClick.AddListener([this] { AddBuyCount(); });
        if (auto* b = reduceBuyCountBtn.Get()) b->onClick.AddListener([this] { ReduceBuyCount(); });
        if (auto* s = sandboxItemBuySlider.Get())
            s->onValueChanged.AddListener([this](float v) { OnSliderValueChanged(v); });
        if (auto* b = closeBtn.Get()) b->onClick.AddListener([this] { Close(); });
        if (auto* b = sandboxItemBuyBtn.Get()) b->onClick.AddListener([this] { ClickBuy(); });
    }
    ViewBase::Register();
}

void SandboxItemView::Clear() {
    GameMsg::Remove(Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, this, &SandboxItemView::UpdateBuyBtnAction);
    if (wired) {
        // The flag and the listeners go together: with the flag reset the next Register adds each
        // listener once more, to lists that are empty again.
        wired = false;
        if (auto* b = addBuyCountBtn.Get()) b->onClick.RemoveAllListeners();
        if (auto* b = reduceBuyCountBtn.Get()) b->onClick.RemoveAllListeners();
        if (auto* s = sandboxItemBuySlider.Get()) s->onValueChanged.RemoveAllListeners();
        if (auto* b = closeBtn.Get()) b->onClick.RemoveAllListeners();
        if (auto* b = sandboxItemBuyBtn.Get()) b->onClick.RemoveAllListeners();
    }
    ViewBase::Clear();
}

void SandboxItemView::Show(Action callback) {
    gameObject()->SetActive(true);
    SetActive(sandboxItemPanel, true);
    if (callback) callback();
}

void SandboxItemView::Hide(Action callback) {
    gameObject()->SetActive(false);
    SetActive(sandboxItemPanel, false);
    if (callback) callback();
}

void SandboxItemView::UpdateBuyBtnAction(Action action) {
    // Replaces the previous action, so the button carries out only the latest one. ClickBuy does
    // nothing while it is empty.
    buyAction = std::move(action);
}

void SandboxItemView::ClickBuy() {
    // A copy: the action may set the next one (or close the view) while it runs.
    if (Action action = buyAction) action();
}

// The price of one piece, or nothing if the item has no price in the current mode. Outside a game
// mode, or for a main-menu record, it is menuPrice. In Burst only an item marked `purchase` has a
// price, in other modes only one marked `diamond`; an item with just the diamond mark therefore
// has none in Burst.
std::optional<int64_t> SandboxItemView::UnitPrice() const {
    const std::optional<GameMode> mode = SceneGameMode();
    if (!mode || menuRecord) {
        const MenuSandboxSelect* cell = menuSandboxSelect.Get();
        if (!cell) return std::nullopt;
        return cell->sandboxItemData.menuPrice;
    }
    const SandboxSelect* cell = sandboxSelect.Get();
    if (!cell) return std::nullopt;
    const SandboxItemData& d = cell->sandboxItemData;
    if (d.purchase && *mode == GameMode::Burst) return d.purchasePrice;
    // The price shown is what the purchase charges: diamondPrice x count in every mode but Burst.
    if (d.diamond && *mode != GameMode::Burst) return d.diamondPrice;
    return std::nullopt;
}

void SandboxItemView::SetBuyCount(int value) {
    // Clamped before it is used, so the text, the total and the stored count agree even when a
    // caller steps past a limit.
    _buyCount = std::clamp(value, kMinBuyCount, kMaxBuyCount);
    SetText(sandboxItemBuyCountText, Tr("购买数量：") + std::to_string(_buyCount));
    // At a unit price of 30 and a count of 5 the text becomes 150. An item without a price leaves
    // the text as it was.
    if (std::optional<int64_t> unit = UnitPrice())
        SetText(sandboxItemPriceText, std::to_string(*unit * _buyCount));
}

// Reached by dragging and also through the plus and minus buttons, whose SetValue notifies this
// listener. The click sound therefore belongs here and not in the buttons.
void SandboxItemView::OnSliderValueChanged(float v) {
    SetBuyCount(RoundHalfToEven(v));
    Click(Sounds::Click5);
}

// With a slider, only the slider is moved and the count follows from its notification, so the two
// stay in step. Without one the count is set directly, and SetBuyCount does the clamping.
void SandboxItemView::AddBuyCount() {
    if (engine::ui::Slider* s = sandboxItemBuySlider.Get())
        s->SetValue(std::min(s->value() + 1, s->maxValue));
    else
        SetBuyCount(_buyCount + 1);
}

void SandboxItemView::ReduceBuyCount() {
    if (engine::ui::Slider* s = sandboxItemBuySlider.Get())
        s->SetValue(std::max(s->value() - 1, s->minValue));
    else
        SetBuyCount(_buyCount - 1);
}

void SandboxItemView::Close() {
    // Over the open item box the game stays paused: the box is still up and resumes when it closes.
    if (!ViewOpen(View::BoxView)) GameMgr::Game_Resume();
    Click(Sounds::Click4);
    // Step 12 of group 2 waits for the detail to be closed; at other steps closing does not move
    // the guide.
    if (IGuidePartner* guide = RunningCityGuide();
        guide && guide->GroupIndex() == 2 && guide->StepIndex() == 12)
        guide->NextStep();
    Hide(nullptr);
}

void SandboxItemView::SetBackground(SandboxItemQuality quality) {
    engine::ui::Image* bg = sandboxItemBG.Get();
    if (!bg) return;
    std::shared_ptr<const engine::ui::Sprite> s;
    switch (quality) {
        case SandboxItemQuality::R:
            s = R_BGSprite;
            break;
        case SandboxItemQuality::SR:
            s = SR_BGSprite;
            break;
        case SandboxItemQuality::SSR:
            s = SSR_BGSprite;
            break;
        case SandboxItemQuality::SHR:
            s = SHR_BGSprite;
            break;
    }
    // A quality whose sprite is not set keeps the present background instead of clearing it.
    if (s) bg->SetSprite(s);
}

void SandboxItemView::ShowStats(const SandboxCell& cell, const SandboxItemData& data) {
    (void)cell;
    // Both bars show a share of a fixed full value: damage 20 of 40 gives 0.5, health 50 of 200
    // gives 0.25. The casts keep the fraction.
    SetSlider(sandboxItemAttackSlider, float(data.atkDamage) / 40.0f);
    SetSlider(sandboxItemDefenseSlider, float(data.health) / 200.0f);
    SetBackground(data.quality);
}

namespace {

/// The display cell's widgets are the view's own, so filling the cell fills the view.
template <class Cell>
void Point(Cell& display, const SandboxItemView& view) {
    display.bg = view.sandboxItemBG;
    display.nameText = view.sandboxItemNameText;
    display.attackText = view.sandboxItemAttackText;
    display.defenseText = view.sandboxItemDefenseText;
    display.typeIcon = view.sandboxItemTypeImage;
    display.typeText = view.sandboxItemTypeText;
    display.priceIcon = view.sandboxItemPriceIcon;
    display.priceText = view.sandboxItemPriceText;
    // The view shows its video mark through sandboxItemBuyBtnVideoObj, so the display cell must
    // not drive one of its own.
    display.video = nullptr;
    display.itemIcon = view.sandboxItemIcon;
}

template <class Cell>
void CopyItem(Cell& display, const SandboxCell& from) {
    // Copies the record, the kind and the sprites but no widgets: those were set by Point, and
    // taking them from the source would make the display cell write into the box's cell. Whether
    // the item is unlocked is not copied either, so callers ask the source cell.
    display.sandboxItemData = from.sandboxItemData;
    display.prefab = from.prefab;
    display.weapon = from.weapon;
    display.type = from.type;
    display.bulletType = from.bulletType;
    display.diamondSprite = from.diamondSprite;
    display.destroySprite = from.destroySprite;
    display.paperTypeSprite = from.paperTypeSprite;
    display.enemyTypeSprite = from.enemyTypeSprite;
    display.alliesTypeSprite = from.alliesTypeSprite;
    display.vehicleTypeSprite = from.vehicleTypeSprite;
    display.buildingTypeSprite = from.buildingTypeSprite;
    display.weaponTypeSprite = from.weaponTypeSprite;
    display.ammoTypeSprite = from.ammoTypeSprite;
}

}  // namespace

void SandboxItemView::UpdateViewInfoByMenu(SandboxSelect& cell) {
    // Set before everything else, because SetBuyCount below asks UnitPrice, which picks the
    // display cell and the price by this flag.
    menuRecord = false;
    SandboxSelect* display = sandboxSelect.Get();
    if (!display) {
        display = MakeDisplay<SandboxSelect>(*this);
        sandboxSelect = display;
    }
    // The order matters: first the widgets to write to, then the record, and only then the
    // initialisation that uses both.
    Point(*display, *this);
    CopyItem(*display, cell);
    display->SandboxItemViewInit();
    // Needs the copied record for the total. It also drops the count left over from the item shown
    // before.
    SetBuyCount(1);
    const SandboxItemData& d = display->sandboxItemData;
    ShowStats(*display, d);
    const bool locked = !cell.unlocked();
    SetActive(sandboxItemPriceObj, locked);
    if (engine::ui::Image* icon = sandboxItemPriceIcon.Get()) icon->gameObject()->SetActive(locked);
    SetActive(sandboxItemBuyPanelObj, locked);
    SetActive(sandboxItemBuyCountObj, !d.reward);
    // Only ammunition is bought in numbers chosen with the slider.
    SetActive(sandboxItemBuySliderObj, display->type == SandboxType::Ammo);
    // Moved back silently; a notification would play the click sound each time an item is opened.
    if (engine::ui::Slider* s = sandboxItemBuySlider.Get()) s->SetValueWithoutNotify(s->minValue);
    // A reward item is paid for by watching a video, so its button offers to get it and shows the
    // video mark; the others show count and purchase.
    if (d.reward) {
        SetText(sandboxItemBuyBtnText, Tr("立即获取"));
        SetActive(sandboxItemBuyBtnVideoObj, true);
    } else {
        SetText(sandboxItemBuyCountText, Tr("购买数量：") + std::to_string(_buyCount));
        SetText(sandboxItemBuyBtnText, Tr("立即购买"));
        SetActive(sandboxItemBuyBtnVideoObj, false);
    }
}

void SandboxItemView::UpdateViewInfoByMainMenu(MenuSandboxSelect& cell) {
    // Makes UnitPrice use menuPrice, even if a game mode is set.
    menuRecord = true;
    MenuSandboxSelect* display = menuSandboxSelect.Get();
    if (!display) {
        display = MakeDisplay<MenuSandboxSelect>(*this);
        menuSandboxSelect = display;
    }
    Point(*display, *this);
    CopyItem(*display, cell);
    display->SandboxItemViewInit();
    SetBuyCount(1);
    const SandboxItemData& d = display->sandboxItemData;
    ShowStats(*display, d);
    const bool locked = !cell.unlocked();
    SetActive(sandboxItemPriceObj, locked);
    SetText(sandboxItemPriceText, std::to_string(d.menuPrice));
    // Unlike in the level, the panel stays for unlocked items too, since the button then offers to
    // go to a level and use the item.
    SetActive(sandboxItemBuyPanelObj, true);
    SetActive(sandboxItemBuyCountObj, true);
    SetActive(sandboxItemBuySliderObj, cell.type == SandboxType::Ammo && locked);
    if (engine::ui::Slider* s = sandboxItemBuySlider.Get()) s->SetValueWithoutNotify(s->minValue);
    SetActive(sandboxItemBuyBtnVideoObj, false);
    if (locked) {
        SetText(sandboxItemBuyCountText, Tr("购买数量：") + std::to_string(_buyCount));
        SetText(sandboxItemBuyBtnText, Tr("立即购买"));
    } else {
        // The count line doubles as the status line, so its object is shown even when there is
        // nothing to buy. This must follow SetBuyCount, which writes a count into the same text.
        SetText(sandboxItemBuyCountText, Tr("已解锁"));
        SetText(sandboxItemBuyBtnText, Tr("前往关卡使用"));
    }
}

// Shows a weapon offered for a video. There is no source cell here, so the record is looked up
// from the type and weapon set on the display cell, and price, count and slider are hidden.
void SandboxItemView::UpdateViewInfoByVideoPoint(Weapons weapon, Action reward) {
    menuRecord = false;
    SandboxSelect* display = sandboxSelect.Get();
    if (!display) {
        display = MakeDisplay<SandboxSelect>(*this);
        sandboxSelect = display;
    }
    Point(*display, *this);
    display->type = SandboxType::Weapon;
    display->weapon = weapon;
    // Type and weapon must be set before this lookup. If it finds nothing, the display cell keeps
    // the record it had.
    if (std::optional<SandboxItemData> found = display->GetSandboxSelect()) display->sandboxItemData = *found;
    display->SandboxItemViewInit();
    ShowStats(*display, display->sandboxItemData);
    SetActive(sandboxItemPriceObj, false);
    SetActive(sandboxItemBuyPanelObj, true);
    SetActive(sandboxItemBuyCountObj, false);
    SetActive(sandboxItemBuySliderObj, false);
    SetText(sandboxItemBuyBtnText, Tr("立即获取"));
    SetActive(sandboxItemBuyBtnVideoObj, true);
    // The video ends some time later, when the view may be gone. The reward and the resume do not
    // depend on it; only hiding does, so that alone is checked.
    engine::Ref<SandboxItemView> self(this);
    // UpdateBuyBtnAction receives this over the bus and ClickBuy runs it, so the view must have
    // gone through Register first. Nothing is granted on the tap itself: the reward is inside the
    // callback handed to openVideo.
    GameMsg::Send(Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, Action([self, reward] {
                      Constant::Instance().openVideo([self, reward] {
                          Click(Sounds::ClickBuy);
                          if (reward) reward();
                          GameMgr::Game_Resume();
                          if (SandboxItemView* v = self.Get()) v->Hide(nullptr);
                      });
                  }));
    // Balanced by Game_Resume in the video callback above, or in Close if the player leaves
    // without watching and the item box is not open.
    GameMgr::Game_Paused();
}

}  // namespace game
