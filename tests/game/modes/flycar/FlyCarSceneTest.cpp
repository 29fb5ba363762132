// The flying-car mode's components in a scene: the giant's degree, rewards and destruction, the
// manager's order of giants and its countdown, the cars laid out and laid out again when the last
// is lost (through the re-entrant chain of a car's death), and the kill zone's repeated contacts.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/data/DataMgr.h"
#include "game/modes/burst/ActiveChecked.h"
#include "game/modes/flycar/FlyCarBoss.h"
#include "game/modes/flycar/FlyCarBossMgr.h"
#include "game/modes/flycar/FlyCarCar.h"
#include "game/modes/flycar/FlyCarDeathCollider.h"
#include "game/modes/flycar/FlyCarModeMgr.h"
#include "game/vehicles/vehicle/Vehicle.h"
#include "game/vehicles/vehicle/VehicleChecker.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "tests/game/core/game/GameTestSupport.h"

using namespace game;
using engine::GameObject;

namespace {

struct Counter : LiveToken {
    int bossDestroyed = 0;
    void Listen() { GameMsg::Register(Msg::FLYCAR_BOSSDESTROY, this, &Counter::Destroyed); }
    void Destroyed() { ++bossDestroyed; }
};

/// A giant template of one kind: a root carrying the boss and a name.
void RegisterGiant(const std::string& path) {
    engine::Prefabs::Register(path, [](GameObject& root) { root.AddComponent<FlyCarBoss>(); });
}

/// A car template: a vehicle with its own unit and an entry zone below it.
constexpr const char* kCar = "Test/FlyCar/Car";
void RegisterCar() {
    engine::Prefabs::Register(kCar, [](GameObject& root) {
        root.AddComponent<Vehicle>();
        root.AddComponent<FlyCarCar>();
        GameObject* zone = GameObject::Create("Zone", root.transform());
        zone->AddComponent<VehicleChecker>();
    });
}

class FlyCarSceneTest : public gametest::GameFixture {
protected:
    FlyCarSceneTest() {
        engine::Random::InitState(11);
        recorder.Listen();
        counter.Listen();
        GameMgr::mode = GameMode::FlyCar;
    }
    void Frame() { runtime->Step(1.0f / 50); }

    int Heard(const std::string& what) const {
        int n = 0;
        for (const auto& h : recorder.heard)
            n += h == what;
        return n;
    }

    /// A giant with two core bodies, each watched by a relay.
    FlyCarBoss* MakeGiant(std::vector<DynamicVoxelObj*>& bodies) {
        GameObject* root = GameObject::Create("Giant");
        auto* boss = root->AddComponent<FlyCarBoss>();
        for (int i = 0; i < 2; ++i) {
            GameObject* part = GameObject::Create("Core" + std::to_string(i), root->transform());
            auto* body = part->AddComponent<DynamicVoxelObj>();
            body->undestruction = true;  // as a burst giant's template would leave it
            boss->centerBodys.emplace_back(body);
            boss->centerCheckes.emplace_back(part->AddComponent<ActiveChecked>());
            bodies.push_back(body);
        }
        return boss;
    }

    Counter counter;
};

void SetCounts(DynamicVoxelObj* body, int start, int now) {
    body->startVoxelCount = start;
    body->currentActiveVoxelCount = now;
    body->miniActiveCount = start / 2;
}

}  // namespace

TEST_F(FlyCarSceneTest, TheGiantPaysForItsDamageAndGoesWithItsLastCoreBody) {
    std::vector<DynamicVoxelObj*> bodies;
    FlyCarBoss* boss = MakeGiant(bodies);
    engine::Ref<GameObject> giant(boss->gameObject());
    Frame();
    EXPECT_FALSE(bodies[0]->undestruction) << "the core is open from the start";
    EXPECT_EQ(boss->thresholds.size(), 10u);
    EXPECT_EQ(boss->degreeOfDamage(), 0) << "nothing counted yet reads 0, not 0/0";

    SetCounts(bodies[0], 100, 100);
    SetCounts(bodies[1], 100, 63);
    EXPECT_EQ(boss->degreeOfDamage(), 37);
    const int before = DataMgr::DiamondNum();
    EXPECT_EQ(boss->CheckAndClaimRewards(), "(获得钻石<color=red>x3</color>)");
    EXPECT_EQ(DataMgr::DiamondNum(), before + 3);
    EXPECT_EQ(Heard("Game_Message=获得钻石x3"), 1);
    EXPECT_EQ(boss->CheckAndClaimRewards(), "(还差<color=red>3%</color>可获得钻石奖励)");
    EXPECT_EQ(DataMgr::DiamondNum(), before + 3);

    // A core body gone counts its residual half.
    bodies[0]->gameObject()->SetActive(false);
    EXPECT_EQ(boss->degreeOfDamage(), 87);
    EXPECT_EQ(counter.bossDestroyed, 0);
    // The last one takes the giant with it, once, with no destroy-score bonus.
    engine::Destroy(bodies[1]->gameObject());
    Frame();
    EXPECT_EQ(counter.bossDestroyed, 1);
    Frame();
    EXPECT_EQ(giant.Get(), nullptr);
    EXPECT_EQ(counter.bossDestroyed, 1) << "the giant's own teardown is no second destruction";
    EXPECT_EQ(GameMgr::DestroyScore, 0);
}

TEST_F(FlyCarSceneTest, RemovingAGiantWholeIsNotItsDestruction) {
    std::vector<DynamicVoxelObj*> bodies;
    FlyCarBoss* boss = MakeGiant(bodies);
    Frame();
    boss->DeathTest();
    Frame();
    EXPECT_EQ(counter.bossDestroyed, 0);
}

TEST_F(FlyCarSceneTest, TheManagerBringsTheDefaultGiantThenTheOthersAfterEachCountdown) {
    for (const char* kind : {"Test/FlyCar/A", "Test/FlyCar/B", "Test/FlyCar/C"})
        RegisterGiant(kind);
    auto* tasks = testing_partners::Add<testing_partners::FakeTasks>();
    int invincible = 0;
    tasks->progress = [&](TaskName t, int n) { invincible += t == TaskName::无敌 ? n : 0; };
    GameObject* panel = GameObject::Create("Countdown");
    auto* tips = GameObject::Create("Tips", panel->transform())->AddComponent<engine::ui::Text>();
    auto* mgr = GameObject::Create("FlyCarBossMgr")->AddComponent<FlyCarBossMgr>();
    mgr->boss = {"Test/FlyCar/A", "Test/FlyCar/B", "Test/FlyCar/C"};
    mgr->defaultBoss = "Test/FlyCar/A";
    mgr->interval = 2.5f;
    mgr->bossCreateTips = tips;
    Frame();  // no loading screen: the default giant comes at once
    ASSERT_NE(mgr->currentBoss.Get(), nullptr);
    EXPECT_EQ(mgr->cycle.lastBossIndex, 0);
    EXPECT_FALSE(panel->activeSelf());
    // The mode start's FLYCAR_BOSSCREATE in a scene without a loading screen brings no second giant.
    GameMsg::Send(Msg::FLYCAR_BOSSCREATE);
    EXPECT_EQ(mgr->transform()->childCount(), 1);

    std::vector<int32_t> order{mgr->cycle.lastBossIndex};
    const int diamonds = DataMgr::DiamondNum();
    for (int boss = 0; boss < 6; ++boss) {
        SCOPED_TRACE("giant " + std::to_string(boss));
        mgr->BossDeathTest();
        GameMsg::Send(Msg::FLYCAR_BOSSDESTROY);
        EXPECT_EQ(mgr->currentBoss.Get(), nullptr);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(tips->text(), "距下一个巨人刷新还有：2秒");
        runtime->StepSeconds(1.05f);
        EXPECT_EQ(tips->text(), "距下一个巨人刷新还有：1秒");
        EXPECT_EQ(mgr->currentBoss.Get(), nullptr);
        runtime->StepSeconds(1.0f);
        ASSERT_NE(mgr->currentBoss.Get(), nullptr);
        EXPECT_FALSE(panel->activeSelf());
        order.push_back(mgr->cycle.lastBossIndex);
    }
    EXPECT_EQ(std::set<int32_t>(order.begin() + 1, order.begin() + 3), (std::set<int32_t>{1, 2}));
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_NE(order[i], order[i - 1]);
    EXPECT_EQ(DataMgr::DiamondNum(), diamonds + 6 * 3);
    EXPECT_EQ(Heard("Game_Message=获得钻石+3"), 6);
    EXPECT_EQ(Heard("Game_Message=巨人出现啦"), 7);
    EXPECT_EQ(invincible, 6);
}

TEST_F(FlyCarSceneTest, TheDeathViewHearsTheLiveGiantOrThatItIsGone) {
    RegisterGiant("Test/FlyCar/A");
    auto* mode = GameObject::Create("FlyCarModeMgr")->AddComponent<FlyCarModeMgr>();
    auto* mgr = GameObject::Create("FlyCarBossMgr")->AddComponent<FlyCarBossMgr>();
    mode->flyCarBossMgr = mgr;
    mgr->boss = {"Test/FlyCar/A"};
    mgr->defaultBoss = "Test/FlyCar/A";
    mgr->interval = 0;
    IFlyCarPartner* partner = Partners::Find<IFlyCarPartner>();
    ASSERT_EQ(partner, mode);
    EXPECT_EQ(partner->GetCurrentBossDegreeOfDamage(), -1);
    EXPECT_EQ(partner->GetCurrentBossDegreeOfDamageReward(), "(等待新巨人刷新)");
    Frame();
    EXPECT_EQ(partner->GetCurrentBossDegreeOfDamage(), 0) << "a giant of no counted cells reads 0";
    EXPECT_EQ(partner->GetCurrentBossDegreeOfDamageReward(), "(还差<color=red>10%</color>可获得钻石奖励)");
    mgr->BossDeathTest();
    EXPECT_EQ(partner->GetCurrentBossDegreeOfDamage(), -1) << "a giant being removed is gone";
}

namespace {

/// Something in the scene that blows up every laid-out car the first time the sandbox is cleared
/// (an explosion chain reaching the cars while they are being put away).
struct ChainReaction : LiveToken {
    FlyCarModeMgr* mode = nullptr;
    bool armed = false;
    bool everyTime = false;  ///< it goes off at every clearing, not just the first
    bool fired = false;
    /// Before the cars: it hears the clearing while they are still laid out.
    void Listen() { GameMsg::Register(Msg::SANDBOX_CLEARITEM, this, &ChainReaction::Cleared); }
    void Cleared() {
        if (!armed || (fired && !everyTime)) return;
        fired = true;
        const auto cars = mode->temporaryVehicles;
        for (const auto& c : cars)
            if (GameObject* car = c.Get()) car->GetComponent<FlyCarCar>()->StateDeath();
    }
};

class FlyCarCourseTest : public FlyCarSceneTest {
protected:
    FlyCarCourseTest() {
        RegisterCar();
        mode = GameObject::Create("FlyCarModeMgr")->AddComponent<FlyCarModeMgr>();
        for (int i = 0; i < 3; ++i) {
            GameObject* point = GameObject::Create("Point" + std::to_string(i));
            point->transform()->SetPosition({float(i) * 10, 0, 0});
            mode->vehicleGenerationPoint.emplace_back(point->transform());
            mode->vehicles.push_back(kCar);
        }
    }

    /// The laid-out cars are the full, distinct, live set.
    void ExpectFullSet() {
        ASSERT_EQ(mode->temporaryVehicles.size(), 3u);
        std::set<GameObject*> distinct;
        for (const auto& c : mode->temporaryVehicles) {
            GameObject* car = c.Get();
            ASSERT_NE(car, nullptr);
            distinct.insert(car);
            EXPECT_TRUE(car->activeSelf());
            EXPECT_TRUE(car->GetComponent<FlyCarCar>()->InUse());
            EXPECT_TRUE(car->GetComponent<Vehicle>()->inited);
            EXPECT_TRUE(car->GetComponentInChildren<VehicleChecker>(true)->enabled());
        }
        EXPECT_EQ(distinct.size(), 3u);
        // No car outside the list is left standing in use (a layout inside a layout would leave one).
        int inUse = 0;
        for (FlyCarCar* car : GameObject::FindObjectsOfType<FlyCarCar>(true))
            inUse += car->InUse();
        EXPECT_EQ(inUse, 3);
    }
    FlyCarCar* Car(size_t i) { return mode->temporaryVehicles[i].Get()->GetComponent<FlyCarCar>(); }

    FlyCarModeMgr* mode = nullptr;
};

}  // namespace

TEST_F(FlyCarCourseTest, LosingTheLastCarLaysOutAllOfThemAgain) {
    mode->VehicleGeneration();
    ExpectFullSet();
    EXPECT_EQ(Heard("Sandbox_ClearItem"), 1);
    EXPECT_EQ(mode->temporaryVehicles[1].Get()->transform()->position(), engine::Vector3(11, 1, 1));

    FlyCarCar* first = Car(0);
    first->StateDeath();
    first->StateDeath();  // the second death of the same car changes nothing
    EXPECT_EQ(mode->temporaryVehicles.size(), 2u);
    Car(0)->StateDeath();
    EXPECT_EQ(mode->temporaryVehicles.size(), 1u);
    EXPECT_EQ(Heard("Sandbox_ClearItem"), 1);
    Car(0)->StateDeath();  // the last one: the dying car itself may come back from the pool
    ExpectFullSet();
    EXPECT_EQ(Heard("Sandbox_ClearItem"), 2);
}

TEST_F(FlyCarCourseTest, CarsDyingWhileTheyAreClearedLeaveOneFullSet) {
    for (bool everyTime : {false, true}) {
        SCOPED_TRACE(everyTime ? "at every clearing" : "once");
        ChainReaction chain;
        chain.mode = mode;
        chain.everyTime = everyTime;
        chain.Listen();
        mode->VehicleGeneration();
        chain.armed = true;
        mode->VehicleGeneration();  // the last car's death asks for a layout inside this one
        chain.armed = false;
        ExpectFullSet();
        EXPECT_TRUE(chain.fired);
    }
}

TEST_F(FlyCarCourseTest, TheKillZoneDestroysACarOnceHoweverLongItStaysOnIt) {
    mode->VehicleGeneration();
    GameObject* car = mode->temporaryVehicles[2].Get();
    FlyCarDeathCollider::Strike(car);  // the contact begins
    FlyCarDeathCollider::Strike(car);  // and stays, step after step
    FlyCarDeathCollider::Strike(car);
    EXPECT_EQ(mode->temporaryVehicles.size(), 2u);
    EXPECT_FALSE(car->activeSelf());
    // Not a car, and the player's tag without a player: nothing happens.
    GameObject* rock = GameObject::Create("Rock");
    FlyCarDeathCollider::Strike(rock);
    rock->SetTag("Player");
    FlyCarDeathCollider::Touch(rock);
    EXPECT_EQ(mode->temporaryVehicles.size(), 2u);
}

TEST_F(FlyCarCourseTest, PointsWithoutACarTemplateStayEmpty) {
    GameObject* extra = GameObject::Create("Point3");
    mode->vehicleGenerationPoint.emplace_back(extra->transform());
    EXPECT_EQ(mode->UsablePoints(), 3u);
    mode->VehicleGeneration();
    ExpectFullSet();
}
