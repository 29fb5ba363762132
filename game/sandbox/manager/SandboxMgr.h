#pragma once
// The scene's sandbox: the item catalogue, the live fighting units, placing the chosen item where
// the placing gun points, the fight switch, ammunition grants, the two portals and the chosen cell.
//
//   SandboxMgr* mgr = SandboxMgr::Instance();            // the open scene's, or null
//   GameMsg::Send(Msg::SANDBOX_PLACEITEM, hitPoint);     // the placing gun: PlaceItem(hitPoint)
//   mgr->FightState();                                   // a weapon attacked: start the fight if any
//   mgr->GetBullet(WeaponBulletType::步枪子弹, 3);         // +300 rifle rounds, "获得步枪子弹*300"
//   float d = mgr->Get_SafeDistance();                   // how far from the player to place
//
// One per scene (the shared game-scene set and the main menu make one). It is the scene's
// ISandboxPartner (the core's fight switch), the units' ISandboxUnitsOwner (their live lists, the
// catalogue, the target search) and the cells' ISandboxSelectPartner. Portals are reached through
// ISandboxPortal (SandboxPortal.h) on their objects. The lists keep weak handles, so a unit destroyed
// without RemoveItem simply drops out.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/data/SandboxSelectedData.h"
#include "game/core/partners/CorePartners.h"
#include "game/player/weapons/WeaponTypes.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/manager/SandboxPortal.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/sandbox/units/SandboxItem.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class HealthItem;

class SandboxMgr final : public engine::Component,
                         public ISandboxPartner,
                         public ISandboxUnitsOwner,
                         public ISandboxSelectPartner {
public:
    /// The open scene's manager, or null.
    static SandboxMgr* Instance();
    /// Instance()'s fight flag (false without a manager).
    static bool IsFighting();
    static void SetFightingFlag(bool on);

    /// The catalogue of the run (loaded at creation; never null after Awake).
    std::shared_ptr<SandboxItemDataContainer> sandboxItemDataContainer;
    /// The stored unlock list (read on the first frame).
    SandboxSelectedData selectedData;
    /// Every in-game cell of the scene, hidden ones included (gathered on the first frame).
    std::vector<engine::Ref<SandboxSelect>> selectItems;
    /// The main-menu cells (scene data; gathered on the first frame when left empty).
    std::vector<engine::Ref<MenuSandboxSelect>> mainMenuSelectItems;
    /// Live units by side: units.paperItems, units.EnemyItems, units.AllieItems.
    SandboxUnitLists units;
    /// One object template path per portal slot (two).
    std::vector<std::string> portalPrefabs;
    /// The placed portals, in placing order (components that implement ISandboxPortal).
    std::vector<engine::Ref<engine::Component>> portalItems;
    bool fighting = false;
    /// The cell whose item the placing gun carries.
    engine::Ref<SandboxSelect> selectedItem;
    engine::Ref<MenuSandboxSelect> mainMenuSelectedItem;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Places the chosen item at `pos` (SANDBOX_PLACEITEM); "请先选择放置对象" without one. Returns
    /// the spawned object (null when nothing was placed).
    engine::GameObject* PlaceItem(const engine::Vector3& pos);
    /// Applies an in-game cell's choice: a weapon to the hand, ammunition (`count` times) to the
    /// stores, a unit, vehicle or building to the placing gun; then every cell's highlight.
    void Update_Selected(SandboxSelect* selected, int count) override;
    void Update_SelectedByMainMenu(MenuSandboxSelect* selected, int count = 1) override;
    /// The stored unlock list: marks `selected`'s object name unlocked, applies it and stores the list.
    void Unlock_Selected(SandboxSelect* selected);
    bool Get_UnlockState(const SandboxSelect* selected) const;
    /// Adds `count` grants of `type` to its store, says "获得{kind}*{amount}", refreshes the HUD's
    /// ammunition of the player's two weapons. Returns the amount added (0 for no kind).
    int GetBullet(WeaponBulletType type, int count);
    /// The amount one grant of `type` gives, times `count` (0 for 无 or an unknown kind).
    static int BulletAmount(WeaponBulletType type, int count);
    /// A rewarded video, then one grant of the ammunition of the player's main weapon.
    void GetCurrentWeaponBullet();
    /// How far from the player the chosen item must be placed.
    float Get_SafeDistance() const;
    /// Starts a fight when none is on and there is a paper person or an enemy.
    void FightState();
    /// ISandboxPartner: true runs FightState; false stops the fight (the player died, or everything
    /// was cleared).
    void SetFighting(bool on) override;
    /// List upkeep: a paper person, enemy or ally joins (once) or leaves its side; the fight ends when
    /// no paper person and no enemy is left.
    void AddItem(SandboxItem& item);
    void RemoveItem(SandboxItem& item) override;
    /// The nearest opponent of `item` (closer than 1000; ties keep the earlier), else the player for
    /// the enemy side, else null.
    HealthItem* FindTarget(const SandboxItem& item) override;
    /// ISandboxUnitsOwner.
    SandboxUnitLists& LiveUnits() override { return units; }
    const SandboxItemDataContainer& SandboxCatalogue() const override { return *sandboxItemDataContainer; }
    bool Fighting() const override { return fighting; }
    /// The other portal's transform (slot 1 for 0, 0 for 1), or null.
    engine::Transform* GetPortalItem(int index) const;
    /// Moves the portal of slot `index` to `pos`, or places it; returns it.
    engine::GameObject* PlacePortal(const engine::Vector3& pos, int index);
    void RemovePortal(ISandboxPortal& item);

private:
    void GatherCells();
    void PlaceItemMsg(engine::Vector3 pos);
    void Unsubscribe();
    bool subscribed = false;
};

}  // namespace game
