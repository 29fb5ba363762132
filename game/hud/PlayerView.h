#pragma once
// The on-foot screen: the health bar, the destroy score and diamonds, the bar of four weapon slots
// and the action buttons (item box, erase, move, detonate, enter vehicle, join a side). It changes
// only through bus messages and its own buttons and holds no game state of its own:
//
//   auto* view = go->AddComponent<PlayerView>();
//   view->healthBar = slider;  view->gravityUI.weaponItem = slot;  ...   // scene data
//   view->catalogue = SandboxItemDataContainer::Load();                  // weapon pictures, rarity
//   ui->views.push_back(view);                                           // GameUI::Init registers it
//
// A weapon's slot follows its kind: the placing gun the first, rifles, heavy and other weapons the
// second, melee the third, thrown and special weapons the fourth. Every control may be absent in a
// scene and is then skipped.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/bus/Msg.h"
#include "game/player/weapons/WeaponTypes.h"
#include "game/sandbox/catalogue/SandboxType.h"
#include "game/ui/framework/ViewBase.h"

namespace game {

class SandboxItemDataContainer;

using SpriteRef = std::shared_ptr<const engine::ui::Sprite>;

/// One weapon slot of the bar: its button, background, icon, name and ammunition count, and the
/// background pictures of each rarity, unselected and selected.
class BottomBarItem final : public engine::Component {
public:
    SandboxItemQuality quality = SandboxItemQuality::R;
    engine::Ref<engine::ui::Button> itemBtn;
    engine::Ref<engine::ui::Image> itemBGImg, itemIcon;
    engine::Ref<engine::ui::Text> itemInfoText, itemBulletNumText;
    SpriteRef unSelect_R, unSelect_SR, unSelect_SSR, unSelect_SHR;
    SpriteRef selected_R, selected_SR, selected_SSR, selected_SHR;

    /// The pictures of the slot's rarity; a value outside SR..SHR gives the R picture.
    const SpriteRef& selectedIcon() const;
    const SpriteRef& unSelectIcon() const;
    const SpriteRef& GetBottomBarItemSelectedBG() const { return selectedIcon(); }
    const SpriteRef& GetBottomBarItemUnSelectBG() const { return unSelectIcon(); }
};

/// The on-foot controls of the placing gun and the sandbox, inside PlayerView.
struct GravityUI {
    engine::Ref<engine::ui::Button> boxBtn, eraseBtn;
    engine::Ref<engine::GameObject> eraseVideo;  ///< the video badge on the erase button
    engine::Ref<engine::ui::Text> destroyScore, diamondNum;
    engine::Ref<BottomBarItem> gravityItem, weaponItem, meleeWeaponItem, weaponItem2;
    engine::Ref<engine::ui::Image> moveImg;
    engine::Ref<engine::GameObject> moveBtn, explosionBtn;
    engine::Ref<engine::ui::Button> inCardBtn;
};

class PlayerView final : public ViewBase {
public:
    PlayerView() { type = View::PlayerView; }

    engine::Ref<engine::GameObject> healthObj;
    engine::Ref<engine::ui::Slider> healthBar;
    engine::Ref<engine::ui::Text> healthValue;
    GravityUI gravityUI;
    /// The slot bar; its own image is the bar's background.
    engine::Ref<engine::GameObject> bottomBar;
    /// Objects the city tutorial shows and hides one by one.
    engine::Ref<engine::GameObject> boxBtnObj, eraseBtnObj, destroyScoreObj, diamondNumObj, gravityItemObj,
        weaponItemObj, meleeWeaponItemObj, weaponItem2Obj, itemMoveBtnObj, explosionBtnObj, enterCarBtnObj;
    /// The join-allies and join-enemies buttons (GardenWar spawn zones).
    engine::Ref<engine::GameObject> vsEnemyBtnObj, vsAlliesBtnObj;
    /// The full-screen hit flash.
    engine::Ref<engine::ui::Image> hitImage;
    engine::Sequence hitSequence;

    /// Weapon pictures and rarities come from the catalogue's weapon list (absent: no picture, R).
    std::shared_ptr<const SandboxItemDataContainer> catalogue;
    /// Finds a picture by its atlas name (scene data; absent: no pictures).
    std::function<SpriteRef(const std::string&)> spriteOf;

    void Register() override;
    void Clear() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;

    // ---- bus handlers ----
    void Update_HealthInfo(HealthItemArg h);
    void Update_DestroyInfo(int score);
    void Update_DiamondInfo(int num);
    void Update_GameInfo();
    /// The placing gun's slot shows the item chosen in the item box.
    void Update_GravityInfo(SandboxSelectArg select);
    /// The placing gun's slot shows a catalogue item: its bar picture, name and rarity.
    void ShowGravityItem(const std::string& sprite, const std::string& itemName, SandboxItemQuality quality);
    void Update_WeaponInfo(WeaponArg weapon);
    void Update_AmmoInfo(WeaponArg weapon);
    void Update_WeaponSelectionStatus(WeaponArg weapon);
    /// The move button: tinted with the state's colour, shown while the placing gun is in hand.
    void Update_GravityMove(const GravityMoveState& state);
    /// The same, and hidden when there is no state at all.
    void ShowGravityMove(bool hasState, bool active, engine::Color color);
    void Update_BottomBarState(bool open);
    void Update_BottomBarBGState(bool open);
    void Update_GetVehicle(VehicleArg vehicle);
    void Update_OffVehicle();
    void Update_ExplosionState(bool state);
    void Update_VsEnemyBtnObjState(bool state);
    void Update_VsAlliesBtnObjState(bool state);
    /// Flashes the hit image in 0.2 s and out in 0.5 s on real time; a new hit restarts it from 0.
    void PlayHitEffect();

    // ---- controls ----
    void OnClick_GravityBtn();
    void OnClick_WeaponBtn();
    void OnClick_MeleeWeaponBtn();
    void OnClick_Weapon2Btn();
    void OnClick_BoxBtn();
    /// A free erase while EraseCount lasts, else one after a watched video.
    void OnClick_EraseBtn();
    void OnClick_InVehicleBtn();
    void OnClick_JoinAlliesBtn();
    void OnClick_JoinEnemyBtn();
    /// Video buttons of the scene: 1000 destroy points, 10 diamonds.
    void AddDestroyScore();
    void AddDiamondNum();
    /// Detonates the placed TNT.
    void OnClick_ExplosionBtn();

    /// The slot a weapon of `type` sits in; null for kinds outside the four slots.
    BottomBarItem* SlotOf(WeaponType type) const;

    static constexpr float kHitInSeconds = 0.2f;
    static constexpr float kHitOutSeconds = 0.5f;
    /// Name alpha of the slots not selected.
    static constexpr float kUnselectedAlpha = 0.85f;

private:
    void OnClick_Join(int faction);
    bool wired = false;
    // Whether Register subscribed the two counters, so Clear removes exactly those.
    bool destroySubscribed = false, diamondSubscribed = false;
};

}  // namespace game
