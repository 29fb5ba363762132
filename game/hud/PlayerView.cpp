/*
 * Keeps the on-foot screen in step with the game: health, the four weapon slots, counters, the hit
 * flash and the buttons that come and go. Register subscribes the Update_ methods to the bus and
 * wires the buttons; Clear drops the subscriptions and stops the flash. Weapon messages fill the
 * slot that SlotOf picks and store its rarity, which the next selection message turns into a
 * background picture. Taps run the other way, to Player, GameMgr or a rewarded video, and some
 * also move a guide on. Scene references are optional throughout, and an empty one is passed over.
 */
#include "game/hud/PlayerView.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/bus/GravityMoveState.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/game/GameModeMgr.h"
#include "game/core/localization/DataEmbeddingPointMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/ModePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/health/HealthItem.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/player/weapons/WeaponNames.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace game {
namespace {

void Click(std::string_view sound) {
    SoundMgr::Instance().PlayOneShot(sound);
}

// Without an analytics manager the report is dropped, and the action it belongs to goes on.
void Report(AnalyticType type, const AnalyticsReport& r) {
    if (DataEmbeddingPointMgr* a = DataEmbeddingPointMgr::instance()) a->ReportAnalytics(type, r);
}

// A key missing from the table is returned unchanged, so a name that is already plain text can be
// passed too.
std::string Tr(const std::string& key) {
    return LocalizationManager::GetInstance().GetValue(key).value_or(key);
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& s) {
    if (engine::ui::Text* t = text.Get()) t->SetText(s);
}

// A value formatted with no decimal places, as the health line shows it.
std::string Whole(float v) {
    // The largest float would need 39 digits; snprintf stops at 31 and the terminator, so the text
    // is cut instead of running past the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", double(v));
    return buf;
}

// The scene's mode manager has the first word; the static in GameMgr serves when there is none.
GameMode CurrentMode() {
    if (GameModeMgr* m = GameModeMgr::Instance()) return m->mode;
    return GameMgr::mode;
}

// The mode guide moves on when the player uses the control it points at.
void ModeGuideStep() {
    if (IModeGuidePartner* guide = Partners::Find<IModeGuidePartner>(); guide && guide->IsGuided())
        guide->AdvanceGuide();
}

// The city tutorial moves on when it waits at one of `steps` of its third group for this button.
void CityGuideStep(std::initializer_list<int> steps) {
    IGuidePartner* guide = Partners::Find<IGuidePartner>();
    // GroupIndex counts from 0, so 2 is the third group. Once that group is marked as done, taps
    // no longer move the tutorial.
    if (!guide || !guide->IsGuiding() || DataMgr::CityGuidedGroup3() || guide->GroupIndex() != 2) return;
    for (int s : steps)
        if (guide->StepIndex() == s) {
            // Returning at once matters because StepIndex is read afresh on each pass: after
            // NextStep a later entry of the list could match the new step, and one tap would skip
            // two.
            guide->NextStep();
            return;
        }
}

}  // namespace

// ---- BottomBarItem ----

const SpriteRef& BottomBarItem::selectedIcon() const {
    // R and any value without a case of its own get the R picture. unSelectIcon must list the same
    // cases, or a slot would change rarity when it is deselected.
    switch (quality) {
        case SandboxItemQuality::SR:
            return selected_SR;
        case SandboxItemQuality::SSR:
            return selected_SSR;
        case SandboxItemQuality::SHR:
            return selected_SHR;
        default:
            return selected_R;
    }
}

const SpriteRef& BottomBarItem::unSelectIcon() const {
    switch (quality) {
        case SandboxItemQuality::SR:
            return unSelect_SR;
        case SandboxItemQuality::SSR:
            return unSelect_SSR;
        case SandboxItemQuality::SHR:
            return unSelect_SHR;
        default:
            return unSelect_R;
    }
}

// ---- PlayerView ----

void PlayerView::Register() {
    // Each subscription made here has its Remove in Clear; the two lists must be changed together.
    GameMsg::Register(Msg::UPDATE_WEAPONINFO, this, &PlayerView::Update_WeaponInfo);
    GameMsg::Register(Msg::UPDATE_GRAVITYINFO, this, &PlayerView::Update_GravityInfo);
    GameMsg::Register(Msg::UPDATE_AMMOINFO, this, &PlayerView::Update_AmmoInfo);
    GameMsg::Register(Msg::UPDATE_WEAPONSELECTIONSTATUS, this, &PlayerView::Update_WeaponSelectionStatus);
    GameMsg::Register(Msg::UPDATE_HEALTHINFO, this, &PlayerView::Update_HealthInfo);
    GameMsg::Register(Msg::UPDATE_TNTEXPLOSION, this, &PlayerView::Update_ExplosionState);
    GameMsg::Register(Msg::UPDATE_GAMEINFO, this, &PlayerView::Update_GameInfo);
    GameMsg::Register(Msg::UPDATE_BOTTOMBARSTATE, this, &PlayerView::Update_BottomBarState);
    GameMsg::Register(Msg::UPDATE_BOTTOMBARBGSTATE, this, &PlayerView::Update_BottomBarBGState);
    GameMsg::Register(Msg::PLAYER_HURT, this, &PlayerView::PlayHitEffect);
    // Remembered for Clear, which must undo what was really subscribed even if the text has gone
    // by then.
    destroySubscribed = gravityUI.destroyScore.Get() != nullptr;
    if (destroySubscribed) GameMsg::Register(Msg::UPDATE_DESTROYINFO, this, &PlayerView::Update_DestroyInfo);
    diamondSubscribed = gravityUI.diamondNum.Get() != nullptr;
    if (diamondSubscribed) GameMsg::Register(Msg::UPDATE_DIAMONDINFO, this, &PlayerView::Update_DiamondInfo);
    // The diamond counter counts up from 0 to the balance as the game starts.
    GameMgr::Update_DiamondText();
    GameMsg::Register(Msg::UPDATE_GRAVITYMOVE, this, &PlayerView::Update_GravityMove);
    GameMsg::Register(Msg::UPDATE_GETVEHICLE, this, &PlayerView::Update_GetVehicle);
    GameMsg::Register(Msg::UPDATE_OFFVEHICLE, this, &PlayerView::Update_OffVehicle);
    // The names cross: the join-allies message shows vsEnemyBtnObj, whose button joins the allies,
    // and the join-enemy message shows vsAlliesBtnObj. Clear and the button wiring below keep the
    // same pairs, so swapping one alone would show the wrong button.
    GameMsg::Register(Msg::UPDATE_JOINALLIESBTNSTATE, this, &PlayerView::Update_VsEnemyBtnObjState);
    GameMsg::Register(Msg::UPDATE_JOINENEMYBTNSTATE, this, &PlayerView::Update_VsAlliesBtnObjState);

    // Controls are wired once: a view is never initialised twice, but wiring twice would double taps.
    if (!wired) {
        wired = true;
        // Both the slot and the button inside it may be empty; such a slot is left unwired and the
        // others still work.
        auto wire = [](const engine::Ref<BottomBarItem>& slot, std::function<void()> f) {
            if (BottomBarItem* s = slot.Get())
                if (engine::ui::Button* b = s->itemBtn.Get()) b->onClick.AddListener(std::move(f));
        };
        wire(gravityUI.gravityItem, [this] { OnClick_GravityBtn(); });
        wire(gravityUI.weaponItem, [this] { OnClick_WeaponBtn(); });
        wire(gravityUI.meleeWeaponItem, [this] { OnClick_MeleeWeaponBtn(); });
        wire(gravityUI.weaponItem2, [this] { OnClick_Weapon2Btn(); });
        if (auto* b = gravityUI.boxBtn.Get()) b->onClick.AddListener([this] { OnClick_BoxBtn(); });
        if (auto* b = gravityUI.eraseBtn.Get()) b->onClick.AddListener([this] { OnClick_EraseBtn(); });
        if (auto* b = gravityUI.inCardBtn.Get()) b->onClick.AddListener([this] { OnClick_InVehicleBtn(); });
        // Held as a plain object because messages show and hide it; the Button is looked up on it
        // once, here. An object without one can still be shown but does nothing when tapped.
        if (engine::GameObject* go = vsEnemyBtnObj.Get())
            if (auto* b = go->GetComponent<engine::ui::Button>())
                b->onClick.AddListener([this] { OnClick_JoinAlliesBtn(); });
        if (engine::GameObject* go = vsAlliesBtnObj.Get())
            if (auto* b = go->GetComponent<engine::ui::Button>())
                b->onClick.AddListener([this] { OnClick_JoinEnemyBtn(); });
        if (engine::GameObject* go = gravityUI.explosionBtn.Get())
            if (auto* b = go->GetComponent<engine::ui::Button>())
                b->onClick.AddListener([this] { OnClick_ExplosionBtn(); });
    }
    ViewBase::Register();
}

void PlayerView::Clear() {
    GameMsg::Remove(Msg::UPDATE_WEAPONINFO, this, &PlayerView::Update_WeaponInfo);
    GameMsg::Remove(Msg::UPDATE_GRAVITYINFO, this, &PlayerView::Update_GravityInfo);
    GameMsg::Remove(Msg::UPDATE_AMMOINFO, this, &PlayerView::Update_AmmoInfo);
    GameMsg::Remove(Msg::UPDATE_WEAPONSELECTIONSTATUS, this, &PlayerView::Update_WeaponSelectionStatus);
    GameMsg::Remove(Msg::UPDATE_HEALTHINFO, this, &PlayerView::Update_HealthInfo);
    GameMsg::Remove(Msg::UPDATE_TNTEXPLOSION, this, &PlayerView::Update_ExplosionState);
    GameMsg::Remove(Msg::UPDATE_GAMEINFO, this, &PlayerView::Update_GameInfo);
    GameMsg::Remove(Msg::UPDATE_BOTTOMBARSTATE, this, &PlayerView::Update_BottomBarState);
    GameMsg::Remove(Msg::UPDATE_BOTTOMBARBGSTATE, this, &PlayerView::Update_BottomBarBGState);
    GameMsg::Remove(Msg::PLAYER_HURT, this, &PlayerView::PlayHitEffect);
    if (destroySubscribed) GameMsg::Remove(Msg::UPDATE_DESTROYINFO, this, &PlayerView::Update_DestroyInfo);
    if (diamondSubscribed) GameMsg::Remove(Msg::UPDATE_DIAMONDINFO, this, &PlayerView::Update_DiamondInfo);
    destroySubscribed = diamondSubscribed = false;
    GameMsg::Remove(Msg::UPDATE_GRAVITYMOVE, this, &PlayerView::Update_GravityMove);
    GameMsg::Remove(Msg::UPDATE_GETVEHICLE, this, &PlayerView::Update_GetVehicle);
    GameMsg::Remove(Msg::UPDATE_OFFVEHICLE, this, &PlayerView::Update_OffVehicle);
    GameMsg::Remove(Msg::UPDATE_JOINALLIESBTNSTATE, this, &PlayerView::Update_VsEnemyBtnObjState);
    GameMsg::Remove(Msg::UPDATE_JOINENEMYBTNSTATE, this, &PlayerView::Update_VsAlliesBtnObjState);
    // Stops a flash in progress, so no tween goes on changing the picture after the view is
    // cleared.
    hitSequence.Kill();
    ViewBase::Clear();
}

void PlayerView::Show(Action callback) {
    gameObject()->SetActive(true);
    if (callback) callback();
}

void PlayerView::Hide(Action callback) {
    gameObject()->SetActive(false);
    if (callback) callback();
}

void PlayerView::Update_HealthInfo(HealthItemArg h) {
    const HealthItem* health = h.Get();
    if (!health) return;
    // Bar and text are filled independently, so either may be absent. 50 of 200 sets the bar to
    // 0.25 and the text to "50/200"; a maximum of 0 empties the bar rather than dividing by it.
    if (engine::ui::Slider* s = healthBar.Get())
        s->SetValueWithoutNotify(health->maxValue > 0 ? health->value / health->maxValue : 0.0f);
    SetText(healthValue, Whole(health->value) + "/" + Whole(health->maxValue));
}

void PlayerView::Update_DestroyInfo(int score) {
    SetText(gravityUI.destroyScore, std::to_string(score));
}

void PlayerView::Update_DiamondInfo(int num) {
    SetText(gravityUI.diamondNum, std::to_string(num));
}

void PlayerView::Update_GameInfo() {
    // Uses the same limit as OnClick_EraseBtn: the video mark shows exactly when a tap would lead
    // to a video.
    SetActive(gravityUI.eraseVideo, GameMgr::EraseCount <= 0);
}

void PlayerView::Update_GravityInfo(SandboxSelectArg select) {
    const SandboxSelect* cell = select.Get();
    // An empty selection leaves the slot showing the item picked before.
    if (!cell) return;
    const SandboxItemData& d = cell->sandboxItemData;
    ShowGravityItem(d.bottomRailSprite, d.itemName, d.quality);
}

void PlayerView::ShowGravityItem(const std::string& sprite, const std::string& itemName,
                                 SandboxItemQuality quality) {
    BottomBarItem* slot = gravityUI.gravityItem.Get();
    if (!slot) return;
    // Without the spriteOf lookup the old picture stays, while the name and rarity below still
    // change.
    if (engine::ui::Image* icon = slot->itemIcon.Get(); icon && spriteOf) {
        icon->SetSprite(spriteOf(sprite));
        icon->SetEnabled(true);
    }
    SetText(slot->itemInfoText, Tr(itemName));
    // Stored for later: the background is not redrawn here but at the next
    // Update_WeaponSelectionStatus.
    slot->quality = quality;
}

// Seven weapon kinds share four slots, so rifles, heavy and other weapons replace one another in
// weaponItem. The result is null for an unlisted kind and for a slot the scene lacks; callers must
// allow for both.
BottomBarItem* PlayerView::SlotOf(WeaponType type) const {
    switch (type) {
        case WeaponType::放置枪:
            return gravityUI.gravityItem.Get();
        case WeaponType::步枪:
        case WeaponType::重型武器:
        case WeaponType::其他武器:
            return gravityUI.weaponItem.Get();
        case WeaponType::近战武器:
            return gravityUI.meleeWeaponItem.Get();
        case WeaponType::投掷武器:
        case WeaponType::特殊武器:
            return gravityUI.weaponItem2.Get();
    }
    return nullptr;
}

void PlayerView::Update_WeaponInfo(WeaponArg weapon) {
    const Weapon* w = weapon.Get();
    if (!w) return;
    const int kind = static_cast<int>(w->type);
    // Narrower than the selection handler, which also lets 0 through: a weapon of kind 0 can be
    // highlighted, but its slot is not filled from here.
    if (kind < 1 || kind > 6) return;
    BottomBarItem* slot = SlotOf(w->type);
    if (!slot) return;
    // The picture and the rarity are the weapon's catalogue record's.
    const std::string key = WeaponKey(w->id);
    // No catalogue and no matching entry both end as an empty record, which the picture and rarity
    // below have fallbacks for.
    const std::optional<SandboxItemData> record =
        catalogue ? catalogue->FindSandboxItemDataByPrefabName(SandboxType::Weapon, key) : std::nullopt;
    if (engine::ui::Image* icon = slot->itemIcon.Get(); icon && spriteOf) {
        // An entry with an empty sprite name counts as having none: a key of "Axe" would then give
        // "item_Axe".
        icon->SetSprite(
            spriteOf(record && !record->bottomRailSprite.empty() ? record->bottomRailSprite : "item_" + key));
        icon->SetEnabled(true);
    }
    std::string name = Tr(WeaponNameText(w->weaponName));
    // The count is kept by bullet type and not by weapon, so two weapons firing the same type show
    // the same number.
    std::string count = std::to_string(GameMgr::GetWeaponBulletNum(w->weaponBulletType));
    if (w->type == WeaponType::投掷武器 && CurrentMode() == GameMode::Burst && w->id == Weapons::TNT) {
        // Burst hands out TNT without limit.
        name = "TNT";
        count = Tr("无限");
    }
    SetText(slot->itemInfoText, name);
    // A melee weapon has no ammunition to show, so its count text is left untouched.
    if (w->type != WeaponType::近战武器) SetText(slot->itemBulletNumText, count);
    slot->quality = record ? record->quality : SandboxItemQuality::R;
}

// The count is part of the full slot drawing, so an ammo change redraws the picture and name as
// well and passes the same checks on kind.
void PlayerView::Update_AmmoInfo(WeaponArg weapon) {
    if (weapon.Get()) Update_WeaponInfo(weapon);
}

void PlayerView::Update_WeaponSelectionStatus(WeaponArg weapon) {
    const Weapon* w = weapon.Get();
    if (!w || static_cast<int>(w->type) > 6 || static_cast<int>(w->type) < 0) return;
    // May be null when the scene lacks that slot; no slot in the loop equals null, so all of them
    // are then drawn as unselected.
    BottomBarItem* selected = SlotOf(w->type);
    // Every slot name shares the placing gun slot's red, green and blue.
    engine::Color rgb{1, 1, 1, 1};
    // Read before the loop recolours anything. The loop changes just the alpha of this slot's
    // text, so repeated calls keep the same colour; white stands in when the slot or its text is
    // absent.
    if (BottomBarItem* g = gravityUI.gravityItem.Get())
        if (engine::ui::Text* t = g->itemInfoText.Get()) rgb = t->color();
    for (const engine::Ref<BottomBarItem>* ref : {&gravityUI.gravityItem, &gravityUI.weaponItem,
                                                  &gravityUI.meleeWeaponItem, &gravityUI.weaponItem2}) {
        BottomBarItem* slot = ref->Get();
        if (!slot) continue;
        const bool on = slot == selected;
        if (engine::ui::Image* bg = slot->itemBGImg.Get())
            bg->SetSprite(on ? slot->selectedIcon() : slot->unSelectIcon());
        if (engine::ui::Text* t = slot->itemInfoText.Get())
            t->SetColor({rgb.r, rgb.g, rgb.b, on ? 1.0f : kUnselectedAlpha});
    }
}

void PlayerView::Update_GravityMove(const GravityMoveState& state) {
    ShowGravityMove(true, state.active, state.color);
}

// With no state the button is hidden and its colour left alone. Otherwise the colour is set first,
// so the button does not appear in the previous one.
void PlayerView::ShowGravityMove(bool hasState, bool active, engine::Color color) {
    if (!hasState) {
        SetActive(gravityUI.moveBtn, false);
        return;
    }
    if (engine::ui::Image* img = gravityUI.moveImg.Get()) img->SetColor(color);
    SetActive(gravityUI.moveBtn, active);
}

void PlayerView::Update_BottomBarState(bool open) {
    SetActive(bottomBar, open);
}

void PlayerView::Update_BottomBarBGState(bool open) {
    // Switches the bar's own picture and leaves its object active, so the slots on it stay;
    // Update_BottomBarState takes away the whole bar.
    if (engine::GameObject* bar = bottomBar.Get())
        if (auto* img = bar->GetComponent<engine::ui::Image>()) img->SetEnabled(open);
}

void PlayerView::Update_GetVehicle(VehicleArg vehicle) {
    // An empty vehicle argument hides the enter button, just as Update_OffVehicle does.
    if (engine::ui::Button* b = gravityUI.inCardBtn.Get())
        b->gameObject()->SetActive(vehicle.Get() != nullptr);
}

void PlayerView::Update_OffVehicle() {
    if (engine::ui::Button* b = gravityUI.inCardBtn.Get()) b->gameObject()->SetActive(false);
}

void PlayerView::Update_ExplosionState(bool state) {
    SetActive(gravityUI.explosionBtn, state);
}

void PlayerView::Update_VsEnemyBtnObjState(bool state) {
    SetActive(vsEnemyBtnObj, state);
}

void PlayerView::Update_VsAlliesBtnObjState(bool state) {
    SetActive(vsAlliesBtnObj, state);
}

void PlayerView::PlayHitEffect() {
    engine::ui::Image* img = hitImage.Get();
    if (!img) return;
    // Holds its own reference to the image and not the view, and looks it up at every step, so a
    // destroyed image is skipped. The colour is read back each time so that the tint survives and
    // just the alpha moves.
    auto alpha = [ref = hitImage](float a) {
        if (engine::ui::Image* i = ref.Get()) {
            engine::Color c = i->color();
            c.a = a;
            i->SetColor(c);
        }
    };
    alpha(0);
    // A hit during a flash starts again from transparent. Without the kill, two sequences would
    // write different alphas to the same image.
    hitSequence.Kill();
    auto& tweens = engine::TweenService::Current();
    auto alive = [ref = hitImage] { return ref.Get() != nullptr; };
    engine::Tween in = tweens.FromTo<float>(0, 1, alpha, kHitInSeconds).SetEase(engine::Ease::Linear);
    engine::Tween out = tweens.FromTo<float>(1, 0, alpha, kHitOutSeconds).SetEase(engine::Ease::Linear);
    // Appending plays the two parts in turn: alpha climbs from 0 to 1 over kHitInSeconds, then
    // falls back over kHitOutSeconds. Both are linear, so halfway through the first part it is
    // 0.5.
    hitSequence = tweens.CreateSequence();
    hitSequence.Append(in).Append(out);
    // Real time: the flash fades even while a guide holds the game clock.
    hitSequence.SetUnscaledTime(true).SetLink(alive);
}

void PlayerView::OnClick_GravityBtn() {
    if (Player* p = Player::Instance()) p->SwitchWeapon(WeaponType::放置枪);
}

void PlayerView::OnClick_WeaponBtn() {
    // Asks for 步枪 although SlotOf also puts heavy and other weapons in this slot; which of them
    // comes to hand is settled in SwitchWeapon.
    if (Player* p = Player::Instance()) p->SwitchWeapon(WeaponType::步枪);
    ModeGuideStep();
    // The weapon button is the awaited control at two places in the third group, steps 5 and 22;
    // at other steps the tap just switches the weapon. The numbers must follow any reordering of
    // that group.
    CityGuideStep({5, 22});
}

void PlayerView::OnClick_MeleeWeaponBtn() {
    if (Player* p = Player::Instance()) p->SwitchWeapon(WeaponType::近战武器);
    ModeGuideStep();
}

void PlayerView::OnClick_Weapon2Btn() {
    // The slot also holds 特殊武器, but the request names the throwing kind.
    if (Player* p = Player::Instance()) p->SwitchWeapon(WeaponType::投掷武器);
}

void PlayerView::OnClick_BoxBtn() {
    Click(Sounds::Click3);
    GameMgr::Game_Paused(View::BoxView);
    ModeGuideStep();
    // Opening the box is awaited at steps 9 and 17 of the same tutorial group.
    CityGuideStep({9, 17});
}

void PlayerView::OnClick_EraseBtn() {
    Click(Sounds::Click3);
    // With one erase left the tap erases at once and passes false; at 0 it goes through a video
    // and passes true. The early return keeps the free path out of the video reports.
    if (GameMgr::EraseCount > 0) {
        GameMgr::Game_Erase(false);
        return;
    }
    Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20004, "点击"));
    // The callback captures nothing from the view, so it can still run after the view has gone.
    // The erase and the "成功" report wait for it, while "点击" was sent before; the shared number
    // 20004 ties the two together.
    Constant::Instance().openVideo([] {
        GameMgr::Game_Erase(true);
        Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20004, "成功"));
    });
}

void PlayerView::OnClick_InVehicleBtn() {
    Click(Sounds::Click3);
    if (Player* p = Player::Instance()) p->InVehicle();
    ModeGuideStep();
}

void PlayerView::OnClick_Join(int faction) {
    Click(Sounds::Click3);
    // The side is picked by the faction battle; a scene without one (every mode but GardenWar) has
    // nothing more to open.
    if (IFactionJoinPartner* battle = Partners::Find<IFactionJoinPartner>()) battle->JoinSide(faction);
}

void PlayerView::OnClick_JoinAlliesBtn() {
    // Side 1 is the allies and side 2, below, the enemy; JoinSide receives these numbers as they
    // are.
    OnClick_Join(1);
}

void PlayerView::OnClick_JoinEnemyBtn() {
    OnClick_Join(2);
}

void PlayerView::AddDestroyScore() {
    Click(Sounds::Click2);
    Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20002, "点击"));
    // The 1000 points are granted in the callback, not on the tap, so opening the video alone
    // earns nothing.
    Constant::Instance().openVideo([] {
        GameMgr::Game_DestroyScore(1000);
        Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20002, "成功"));
    });
}

void PlayerView::AddDiamondNum() {
    Click(Sounds::Click2);
    Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20003, "点击"));
    Constant::Instance().openVideo([] {
        // Ten diamonds, granted on the same terms as the score: from the callback, with the
        // success report after it.
        GameMgr::Game_DiamondNum(10);
        Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20003, "成功"));
    });
}

void PlayerView::OnClick_ExplosionBtn() {
    Click(Sounds::Click3);
    // Without a player the tap just clicks. The button itself is shown and hidden by
    // Update_ExplosionState, not here.
    if (Player* p = Player::Instance()) p->Ignite();
}

}  // namespace game
