/*
 * Fills selection cells from catalogue records and decides what a click does: use the item at
 * once, give it after a video, or open the detail with a purchase behind its buy button. An
 * in-game cell works on its own copy of the record, so flags cleared there last until its next
 * Init. A main-menu cell changes the shared record and stores the purchase, which
 * ApplyStoredMenuPurchases later turns back into cleared flags. Init should precede Selected,
 * which reads the record it fills. Callbacks that need the cell later hold a weak handle and do
 * nothing once it is gone.
 */
#include "game/sandbox/select/SandboxSelect.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/game/GameModeMgr.h"
#include "game/core/localization/DataEmbeddingPointMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sceneflow/MainMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/weapons/WeaponNames.h"
#include "game/ui/kit/UiKit.h"

namespace game {

namespace {

// A cell's layout may lack some widgets, so this group of helpers passes over an empty or
// destroyed handle.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}
void SetActive(const engine::Ref<engine::ui::Image>& image, bool on) {
    if (engine::ui::Image* i = image.Get()) i->gameObject()->SetActive(on);
}
void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(value);
}
// A null sprite keeps the picture already shown, so a background or icon that was not assigned
// does not blank the image.
void SetSprite(const engine::Ref<engine::ui::Image>& image,
               const std::shared_ptr<const engine::ui::Sprite>& s) {
    if (engine::ui::Image* i = image.Get(); i && s) i->SetSprite(s);
}

/// The city guide when it runs with its third group not yet done.
IGuidePartner* RunningCityGuide() {
    IGuidePartner* guide = Partners::Find<IGuidePartner>();
    if (!guide || !guide->IsGuiding() || DataMgr::CityGuidedGroup3()) return nullptr;
    return guide;
}

/// The text of `key` in the player's language (the key itself when the table lacks it).
std::string Tr(const std::string& key) {
    return LocalizationManager::GetInstance().GetValue(key).value_or(key);
}

void Click(std::string_view sound) {
    SoundMgr::Instance().PlayOneShot(sound);
}

void Report(AnalyticType type, const AnalyticsReport& report) {
    if (DataEmbeddingPointMgr* a = DataEmbeddingPointMgr::instance()) a->ReportAnalytics(type, report);
}

// Without a view partner `then` is dropped and the detail is not filled.
void ShowItemView(IViewPartner::Action then) {
    if (IViewPartner* views = Partners::Find<IViewPartner>())
        views->Show(View::SandboxItemView, std::move(then));
}
void HideItemView() {
    if (IViewPartner* views = Partners::Find<IViewPartner>()) views->Hide(View::SandboxItemView, nullptr);
}
void HideItemBox() {
    if (IViewPartner* views = Partners::Find<IViewPartner>()) views->Hide(View::BoxView, nullptr);
}

/// The buy count chosen on the item detail (1 without one).
int ViewBuyCount() {
    ISandboxItemViewPartner* view = Partners::Find<ISandboxItemViewPartner>();
    return view ? view->BuyCount() : 1;
}

/// price x count in 64 bits: a large authored price times 99 must not wrap into a cheap one.
int64_t Cost(int32_t price, int count) {
    // A negative count costs 0. A price of 30,000,000 times 99 is 2,970,000,000, already more than
    // 32 bits can hold.
    return int64_t(price) * int64_t(std::max(count, 0));
}

/// Lets the detail's buy button run `buy` with the count chosen there, as long as the cell lives.
template <class Cell>
void SetBuyAction(Cell* cell, void (Cell::*buy)(int)) {
    // The count is read when the button is pressed, not when the detail opens, so a change made in
    // between is charged correctly.
    engine::Ref<Cell> ref(cell);
    GameMsg::Send(Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, Action([ref, buy] {
                      if (Cell* c = ref.Get()) (c->*buy)(ViewBuyCount());
                  }));
}

// Can be called repeatedly, as Start and Init both do: the button remembered in `wired` prevents a
// second listener, which would run LookInfo twice per click. When InfoBtn names another button,
// the old one loses its listener first.
template <class Cell>
void WireInfoButton(Cell* cell, engine::Ref<engine::ui::Button>& wired, int& listener) {
    engine::GameObject* go = cell->InfoBtn.Get();
    engine::ui::Button* button = go ? go->template GetComponent<engine::ui::Button>() : nullptr;
    if (!button || wired.Get() == button) return;
    if (engine::ui::Button* old = wired.Get()) old->onClick.RemoveListener(engine::ui::ListenerId(listener));
    engine::Ref<Cell> ref(cell);
    listener = int(button->onClick.AddListener([ref] {
        if (Cell* c = ref.Get()) c->LookInfo();
    }));
    wired = button;
}

// The handle is reset along with the id, so a later WireInfoButton starts afresh instead of taking
// the button for one already wired.
void UnwireInfoButton(engine::Ref<engine::ui::Button>& wired, int& listener) {
    if (engine::ui::Button* b = wired.Get()) b->onClick.RemoveListener(engine::ui::ListenerId(listener));
    wired.Reset();
    listener = 0;
}

}  // namespace

// GameMgr::mode is static and holds a value even in a scene without a mode manager; the manager's
// presence tells whether that value applies.
std::optional<GameMode> SceneGameMode() {
    if (!GameModeMgr::Instance()) return std::nullopt;
    return GameMgr::mode;
}

// An enemy with key "Robot" becomes "Menu/Enemy/Robot". The prefix keeps such names apart from the
// plain object names that Unlock_Selected writes to the same list. ApplyStoredMenuPurchases parses
// this format, so the two must change together.
std::string MenuStoredName(SandboxType type, const std::string& key) {
    return "Menu/" + SandboxTypeName(type) + "/" + key;
}

// It only clears flags, so running it again changes nothing more. It has to run before in-game
// cells copy their records.
void ApplyStoredMenuPurchases(SandboxItemDataContainer& catalogue, const SandboxSelectedData& stored) {
    for (const SandboxSelected& entry : stored.data) {
        if (!entry.unlocked || !entry.name.starts_with("Menu/")) continue;
        // "Menu/" is five characters long. "Menu/Enemy/Robot" leaves "Enemy/Robot", which splits
        // into the kind "Enemy" and the key "Robot"; only the first slash splits, so a key may
        // contain more of them.
        const std::string rest = entry.name.substr(5);
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) continue;
        const std::string typeName = rest.substr(0, slash);
        const std::string key = rest.substr(slash + 1);
        // The kind is found by comparing its name with each enumerator's name; a name that matches
        // none leaves the catalogue untouched.
        for (int t = 0; t < kSandboxTypeCount; ++t) {
            if (SandboxTypeName(SandboxType(t)) != typeName) continue;
            // A stored item the catalogue no longer has is left alone (the look-up logs it).
            if (SandboxItemData* record = catalogue.FindTrueSandboxItemDataByPrefabName(SandboxType(t), key))
                record->reward = record->once = record->purchase = record->diamond = false;
        }
    }
}

// ---- widgets ----

std::shared_ptr<const engine::ui::Sprite> SandboxCellWidgets::BackgroundOf(SandboxItemQuality quality) const {
    // Without a default label, compilers that check enum switches can point out a tier added
    // later. A value outside the enumeration gives null, which SetSprite ignores.
    switch (quality) {
        case SandboxItemQuality::R:
            return R_BGSprite;
        case SandboxItemQuality::SR:
            return SR_BGSprite;
        case SandboxItemQuality::SSR:
            return SSR_BGSprite;
        case SandboxItemQuality::SHR:
            return SHR_BGSprite;
    }
    return nullptr;
}

std::shared_ptr<const engine::ui::Sprite> SandboxCellWidgets::TypeIconOf(SandboxType type) const {
    switch (type) {
        case SandboxType::Paper:
            return paperTypeSprite;
        case SandboxType::Enemy:
            return enemyTypeSprite;
        case SandboxType::Allies:
            return alliesTypeSprite;
        case SandboxType::Vehicle:
            return vehicleTypeSprite;
        case SandboxType::Building:
            return buildingTypeSprite;
        case SandboxType::Weapon:
            return weaponTypeSprite;
        case SandboxType::Ammo:
            return ammoTypeSprite;
    }
    return nullptr;
}

// ---- every cell ----

std::string SandboxCell::TemplateName(const std::string& prefabPath) {
    // "Prefabs/Enemy/Robot" gives "Robot", and a path without a slash is returned whole.
    const size_t slash = prefabPath.find_last_of('/');
    return slash == std::string::npos ? prefabPath : prefabPath.substr(slash + 1);
}

// Placeable kinds are keyed by the last part of their prefab path, weapons and ammunition by name.
// Two prefabs of one kind in different folders but with the same last part therefore find the same
// record.
std::string SandboxCell::CatalogueKey() const {
    switch (type) {
        case SandboxType::Paper:
        case SandboxType::Enemy:
        case SandboxType::Allies:
        case SandboxType::Vehicle:
        case SandboxType::Building:
            return TemplateName(prefab);
        case SandboxType::Weapon:
            return WeaponKey(weapon);
        case SandboxType::Ammo:
            return WeaponBulletTypeName(bulletType);
    }
    return {};
}

// Draws the record without judging locks or prices; each caller does that afterwards by its own
// rules.
void SandboxCell::ShowRecord(const SandboxItemData& data) const {
    const SandboxCell& cell = *this;
    if (engine::ui::Image* icon = cell.itemIcon.Get(); icon && !data.menuSprite.empty()) {
        // The record names a picture of the shared atlas (a name it lacks draws its stand-in).
        icon->SetSprite(UiKit().Sprite(data.menuSprite.c_str()));
    }
    SetSprite(cell.bg, cell.BackgroundOf(data.quality));
    SetText(cell.nameText, Tr(data.itemName));
    SetText(cell.typeText, Tr(SandboxTypeLabel(cell.type)));
    SetSprite(cell.typeIcon, cell.TypeIconOf(cell.type));
    SetText(cell.attackText, AttackNumberText(data));
    SetText(cell.defenseText, DefenseNumberText(data));
}

// ---- in-game cell ----

bool SandboxSelect::unlocked() {
    // Only a true result is cached; a locked cell is judged again on each call, so a cleared flag
    // is noticed at once. A record with just `diamond` set is open in Burst and locked elsewhere,
    // one with just `purchase` the reverse, while `once` and `reward` lock in every mode.
    if (_unlocked) return true;
    const bool burst = GameMgr::mode == GameMode::Burst;
    const SandboxItemData& d = sandboxItemData;
    const bool locked = d.once || d.reward || (burst ? d.purchase : d.diamond);
    _unlocked = !locked;
    return _unlocked;
}

// Returns the record by value, so what the cell later clears stays in the cell; the main-menu
// version returns a pointer to the shared record instead.
std::optional<SandboxItemData> SandboxSelect::GetSandboxSelect() const {
    if (!IsSandboxType(type)) return std::nullopt;
    std::shared_ptr<SandboxItemDataContainer> catalogue = SandboxItemDataContainer::Load();
    return catalogue->FindSandboxItemDataByPrefabName(type, CatalogueKey());
}

// Copying the record afresh also brings back lock flags that a video or purchase had cleared in
// this cell.
void SandboxSelect::Init() {
    _unlocked = false;
    // Neither a bad kind nor a key missing from the catalogue stops the cell: it goes on with the
    // record it already holds.
    if (int32_t(type) > int32_t(SandboxType::Ammo) || int32_t(type) < 0) {
        engine::Debug::LogWarning("数据赋值异常", gameObject()->name());
    } else if (std::optional<SandboxItemData> found = GetSandboxSelect()) {
        sandboxItemData = *found;
    }
    ShowRecord(sandboxItemData);
    SetActive(InfoBtn, false);
    if (engine::ui::Text* name = nameText.Get()) name->gameObject()->SetActive(sandboxItemData.showName);
    SetActive(highlight, false);
    ShowPrice();
    WireInfoButton(this, wiredInfo, infoListener);
}

// Does more than draw: when a price shows, it clears `reward` in the cell's record, and Selected,
// which asks for `reward` first, then goes on to the purchase. A cell without a priceIcon returns
// before that and keeps its reward.
void SandboxSelect::ShowPrice() {
    if (!priceIcon) return;
    const bool burst = GameMgr::mode == GameMode::Burst;
    SandboxItemData& d = sandboxItemData;
    // Point prices apply in Burst, diamond prices outside it. With both flags set, purchasePrice
    // 200 and diamondPrice 50, Burst shows 200 and another mode shows 50.
    const bool points = d.purchase && burst;
    const bool diamonds = d.diamond && !burst;
    SetActive(priceIcon, points || diamonds);
    if (points) {
        SetSprite(priceIcon, destroySprite);
        SetText(priceText, std::to_string(d.purchasePrice));
    } else if (diamonds) {
        SetSprite(priceIcon, diamondSprite);
        SetText(priceText, std::to_string(d.diamondPrice));
    }
    if (points || diamonds) {
        // A visible price wins over the video: the item is sold, not given for a video.
        SetActive(video, false);
        d.reward = false;
    } else {
        SetActive(video, d.reward);
    }
}

// Cells are compared by address, so a null `selected` unmarks this one. ShowPrice runs for
// unchosen cells too, because a purchase may have changed their flags.
void SandboxSelect::Update_SelectState(const SandboxSelect* selected) {
    const bool me = selected == this;
    SetActive(highlight, me);
    SetActive(InfoBtn, me);
    ShowPrice();
}

void SandboxSelect::Update_Info() {
    ShowPrice();
}

void SandboxSelect::LookInfo() {
    engine::Ref<SandboxSelect> ref(this);
    ShowItemView([ref] {
        SandboxSelect* cell = ref.Get();
        ISandboxItemViewPartner* view = Partners::Find<ISandboxItemViewPartner>();
        if (cell && view) view->UpdateViewInfoByMenu(*cell);
    });
    // Asking for the detail completes step 11 of group 2; the guide moves on without waiting for
    // the view to be filled.
    if (IGuidePartner* guide = RunningCityGuide();
        guide && guide->GroupIndex() == 2 && guide->StepIndex() == 11)
        guide->NextStep();
}

// Draws the record the cell already holds instead of looking one up, so sandboxItemData must be
// set beforehand. Unlike ShowPrice it leaves `reward` as it is and hides the video mark in every
// case.
void SandboxSelect::SandboxItemViewInit() {
    _unlocked = false;
    ShowRecord(sandboxItemData);
    const bool burst = GameMgr::mode == GameMode::Burst;
    const SandboxItemData& d = sandboxItemData;
    if (d.purchase && burst) {
        SetSprite(priceIcon, destroySprite);
        SetText(priceText, std::to_string(d.purchasePrice));
    } else if (d.diamond && !burst) {
        SetSprite(priceIcon, diamondSprite);
        SetText(priceText, std::to_string(d.diamondPrice));
    }
    SetActive(video, false);
}

// The two guides are independent and may both advance. Within the city guide the step tests
// exclude each other, so one choice moves it once at most.
void SandboxSelect::GuideAfterChoice() {
    if (IModeGuidePartner* guide = Partners::Find<IModeGuidePartner>(); guide && guide->IsGuided())
        guide->AdvanceGuide();
    if (IGuidePartner* guide = RunningCityGuide(); guide && guide->GroupIndex() == 2) {
        if (guide->StepIndex() == 10)
            guide->NextStep();
        else if (guide->StepIndex() == 19)
            guide->NextStep();
    }
}

// The order of the tests is the order of precedence: a video first, then a price valid in this
// mode, then free use. GardenWar sends the item to the battle partner, the other modes to the
// select partner.
void SandboxSelect::Selected() {
    Click(Sounds::Click5);
    const GameMode mode = GameMgr::mode;
    SandboxItemData& d = sandboxItemData;
    engine::Ref<SandboxSelect> ref(this);
    if (mode == GameMode::GardenWar) {
        // The item is handed over before the panel is shown, so the panel opens on the new choice.
        auto toBattle = [](SandboxSelect& cell) {
            ISandboxBattlePartner* battle = Partners::Find<ISandboxBattlePartner>();
            if (battle) battle->UpdateSelectSandBoxItem(cell);
            HideItemBox();
            if (battle) battle->ShowSelectPanel();
        };
        if (d.reward) {
            Constant::Instance().openVideo([ref, toBattle] {
                SandboxSelect* cell = ref.Get();
                if (!cell) return;
                // A `once` item keeps its flag and asks for a video at each use; another item is
                // free from now until Init copies its record again.
                if (!cell->sandboxItemData.once) cell->sandboxItemData.reward = false;
                if (ISandboxBattlePartner* battle = Partners::Find<ISandboxBattlePartner>())
                    battle->UpdateSelectSandBoxItem(*cell);
                HideItemView();
                cell->Update_Info();
                HideItemBox();
                if (ISandboxBattlePartner* battle = Partners::Find<ISandboxBattlePartner>())
                    battle->ShowSelectPanel();
            });
        } else if (d.diamond) {
            // GardenWar looks at the diamond price alone; an item with only `purchase` set goes
            // straight to the battle.
            LookInfo();
            SetBuyAction(this, &SandboxSelect::BuyForBattle);
        } else {
            toBattle(*this);
        }
        return;
    }
    if (d.reward) {
        Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20001, "点击"));
        Constant::Instance().openVideo([ref] {
            SandboxSelect* cell = ref.Get();
            if (!cell) return;
            // Cleared before Update_Selected, because that call refreshes the cells and can then
            // hide the video mark.
            if (!cell->sandboxItemData.once) cell->sandboxItemData.reward = false;
            if (ISandboxSelectPartner* mgr = Partners::Find<ISandboxSelectPartner>())
                mgr->Update_Selected(cell, 1);
            Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20001, "成功"));
            HideItemView();
        });
    } else if (mode == GameMode::Burst && d.purchase) {
        // The click itself charges nothing: it opens the detail and gives its buy button the
        // purchase, which runs with the count chosen there.
        LookInfo();
        SetBuyAction(this, &SandboxSelect::BuyWithPoints);
    } else if (mode != GameMode::Burst && d.diamond) {
        LookInfo();
        SetBuyAction(this, &SandboxSelect::BuyWithDiamonds);
    } else if (ISandboxSelectPartner* mgr = Partners::Find<ISandboxSelectPartner>()) {
        mgr->Update_Selected(this, 1);
    }
    // Runs whatever becomes of the video or the purchase started above. GardenWar clicks have
    // already returned and advance no guide here.
    GuideAfterChoice();
}

// A price of 200 with a count of 3 needs 600 points, and a balance of exactly 600 is enough.
void SandboxSelect::BuyWithPoints(int count) {
    const int64_t cost = Cost(sandboxItemData.purchasePrice, count);
    if (GameMgr::DestroyScore < cost) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("当前积分不足"));
        return;
    }
    // A `once` item stays for sale, so the next click asks for its price again. The flag changes
    // before Update_Selected, whose refresh then shows the right price state.
    if (!sandboxItemData.once) sandboxItemData.purchase = false;
    GameMgr::Game_DestroyScore(-int(cost));
    if (ISandboxSelectPartner* mgr = Partners::Find<ISandboxSelectPartner>())
        mgr->Update_Selected(this, count);
    Click(Sounds::ClickBuy);
    HideItemView();
}

// Shared by the normal and the battle purchase. On false the callers return at once, so nothing is
// handed over without payment.
bool SandboxSelect::PayDiamonds(int count) {
    const int64_t cost = Cost(sandboxItemData.diamondPrice, count);
    const int before = DataMgr::DiamondNum();
    if (before < cost) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("紫钻不足"));
        return false;
    }
    // A non-negative cost is at most the int balance here, so the cast loses nothing. The balance
    // is then compared with `before` to detect a refused write; a cost of 0 is exempt, since it
    // leaves the balance unchanged anyway.
    GameMgr::Game_DiamondNum(-int(cost));
    // The store may refuse the write; then nothing was paid and nothing is given.
    if (cost > 0 && DataMgr::DiamondNum() == before) {
        engine::Debug::LogError("钻石扣除未能保存，购买取消", gameObject()->name());
        return false;
    }
    if (!sandboxItemData.once) sandboxItemData.diamond = false;
    return true;
}

// The manager uses `count` for ammunition: three bought grants of 步枪子弹 add 300 rounds. A weapon or
// unit is simply chosen, whatever the count.
void SandboxSelect::BuyWithDiamonds(int count) {
    if (!PayDiamonds(count)) return;
    if (ISandboxSelectPartner* mgr = Partners::Find<ISandboxSelectPartner>())
        mgr->Update_Selected(this, count);
    Click(Sounds::ClickBuy);
    HideItemView();
}

void SandboxSelect::BuyForBattle(int count) {
    if (!PayDiamonds(count)) return;
    if (ISandboxBattlePartner* battle = Partners::Find<ISandboxBattlePartner>())
        battle->UpdateSelectSandBoxItem(*this);
    Click(Sounds::ClickBuy);
    HideItemView();
    // The battle route does not go through Update_Selected, which would refresh the cells, so this
    // one redraws its own price.
    Update_Info();
    HideItemBox();
    if (ISandboxBattlePartner* battle = Partners::Find<ISandboxBattlePartner>()) battle->ShowSelectPanel();
}

// Wired here as well as in Init, so a display-only cell that the manager does not initialise still
// has a working info button.
void SandboxSelect::Start() {
    WireInfoButton(this, wiredInfo, infoListener);
}

void SandboxSelect::OnDestroy() {
    UnwireInfoButton(wiredInfo, infoListener);
}

// ---- main-menu cell ----

bool MenuSandboxSelect::unlocked() {
    // The game mode plays no part on the main menu: any one of the four flags locks the cell. As
    // in the game, only the unlocked result is cached.
    if (!_unlocked) {
        const SandboxItemData& d = sandboxItemData;
        _unlocked = !(d.once || d.reward || d.purchase || d.diamond);
    }
    engine::Debug::Log(std::string("解锁状态变化：") + (_unlocked ? "True" : "False"), gameObject()->name());
    return _unlocked;
}

std::string MenuSandboxSelect::StoredName() const {
    return MenuStoredName(type, CatalogueKey());
}

// The result points into the container, and the `catalogue` member keeps that container alive for
// as long as the cell may use it.
SandboxItemData* MenuSandboxSelect::GetSandboxSelect() {
    if (!IsSandboxType(type)) return nullptr;
    if (!catalogue) catalogue = SandboxItemDataContainer::Load();
    return catalogue->FindTrueSandboxItemDataByPrefabName(type, CatalogueKey());
}

// Copies one way, from the shared record to the cell. Changes must therefore go to the record
// first; without a record the cell's own data stays.
void MenuSandboxSelect::Mirror() {
    if (shared) sandboxItemData = *shared;
}

// The stored purchase is applied to the shared record before Mirror, because the drawing and the
// lock test below read the cell's copy. Clearing `_unlocked` first makes ShowPrice judge that new
// copy.
void MenuSandboxSelect::Init() {
    _unlocked = false;
    shared = GetSandboxSelect();
    if (shared) {
        // A purchase stored on an earlier run holds: the record's lock flags go as they did then.
        SandboxSelectedData stored = DataMgr::GetSelectedData();
        const std::string name = StoredName();
        for (const SandboxSelected& s : stored.data)
            if (s.name == name && s.unlocked)
                shared->reward = shared->once = shared->purchase = shared->diamond = false;
    }
    Mirror();
    ShowRecord(sandboxItemData);
    if (engine::ui::Text* name = nameText.Get()) name->gameObject()->SetActive(sandboxItemData.showName);
    SetActive(highlight, false);
    SetActive(InfoBtn, false);
    ShowPrice();
    SetActive(video, false);
    WireInfoButton(this, wiredInfo, infoListener);
}

// menuPrice is shown whichever flag locks the item, so one locked by `reward` alone still has a
// diamond price here.
void MenuSandboxSelect::ShowPrice() {
    if (!priceIcon) return;
    const bool locked = !unlocked();
    SetActive(priceIcon, locked);
    if (locked) {
        SetSprite(priceIcon, diamondSprite);
        SetText(priceText, std::to_string(sandboxItemData.menuPrice));
    }
}

void MenuSandboxSelect::Update_SelectState(const MenuSandboxSelect* selected) {
    const bool me = selected == this;
    SetActive(highlight, me);
    SetActive(InfoBtn, me);
    // Only the visibility can change here; the price text was written by Init.
    if (priceIcon) SetActive(priceIcon, !unlocked());
}

void MenuSandboxSelect::LookInfo() {
    engine::Ref<MenuSandboxSelect> ref(this);
    ShowItemView([ref] {
        MenuSandboxSelect* cell = ref.Get();
        ISandboxItemViewPartner* view = Partners::Find<ISandboxItemViewPartner>();
        if (cell && view) view->UpdateViewInfoByMainMenu(*cell);
    });
}

void MenuSandboxSelect::SandboxItemViewInit() {
    // The cell may have been given another item since the last call; a cached true from the
    // earlier one would hide this one's price.
    _unlocked = false;
    ShowRecord(sandboxItemData);
    const bool locked = !unlocked();
    SetActive(priceIcon, locked);
    SetSprite(priceIcon, diamondSprite);
    SetText(priceText, std::to_string(sandboxItemData.menuPrice));
    SetActive(video, false);
}

// A locked cell is not reported to the manager, so the highlight stays on the earlier choice until
// the item is bought and clicked again.
void MenuSandboxSelect::Selected() {
    Click(Sounds::Click5);
    if (unlocked()) {
        if (ISandboxSelectPartner* mgr = Partners::Find<ISandboxSelectPartner>())
            mgr->Update_SelectedByMainMenu(this, 1);
        // For an unlocked item the detail's buy button no longer buys: its action loads the City
        // scene. The action captures nothing, so it works even after this cell is gone.
        GameMsg::Send(Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, Action([] {
                          if (ILoadScreenPartner* screen = Partners::Find<ILoadScreenPartner>())
                              screen->Load("City", 1);
                      }));
        return;
    }
    LookInfo();
    SetBuyAction(this, &MenuSandboxSelect::BuyWithDiamonds);
}

void MenuSandboxSelect::BuyWithDiamonds(int count) {
    const int64_t cost = Cost(sandboxItemData.menuPrice, count);
    const int balance = DataMgr::DiamondNum();
    if (balance < cost) {
        if (MainMgr* menu = MainMgr::Instance()) menu->Show_Message("紫钻不足");
        return;
    }
    // Payment comes first and its result is checked, so a refused write returns before any flag is
    // cleared.
    if (!DataMgr::SetDiamondNum(int(balance - cost))) {
        engine::Debug::LogError("钻石扣除未能保存，购买取消", gameObject()->name());
        return;
    }
    GameMsg::Send(Msg::UPDATE_DIAMONDINFO, 0);
    // Looks the record up again in case the cell has none yet. If the catalogue lacks it too, the
    // flags are cleared in the cell's own copy and Mirror does nothing.
    if (!shared) shared = GetSandboxSelect();
    SandboxItemData& record = shared ? *shared : sandboxItemData;
    // Clears `once` as well, unlike the in-game purchases: an item bought on the main menu stays
    // open.
    record.reward = record.once = record.purchase = record.diamond = false;
    Mirror();
    // Stored as well, so that the purchase outlives this run of the game.
    SandboxSelectedData stored = DataMgr::GetSelectedData();
    // The list was read again just above instead of being kept since Init, so purchases that other
    // cells stored in between are not overwritten. An existing entry is switched on, which avoids
    // duplicates.
    const std::string name = StoredName();
    auto it = std::find_if(stored.data.begin(), stored.data.end(),
                           [&](const SandboxSelected& s) { return s.name == name; });
    if (it != stored.data.end())
        it->unlocked = true;
    else
        stored.data.push_back({name, true});
    DataMgr::SetSelectedData(stored);
    // `_unlocked` can stay false here: the next unlocked() call works it out from the mirrored
    // flags and gives true.
    SetActive(priceIcon, false);
    Click(Sounds::ClickBuy);
    HideItemView();
}

// Init would look up a record by the cell's own kind and key, which is not wanted on a cell that
// only displays what it is given.
void MenuSandboxSelect::Start() {
    if (!displayOnly) Init();
}

void MenuSandboxSelect::OnDestroy() {
    UnwireInfoButton(wiredInfo, infoListener);
}

// ---- teaser ----

int MainSandboxReportId(MainSandboxType type) {
    // The ids are written out instead of being derived from the enumerators' values, so reordering
    // the enumeration leaves the reports unchanged. A value outside it gives 0.
    switch (type) {
        case MainSandboxType::Weapon:
            return 50002;
        case MainSandboxType::Vehicle:
            return 50003;
        case MainSandboxType::Pet:
            return 50000;
        case MainSandboxType::Skin:
            return 50001;
        case MainSandboxType::Mecha:
            return 50005;
    }
    return 0;
}

// A teaser has no purchase behind it: a click shows the same message whatever the balance is, and
// reports which kind was clicked.
void MainSandboxSelect::Selected() {
    Click(Sounds::Click5);
    if (MainMgr* menu = MainMgr::Instance()) menu->Show_Message("紫钻不足");
    Report(AnalyticType::Test, DataEmbeddingPointMgr::Number(MainSandboxReportId(mainSandboxType)));
}

// No catalogue record stands behind a teaser, so each refresh redraws it from its own fields. A
// missing icon keeps the picture already there.
void MainSandboxSelect::Update_SelectState(const MainSandboxSelect* selected) {
    if (engine::ui::Image* i = img.Get(); i && icon) i->SetSprite(icon);
    SetText(nameText, name);
    if (engine::ui::Text* t = nameText.Get()) t->gameObject()->SetActive(showName);
    SetActive(video, reward);
    SetActive(highlight, selected == this);
    if (priceObj) {
        SetActive(priceObj, purchase);
        SetText(priceText, std::to_string(price));
    }
}

}  // namespace game
