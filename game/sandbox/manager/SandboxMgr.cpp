/*
 * Turns a chosen cell and a world position into a pooled, running unit, and keeps the lists and
 * the flag that decide whether a fight is on. A choice reaches Update_Selected, which hands out a
 * weapon or ammunition at once or stores the cell in selectedItem; a later placing message makes
 * PlaceItem spawn that cell's prefab and start the unit with the current flag. FightState and
 * RemoveItem switch the flag by the paper and enemy lists and broadcast the change, whereas
 * SetFightingFlag and SetFighting(false) change it silently. Awake must run before Start, which
 * uses the catalogue loaded there.
 */
#include "game/sandbox/manager/SandboxMgr.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/InitMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/health/HealthItem.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace game {

namespace {

// A weak handle like those in the unit lists: once the manager dies with its scene, Instance()
// gives null, so OnDestroy does not have to clear it.
engine::Ref<SandboxMgr> gInstance;

/// The city guide when it runs with its third group not yet done.
IGuidePartner* RunningCityGuide() {
    // A null result spares the callers these checks: they compare only the group and step numbers
    // before calling NextStep.
    IGuidePartner* guide = Partners::Find<IGuidePartner>();
    if (!guide || !guide->IsGuiding() || DataMgr::CityGuidedGroup3()) return nullptr;
    return guide;
}

void AdvanceModeGuide() {
    if (IModeGuidePartner* guide = Partners::Find<IModeGuidePartner>(); guide && guide->IsGuided())
        guide->AdvanceGuide();
}

// Adds one step of progress for each placed object. Different kinds may feed the same task: paper
// people and enemies both count for 无畏者.
void TaskProgress(TaskName task) {
    if (ITaskPartner* tasks = Partners::Find<ITaskPartner>()) tasks->UpdateTaskProgress(task, 1);
}

using PortalList = std::vector<engine::Ref<engine::Component>>;

// Erases the entry whose handle points at `c` and keeps the order of the others; false means there
// was none.
bool RemoveFrom(PortalList& list, const engine::Component* c) {
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& r) { return r.Get() == c; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

/// Drops the handles whose unit is gone (destroyed with its scene, or never recycled).
void Prune(std::vector<engine::Ref<SandboxItem>>& list) {
    // The survivors keep their order, which matters because the target search settles ties in
    // favour of the earlier unit.
    std::erase_if(list, [](const auto& r) { return !r; });
}

}  // namespace

SandboxMgr* SandboxMgr::Instance() {
    return gInstance.Get();
}

bool SandboxMgr::IsFighting() {
    SandboxMgr* mgr = Instance();
    return mgr && mgr->fighting;
}

// Writes the flag without looking at the unit lists and without sending SANDBOX_FIGHTSTATE, so
// listeners hear nothing of it.
void SandboxMgr::SetFightingFlag(bool on) {
    if (SandboxMgr* mgr = Instance()) mgr->fighting = on;
}

// The catalogue is loaded before the partner roles are registered: SandboxCatalogue() dereferences
// the container unchecked and may be called as soon as the role can be found.
void SandboxMgr::Awake() {
    gInstance = this;
    sandboxItemDataContainer = SandboxItemDataContainer::Load();
    Partners::Register<ISandboxPartner>(*this);
    Partners::Register<ISandboxUnitsOwner>(*this);
    Partners::Register<ISandboxSelectPartner>(*this);
}

// The argument true includes inactive objects, which is how cells on closed tabs get in.
// Display-only cells are left out of both searches, so the highlight refresh and the filling in
// Start pass them by; a menu list given by the scene is taken as it stands.
void SandboxMgr::GatherCells() {
    selectItems.clear();
    for (SandboxSelect* cell : engine::GameObject::FindObjectsOfType<SandboxSelect>(true))
        if (!cell->displayOnly) selectItems.emplace_back(cell);
    // Gathered here when the scene data did not list them; the scene's listing wins.
    if (mainMenuSelectItems.empty())
        for (MenuSandboxSelect* cell : engine::GameObject::FindObjectsOfType<MenuSandboxSelect>(true))
            if (!cell->displayOnly) mainMenuSelectItems.emplace_back(cell);
}

void SandboxMgr::Start() {
    GatherCells();
    // Must come before the cells' Init below together with the purchases applied next: an in-game
    // cell copies its record, so lock flags cleared later would not reach it. selectedData is a
    // working copy that Unlock_Selected changes and writes back whole.
    selectedData = DataMgr::GetSelectedData();
    // Items bought on the main menu in an earlier run are unlocked in this scene too.
    ApplyStoredMenuPurchases(*sandboxItemDataContainer, selectedData);
    // The flag pairs this registration with Unsubscribe, so one handler is registered even if
    // Start runs again and one removal is enough.
    if (!subscribed) {
        GameMsg::Register(Msg::SANDBOX_PLACEITEM, this, &SandboxMgr::PlaceItemMsg);
        subscribed = true;
    }
    // The cells are filled whether or not the start-up manager came first: a scene opened directly
    // (or a start-up that does not keep one) would otherwise show empty cells. Without it the build
    // counts as the desktop platform, which hides nothing of its own.
    InitMgr* init = InitMgr::Instance();
    const CurrentPlatform platform = init ? init->currentPlatform : CurrentPlatform::Other;
    for (const engine::Ref<SandboxSelect>& ref : selectItems) {
        SandboxSelect* cell = ref.Get();
        if (!cell) continue;
        // Init goes first because HiddenOnPlatform judges the record that Init has just filled in.
        cell->Init();
        // A hidden cell stays in the list: the selection refresh still reaches it.
        if (HiddenOnPlatform(cell->sandboxItemData, platform)) cell->gameObject()->SetActive(false);
    }
    // The main menu's cells fill themselves on their first frame, but a cell on a tab not yet shown
    // has none: filled here, its detail shows its item from the start.
    for (const engine::Ref<MenuSandboxSelect>& ref : mainMenuSelectItems)
        if (MenuSandboxSelect* cell = ref.Get()) cell->Init();
}

void SandboxMgr::OnDestroy() {
    Unsubscribe();
}

// The flag makes a second call, or a destruction before Start ever ran, do nothing.
void SandboxMgr::Unsubscribe() {
    if (!subscribed) return;
    GameMsg::Remove(Msg::SANDBOX_PLACEITEM, this, &SandboxMgr::PlaceItemMsg);
    subscribed = false;
}

// Adapter for the message bus: it drops the spawned object, which matters only to direct callers
// of PlaceItem.
void SandboxMgr::PlaceItemMsg(engine::Vector3 pos) {
    PlaceItem(pos);
}

// The cell stays selected afterwards, so each further message places another copy of the same
// item.
engine::GameObject* SandboxMgr::PlaceItem(const engine::Vector3& pos) {
    SandboxSelect* selected = selectedItem.Get();
    if (!selected) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("请先选择放置对象"));
        return nullptr;
    }
    const SandboxType type = selected->type;
    // Buildings have a sound of their own, played in their case below; without this test they
    // would play two.
    if (type != SandboxType::Building) SoundMgr::Instance().PlayOneShot(Sounds::PlaceItem);

    // The unit takes the inverse of the player's rotation: a player turned 30 degrees about an
    // axis gives a unit turned -30 degrees about it. Without a player or its transform the
    // identity stays.
    engine::Quaternion rotation = engine::kIdentity;
    if (IPlayerPartner* player = Partners::Find<IPlayerPartner>())
        if (engine::Transform* t = player->PlayerTransform()) rotation = glm::inverse(t->rotation());
    engine::GameObject* spawned = PoolMgr::Instance().Get(selected->prefab, pos, rotation);
    if (!spawned) {
        engine::Debug::LogWarning("放置对象的模板不存在: " + selected->prefab);
        return nullptr;
    }
    // May be null. The object then still stays in the scene, counts for tasks and guides and is
    // returned; only the listing and Init are skipped, and a warning is logged at the end.
    SandboxItem* unit = spawned->GetComponent<SandboxItem>();
    switch (type) {
        case SandboxType::Paper:
            // Listed before Init, so the unit is already among the live ones while its start code
            // runs. Init receives the flag because a unit placed in mid-fight missed the message
            // that started the fight.
            if (unit) units.Add(*unit);
            if (unit) unit->Init(fighting);
            TaskProgress(TaskName::无畏者);
            break;
        case SandboxType::Enemy:
            if (unit) units.Add(*unit);
            if (unit) unit->Init(fighting);
            // Placing an enemy completes step 21 of group 2; at another step the guide stays where
            // it is.
            if (IGuidePartner* guide = RunningCityGuide();
                guide && guide->GroupIndex() == 2 && guide->StepIndex() == 21)
                guide->NextStep();
            TaskProgress(TaskName::无畏者);
            break;
        case SandboxType::Allies:
            if (unit) units.Add(*unit);
            if (unit) unit->Init(fighting);
            // Steps 14 and 15 both accept an ally, but the test is made once per placement, so one
            // ally advances the guide once.
            if (IGuidePartner* guide = RunningCityGuide();
                guide && guide->GroupIndex() == 2 && (guide->StepIndex() == 14 || guide->StepIndex() == 15))
                guide->NextStep();
            TaskProgress(TaskName::盟友无敌);
            break;
        case SandboxType::Vehicle:
            // This case does not add the vehicle to the unit lists, which hold paper people,
            // enemies and allies. The vehicle component may sit on a child, even an inactive one,
            // and names other than the three below bring no task progress.
            if (unit) unit->Init(fighting);
            if (Vehicle* vehicle = spawned->GetComponentInChildren<Vehicle>(true)) {
                if (vehicle->vehicleName == VehicleName::战斗机)
                    TaskProgress(TaskName::战斗机);
                else if (vehicle->vehicleName == VehicleName::武装直升机)
                    TaskProgress(TaskName::直升机);
                else if (vehicle->vehicleName == VehicleName::电磁坦克)
                    TaskProgress(TaskName::电磁坦克);
            }
            break;
        case SandboxType::Building:
            if (unit) unit->Init(fighting);
            SoundMgr::Instance().PlayOneShot(Sounds::PlaceBuilding);
            break;
        // Update_Selected does not store weapon or ammunition cells in selectedItem, so those
        // kinds are not expected here.
        default:
            break;
    }
    if (!unit) engine::Debug::LogWarning("放置的对象没有沙盒单位: " + selected->prefab, spawned->name());
    AdvanceModeGuide();
    return spawned;
}

// Only placeable kinds replace selectedItem: choosing a weapon or ammunition moves the highlight,
// while the placing gun keeps the unit chosen before. A null `selected` has no effect beyond
// clearing the highlights.
void SandboxMgr::Update_Selected(SandboxSelect* selected, int count) {
    if (selected) {
        Player* player = Player::Instance();
        switch (selected->type) {
            case SandboxType::Weapon:
                if (player) player->SetWeapon(selected->weapon);
                break;
            case SandboxType::Ammo:
                GetBullet(selected->bulletType, count);
                break;
            case SandboxType::Paper:
            case SandboxType::Enemy:
            case SandboxType::Allies:
            case SandboxType::Vehicle:
            case SandboxType::Building:
                // Stored before the message and the weapon change, so whatever reacts to either
                // already finds the new choice.
                selectedItem = selected;
                GameMsg::Send(Msg::UPDATE_GRAVITYINFO, SandboxSelectArg(selected));
                if (player) player->SetWeapon(Weapons::GravityGun);
                break;
        }
    }
    // Each listed cell is refreshed, not just the old and the new choice; this also redraws prices
    // after a purchase has cleared a lock flag.
    for (const engine::Ref<SandboxSelect>& ref : selectItems)
        if (SandboxSelect* cell = ref.Get()) cell->Update_SelectState(selected);
}

// Unlike the in-game version, null keeps the earlier choice: cells are compared with the stored
// one, so a null call merely repaints the current highlight.
void SandboxMgr::Update_SelectedByMainMenu(MenuSandboxSelect* selected, int /*count*/) {
    if (selected) mainMenuSelectedItem = selected;
    for (const engine::Ref<MenuSandboxSelect>& ref : mainMenuSelectItems)
        if (MenuSandboxSelect* cell = ref.Get()) cell->Update_SelectState(mainMenuSelectedItem.Get());
}

// Entries are keyed by the cell's object name, so cells with equal names share one unlock state.
// An existing entry is switched on instead of doubled, because Get_UnlockState stops at the first
// match.
void SandboxMgr::Unlock_Selected(SandboxSelect* selected) {
    if (!selected) return;
    const std::string name = selected->gameObject()->name();
    auto it = std::find_if(selectedData.data.begin(), selectedData.data.end(),
                           [&](const SandboxSelected& s) { return s.name == name; });
    if (it != selectedData.data.end())
        it->unlocked = true;
    else
        selectedData.data.push_back({name, true});
    Update_Selected(selected, 1);
    DataMgr::SetSelectedData(selectedData);
}

// A name missing from the list counts as locked.
bool SandboxMgr::Get_UnlockState(const SandboxSelect* selected) const {
    if (!selected) return false;
    const std::string name = selected->gameObject()->name();
    for (const SandboxSelected& s : selectedData.data)
        if (s.name == name) return s.unlocked;
    return false;
}

// Three grants of 步枪子弹 give 3 x 100 = 300, three of 飞机弹药 give 240; a negative count gives 0.
int SandboxMgr::BulletAmount(WeaponBulletType type, int count) {
    int per = 0;
    switch (type) {
        case WeaponBulletType::步枪子弹:
        case WeaponBulletType::暗物质:
            per = 100;
            break;
        case WeaponBulletType::重型弹药:
        case WeaponBulletType::高爆炸药:
        case WeaponBulletType::能源电池:
        case WeaponBulletType::坦克弹药:
            per = 30;
            break;
        case WeaponBulletType::飞机弹药:
            per = 80;
            break;
        default:
            return 0;
    }
    // In 64 bits, so that a huge count from a broken caller saturates instead of wrapping negative.
    const int64_t amount = int64_t(per) * std::max(count, 0);
    // For example, 30,000,000 grants of 100 make 3,000,000,000, which is cut to 2,147,483,647.
    return int(std::min<int64_t>(amount, INT32_MAX));
}

// The amount returned and announced is the grant itself, even where the store's upper limit let
// less of it in.
int SandboxMgr::GetBullet(WeaponBulletType type, int count) {
    const int amount = BulletAmount(type, count);
    // Takes a store's getter and setter as function pointers, so the seven kinds share one
    // saturating addition: a store at 2,147,483,600 given 100 ends at 2,147,483,647 instead of
    // wrapping negative.
    auto add = [amount](int (*get)(), bool (*set)(int)) {
        const int64_t total = int64_t(get()) + amount;
        set(int(std::min<int64_t>(total, INT32_MAX)));
    };
    switch (type) {
        case WeaponBulletType::步枪子弹:
            add(&DataMgr::RifleBulletNum, &DataMgr::SetRifleBulletNum);
            break;
        case WeaponBulletType::重型弹药:
            add(&DataMgr::HeavyBulletNum, &DataMgr::SetHeavyBulletNum);
            break;
        case WeaponBulletType::高爆炸药:
            add(&DataMgr::HighExplosiveNum, &DataMgr::SetHighExplosiveNum);
            break;
        case WeaponBulletType::能源电池:
            add(&DataMgr::EnergyBulletNum, &DataMgr::SetEnergyBulletNum);
            break;
        case WeaponBulletType::暗物质:
            add(&DataMgr::DarkMatterBulletNum, &DataMgr::SetDarkMatterBulletNum);
            break;
        case WeaponBulletType::坦克弹药:
            add(&DataMgr::TankBulletNum, &DataMgr::SetTankBulletNum);
            break;
        case WeaponBulletType::飞机弹药:
            add(&DataMgr::PlaneBulletNum, &DataMgr::SetPlaneBulletNum);
            break;
        default:
            break;
    }
    GameMsg::Send(Msg::GAME_MESSAGE, "获得" + WeaponBulletTypeName(type) + "*" + std::to_string(amount));
    // Both weapon slots are refreshed whichever kind was added, since either may use it; empty
    // slots and weapons of kind 无 are passed over.
    if (Player* player = Player::Instance()) {
        for (Weapon* weapon : {player->weaponItem.Get(), player->weaponItem2.Get()})
            if (weapon && weapon->weaponBulletType != WeaponBulletType::无)
                GameMsg::Send(Msg::UPDATE_AMMOINFO, WeaponArg(weapon));
    }
    return amount;
}

// The callback may run after the scene has changed, so it holds a weak handle and looks the player
// up again. The ammunition follows the weapon held when the video ends, not the one held when it
// began.
void SandboxMgr::GetCurrentWeaponBullet() {
    engine::Ref<SandboxMgr> self(this);
    Constant::Instance().openVideo([self] {
        SandboxMgr* mgr = self.Get();
        Player* player = Player::Instance();
        if (!mgr || !player || !player->weaponItem) return;
        mgr->GetBullet(player->weaponItem->weaponBulletType, 1);
    });
}

// The result depends on the kind alone: changing the choice from an enemy to a vehicle raises the
// distance from 4 to 8. With nothing chosen it is 3, the smallest value.
float SandboxMgr::Get_SafeDistance() const {
    const SandboxSelect* selected = selectedItem.Get();
    if (!selected) return 3;
    switch (selected->type) {
        case SandboxType::Paper:
        case SandboxType::Enemy:
            return 4;
        case SandboxType::Allies:
            return 5;
        case SandboxType::Vehicle:
            return 8;
        case SandboxType::Building:
            return 6;
        default:
            return 3;
    }
}

// Handles of destroyed units are pruned first so that they cannot pass for fighters. Allies alone
// do not start a fight. The flag is set before the message, so a listener asking IsFighting gets
// true, and the early return keeps repeated attacks from sending it again.
void SandboxMgr::FightState() {
    if (fighting) return;
    Prune(units.paperItems);
    Prune(units.EnemyItems);
    if (units.paperItems.empty() && units.EnemyItems.empty()) return;
    fighting = true;
    GameMsg::Send(Msg::SANDBOX_FIGHTSTATE, true);
}

// Passing true may still leave the flag off, since FightState refuses when neither a paper person
// nor an enemy is left.
void SandboxMgr::SetFighting(bool on) {
    if (on)
        FightState();
    else
        fighting = false;  // the caller has told the units already
}

void SandboxMgr::AddItem(SandboxItem& item) {
    units.Add(item);
}

// Pruning makes units destroyed without this call count as gone; a dead handle would otherwise
// keep the fight going. Remaining allies do not prolong it, and the flag is cleared before the
// message so listeners see the new state.
void SandboxMgr::RemoveItem(SandboxItem& item) {
    units.Remove(item);
    Prune(units.paperItems);
    Prune(units.EnemyItems);
    if (!units.paperItems.empty() || !units.EnemyItems.empty()) return;
    fighting = false;
    GameMsg::Send(Msg::SANDBOX_FIGHTSTATE, false);
    if (IGuidePartner* guide = RunningCityGuide();
        guide && guide->GroupIndex() == 2 && guide->StepIndex() == 6)
        guide->NextStep();
}

HealthItem* SandboxMgr::FindTarget(const SandboxItem& item) {
    Player* player = Player::Instance();
    return FindSandboxTarget(item, units, player ? player->healthItem.Get() : nullptr);
}

// Only 0 and 1 get past the checks. With one portal placed, index 1 finds entry 0, while index 0
// asks for entry 1, which lies beyond the end, and gets null.
engine::Transform* SandboxMgr::GetPortalItem(int index) const {
    const size_t other = index == 0 ? 1 : 0;
    if (index != 0 && index != 1) return nullptr;
    if (other >= portalItems.size()) return nullptr;
    engine::Component* c = portalItems[other].Get();
    return c ? c->transform() : nullptr;
}

// Dead handles are dropped first, because the move branch dereferences its entry unchecked. From
// an empty list, index 0 spawns the first template; a second call with 0 moves that portal, and a
// call with 1 adds the other.
engine::GameObject* SandboxMgr::PlacePortal(const engine::Vector3& pos, int index) {
    std::erase_if(portalItems, [](const auto& r) { return !r; });
    if (index < 0) return nullptr;
    if (size_t(index) < portalItems.size()) {
        engine::Component* portal = portalItems[size_t(index)].Get();
        portal->transform()->SetPosition(pos);
        return portal->gameObject();
    }
    if (size_t(index) >= portalPrefabs.size()) {
        engine::Debug::LogWarning("传送门模板不存在: " + std::to_string(index));
        return nullptr;
    }
    engine::GameObject* spawned = PoolMgr::Instance().Get(portalPrefabs[size_t(index)], pos);
    if (!spawned) return nullptr;
    ISandboxPortal* portal = spawned->GetComponent<ISandboxPortal>();
    // ISandboxPortal does not derive from Component, so the handle comes from a cross-cast. An
    // object without a portal component gives null here: it is not listed, but it is still
    // returned.
    if (auto* c = dynamic_cast<engine::Component*>(portal))
        portalItems.emplace_back(c);
    else
        engine::Debug::LogWarning("传送门对象没有传送门组件", spawned->name());
    // Listed before Init, so a portal that looks for its partner while starting finds the list
    // complete.
    if (portal) portal->Init();
    // With two templates the hint follows the first portal (1 < 2) and not the second.
    if (portalItems.size() < portalPrefabs.size())
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("再放置一个传送门开始传送"));
    return spawned;
}

// Only forgets the handle; the portal's object is neither destroyed nor returned to the pool here.
void SandboxMgr::RemovePortal(ISandboxPortal& item) {
    auto* c = dynamic_cast<engine::Component*>(&item);
    RemoveFrom(portalItems, c);
}

}  // namespace game
