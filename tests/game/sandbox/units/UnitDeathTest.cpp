// How units leave the world: the death of each kind in its order (pieces, diamond, task, drop,
// back to the pool), forced deaths and clears through the bus, and handlers gone once recycled.

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Prefabs.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/player/Player.h"
#include "game/player/projectiles/BodyDestroy.h"
#include "game/sandbox/units/SandboxProps.h"
#include "game/vehicles/vehicle/Vehicle.h"
#include "tests/game/sandbox/units/UnitTestScene.h"

namespace units_test {
namespace {

using game::SandboxAllies;
using game::SandboxEnemy;
using game::SandboxState;

constexpr const char* kPiece = "Test/Piece";
constexpr const char* kDrop = "Test/Drop";
constexpr const char* kBoom = "Test/Boom";

/// What happened, in order, as the partners saw it.
std::vector<std::string>* journal = nullptr;

// Stands in for the task system and adds up the amounts reported for two of the tasks. Any report,
// whatever its task, leaves a "task" entry in the journal.
class Tasks final : public engine::Component, public game::ITaskPartner {
public:
    int chases = 0;
    int wrecks = 0;
    void Awake() override { game::Partners::Register<game::ITaskPartner>(*this); }
    void UpdateTaskProgress(game::TaskName task, int amount) override {
        if (task == game::TaskName::追击) chases += amount;
        if (task == game::TaskName::汽车报废师) wrecks += amount;
        if (journal) journal->push_back("task");
    }
};

// Writes down how many enemies are listed at the moment it is asked. An entry of "listed=1"
// therefore proves that the dying enemy had not yet left the lists. The owner must be set before
// the journal is in use.
class Diamond final : public engine::Component, public game::IGuardedDiamond {
public:
    FakeOwner* owner = nullptr;
    void CheckForVictoryConditions() override {
        if (journal) journal->push_back("diamond listed=" + std::to_string(owner->lists.EnemyItems.size()));
    }
};

// Keeps the type it was given so that a test can check its range, and journals the moment of the
// drop.
class Drop final : public engine::Component, public game::ISandboxDrop {
public:
    int bulletType = 0;
    void InitAmmoDrop(int type) override {
        bulletType = type;
        if (journal) journal->push_back("drop");
    }
};

// As long as one of these is registered the guide counts as running. It registers on waking with
// group 1, and a test changes the group afterwards, before any unit dies.
class Guide final : public engine::Component, public game::IGuidePartner {
public:
    int group = 1;
    int steps = 0;
    void Awake() override { game::Partners::Register<game::IGuidePartner>(*this); }
    bool IsGuiding() const override { return true; }
    int GroupIndex() const override { return group; }
    int StepIndex() const override { return 0; }
    void NextStep() override { ++steps; }
};

// Adds the prefabs, a task partner and a journal to the shared unit scene.
struct UnitDeath : UnitScene {
    // Member initialisers run after the base class is constructed, so the scene is already there
    // to create this object in.
    Tasks* tasks = engine::GameObject::Create("Tasks")->AddComponent<Tasks>();
    std::vector<std::string> events;

    UnitDeath() {
        // The partners write through this pointer into a member of the fixture, so it is valid
        // only as long as the fixture is.
        journal = &events;
        engine::Prefabs::Register(kPiece, [](engine::GameObject& root) {
            root.AddComponent<engine::MeshFilter>();
            root.AddComponent<engine::MeshRenderer>();
            root.AddComponent<engine::BoxCollider>();
            root.AddComponent<engine::Rigidbody>();
            root.AddComponent<game::BodyDestroyClone>();
        });
        engine::Prefabs::Register(kDrop, [](engine::GameObject& root) { root.AddComponent<Drop>(); });
        // An empty object is enough, since the tests only ask whether the explosion was spawned.
        engine::Prefabs::Register(kBoom, [](engine::GameObject&) {});
    }
    // The events vector is destroyed before the base class takes the scene down, so the pointer is
    // cleared first and a late partner call finds null and writes nothing.
    ~UnitDeath() override { journal = nullptr; }

    /// A limb (an intact mesh) with its hidden piece marker under it.
    template <class Unit>
    static game::BodyDestroyPart* Limb(Unit& unit) {
        // Builds the limb under the unit and the marker under the limb, so a test gets from the
        // returned part to its limb through the parent. The part borrows the limb's filter and
        // renderer and names the prefab to spawn when the limb breaks.
        engine::GameObject* limb = engine::GameObject::Create("Limb", unit.transform());
        limb->AddComponent<engine::MeshFilter>();
        limb->AddComponent<engine::MeshRenderer>();
        engine::GameObject* marker = engine::GameObject::Create("Piece", limb->transform());
        auto* part = marker->AddComponent<game::BodyDestroyPart>();
        part->bodyClone = kPiece;
        part->filter = limb->GetComponent<engine::MeshFilter>();
        part->renderer = limb->GetComponent<engine::MeshRenderer>();
        unit.bodys.emplace_back(part);
        return part;
    }
    // Counts the pieces in use: a clone whose inited flag is off is in the scene but does not
    // count.
    static int FlyingPieces() {
        int n = 0;
        for (auto* clone : engine::GameObject::FindObjectsOfType<game::BodyDestroyClone>())
            n += clone->inited ? 1 : 0;
        return n;
    }
};

TEST_F(UnitDeath, EnemyDiesInOrderPiecesDiamondTaskDropThenLeavesTheLists) {
    auto* enemy = Spawn<SandboxEnemy>("Enemy", {0, 0, 0});
    game::BodyDestroyPart* part = Limb(*enemy);
    enemy->Init(true);  // again, now with its limb: the intact limb shows, its marker hides
    ASSERT_TRUE(enemy->Land());
    EXPECT_TRUE(part->transform()->parent()->gameObject()->activeSelf());
    EXPECT_FALSE(part->gameObject()->activeSelf());
    auto* diamond = engine::GameObject::Create("Diamond")->AddComponent<Diamond>();
    // The diamond reads the enemy list through this owner when it is asked.
    diamond->owner = owner;
    enemy->diamond = engine::Ref<engine::Component>(diamond);
    enemy->dropOutPrefab = kDrop;
    enemy->dropThreshold = 0;  // always drops

    // Ten times more than needed is harmless; the hit only switches the state to Death, and the
    // Tick below carries the death out.
    enemy->healthItem->Hurt(1000);
    EXPECT_EQ(enemy->state, SandboxState::Death);
    EXPECT_FALSE(enemy->dead) << "the death runs on the unit's next frame";
    Tick({enemy});
    EXPECT_TRUE(enemy->dead);
    // The journal holds just the three partner calls. The pieces and the return to the pool leave
    // no entry and are read from the objects' state below.
    EXPECT_EQ(events, (std::vector<std::string>{"diamond listed=1", "task", "drop"}));
    EXPECT_EQ(enemy->diamond.Get(), nullptr) << "the diamond is told once and forgotten";
    EXPECT_FALSE(part->transform()->parent()->gameObject()->activeSelf()) << "the intact limb hides";
    EXPECT_EQ(FlyingPieces(), 1);
    EXPECT_TRUE(owner->lists.EnemyItems.empty());
    EXPECT_FALSE(enemy->inited);
    EXPECT_FALSE(enemy->gameObject()->activeSelf()) << "back in the pool";
    auto drops = engine::GameObject::FindObjectsOfType<Drop>();
    ASSERT_EQ(drops.size(), 1u);
    // The test accepts any bullet type from 1 to 7 and does not pin one.
    EXPECT_GE(drops[0]->bulletType, 1);
    EXPECT_LE(drops[0]->bulletType, 7);

    // Recycled, it hears nothing: neither a forced death nor a clear counts it again.
    game::GameMsg::Send(game::Msg::SANDBOX_SETDEATH);
    game::GameMsg::Send(game::Msg::SANDBOX_CLEARITEM);
    game::GameMsg::Send(game::Msg::GAME_RESET);
    // The 1 comes from the death above. Had a handler stayed registered, the forced death would
    // have made it 2.
    EXPECT_EQ(tasks->chases, 1);
}

TEST_F(UnitDeath, ForcedDeathCountsEveryEnemyWhileAClearRecyclesWithoutADeath) {
    std::vector<SandboxEnemy*> enemies;
    for (int i = 0; i < 3; ++i)
        enemies.push_back(Spawn<SandboxEnemy>("Enemy", {float(i) * 3, 0, 0}));
    auto* ally = Spawn<SandboxAllies>("Ally", {0, 0, 9});
    game::BodyDestroyPart* allyLimb = Limb(*ally);
    (void)allyLimb;
    game::GameMsg::Send(game::Msg::SANDBOX_SETDEATH);
    // No frame is stepped after the message, so a forced death runs to its end within the send,
    // unlike death by damage. The ally dies in the same send but adds nothing to the 3.
    EXPECT_EQ(tasks->chases, 3) << "each enemy is a kill";
    EXPECT_TRUE(owner->lists.EnemyItems.empty());
    EXPECT_TRUE(owner->lists.AllieItems.empty());
    EXPECT_EQ(FlyingPieces(), 1) << "the ally broke apart too";

    auto* spared = Spawn<SandboxEnemy>("Enemy", {0, 0, 0});
    game::GameMsg::Send(game::Msg::SANDBOX_CLEARITEM);
    EXPECT_EQ(tasks->chases, 3) << "a clear is no kill";
    // These two flags tell a clear from a death: the unit is back in the pool, yet it never
    // counted as dead.
    EXPECT_FALSE(spared->dead);
    EXPECT_FALSE(spared->inited);
    EXPECT_TRUE(owner->lists.EnemyItems.empty());
    // A second recycle of the pooled unit must not queue it twice in the pool.
    const size_t queued = game::PoolMgr::Instance().objectPool["Enemy"].size();
    spared->Recycle();
    EXPECT_EQ(game::PoolMgr::Instance().objectPool["Enemy"].size(), queued);
}

// Runs the same wreck for a car and a tank: both break apart and explode, but only the car is
// reported to the task system.
TEST_F(UnitDeath, VehicleBreaksApartOnceWhenItsHealthRunsOutAndIgnoresForcedDeath) {
    struct Case {
        game::VehicleType kind;
        int wrecks;
    };
    for (const Case c : {Case{game::VehicleType::Car, 1}, Case{game::VehicleType::Tank, 0}}) {
        // The task partner is shared by both rounds, so the first round's count has to be wiped.
        tasks->wrecks = 0;
        engine::GameObject* go = engine::GameObject::Create("Jeep(Clone)");
        auto* vehicle = go->AddComponent<game::Vehicle>();
        vehicle->type = c.kind;
        auto* unit = go->AddComponent<game::SandboxVehicle>();
        unit->vehicle = vehicle;
        unit->healthItem = go->AddComponent<HealthItem>();
        unit->explosin = kBoom;
        // The limb is attached before Init, so Init already knows it.
        Limb(*unit);
        unit->Init(false);
        EXPECT_FLOAT_EQ(unit->healthItem->value, 800);
        // Init also makes the link back, so the vehicle can reach its unit, here for the ramming
        // damage of 30.
        EXPECT_EQ(vehicle->Unit(), static_cast<game::IVehicleUnit*>(unit));
        EXPECT_FLOAT_EQ(vehicle->Unit()->RamDamage(), 30);
        game::GameMsg::Send(game::Msg::SANDBOX_SETDEATH);
        EXPECT_FALSE(unit->dead) << "a clear by forced death leaves vehicles";
        // Exactly the 800 that Init gave it, so health at zero is already enough. No frame is
        // stepped: a vehicle dies within the hit, while an enemy waits for its next frame.
        unit->healthItem->Hurt(800);
        EXPECT_TRUE(unit->dead);
        EXPECT_FALSE(vehicle->canDrive);
        EXPECT_TRUE(unit->effect) << "the explosion went off";
        EXPECT_FALSE(unit->bodys[0]->transform()->parent()->gameObject()->activeSelf()) << "broken apart";
        EXPECT_EQ(tasks->wrecks, c.wrecks);
        EXPECT_FALSE(go->activeSelf());
        // By now the unit is dead and inactive, and this call must not report a second wreck.
        unit->StateDeath();  // the flying-car death zone may call it again
        EXPECT_EQ(tasks->wrecks, c.wrecks);
    }
}

TEST_F(UnitDeath, DuringTheCityGuideAnEnemyLeavesNoDropAndItsDeathInTheSecondGroupMovesTheGuideOn) {
    struct Case {
        int group;
        int steps;
    };
    // Group indexes count from 0, so index 1 is the second group and moves the guide on by one
    // step, while index 2 leaves it alone.
    for (const Case c : {Case{1, 1}, Case{2, 0}}) {
        engine::GameObject* holder = engine::GameObject::Create("Guide");
        auto* guide = holder->AddComponent<Guide>();
        guide->group = c.group;
        auto* enemy = Spawn<SandboxEnemy>("Enemy", {0, 0, 0});
        enemy->dropOutPrefab = kDrop;
        // With this threshold an enemy always drops, so the missing drop below is down to the
        // guide alone.
        enemy->dropThreshold = 0;
        enemy->SetDeath();
        EXPECT_EQ(guide->steps, 0) << "the step waits a moment";
        // Long enough for the delayed step to arrive, and for a wrong step in the other round to
        // show.
        runtime->StepFrames(30);
        EXPECT_EQ(guide->steps, c.steps) << "group index " << c.group;
        EXPECT_TRUE(engine::GameObject::FindObjectsOfType<Drop>().empty()) << "no drop while guiding";
        // Destroyed at once, so that the next round has only its own guide.
        engine::DestroyImmediate(holder);
    }
}

/// What the explosion saw when it went off: whether the player still drove.
bool drivenAtExplosion = true;
// The vehicle the explosion asks about. It has to be set before the damage, because null would
// read as "not driven" and the check would prove nothing.
game::Vehicle* exploding = nullptr;

// Counts how often the message about leaving the vehicle arrives.
struct OffVehicle : game::LiveToken {
    int sent = 0;
    void Heard() { ++sent; }
};

TEST_F(UnitDeath, VehicleDestroyedWhileDrivenThrowsThePlayerOutBeforeItExplodes) {
    // The recipe runs when the explosion is spawned, so it samples the driving flag at that very
    // moment. The result starts as true, and an explosion that never happens fails the test too.
    engine::Prefabs::Register(
        "Test/DrivenBoom", [](engine::GameObject&) { drivenAtExplosion = exploding && exploding->driving; });
    engine::GameObject* who = engine::GameObject::Create("Player");
    auto* player = who->AddComponent<game::Player>();
    engine::GameObject* go = engine::GameObject::Create("Jeep(Clone)");
    auto* vehicle = go->AddComponent<game::Vehicle>();
    auto* unit = go->AddComponent<game::SandboxVehicle>();
    unit->vehicle = vehicle;
    unit->healthItem = go->AddComponent<HealthItem>();
    unit->explosin = "Test/DrivenBoom";
    unit->Init(false);
    // The player drives it.
    player->currentRideVehicle = vehicle;
    // The ride is set up by hand from both sides: the player's pointers to the vehicle, the
    // vehicle's own Enter, and the player parented under it.
    player->currVehicle = vehicle;
    vehicle->Enter();
    who->transform()->SetParent(go->transform(), true);
    exploding = vehicle;
    OffVehicle off;
    game::GameMsg::Register(game::Msg::UPDATE_OFFVEHICLE, &off, &OffVehicle::Heard);
    // Far above the 800 health. Throwing the player out, the message and the blast all happen
    // inside this call, as no frame is stepped before the checks.
    unit->healthItem->Hurt(5000);
    EXPECT_FALSE(drivenAtExplosion) << "out before the blast";
    EXPECT_FALSE(vehicle->driving);
    // Being free of the parent matters: a player still attached would be switched off together
    // with the wreck.
    EXPECT_EQ(who->transform()->parent(), nullptr);
    EXPECT_EQ(off.sent, 1);
    // The listener lives on the stack, so it has to leave the bus before the test returns.
    game::GameMsg::Remove(game::Msg::UPDATE_OFFVEHICLE, &off, &OffVehicle::Heard);
    // The vehicle goes with the scene, and this global would otherwise keep pointing at it.
    exploding = nullptr;
}

}  // namespace
}  // namespace units_test
