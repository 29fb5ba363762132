// The player's health, weapon slots, death and revive, and the driving inputs, in a scene with a
// recording bus and a recording view registry: what changes, and in which order the HUD and the
// views hear of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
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
#include "game/player/input/GameInput.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/partners/RideVehicle.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/Weapon.h"
#include "tests/support/TestSupport.h"

using namespace game;
using Strings = std::vector<std::string>;

namespace game {
// The vehicles subsystem defines the real Vehicle; this stand-in keeps the player's tests free of
// it and records what the player asks of it.
class Vehicle final : public engine::Component, public IRideVehicle {
public:
    // Set by the test before the vehicle is offered to the player. A null gun means an unarmed
    // vehicle.
    VehicleType type = VehicleType::Car;
    Weapon* gun = nullptr;
    // Has to be set before Enter or Leave runs, since both write through it without a check.
    Strings* log = nullptr;
    VehicleType RideType() const override { return type; }
    Weapon* RideWeapon() const override { return gun; }
    engine::Transform* RideTransform() override { return transform(); }
    void Enter() override {
        log->push_back("Enter");
        driven = true;
    }
    void Leave() override {
        log->push_back("Leave");
        driven = false;
    }
    bool IsDriven() const override { return driven; }
    // True from Enter to Leave, and what IsDriven answers. The vehicle test hits the hull on both
    // sides of Leave to see when its health reaches the HUD.
    bool driven = false;
};
}  // namespace game

namespace {

/// Views that only write down what was shown and hidden, into the shared timeline.
class RecordingViews final : public engine::Component, public IViewPartner {
public:
    Strings* log = nullptr;
    // Runs while the component is being added, before the fixture has set `log`, so nothing may be
    // recorded here.
    void Awake() override { Partners::Register<IViewPartner>(*this); }
    void Init() override {}
    // Writes its line first and then finishes at once, so whatever the caller chained to `done`
    // lands after it in the timeline. An empty `done` is accepted.
    void Show(View v, Action done) override {
        log->push_back("show " + ViewName(v));
        if (done) done();
    }
    void Hide(View v, Action done) override {
        log->push_back("hide " + ViewName(v));
        if (done) done();
    }
};

// Stands in for the tutorial. Only the shielding test creates one; elsewhere the player finds no
// guide partner.
class FakeGuide final : public engine::Component, public IGuidePartner {
public:
    bool guiding = true;
    int group = 0, step = 0, advanced = 0;
    // The shielding test steps no frames, so the guide has to be registered by the time
    // AddComponent returns.
    void Awake() override { Partners::Register<IGuidePartner>(*this); }
    bool IsGuiding() const override { return guiding; }
    int GroupIndex() const override { return group; }
    int StepIndex() const override { return step; }
    void NextStep() override { ++advanced; }
};

// Stands in for the faction battle: `fighting` is set by the test, and `switches` counts how often
// the player asked to change sides.
class FakeBattle final : public engine::Component, public IFactionBattlePartner {
public:
    bool fighting = false;
    int switches = 0;
    void Awake() override { Partners::Register<IFactionBattlePartner>(*this); }
    void SwitchPlayerSide() override { ++switches; }
    bool IsFighting() const override { return fighting; }
};

/// Writes the bus messages the player sends into the shared timeline.
struct BusRecorder : LiveToken {
    Strings* log = nullptr;
    // Hands the bus a pointer to this object, so it must run after the fixture's GameMsg::Clear,
    // which would otherwise drop the registrations again.
    void Listen() {
        GameMsg::Register(Msg::UPDATE_HEALTHINFO, this, &BusRecorder::Health);
        GameMsg::Register(Msg::UPDATE_WEAPONINFO, this, &BusRecorder::WeaponInfo);
        GameMsg::Register(Msg::UPDATE_WEAPONSELECTIONSTATUS, this, &BusRecorder::Selection);
        GameMsg::Register(Msg::UPDATE_AMMOINFO, this, &BusRecorder::Ammo);
        GameMsg::Register(Msg::UPDATE_TNTEXPLOSION, this, &BusRecorder::Tnt);
        GameMsg::Register(Msg::GAME_MESSAGE, this, &BusRecorder::Message);
        GameMsg::Register(Msg::SANDBOX_FIGHTSTATE, this, &BusRecorder::Fight);
        GameMsg::Register(Msg::PLAYER_HURT, this, &BusRecorder::PlayerHurt);
    }
    // An empty reference reads as "none", which is how an unfilled weapon slot shows up in the
    // expected lists.
    static std::string Name(const engine::Ref<Weapon>& w) { return w ? w->name() : "none"; }
    void Health(HealthItemArg h) {
        // Writes the whole part of the value, so 69.9 would read as 69, and -1 for an empty
        // reference.
        log->push_back("Update_HealthInfo=" + std::to_string(int(h ? h->value : -1)));
    }
    void WeaponInfo(WeaponArg w) { log->push_back("Update_WeaponInfo=" + Name(w)); }
    void Selection(WeaponArg w) { log->push_back("Update_WeaponSelectionStatus=" + Name(w)); }
    void Ammo(WeaponArg w) { log->push_back("Update_AmmoInfo=" + Name(w)); }
    void Tnt(bool b) { log->push_back(std::string("Update_TNTExplosion=") + (b ? "true" : "false")); }
    void Message(const std::string& s) { log->push_back("Game_Message=" + s); }
    void Fight(bool b) { log->push_back(std::string("Sandbox_FightState=") + (b ? "true" : "false")); }
    void PlayerHurt() { log->push_back("Player_Hurt"); }
    void Info(const std::string& s) { log->push_back("Update_VehicleBottomBarInfo=" + s); }
    void VehicleHealth(HealthItemArg h) {
        log->push_back("Update_VehicleHealthInfo=" + std::to_string(int(h ? h->value : -1)));
    }

    /// Records the bool keys of the vehicle HUD as "Key=true/false".
    void ListenToVehicleHud() {
        // Kept apart from Listen, so that the exact lists of the tests that never call this stay
        // free of vehicle lines.
        GameMsg::Register(Msg::UPDATE_VEHICLEBOTTOMBARINFO, this, &BusRecorder::Info);
        GameMsg::Register(Msg::UPDATE_VEHICLEHEALTHINFO, this, &BusRecorder::VehicleHealth);
        for (const auto& key :
             {Msg::UPDATE_BOTTOMBARSTATE, Msg::UPDATE_FIREBTN, Msg::UPDATE_VEHICLEBOTTOMBARSTATE,
              Msg::UPDATE_CARPANELSTATE, Msg::UPDATE_PLANEPANELSTATE}) {
            // The handler receives only the bool, not the message it came with, so each key gets
            // its own listener that remembers the name.
            auto l = std::make_unique<BoolKey>();
            l->log = log;
            l->key = std::string(key.key);
            GameMsg::Register(key, l.get(), &BoolKey::Heard);
            // The bus already holds the listener's address. Moving the unique_ptr moves the
            // ownership and not the object, so that address stays good even when the vector grows.
            bools.push_back(std::move(l));
        }
    }
    // One listener for one bool message; it turns a call into a line such as
    // "Update_FireBtn=true".
    struct BoolKey : LiveToken {
        Strings* log = nullptr;
        std::string key;
        void Heard(bool b) { log->push_back(key + (b ? "=true" : "=false")); }
    };
    std::vector<std::unique_ptr<BoolKey>> bools;
};

// Wires a player by hand, with health, controller and seven weapons, and gives every recorder the
// same list to write to.
struct PlayerTest : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store = engine::OpenSettingsStore(dir.Path());
    engine::ScopedSettings use{*store};
    std::unique_ptr<engine::Runtime> runtime;
    // One timeline for bus messages, views and vehicles. Comparing it whole checks the order
    // between them as well as what was sent, so tests clear it just before the call they are
    // about.
    Strings events;
    BusRecorder bus;
    Player* player = nullptr;
    HealthItem* health = nullptr;
    PlayerController* controller = nullptr;

    // The registries are cleared before the recorder and the views join them; the other way round
    // they would be thrown out again.
    PlayerTest() {
        GameMsg::Clear();
        Partners::Clear();
        // Mode and state are static and changed by tests: a death leaves the state at overed, and
        // the battle test sets GardenWar. Both are put back here for the next test.
        GameMgr::mode = GameMode::City;
        GameMgr::state = GameState::Gaming;
        runtime = std::make_unique<engine::Runtime>();
        bus.log = &events;
        bus.Listen();
        engine::GameObject::Create("Views")->AddComponent<RecordingViews>()->log = &events;
        engine::GameObject* body = engine::GameObject::Create("Player");
        body->SetTag("Player");
        health = body->AddComponent<HealthItem>();
        controller = body->AddComponent<PlayerController>();
        player = body->AddComponent<Player>();
        player->healthItem = health;
        player->controller = controller;
        // The placing gun stays outside `weapons`. GetWeapon falls back on it for an id that is
        // not carried.
        player->gravityItem = AddWeapon("GravityGun", Weapons::GravityGun, WeaponType::放置枪);
        // One weapon of each remaining kind. Ak, Stinger and Drill share the main slot, Bomb and
        // PortalGun the second, and the hammer has the melee slot to itself.
        player->weapons = {AddWeapon("Hammer", Weapons::Hammer, WeaponType::近战武器),
                           AddWeapon("Ak", Weapons::Ak, WeaponType::步枪),
                           AddWeapon("Stinger", Weapons::Stinger, WeaponType::重型武器),
                           AddWeapon("Bomb", Weapons::Bomb, WeaponType::投掷武器),
                           AddWeapon("Drill", Weapons::Drill, WeaponType::其他武器),
                           AddWeapon("PortalGun", Weapons::PortalGun, WeaponType::特殊武器)};
    }
    // The runtime is reset while `events` and `bus` still exist, because a component may still
    // send or log on its way out. Left to member order, they would be gone before it.
    ~PlayerTest() override {
        runtime.reset();
        GameMsg::Clear();
        Partners::Clear();
    }

    // Hangs the weapon under the player once there is one; without a player it has no parent. The
    // scene owns the result.
    Weapon* AddWeapon(const char* name, Weapons id, WeaponType type) {
        auto* w =
            engine::GameObject::Create(name, player ? player->transform() : nullptr)->AddComponent<Weapon>();
        w->id = id;
        w->type = type;
        return w;
    }
    // Follows GetWeapon's rule, so asking for an id that is not in the list gives the placing gun,
    // not null.
    Weapon* Carried(Weapons id) { return player->GetWeapon(id); }
    /// Runs frames until `seconds` of game time have passed.
    void Wait(float seconds) { runtime->StepSeconds(seconds); }
};

}  // namespace

// ---------------------------------------------------------------- health

TEST_F(PlayerTest, HealthTakesHitsWithinItsBoundsAndReportsOneDeath) {
    // In the third row 100 falls to 40 and then to 0, and the third hit is ignored: two hurts and
    // one death. Healing is a negative hit, so -20000 takes 100 to the ceiling of 9999 and still
    // counts as one hurt.
    const struct {
        const char* what;
        int start;
        std::vector<float> hits;
        float value;
        int hurts, deaths;
    } cases[] = {
        {"one hit", 100, {30}, 70, 1, 0},
        {"overkill stops at 0", 100, {150}, 0, 1, 1},
        {"hits after death are ignored", 100, {60, 60, 60}, 0, 2, 1},
        {"healing stops at the ceiling", 100, {-20000}, 9999, 1, 0},
        {"a start above the ceiling", 20000, {0}, 9999, 1, 0},
    };
    engine::GameObject* unit = engine::GameObject::Create("Unit");
    auto* h = unit->AddComponent<HealthItem>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int hurts = 0, deaths = 0;
        // The same item serves all the rows. Init brings it back even after the row before has
        // killed it, and swaps in callbacks that count into this row's own variables. The death
        // callback comes first, then the hurt callback.
        h->Init(
            c.start, [&] { ++deaths; }, [&] { ++hurts; });
        for (float d : c.hits)
            h->Hurt(d);
        EXPECT_FLOAT_EQ(h->value, c.value);
        EXPECT_EQ(hurts, c.hurts);
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(h->Dead(), c.deaths > 0);
    }
    // An item that was never given Init already holds 100, yet it counts as dead and takes no
    // damage.
    HealthItem* idle = engine::GameObject::Create("Crate")->AddComponent<HealthItem>();
    idle->Hurt(10);
    EXPECT_FLOAT_EQ(idle->value, 100) << "not armed: ignored";
    EXPECT_TRUE(idle->Dead());
    // Both callbacks may be null. The item is alive again here, so being disabled is the one thing
    // left that can stop the hit.
    h->Init(100, nullptr, nullptr);
    h->SetEnabled(false);
    h->Hurt(10);
    EXPECT_FLOAT_EQ(h->value, 100) << "disabled: ignored";
}

// The shield needs three things at once: a running tutorial, its third group not yet done, and the
// player as the target. Each of the other rows breaks one of them, and then the hit of 40 leaves
// 60.
TEST_F(PlayerTest, TheCityTutorialShieldsThePlayerButStillCallsTheHurtCallback) {
    auto* guide = engine::GameObject::Create("Guide")->AddComponent<FakeGuide>();
    engine::GameObject* unit = engine::GameObject::Create("Unit");
    auto* unitHealth = unit->AddComponent<HealthItem>();
    const struct {
        const char* what;
        bool guiding, group3Done;
        HealthItem* target;
        float value;
    } cases[] = {
        {"the player during the tutorial", true, false, health, 100},
        {"the player after its third group", true, true, health, 60},
        {"the player with no tutorial running", false, false, health, 60},
        {"anyone else during the tutorial", true, false, unitHealth, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        guide->guiding = c.guiding;
        // Written for each row, because the flag would otherwise keep the value of the row before.
        DataMgr::SetCityGuidedGroup3(c.group3Done);
        int hurts = 0;
        // The first three rows share the player's own health item; Init puts it back to 100 for
        // each.
        c.target->Init(100, nullptr, [&] { ++hurts; });
        c.target->Hurt(40);
        EXPECT_FLOAT_EQ(c.target->value, c.value);
        EXPECT_EQ(hurts, 1);
    }
}

// ---------------------------------------------------------------- weapons

TEST_F(PlayerTest, EachWeaponKindLandsInItsSlot) {
    // Rows that share a slot follow one another on purpose or by way of others: Ak, Stinger and
    // Drill each replace the main weapon, so the stored one must be the latest.
    const struct {
        Weapons id;
        WeaponSlot slot;
    } cases[] = {
        {Weapons::Ak, WeaponSlot::Main},         {Weapons::Hammer, WeaponSlot::Melee},
        {Weapons::Stinger, WeaponSlot::Main},    {Weapons::Bomb, WeaponSlot::Second},
        {Weapons::Drill, WeaponSlot::Main},      {Weapons::PortalGun, WeaponSlot::Second},
        {Weapons::GravityGun, WeaponSlot::None},
    };
    for (const auto& c : cases) {
        Weapon* w = Carried(c.id);
        SCOPED_TRACE(w->name());
        EXPECT_EQ(WeaponSlotOf(w->type), c.slot);
        player->SetWeapon(c.id);
        EXPECT_EQ(player->currWeapon.Get(), w);
        EXPECT_TRUE(w->gameObject()->activeSelf());
        // The placing gun has no slot of its own kind; for None the check falls through to
        // gravityItem, where it stays for good.
        const Weapon* stored = c.slot == WeaponSlot::Main     ? player->weaponItem.Get()
                               : c.slot == WeaponSlot::Melee  ? player->meleeWeaponItem.Get()
                               : c.slot == WeaponSlot::Second ? player->weaponItem2.Get()
                                                              : player->gravityItem.Get();
        EXPECT_EQ(stored, w);
        // Taking one weapon must put the others away, including those that remain stored in
        // another slot.
        for (const auto& other : player->weapons) {
            if (other.Get() != w) {
                EXPECT_FALSE(other->gameObject()->activeSelf()) << other->name();
            }
        }
        // Checked separately because the placing gun is not in `weapons`: it shows only when it is
        // the one chosen.
        EXPECT_EQ(player->gravityItem->gameObject()->activeSelf(), c.slot == WeaponSlot::None);
    }
    EXPECT_EQ(player->GetWeapon(Weapons::LaserGun), player->gravityItem.Get())
        << "not carried: the placing gun";
}

TEST_F(PlayerTest, SwitchingSlotsTellsTheHudAndTheSameKindDoesNothing) {
    // Fills the melee slot and then the main one, which leaves the Ak in hand and the second slot
    // empty for the cases below.
    player->SetWeapon(Weapons::Hammer);
    player->SetWeapon(Weapons::Ak);
    events.clear();
    player->SwitchWeapon(WeaponType::步枪);
    EXPECT_EQ(events, Strings{}) << "already in hand: silent";
    player->SwitchWeapon(WeaponType::近战武器);
    EXPECT_EQ(events, Strings{"Update_WeaponSelectionStatus=Hammer"});
    EXPECT_TRUE(player->CheckWeapon(Weapons::Hammer));
    EXPECT_FALSE(Carried(Weapons::Ak)->gameObject()->activeSelf());
    events.clear();
    player->SwitchWeapon(WeaponType::投掷武器);
    EXPECT_EQ(events, Strings{}) << "an empty slot: nothing";
    EXPECT_TRUE(player->CheckWeapon(Weapons::Hammer));
    // No clear is needed before this call: the list was just found empty, so the one line expected
    // comes from here.
    player->SwitchWeapon(WeaponType::放置枪);
    EXPECT_EQ(events, Strings{"Update_WeaponSelectionStatus=GravityGun"});

    player->SetWeapon(Weapons::Ak);
    Weapon* ak = player->currWeapon.Get();
    // A magazine of 30 with nothing in it. Calling CheckWeapon without an id then tells the player
    // that the ammunition is short, while the form with an id just answers whether that weapon is
    // in hand.
    ak->ammoBase = 30;
    ak->ammo = 0;
    events.clear();
    player->CheckWeapon();
    EXPECT_EQ(events, Strings{"Game_Message=当前武器弹药不足"});
}

// Holding fire is a static flag on Player, and the attacks follow from it frame by frame. The test
// goes through holding, releasing, an empty magazine and death, each time comparing the number of
// attacks.
TEST_F(PlayerTest, HoldingFireRepeatsTheAttackAsTheCoolDownAllows) {
    // Counts the call and then runs the normal attack, so cool-down and ammunition work as for a
    // real weapon.
    struct CountingWeapon final : Weapon {
        int attacks = 0;
        void Attack() override {
            ++attacks;
            Weapon::Attack();
        }
    };
    auto* gun = engine::GameObject::Create("Gun", player->transform())->AddComponent<CountingWeapon>();
    // An id that none of the fixture's weapons has, so GetWeapon finds this gun and no other.
    gun->id = Weapons::LaserGun;
    gun->type = WeaponType::其他武器;
    // Four cool-downs fit into one second. Rounded up to whole frames they may take about 0.267 s
    // each, so the attacks fall near 0, 0.27, 0.53 and 0.8 s; without that delay a fifth can come
    // at the very end.
    gun->atkTimer = 0.25f;
    player->weapons.push_back(gun);
    player->Init();
    player->SetWeapon(Weapons::LaserGun);
    Player::SetAttacking(true);
    Wait(1.0f);
    // Once every cool-down plus at most one frame: four or five attacks in a second of game time.
    EXPECT_GE(gun->attacks, 4);
    EXPECT_LE(gun->attacks, 5);
    Player::SetAttacking(false);
    // The base for the later counts, so they do not depend on whether four or five attacks came
    // first.
    const int held = gun->attacks;
    Wait(1.0f);
    EXPECT_EQ(gun->attacks, held) << "released: no more attacks";
    EXPECT_FALSE(gun->attacking);

    gun->ammoBase = 10;
    // Fire is held for a second with nothing loaded: one attack goes out for the click and no
    // other follows it.
    gun->ammo = 0;
    Player::SetAttacking(true);
    Wait(1.0f);
    EXPECT_EQ(gun->attacks, held + 1) << "an empty magazine stays busy after its click";
    Player::SetAttacking(false);
    player->Death();
    Player::SetAttacking(true);
    // Without this the empty magazine alone could explain the silence, and the check would say
    // nothing about death.
    gun->ammoBase = 0;
    Wait(1.0f);
    EXPECT_EQ(gun->attacks, held + 1) << "the dead do not fire";
}

// ---------------------------------------------------------------- start, death and revive

TEST_F(PlayerTest, InitEquipsAndTellsTheHudInOrder) {
    // Init equips the hammer before it reports anything else. Of the three ammunition messages
    // only the middle one names a weapon, since the hammer is all that has been taken up by then.
    player->Init();
    EXPECT_EQ(events, (Strings{"Update_WeaponInfo=Hammer", "Update_WeaponSelectionStatus=Hammer",
                               "Update_TNTExplosion=false", "Update_HealthInfo=100", "Update_AmmoInfo=none",
                               "Update_AmmoInfo=Hammer", "Update_AmmoInfo=none"}));
    EXPECT_TRUE(controller->control);
    EXPECT_FALSE(player->death);
}

// One life from a fatal hit to the revival, with checks before and after the body's movement ends,
// since the views wait for it.
TEST_F(PlayerTest, DeathTipsTheBodyThenShowsTheDeathViewAndReviveUndoesItInOrder) {
    player->Init();
    events.clear();
    // Opened before the hit, so that it sees both reports of death and can tell one log line from
    // two.
    engine::LogCapture log;
    health->Hurt(150);
    EXPECT_EQ(events, (Strings{"Update_HealthInfo=0", "Player_Hurt", "Sandbox_FightState=false",
                               "hide PlayerView", "hide HUDView"}));
    EXPECT_TRUE(log.Contains("角色死亡"));
    EXPECT_TRUE(player->death);
    EXPECT_FALSE(controller->control);
    EXPECT_EQ(GameMgr::state, GameState::overed);

    player->Death();  // a second report (a death zone, say) while dead
    EXPECT_EQ(log.Count("角色死亡"), 1u);
    // The fall takes between 0.4 and 0.6 s: at the first check the death view must still be
    // missing, at the second it must be there.
    Wait(0.4f);
    EXPECT_EQ(events.back(), "hide HUDView") << "the view waits for the fall";
    Wait(0.2f);
    EXPECT_EQ(events.back(), "show DeadView");
    // The body may tip either way. An angle of 270 has the remainder -90 against 360, and the
    // absolute value makes both ways read as 90.
    EXPECT_NEAR(std::abs(std::remainder(player->transform()->eulerAngles().z, 360.0f)), 90.0f, 0.5f);

    events.clear();
    // Goes in through the game manager and not through the player. The death view is hidden at
    // once, but health, control and the other views wait until the body is upright.
    GameMgr::Game_Revive();
    Wait(0.4f);
    EXPECT_EQ(events, Strings{"hide DeadView"});
    EXPECT_TRUE(player->death) << "still dead while the body rights itself";
    Wait(0.2f);
    EXPECT_EQ(events, (Strings{"hide DeadView", "Update_HealthInfo=100", "show PlayerView",
                               "show MessageView", "show HUDView"}));
    EXPECT_FALSE(player->death);
    EXPECT_TRUE(controller->control);
    EXPECT_FALSE(health->Dead());
    // The remainder makes an angle such as 359.9 read as -0.1, so a body just short of a full turn
    // still counts as upright.
    EXPECT_NEAR(std::remainder(player->transform()->eulerAngles().z, 360.0f), 0.0f, 0.5f);

    events.clear();
    // The refusal covers the callback too: "action" must not appear in the list.
    player->Revive([&] { events.push_back("action"); });
    Wait(1.0f);
    EXPECT_EQ(events, Strings{}) << "a living player outside the faction battle is not revived";
}

// Two rounds on the same player, first with the battle not being fought and then with it. The side
// changes in both, while the death view appears only in the second.
TEST_F(PlayerTest, InTheFactionBattleDeathSwitchesSidesAndShowsTheViewOnlyWhileItIsFought) {
    GameMgr::mode = GameMode::GardenWar;
    auto* battle = engine::GameObject::Create("Battle")->AddComponent<FakeBattle>();
    for (bool fighting : {false, true}) {
        SCOPED_TRACE(fighting);
        // Starts each round from a living player with the standard equipment.
        player->Init();
        battle->fighting = fighting;
        events.clear();
        player->Death();
        Wait(0.6f);
        // Comparing with `fighting` covers both rounds: the view must be missing in the first and
        // come last in the second.
        EXPECT_EQ(events.back() == "show DeadView", fighting);
        player->Revive({});
        Wait(0.6f);
        EXPECT_FALSE(player->death);
    }
    EXPECT_EQ(battle->switches, 2);
    events.clear();
    // Unlike in the city, a living player is revived here. The health is reported first and the
    // callback runs after it; no view is shown or hidden.
    player->Revive([&] { events.push_back("action"); });
    Wait(0.6f);
    EXPECT_EQ(events, (Strings{"Update_HealthInfo=100", "action"})) << "revives a living player here";
}

// ---------------------------------------------------------------- driving inputs

TEST_F(PlayerTest, DrivingFlagsFollowTheKeysAndTheNitroHoldsTheThrottle) {
    // The static readers and setters go through an instance. Before one exists they must still be
    // callable, so reading gives false and setting is simply lost.
    EXPECT_FALSE(GameInput::Accelerate()) << "no instance: false";
    GameInput::SetBrake(true);  // goes nowhere
    auto* input = engine::GameObject::Create("GameInput")->AddComponent<GameInput>();
    engine::InputState keys;
    // The static input now points at a local variable. The fixture does not detach it, so the last
    // line of the test has to.
    engine::Input::SetState(&keys);
    // Pairs each key with the static reader of the flag it drives, so one loop can take all six
    // through press, hold and release.
    const struct {
        engine::KeyCode key;
        bool (*read)();
    } cases[] = {
        {engine::KeyCode::W, &GameInput::Accelerate},
        {engine::KeyCode::S, &GameInput::Brake},
        {engine::KeyCode::A, &GameInput::TurnLeft},
        {engine::KeyCode::D, &GameInput::TurnRight},
        {engine::KeyCode::Space, &GameInput::Handbrake},
        {engine::KeyCode::LeftShift, &GameInput::NitrogenAccelerationing},
    };
    auto frame = [&] {
        keys.NewFrame(1.0f / 60.0f);
        runtime->StepFrames(1);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::KeyName(c.key));
        keys.KeyEvent(c.key, true);
        frame();
        EXPECT_TRUE(c.read());
        // A second frame without a new event separates a held flag from one that is true only in
        // the frame of the press.
        frame();
        EXPECT_TRUE(c.read()) << "held";
        keys.KeyEvent(c.key, false);
        frame();
        EXPECT_FALSE(c.read());
    }
    keys.KeyEvent(engine::KeyCode::LeftShift, true);
    frame();
    EXPECT_TRUE(GameInput::Accelerate()) << "the nitro key holds the throttle too";

    // Turned off while the nitro flag is up. The release that follows must then pass unnoticed,
    // and the flag stays as the last keyboard frame left it.
    input->useKeyboard = false;
    keys.KeyEvent(engine::KeyCode::LeftShift, false);
    frame();
    EXPECT_TRUE(GameInput::NitrogenAccelerationing()) << "keyboard off: the keys change nothing";
    // The flags can still be set from code with the keyboard off. Clearing the nitro also lets go
    // of the throttle it was holding.
    GameInput::SetNitrogenAccelerationing(false);
    EXPECT_FALSE(GameInput::Accelerate());
    GameInput::SetTurnLeft(true);
    // Init drops flags that are still set, shown here on the left turn.
    input->Init();
    EXPECT_FALSE(GameInput::TurnLeft());
    engine::Input::SetState(nullptr);
}

// ---------------------------------------------------------------- vehicles

TEST_F(PlayerTest, EnteringAndLeavingAVehicleTellTheHudInOrder) {
    // Joined before the first message of interest; the lists below then mix views, vehicle calls
    // and HUD flags in a single order.
    bus.ListenToVehicleHud();
    auto* input = engine::GameObject::Create("GameInput")->AddComponent<GameInput>();
    player->Init();  // listens for the vehicle nearby
    events.clear();
    // Neither call has a vehicle to work on, so each must answer with its message and touch
    // nothing else.
    player->InVehicle();
    player->OutVehicle();
    EXPECT_EQ(events, (Strings{"Game_Message=载具异常，无法进入", "Game_Message=载具异常，无法离开"}))
        << "nothing nearby, nothing driven: a message and no change";

    auto* cannon = engine::GameObject::Create("TankGun")->AddComponent<Weapon>();
    cannon->weaponBulletType = WeaponBulletType::坦克弹药;
    // Built from the current stock instead of a fixed number, so the expected line follows
    // whatever the game manager reports.
    const std::string ammo = "坦克弹药:" + std::to_string(GameMgr::GetWeaponBulletNum(6));
    // The rows differ in three ways: the car gets no fire button and no vehicle bar, the tank with
    // its gun adds a line for the ammunition, and the helicopter swaps the car panel for the plane
    // panel.
    const struct {
        VehicleType type;
        Weapon* gun;
        Strings enter;
    } cases[] = {
        {VehicleType::Car,
         nullptr,
         {"Enter", "hide PlayerView", "show VehicleView", "Update_BottomBarState=false",
          "Update_FireBtn=false", "Update_VehicleBottomBarState=false", "Update_CarPanelState=true",
          "Update_PlanePanelState=false"}},
        {VehicleType::Tank,
         cannon,
         {"Enter", "hide PlayerView", "show VehicleView", "Update_BottomBarState=false",
          "Update_FireBtn=true", "Update_VehicleBottomBarState=true", "Update_VehicleBottomBarInfo=" + ammo,
          "Update_CarPanelState=true", "Update_PlanePanelState=false"}},
        {VehicleType::Helicopet,
         nullptr,
         {"Enter", "hide PlayerView", "show VehicleView", "Update_BottomBarState=false",
          "Update_FireBtn=true", "Update_VehicleBottomBarState=true", "Update_CarPanelState=false",
          "Update_PlanePanelState=true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        engine::GameObject* car = engine::GameObject::Create("Vehicle");
        car->transform()->SetPosition({10, 0, 0});
        auto* vehicle = car->AddComponent<Vehicle>();
        vehicle->type = c.type;
        vehicle->gun = c.gun;
        vehicle->log = &events;
        // Offers the vehicle as the one nearby. Each row sends its own, which takes the place of
        // the previous row's car, still in the scene.
        GameMsg::Send(Msg::UPDATE_GETVEHICLE, engine::Ref<Vehicle>(vehicle));
        events.clear();
        player->InVehicle();
        EXPECT_EQ(events, c.enter);
        EXPECT_FALSE(Player::IsActive()) << "the body rides along hidden";
        // From here on the player moves with the vehicle, and keeps the offset it had when it got
        // in.
        EXPECT_EQ(player->transform()->parent(), car->transform());
        EXPECT_EQ(player->currentVehicleWeapon.Get(), c.gun);
        // Added after the player got in, so the link to the HUD cannot depend on a health item
        // found on entering. The hit of 50 takes 300 to 250.
        auto* hull = car->AddComponent<HealthItem>();
        hull->Init(300, nullptr, nullptr);
        events.clear();
        hull->Hurt(50);
        EXPECT_EQ(events, Strings{"Update_VehicleHealthInfo=250"})
            << "the driven vehicle's health goes to its HUD";

        // Set as if the keys were still held at the moment of leaving; OutVehicle has to clear
        // them, or the next vehicle would start off by itself.
        input->accelerate = input->turnLeft = input->nitrogenAccelerationing = true;
        // The player got in at the origin, 10 m from a vehicle at x = 10, so it rides at -10 along
        // x. With the vehicle at (20, 0, 5) it comes out at x = 10 and z = 5.
        car->transform()->SetPosition({20, 0, 5});  // driven somewhere
        events.clear();
        engine::LogCapture log;
        player->OutVehicle();
        EXPECT_EQ(events,
                  (Strings{"Leave", "hide VehicleView", "show PlayerView", "Update_BottomBarState=true"}));
        EXPECT_TRUE(log.Contains("离开载具"));
        EXPECT_TRUE(Player::IsActive());
        EXPECT_EQ(player->transform()->parent(), nullptr);
        // It rode along 10 m to the vehicle's side, where it got in, and gets out there.
        const engine::Vector3 out = player->transform()->position();
        EXPECT_NEAR(out.x, 10.0f, 1e-4f);
        EXPECT_NEAR(out.z, 5.0f, 1e-4f);
        EXPECT_FALSE(player->currentRideVehicle.WasSet());
        EXPECT_FALSE(GameInput::Accelerate() || GameInput::TurnLeft() ||
                     GameInput::NitrogenAccelerationing());
        // Back to the origin, so that the 10 m offset also holds for the next row.
        player->transform()->SetPosition({0, 0, 0});
        events.clear();
        hull->Hurt(50);
        EXPECT_EQ(events, Strings{}) << "not driven: no vehicle HUD";
    }
}

TEST_F(PlayerTest, IgnitingTellsTheSandboxThenTheHud) {
    struct Sink : LiveToken {
        Strings* log = nullptr;
        void Boom() { log->push_back("Sandbox_TNTExplosion"); }
    } sink;
    sink.log = &events;
    // Joins the sandbox's message to the same timeline, which is what lets the test see that it
    // goes out before the HUD's.
    GameMsg::Register(Msg::SANDBOX_TNTEXPLOSION, &sink, &Sink::Boom);
    player->Ignite();
    EXPECT_EQ(events, (Strings{"Sandbox_TNTExplosion", "Update_TNTExplosion=false"}));
}

// ---------------------------------------------------------------- throwing

namespace {

/// A thrown thing that only notes where it was started from.
class FakeThrown final : public engine::Component, public IThrowable {
public:
    int inits = 0;
    engine::Vector3 startedAt{0, 0, 0};
    void Init() override {
        ++inits;
        // Noted inside Init, so the test can tell whether the copy had been put in place before it
        // was started.
        startedAt = transform()->position();
    }
};

}  // namespace

// SetThrown goes by kind: the last template of that kind wins, without a match the first in the
// list is taken, and an empty list leaves an empty path.
TEST_F(PlayerTest, TheThrownTemplateIsTheLastOfItsKindElseTheFirst) {
    const struct {
        std::vector<ThrowTemplate> throws;
        std::string chosen;
    } cases[] = {
        {{{Throws::Hammer, "Test/HammerA"}, {Throws::Hammer, "Test/HammerB"}}, "Test/HammerB"},
        {{{Throws(7), "Test/Other"}, {Throws(8), "Test/Other2"}}, "Test/Other"},  // no hammer: the first
        {{}, ""},                                                                 // nothing to throw
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The same player goes through all the rows, so the empty list also has to replace the
        // "Test/Other" chosen just before.
        player->throws = c.throws;
        player->SetThrown(Throws::Hammer);
        EXPECT_EQ(player->currThrown.path, c.chosen);
    }
}

TEST_F(PlayerTest, AThrowStartsAPoolCopyAtTheHandAndTheHammerComesBack) {
    // The prefab is made in code: its builder puts the recording component on the root, so each
    // copy can report its own start.
    engine::Prefabs::Register("Test/ThrownHammer",
                              [](engine::GameObject& root) { root.AddComponent<FakeThrown>(); });
    // The throw starts from the placing gun's transform, so moving it gives the hand a position
    // that cannot be mistaken for the origin.
    player->gravityItem->transform()->SetPosition({1, 2, 3});
    player->throws = {{Throws::Hammer, "Test/ThrownHammer"}};
    player->Init();
    Weapon* hammer = Carried(Weapons::Hammer);
    ASSERT_TRUE(player->CheckWeapon(Weapons::Hammer));

    player->Throw();
    // Throw returns nothing to check, so the copy is looked up by the name that clones of this
    // prefab carry.
    engine::GameObject* copy = engine::GameObject::Find(engine::Prefabs::CloneName("Test/ThrownHammer"));
    ASSERT_NE(copy, nullptr);
    auto* thrown = copy->GetComponent<FakeThrown>();
    EXPECT_EQ(thrown->inits, 1);
    EXPECT_NEAR(engine::Magnitude(thrown->startedAt - engine::Vector3{1, 2, 3}), 0.0f, 1e-5f)
        << "from the hand";
    EXPECT_FALSE(hammer->gameObject()->activeSelf()) << "the hammer left the hand";
    // The extra 0.05 s is three frames, enough for the return to happen even if it falls just
    // after a frame.
    Wait(Player::kHammerBackSeconds + 0.05f);
    EXPECT_TRUE(hammer->gameObject()->activeSelf()) << "and is back";

    // A weapon taken while the hammer is away stays in hand when the hammer's time is up.
    player->Throw();
    // The hammer's return is still pending at this point. When its time is up it must not take the
    // hand back from the Ak.
    player->SetWeapon(Weapons::Ak);
    Wait(Player::kHammerBackSeconds + 0.05f);
    EXPECT_FALSE(hammer->gameObject()->activeSelf());
    EXPECT_TRUE(player->CheckWeapon(Weapons::Ak));
}
