// Pick-ups with the real sandbox manager: a unit holder's unit and a diamond's guardians join the
// manager's lists by kind and start fighting.

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/pickups/diamonds/Diamond.h"
#include "game/pickups/diamonds/DropOutMgr.h"
#include "game/pickups/holders/GameHolder.h"
#include "game/pickups/holders/GameHolderMgr.h"
#include "game/pickups/holders/SandboxPickupUnits.h"
#include "game/player/health/HealthItem.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/units/SandboxItem.h"
#include "game/sandbox/units/SandboxPeople.h"

using namespace game;

namespace {

// Keeps the flag its start was given, so a test can tell a unit that was never started (empty)
// from one started calm (false) or fighting (true).
class StartedUnit final : public SandboxItem {
public:
    std::optional<bool> initFight;
    // The health is armed before the base start runs, with 100 points and no callbacks; a unit
    // without a health item skips that step. The base call must stay, because this override
    // replaces the normal start.
    void Init(bool fight) override {
        initFight = fight;
        if (HealthItem* h = healthItem.Get()) h->Init(100, nullptr, nullptr);
        SandboxItem::Init(fight);
    }
};

// The kind is captured by value because the builder runs later, each time the template is
// instantiated, when this call's arguments are gone. It decides which of the manager's lists the
// unit is expected in.
void RegisterUnit(const char* path, SandboxType kind) {
    engine::Prefabs::Register(path, [kind](engine::GameObject& root) {
        auto* unit = root.AddComponent<StartedUnit>();
        unit->type = kind;
        // Wired by hand, since Init above arms only the health this reference points to.
        unit->healthItem = root.AddComponent<HealthItem>();
    });
}

class SandboxPickupsTest : public ::testing::Test {
protected:
    // Declared ahead of the runtime, so the store and the scope that installs it are in place
    // before the scene starts and outlive it.
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings use{*store};
    // Optional, so that the constructor can clear the static registries before the runtime starts
    // and the destructor can end it before clearing them again.
    std::optional<engine::Runtime> runtime;
    SandboxMgr* mgr = nullptr;
    GameHolderMgr* holders = nullptr;

    // The bus and the partners are static, so leftovers of an earlier test go first. The runtime
    // comes next, because the objects below are created in its scene, and one frame at the end
    // lets their components start.
    SandboxPickupsTest() {
        GameMsg::Clear();
        Partners::Clear();
        GameMgr::mode = GameMode::City;
        runtime.emplace();
        // A fixed seed makes random draws, such as the number of guardians, the same on each run.
        engine::Random::InitState(11);
        mgr = engine::GameObject::Create("SandboxMgr")->AddComponent<SandboxMgr>();
        engine::GameObject* h = engine::GameObject::Create("GameHolderMgr");
        holders = h->AddComponent<GameHolderMgr>();
        h->AddComponent<SandboxPickupUnits>();
        RegisterUnit("PickupsTest/Ally", SandboxType::Allies);
        RegisterUnit("PickupsTest/Enemy", SandboxType::Enemy);
        runtime->StepFrames(1);
    }
    // The scene ends while the bus and the partners are still filled; clearing them afterwards
    // leaves nothing of it for the next test.
    ~SandboxPickupsTest() override {
        runtime.reset();
        GameMsg::Clear();
        Partners::Clear();
    }
};

}  // namespace

TEST_F(SandboxPickupsTest, ReleasedUnitsAndGuardiansJoinTheirSideAndFight) {
    engine::GameObject* go = engine::GameObject::Create("Holder", holders->transform());
    auto* holder = go->AddComponent<GameHolder>();
    holder->type = HolderType::Sandbox;
    holder->prefab = "PickupsTest/Ally";
    // One frame starts the holder before its reward is asked for.
    runtime->StepFrames(1);
    holder->GetHolderReward();
    ASSERT_EQ(mgr->units.AllieItems.size(), 1u);
    // The list holds base units, so the cast is needed to reach the recorded flag; it also proves
    // that the unit came from the template above.
    auto* ally = dynamic_cast<StartedUnit*>(mgr->units.AllieItems[0].Get());
    ASSERT_NE(ally, nullptr);
    EXPECT_EQ(ally->initFight, std::optional<bool>(true));

    engine::GameObject* gem = engine::GameObject::Create("Diamond");
    gem->transform()->SetPosition({50, 0, 50});
    auto* diamond = gem->AddComponent<Diamond>();
    diamond->enemyPrefabs = {"PickupsTest/Enemy"};
    // Accepts each point as it is, so guardians can be placed without a navigation mesh in the
    // scene.
    diamond->navSampler = [](const engine::Vector3& p, float) { return std::optional<engine::Vector3>(p); };
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    // The touch is a direct call, so no physics step is needed and the guardians can be checked
    // right after it.
    diamond->OnTriggerEnter(player->AddComponent<engine::BoxCollider>());
    // The number is compared with the diamond's own count, as it may vary with the seed; the next
    // check only sets a lower bound of 3.
    EXPECT_EQ(mgr->units.EnemyItems.size(), size_t(diamond->remainingEnemies));
    EXPECT_GE(diamond->remainingEnemies, 3);
    for (const auto& e : mgr->units.EnemyItems)
        EXPECT_EQ(dynamic_cast<StartedUnit*>(e.Get())->initFight, std::optional<bool>(true));
    EXPECT_TRUE(mgr->fighting);
}

// A sandbox enemy guarding a diamond tells it of its death itself, and leaves its ammunition box
// through the box's drop interface.
TEST_F(SandboxPickupsTest, SandboxEnemyGuardiansPayOnceAndDropBoxes) {
    // Both templates have to be registered before the touch, which builds the guardians; the boxes
    // follow when those die.
    engine::Prefabs::Register("PickupsTest/Box",
                              [](engine::GameObject& root) { root.AddComponent<DropOutMgr>(); });
    engine::Prefabs::Register("PickupsTest/Monster", [](engine::GameObject& root) {
        auto* enemy = root.AddComponent<SandboxEnemy>();
        enemy->healthItem = root.AddComponent<HealthItem>();
        enemy->dropOutPrefab = "PickupsTest/Box";
        enemy->dropThreshold = 0;  // always drops
    });
    engine::GameObject* gem = engine::GameObject::Create("Diamond");
    gem->transform()->SetPosition({50, 0, 50});
    auto* diamond = gem->AddComponent<Diamond>();
    diamond->enemyPrefabs = {"PickupsTest/Monster"};
    diamond->navSampler = [](const engine::Vector3& p, float) { return std::optional<engine::Vector3>(p); };
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    runtime->StepFrames(1);
    diamond->OnTriggerEnter(player->AddComponent<engine::BoxCollider>());
    // A copy of the list, so the deaths below cannot change it while the loop walks through it.
    const std::vector<engine::GameObject*> guardians = diamond->Guardians();
    ASSERT_EQ(int(guardians.size()), diamond->remainingEnemies);
    for (engine::GameObject* g : guardians) {
        EXPECT_EQ(g->GetComponent<SandboxEnemy>()->diamond.Get(), diamond);
        EXPECT_EQ(g->GetComponent<DiamondGuard>(), nullptr) << "the enemy reports itself";
    }
    // The balance is read just before the deaths, so the check measures the gain and does not
    // depend on the starting amount.
    const int before = DataMgr::DiamondNum();
    for (engine::GameObject* g : guardians)
        g->GetComponent<SandboxEnemy>()->SetDeath();
    // The deaths get two frames to take effect before the payment, the hidden gem and the boxes
    // are checked.
    runtime->StepFrames(2);
    // The gain is 1 however many guardians died: the payment is for the whole group, not for each
    // death.
    EXPECT_EQ(DataMgr::DiamondNum(), before + 1);
    EXPECT_FALSE(gem->activeSelf());
    const std::vector<DropOutMgr*> boxes = engine::GameObject::FindObjectsOfType<DropOutMgr>();
    // With a threshold of 0 each guardian leaves a box, so the two counts must match.
    EXPECT_EQ(boxes.size(), guardians.size());
    for (const DropOutMgr* box : boxes) {
        EXPECT_TRUE(box->InUse());
        EXPECT_TRUE(box->isBullet);
        // The type is checked as a range, 1 to 7 with both ends included, so the test holds for
        // whichever type a box gets.
        EXPECT_GE(int(box->bulletType), 1);
        EXPECT_LE(int(box->bulletType), 7);
    }
}
