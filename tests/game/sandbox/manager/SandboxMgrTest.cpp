// The sandbox manager: what a choice does per item kind, ammunition grants and their notice, placing
// per kind (lists, the fight flag handed to the unit, tasks), the fight switch, the target search,
// the safe distance and the two portal slots.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/vehicles/vehicle/Vehicle.h"
#include "tests/game/core/partners/FakePartners.h"
#include "tests/support/TestSupport.h"

namespace {

using game::DataMgr;
using game::GameMsg;
using game::SandboxMgr;
using game::SandboxSelect;
using game::SandboxType;
using game::WeaponBulletType;
using game::Weapons;

/// A placed unit that records the fight flag it was started with.
class FakeUnit final : public game::SandboxItem {
public:
    // Stays empty until Init runs, so a test can tell a unit that was never started from one
    // started with no fight on.
    std::optional<bool> initFight;
    void Init(bool fight) override {
        initFight = fight;
        // The check matters for a unit without health, such as the one built for "Test/Jet": it is
        // started all the same.
        if (game::HealthItem* h = healthItem.Get()) h->Init(100, nullptr, nullptr);
        // The base start-up still runs, so this class adds a record to the real behaviour and does
        // not replace it.
        SandboxItem::Init(fight);
    }
};

// Counts its starts, so a test can check that placing a new portal initialises it exactly once.
class FakePortal final : public engine::Component, public game::ISandboxPortal {
public:
    int inits = 0;
    void Init() override { ++inits; }
};

/// Records the bus traffic the manager sends.
class BusLog final : public engine::Component {
public:
    // Kept in order of arrival. Tests compare the whole list, so an unexpected extra notice fails
    // as surely as a missing one.
    std::vector<std::string> messages;
    std::vector<bool> fights;
    int gravityInfo = 0;
    int ammoInfo = 0;
    // The fixture clears the bus before it adds this component, so the handlers registered here
    // are in place before the manager exists.
    void Awake() override {
        GameMsg::Register(game::Msg::GAME_MESSAGE, this, &BusLog::Message);
        GameMsg::Register(game::Msg::SANDBOX_FIGHTSTATE, this, &BusLog::Fight);
        GameMsg::Register(game::Msg::UPDATE_GRAVITYINFO, this, &BusLog::Gravity);
        GameMsg::Register(game::Msg::UPDATE_AMMOINFO, this, &BusLog::Ammo);
    }
    void Message(std::string m) { messages.push_back(std::move(m)); }
    void Fight(bool f) { fights.push_back(f); }
    // The argument is ignored here and in Ammo: tests look at how many refreshes were sent, not at
    // what they carried.
    void Gravity(game::SandboxSelectArg) { ++gravityInfo; }
    void Ammo(game::WeaponArg) { ++ammoInfo; }
};

// Gives each test a real manager on an empty temporary store, with recorders for bus messages and
// task progress around it. No frames are run: tests call the manager directly and read the result
// straight afterwards.
class SandboxMgrTest : public testing::Test {
protected:
    SandboxMgrTest() : store(engine::OpenSettingsStore(dir.Path())), use(*store) {
        // The bus, the partner registry and the mode are reached through statics and so outlive a
        // single test. They are reset before the runtime and its components come up, so nothing
        // left by an earlier test can take part.
        GameMsg::Clear();
        game::Partners::Clear();
        game::GameMgr::mode = game::GameMode::City;
        runtime.emplace();
        bus = testing_partners::Add<BusLog>("Bus");
        tasks = testing_partners::Add<testing_partners::FakeTasks>("Tasks");
        // Each report is appended as a (task, amount) pair, so placing one ally shows up as {盟友无敌,
        // 1}.
        tasks->progress = [this](game::TaskName t, int n) { progress.emplace_back(t, n); };
        mgr = engine::GameObject::Create("SandboxMgr")->AddComponent<SandboxMgr>();
        // Both paths build the same FakePortal, so tests tell portals apart by their game object
        // and not by their prefab.
        mgr->portalPrefabs = {"Test/Portal0", "Test/Portal1"};
        for (const char* path : {"Test/Portal0", "Test/Portal1"})
            engine::Prefabs::Register(path,
                                      [](engine::GameObject& root) { root.AddComponent<FakePortal>(); });
        RegisterUnit("Test/Paper", SandboxType::Paper);
        RegisterUnit("Test/Enemy", SandboxType::Enemy);
        RegisterUnit("Test/Ally", SandboxType::Allies);
        RegisterUnit("Test/Building", SandboxType::Building);
        // The jet carries a Vehicle beside the unit because its task depends on the model:
        // SandboxType::Vehicle alone does not say 战斗机. It gets no HealthItem, unlike the units of
        // RegisterUnit.
        engine::Prefabs::Register("Test/Jet", [](engine::GameObject& root) {
            root.AddComponent<FakeUnit>()->type = SandboxType::Vehicle;
            root.AddComponent<game::Vehicle>()->vehicleName = game::VehicleName::战斗机;
        });
    }
    ~SandboxMgrTest() override {
        // The scene goes first, while the store and the progress list that its components may
        // still use are alive. The registries are emptied after that.
        runtime.reset();
        GameMsg::Clear();
        game::Partners::Clear();
    }

    // The lambda runs later, when the manager instantiates the prefab, so it must hold `kind` by
    // value; a reference to the parameter would dangle by then.
    static void RegisterUnit(const std::string& path, SandboxType kind) {
        engine::Prefabs::Register(path, [kind](engine::GameObject& root) {
            auto* unit = root.AddComponent<FakeUnit>();
            unit->type = kind;
            unit->healthItem = root.AddComponent<game::HealthItem>();
        });
    }

    // Adds the cell to the manager's list by hand, because no frame runs here in which the manager
    // could collect its cells itself.
    SandboxSelect* Cell(const std::string& name, SandboxType type, const std::string& prefab = {}) {
        auto* cell = engine::GameObject::Create(name)->AddComponent<SandboxSelect>();
        cell->type = type;
        cell->prefab = prefab;
        mgr->selectItems.emplace_back(cell);
        return cell;
    }

    /// A unit of `kind` standing at `pos`, known to the manager.
    FakeUnit* Unit(SandboxType kind, engine::Vector3 pos) {
        // Goes round PlaceItem, so no item has to be chosen and no task progress is reported.
        // Position and health are set before AddItem, so the manager never holds a half-built
        // unit.
        engine::GameObject* go = engine::GameObject::Create("Unit");
        go->transform()->SetPosition(pos);
        auto* unit = go->AddComponent<FakeUnit>();
        unit->type = kind;
        unit->healthItem = go->AddComponent<game::HealthItem>();
        unit->Init(false);
        mgr->AddItem(*unit);
        return unit;
    }

    // Builds a player that the manager has to find by itself, since nothing here hands it over.
    // The three weapons are chosen for their ammunition: the Ak and the Bomb use some, the
    // PortalGun uses 无.
    game::Player* MakePlayer() {
        engine::GameObject* body = engine::GameObject::Create("Player");
        auto* health = body->AddComponent<game::HealthItem>();
        auto* player = body->AddComponent<game::Player>();
        player->healthItem = health;
        // Each weapon is its own game object under the player's body; the returned pointer does
        // not own it.
        auto weapon = [&](const char* name, Weapons id, game::WeaponType type, WeaponBulletType ammo) {
            auto* w = engine::GameObject::Create(name, body->transform())->AddComponent<game::Weapon>();
            w->id = id;
            w->type = type;
            w->weaponBulletType = ammo;
            return w;
        };
        // The gravity gun is held apart from the `weapons` list; it is the one the manager puts in
        // hand when something is to be placed.
        player->gravityItem =
            weapon("GravityGun", Weapons::GravityGun, game::WeaponType::放置枪, WeaponBulletType::无);
        player->weapons = {
            weapon("Ak", Weapons::Ak, game::WeaponType::步枪, WeaponBulletType::步枪子弹),
            weapon("PortalGun", Weapons::PortalGun, game::WeaponType::特殊武器, WeaponBulletType::无),
            weapon("Bomb", Weapons::Bomb, game::WeaponType::投掷武器, WeaponBulletType::高爆炸药)};
        return player;
    }

    // The order of these members matters. The store opens on dir.Path() and `use` takes *store in
    // the initializer list, so both must come after what they need; destruction runs backwards and
    // removes the folder last.
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store;
    engine::ScopedSettings use;
    std::optional<engine::Runtime> runtime;
    // These pointers do not own their components, which live in the runtime's scene and are gone
    // once `runtime` is reset.
    BusLog* bus = nullptr;
    testing_partners::FakeTasks* tasks = nullptr;
    std::vector<std::pair<game::TaskName, int>> progress;
    SandboxMgr* mgr = nullptr;
};

TEST_F(SandboxMgrTest, AmmunitionGrantsAddToTheirStoreAndSayHowMuch) {
    struct Case {
        WeaponBulletType type;
        // A pointer to the static getter of the matching balance, so one loop can check seven
        // separate stores.
        int (*store)();
        int count;
        int amount;
    };
    // The amount is the count times a fixed pack per kind: 3 rifle packs of 100 make 300, 2
    // high-explosive packs of 30 make 60, and 4 tank packs of 30 make 120.
    const Case cases[] = {
        {WeaponBulletType::步枪子弹, DataMgr::RifleBulletNum, 3, 300},
        {WeaponBulletType::重型弹药, DataMgr::HeavyBulletNum, 1, 30},
        {WeaponBulletType::高爆炸药, DataMgr::HighExplosiveNum, 2, 60},
        {WeaponBulletType::能源电池, DataMgr::EnergyBulletNum, 1, 30},
        {WeaponBulletType::暗物质, DataMgr::DarkMatterBulletNum, 1, 100},
        {WeaponBulletType::坦克弹药, DataMgr::TankBulletNum, 4, 120},
        {WeaponBulletType::飞机弹药, DataMgr::PlaneBulletNum, 1, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::WeaponBulletTypeName(c.type));
        // The balance is compared with its value before the grant, so the test does not depend on
        // the stock a new store starts with.
        const int before = c.store();
        bus->messages.clear();
        // One figure has to appear in three places: the return value, the growth of the balance
        // and the notice.
        EXPECT_EQ(mgr->GetBullet(c.type, c.count), c.amount);
        EXPECT_EQ(c.store(), before + c.amount);
        EXPECT_EQ(bus->messages, std::vector<std::string>{"获得" + game::WeaponBulletTypeName(c.type) + "*" +
                                                          std::to_string(c.amount)});
    }
    bus->messages.clear();
    // The kind 无 has no store and grants 0 whatever the count, yet the notice is still sent.
    EXPECT_EQ(mgr->GetBullet(WeaponBulletType::无, 5), 0);
    EXPECT_EQ(bus->messages, std::vector<std::string>{"获得无*0"});
    // A count from a broken caller saturates instead of wrapping into a loss.
    EXPECT_EQ(SandboxMgr::BulletAmount(WeaponBulletType::步枪子弹, 1 << 30), INT32_MAX);
    // A negative count is floored at 0; multiplied out, -2 would take 200 rounds away. The
    // saturating call above would otherwise reach 2^30 * 100, about 107 billion, far over what an
    // int32 holds.
    EXPECT_EQ(SandboxMgr::BulletAmount(WeaponBulletType::步枪子弹, -2), 0);
}

TEST_F(SandboxMgrTest, AGrantRefreshesTheAmmunitionOfBothCarriedGunsThatUseIt) {
    game::Player* player = MakePlayer();
    player->SetWeapon(Weapons::Ak);
    player->SetWeapon(Weapons::PortalGun);  // in the second slot, without ammunition
    bus->ammoInfo = 0;
    // The kind granted is 重型弹药, which neither gun uses, and one refresh is still expected. What
    // counts is whether a carried gun uses ammunition at all: the Ak does, the PortalGun does not.
    mgr->GetBullet(WeaponBulletType::重型弹药, 1);
    EXPECT_EQ(bus->ammoInfo, 1);
    player->SetWeapon(Weapons::Bomb);
    // Reset after the weapon change, so that a refresh sent by SetWeapon itself is not counted.
    // The grant then refreshes two guns, the Ak and the Bomb.
    bus->ammoInfo = 0;
    mgr->GetBullet(WeaponBulletType::重型弹药, 1);
    EXPECT_EQ(bus->ammoInfo, 2);
}

TEST_F(SandboxMgrTest, AChoiceGoesWhereItsKindBelongs) {
    game::Player* player = MakePlayer();
    SandboxSelect* weapon = Cell("Ak", SandboxType::Weapon);
    weapon->weapon = Weapons::Ak;
    SandboxSelect* ammo = Cell("Rifle", SandboxType::Ammo);
    ammo->bulletType = WeaponBulletType::步枪子弹;
    SandboxSelect* enemy = Cell("Imp", SandboxType::Enemy, "Test/Enemy");

    // A weapon goes straight into the player's hand. It is not something to place, so selectedItem
    // stays empty.
    mgr->Update_Selected(weapon, 1);
    EXPECT_EQ(player->currWeapon.Get()->id, Weapons::Ak);
    EXPECT_FALSE(mgr->selectedItem);

    const int rifle = DataMgr::RifleBulletNum();
    // The count is the number of packs: 2 rifle packs of 100 raise the balance by 200. Like the
    // weapon, ammunition leaves no selected item and sends no gravity-gun refresh.
    mgr->Update_Selected(ammo, 2);
    EXPECT_EQ(DataMgr::RifleBulletNum(), rifle + 200);
    EXPECT_FALSE(mgr->selectedItem);
    EXPECT_EQ(bus->gravityInfo, 0);

    // An item to be placed is remembered as the selection, and the gravity gun replaces the Ak in
    // hand, since placing is done with it.
    mgr->Update_Selected(enemy, 1);
    EXPECT_EQ(mgr->selectedItem.Get(), enemy);
    EXPECT_EQ(bus->gravityInfo, 1);
    EXPECT_EQ(player->currWeapon.Get()->id, Weapons::GravityGun);
}

TEST_F(SandboxMgrTest, PlacingNeedsAChosenItem) {
    EXPECT_EQ(mgr->PlaceItem({0, 0, 0}), nullptr);
    EXPECT_EQ(bus->messages, std::vector<std::string>{"请先选择放置对象"});
    // With no selection the distance falls back to 3, below the 4 to 8 expected for the chosen
    // kinds in the next test.
    EXPECT_FLOAT_EQ(mgr->Get_SafeDistance(), 3);
}

TEST_F(SandboxMgrTest, PlacingPerKindKeepsTheSidesAndCountsTheTasks) {
    struct Case {
        const char* prefab;
        SandboxType type;
        float safeDistance;
        std::optional<game::TaskName> task;
        // The sizes of the three lists after this case, not the change it makes. The cases share
        // one manager, so earlier units are still counted and the order of the rows matters.
        size_t paper, enemies, allies;
    };
    // Paper and enemy units both count towards 无畏者. The jet and the building join none of the
    // three lists, which therefore stay at 1, 1, 1, and the building reports no task.
    const Case cases[] = {
        {"Test/Paper", SandboxType::Paper, 4, game::TaskName::无畏者, 1, 0, 0},
        {"Test/Enemy", SandboxType::Enemy, 4, game::TaskName::无畏者, 1, 1, 0},
        {"Test/Ally", SandboxType::Allies, 5, game::TaskName::盟友无敌, 1, 1, 1},
        {"Test/Jet", SandboxType::Vehicle, 8, game::TaskName::战斗机, 1, 1, 1},
        {"Test/Building", SandboxType::Building, 6, std::nullopt, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        SandboxSelect* cell = Cell(c.prefab, c.type, c.prefab);
        mgr->Update_Selected(cell, 1);
        // Read between the choice and the placing, because the distance follows the selected item.
        EXPECT_FLOAT_EQ(mgr->Get_SafeDistance(), c.safeDistance);
        // Emptied after the choice, so what is recorded next comes from PlaceItem alone.
        progress.clear();
        engine::GameObject* placed = mgr->PlaceItem({1, 0, 2});
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->transform()->position(), engine::Vector3(1, 0, 2));
        FakeUnit* unit = placed->GetComponent<FakeUnit>();
        ASSERT_TRUE(unit->initFight.has_value());
        // This also holds once enemies and allies stand side by side, from the third case on:
        // placing does not start a fight by itself.
        EXPECT_FALSE(*unit->initFight);  // no fight is on: the unit stands idle
        if (c.task)
            EXPECT_EQ(progress, (std::vector<std::pair<game::TaskName, int>>{{*c.task, 1}}));
        else
            EXPECT_TRUE(progress.empty());
        EXPECT_EQ(mgr->units.paperItems.size(), c.paper);
        EXPECT_EQ(mgr->units.EnemyItems.size(), c.enemies);
        EXPECT_EQ(mgr->units.AllieItems.size(), c.allies);
    }
    // A successful placing is silent; the bus carries a notice when nothing is chosen.
    EXPECT_TRUE(bus->messages.empty());
}

TEST_F(SandboxMgrTest, AUnitPlacedDuringAFightJoinsIt) {
    Unit(SandboxType::Enemy, {0, 0, 0});
    // One enemy is enough to start: neither an ally nor a player exists at this point.
    mgr->FightState();
    ASSERT_TRUE(SandboxMgr::IsFighting());
    mgr->Update_Selected(Cell("Ally", SandboxType::Allies, "Test/Ally"), 1);
    EXPECT_TRUE(*mgr->PlaceItem({0, 0, 0})->GetComponent<FakeUnit>()->initFight);
}

TEST_F(SandboxMgrTest, TheFightStartsWithAnEnemySideAndEndsWithItsLastUnit) {
    FakeUnit* ally = Unit(SandboxType::Allies, {0, 0, 0});
    mgr->FightState();  // allies alone have nobody to fight
    EXPECT_FALSE(mgr->fighting);

    // Paper people count as the enemy side. This unit is there to show that the fight outlasts one
    // of them as long as another remains.
    FakeUnit* paper = Unit(SandboxType::Paper, {1, 0, 0});
    FakeUnit* enemy = Unit(SandboxType::Enemy, {2, 0, 0});
    // Unit() has added this enemy already, so a second AddItem must leave the list at one entry.
    mgr->AddItem(*enemy);  // once per side
    EXPECT_EQ(mgr->units.EnemyItems.size(), 1u);
    mgr->FightState();
    mgr->FightState();  // already on: told once
    EXPECT_EQ(bus->fights, std::vector<bool>{true});

    // Recycling a unit reaches the manager, which drops it from its list and then looks whether an
    // opponent is left. Here the enemy still stands, so the fight goes on.
    paper->Recycle();
    EXPECT_TRUE(mgr->fighting);
    enemy->Recycle();  // the last of the enemy side, allies remain
    EXPECT_FALSE(mgr->fighting);
    EXPECT_EQ(bus->fights, (std::vector<bool>{true, false}));
    EXPECT_EQ(mgr->units.AllieItems.size(), 1u);
    (void)ally;
}

TEST_F(SandboxMgrTest, TheCoresFightSwitchStartsOrOnlyClearsTheFlag) {
    Unit(SandboxType::Enemy, {0, 0, 0});
    // The call goes through the interface the manager is registered under, as the core would make
    // it. Switching on this way also broadcasts the start.
    game::Partners::Find<game::ISandboxPartner>()->SetFighting(true);
    EXPECT_TRUE(mgr->fighting);
    // The game-over path has told the units already: the manager only forgets the fight.
    game::Partners::Find<game::ISandboxPartner>()->SetFighting(false);
    EXPECT_FALSE(mgr->fighting);
    // Clearing the flag sends nothing, unlike a fight that ends with its last enemy, where the
    // list reads {true, false}.
    EXPECT_EQ(bus->fights, std::vector<bool>{true});
}

TEST_F(SandboxMgrTest, TargetsAreTheNearestOpponentWithinAThousand) {
    game::Player* player = MakePlayer();
    FakeUnit* enemy = Unit(SandboxType::Enemy, {0, 0, 0});
    // No ally: the enemy side falls back on the player, however far.
    EXPECT_EQ(mgr->FindTarget(*enemy), player->healthItem.Get());
    FakeUnit* farAlly = Unit(SandboxType::Allies, {1000, 0, 0});
    EXPECT_EQ(mgr->FindTarget(*enemy), player->healthItem.Get());  // 1000 is not closer than 1000
    // At 900 the ally is within range and takes precedence over the player, who is only the
    // fallback.
    FakeUnit* nearAlly = Unit(SandboxType::Allies, {900, 0, 0});
    EXPECT_EQ(mgr->FindTarget(*enemy), nearAlly->healthItem.Get());
    FakeUnit* twin = Unit(SandboxType::Allies, {0, 0, 900});
    EXPECT_EQ(mgr->FindTarget(*enemy), nearAlly->healthItem.Get());  // a tie keeps the earlier one
    (void)farAlly;
    (void)twin;

    // An ally looks at paper people, then enemies, with no fallback.
    FakeUnit* paper = Unit(SandboxType::Paper, {905, 0, 0});
    // Seen from nearAlly at x = 900, the paper unit is 5 away and the enemy at the origin 900, so
    // both are in range and the paper unit is the nearer.
    EXPECT_EQ(mgr->FindTarget(*nearAlly), paper->healthItem.Get());
    // The closest opponent of this ally is the paper unit at x = 905, 4095 away and so out of
    // range. The player is not offered to an ally.
    FakeUnit* lonely = Unit(SandboxType::Allies, {5000, 0, 0});
    EXPECT_EQ(mgr->FindTarget(*lonely), nullptr);
}

TEST_F(SandboxMgrTest, PortalsFillTwoSlotsAndMoveWhenPlacedAgain) {
    engine::GameObject* first = mgr->PlacePortal({0, 0, 0}, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<FakePortal>()->inits, 1);
    EXPECT_EQ(bus->messages, std::vector<std::string>{"再放置一个传送门开始传送"});
    // GetPortalItem takes the slot of the portal asking and returns its counterpart: with slot 0
    // filled, asking for 1 finds it, and asking for 0 finds nothing yet.
    EXPECT_EQ(mgr->GetPortalItem(1), first->transform());
    EXPECT_EQ(mgr->GetPortalItem(0), nullptr);

    engine::GameObject* second = mgr->PlacePortal({10, 0, 0}, 1);
    EXPECT_EQ(bus->messages.size(), 1u);  // the pair is complete: no second notice
    EXPECT_EQ(mgr->GetPortalItem(0), second->transform());

    EXPECT_EQ(mgr->PlacePortal({3, 0, 3}, 0), first);  // moved, not a third portal
    EXPECT_EQ(first->transform()->position(), engine::Vector3(3, 0, 3));
    EXPECT_EQ(mgr->portalItems.size(), 2u);

    // Slot 1 is emptied, so the portal in slot 0 has lost its exit and the lookup returns null
    // again.
    mgr->RemovePortal(*second->GetComponent<FakePortal>());
    EXPECT_EQ(mgr->GetPortalItem(0), nullptr);
    EXPECT_EQ(mgr->PlacePortal({0, 0, 0}, 5), nullptr);  // no such slot: nothing, no crash
}

TEST_F(SandboxMgrTest, TheStoredUnlockListMarksACellAndSurvivesTheStore) {
    game::Player* player = MakePlayer();
    (void)player;
    SandboxSelect* cell = Cell("SandboxSelect_AK", SandboxType::Weapon);
    cell->weapon = Weapons::Ak;
    // A new store has no unlock list, and a cell missing from it counts as locked.
    EXPECT_FALSE(mgr->Get_UnlockState(cell));
    mgr->Unlock_Selected(cell);
    EXPECT_TRUE(mgr->Get_UnlockState(cell));
    mgr->Unlock_Selected(cell);  // found again, not appended twice
    // Read back through DataMgr and not from the manager, which proves the entry was stored. It is
    // keyed by the cell's object name, so renaming a cell would lose its unlock.
    const game::SandboxSelectedData stored = DataMgr::GetSelectedData();
    ASSERT_EQ(stored.data.size(), 1u);
    EXPECT_EQ(stored.data[0].name, "SandboxSelect_AK");
    EXPECT_TRUE(stored.data[0].unlocked);
}

}  // namespace
