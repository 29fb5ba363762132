#pragma once
// The item cells of the item boxes: one catalogue record each, whether it is locked, its unlock
// (rewarded video, destroy-score points, diamonds) and the choice it makes.
//
//   SandboxSelect      an in-game cell (BoxView); a chosen unit, vehicle or building becomes the
//                      placing gun's load, a weapon goes into the player's hand, ammunition is added
//   MenuSandboxSelect  a main-menu cell (MenuBoxView); bought with diamonds, the unlock is stored
//   MainSandboxSelect  a fixed teaser cell on the main menu
//
//   SandboxSelect* cell = go->AddComponent<SandboxSelect>();
//   cell->type = SandboxType::Weapon;  cell->weapon = Weapons::Ak;      // looked up under "Ak"
//   cell->Init();                      // the sandbox manager does this for every cell it starts with
//   cell->Selected();                  // the cell's button
//
// A cell reaches the scene's sandbox manager and the item detail view through the two partner
// interfaces below (either may be absent: a choice then only refreshes the cell). Every widget field
// may be absent and is then skipped.

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/data/SandboxSelectedData.h"
#include "game/core/game/GameMode.h"
#include "game/player/weapons/WeaponTypes.h"
#include "game/sandbox/catalogue/SandboxItemData.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/catalogue/SandboxType.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class SandboxSelect;
class MenuSandboxSelect;

/// What the cells ask of the scene's sandbox manager (SandboxMgr implements it).
class ISandboxSelectPartner {
public:
    /// Applies an in-game cell's choice, `count` times for ammunition.
    virtual void Update_Selected(SandboxSelect* selected, int count) = 0;
    /// Remembers a main-menu cell (when given) and refreshes every main-menu cell's highlight.
    virtual void Update_SelectedByMainMenu(MenuSandboxSelect* selected, int count) = 0;

protected:
    ~ISandboxSelectPartner() = default;
};

/// What the cells ask of the item detail view (SandboxItemView implements it).
class ISandboxItemViewPartner {
public:
    /// Fills the detail from an in-game cell.
    virtual void UpdateViewInfoByMenu(SandboxSelect& cell) = 0;
    /// Fills the detail from a main-menu cell.
    virtual void UpdateViewInfoByMainMenu(MenuSandboxSelect& cell) = 0;
    /// The buy count chosen on the detail (1..99).
    virtual int BuyCount() const = 0;

protected:
    ~ISandboxItemViewPartner() = default;
};

/// What the cells ask of the GardenWar faction battle (its manager implements it).
class ISandboxBattlePartner {
public:
    /// Puts `cell` into the battle's current selection slot.
    virtual void UpdateSelectSandBoxItem(SandboxSelect& cell) = 0;
    /// Shows the battle's selection panel.
    virtual void ShowSelectPanel() = 0;

protected:
    ~ISandboxBattlePartner() = default;
};

/// The name under which a main-menu purchase of the item `key` of `type` is stored in the unlock
/// list ("Menu/Weapon/Ak"): the item's, not the cell object's, so it is found again in every scene.
std::string MenuStoredName(SandboxType type, const std::string& key);

/// Clears the four lock flags of every catalogue record the stored list names as bought on the main
/// menu; every scene's sandbox manager runs it at start, so a purchase holds after a restart.
void ApplyStoredMenuPurchases(SandboxItemDataContainer& catalogue, const SandboxSelectedData& stored);

/// The widgets and pictures every kind of cell shows (scene data; each may be absent).
struct SandboxCellWidgets {
    engine::Ref<engine::GameObject> highlight, video, InfoBtn;
    engine::Ref<engine::ui::Image> bg, itemIcon, priceIcon, typeIcon;
    engine::Ref<engine::ui::Text> priceText, nameText, attackText, defenseText, typeText;
    /// Currency icons.
    std::shared_ptr<const engine::ui::Sprite> diamondSprite, destroySprite;
    /// Backgrounds by SandboxItemQuality.
    std::shared_ptr<const engine::ui::Sprite> R_BGSprite, SR_BGSprite, SSR_BGSprite, SHR_BGSprite;
    /// One type icon per SandboxType, in enumeration order.
    std::shared_ptr<const engine::ui::Sprite> paperTypeSprite, enemyTypeSprite, alliesTypeSprite,
        vehicleTypeSprite, buildingTypeSprite, weaponTypeSprite, ammoTypeSprite;

    /// The background of `quality` (null for a tier outside the enumeration).
    std::shared_ptr<const engine::ui::Sprite> BackgroundOf(SandboxItemQuality quality) const;
    /// The type icon of `type` (null outside the enumeration).
    std::shared_ptr<const engine::ui::Sprite> TypeIconOf(SandboxType type) const;
};

/// The game mode of the running scene: the game manager's, when a game-mode manager is present.
std::optional<GameMode> SceneGameMode();

/// The part every cell shares: its item, its record and its widgets.
class SandboxCell : public engine::Component, public SandboxCellWidgets {
public:
    /// The object template placed for types 0 to 4 (a registered template path, e.g.
    /// "Sandbox/EnemyImp"); its last path part is the catalogue key.
    std::string prefab;
    /// The weapon given (type Weapon); its enumerator's name is the key.
    Weapons weapon = Weapons::None;
    SandboxType type = SandboxType::Paper;
    /// The ammunition given (type Ammo); its enumerator's name is the key.
    WeaponBulletType bulletType = WeaponBulletType::无;
    /// The cell's record: a default record until the look-up replaces it.
    SandboxItemData sandboxItemData;
    /// The item detail's own display cell: it only shows what it is given (no look-up at start, not
    /// one of the scene's cells).
    bool displayOnly = false;

    /// The catalogue key of this cell's item: the template's name, the weapon's or the ammunition's
    /// enumerator name; empty for a type outside the enumeration.
    std::string CatalogueKey() const;
    /// The name of the template's object ("EnemyImp" for "Sandbox/EnemyImp").
    static std::string TemplateName(const std::string& prefabPath);
    /// Icon, background, name, type label and icon, attack and defence numbers from `data` (the
    /// name's visibility untouched).
    void ShowRecord(const SandboxItemData& data) const;

protected:
    bool _unlocked = false;
};

/// An in-game item cell.
class SandboxSelect final : public SandboxCell {
public:
    /// Locked when once, reward, purchase (in Burst) or diamond (in any other mode) is set; once true
    /// it stays true until Init.
    bool unlocked();

    /// Fills the cell from the catalogue (a type above Ammo logs "数据赋值异常" and keeps the record).
    void Init();
    /// The copy of this cell's record from the scene's catalogue, or none.
    std::optional<SandboxItemData> GetSandboxSelect() const;
    /// Highlight and info button shown exactly when `selected` is this cell; then the price.
    void Update_SelectState(const SandboxSelect* selected);
    /// Price and video marker again.
    void Update_Info();
    /// Opens the item detail on this cell.
    void LookInfo();
    /// Fills this cell as the detail view's display cell from its copied record.
    void SandboxItemViewInit();
    /// The cell's button.
    void Selected();

    /// The buy-button actions the detail gets (public so the flows can be driven directly).
    void BuyWithPoints(int count);
    void BuyWithDiamonds(int count);
    /// GardenWar: the diamond purchase that puts the cell into the battle's slot.
    void BuyForBattle(int count);

    void Start() override;
    void OnDestroy() override;

private:
    void ShowPrice();
    void GuideAfterChoice();
    /// Pays diamondPrice x count ("紫钻不足" when short); true when paid.
    bool PayDiamonds(int count);
    int infoListener = 0;
    engine::Ref<engine::ui::Button> wiredInfo;
};

/// A main-menu item cell: locked while any of the four flags is set, bought with menuPrice diamonds;
/// the purchase is stored, so it holds after a restart.
class MenuSandboxSelect final : public SandboxCell {
public:
    bool unlocked();

    /// Fills the cell from the catalogue's own record and the stored unlocks.
    void Init();
    /// The catalogue's own record of this cell, or null.
    SandboxItemData* GetSandboxSelect();
    void Update_SelectState(const MenuSandboxSelect* selected);
    void LookInfo();
    void SandboxItemViewInit();
    /// The cell's button: unlocked, it is chosen and the detail's button starts play; locked, the
    /// detail's button buys it.
    void Selected();
    /// The menu purchase of `count` (what the detail's buy button runs for a locked cell).
    void BuyWithDiamonds(int count);

    /// The name under which the purchase is stored: MenuStoredName of this cell's item.
    std::string StoredName() const;

    void Start() override;
    void OnDestroy() override;

private:
    void ShowPrice();
    void Mirror();
    /// The loaded catalogue (kept so that `shared` stays valid) and its record of this cell.
    std::shared_ptr<SandboxItemDataContainer> catalogue;
    SandboxItemData* shared = nullptr;
    int infoListener = 0;
    engine::Ref<engine::ui::Button> wiredInfo;
};

/// What the main menu's teaser cell advertises.
enum class MainSandboxType : int32_t {
    Weapon = 0,
    Vehicle = 1,
    Pet = 2,
    Skin = 3,
    Mecha = 4,
};

/// The analytics id of a teaser of `type` (Weapon 50002, Vehicle 50003, Pet 50000, Skin 50001,
/// Mecha 50005; 0 outside the enumeration).
int MainSandboxReportId(MainSandboxType type);

/// A fixed teaser cell on the main menu.
class MainSandboxSelect final : public engine::Component {
public:
    bool reward = false, unlocked = false, once = false, purchase = false;
    int32_t price = 0;
    bool diamondItem = false, showName = false;
    std::shared_ptr<const engine::ui::Sprite> icon;
    std::string name = "City";
    std::string prefab;
    Weapons weapon = Weapons::None;
    SandboxType type = SandboxType::Paper;
    MainSandboxType mainSandboxType = MainSandboxType::Weapon;
    engine::Ref<engine::GameObject> highlight, video, priceObj;
    engine::Ref<engine::ui::Text> priceText, nameText;
    engine::Ref<engine::ui::Image> img;

    /// "紫钻不足" on the menu's message bar and the teaser's analytics report.
    void Selected();
    void Update_SelectState(const MainSandboxSelect* selected);
};

}  // namespace game
