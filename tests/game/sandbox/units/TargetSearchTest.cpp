// The target search of the fighting units: the nearest live opponent under 1000 units, ties to the
// first in placing order, the player only as the enemy side's fallback; and the live lists.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/health/HealthItem.h"
#include "game/sandbox/units/SandboxItem.h"

using namespace game;

namespace {

// Tests the search on its own: units are bare items whose fields are set by hand, and no frame is
// ever stepped, so nothing moves or changes state between two searches.
struct TargetSearch : ::testing::Test {
    std::unique_ptr<engine::Runtime> runtime;
    SandboxUnitLists lists;
    HealthItem* player = nullptr;

    TargetSearch() {
        GameMsg::Clear();
        Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        engine::GameObject* p = engine::GameObject::Create("Player");
        player = p->AddComponent<HealthItem>();
        player->Init(100, nullptr, nullptr);
    }
    ~TargetSearch() override {
        runtime.reset();
        GameMsg::Clear();
        Partners::Clear();
    }
    // Builds a unit with 100 health that counts as live. The inited flag must be set here because
    // the search passes over units without it. With listed false the unit can search but cannot be
    // found.
    SandboxItem* Unit(SandboxType type, engine::Vector3 at, bool listed = true) {
        engine::GameObject* go = engine::GameObject::Create("Unit");
        go->transform()->SetPosition(at);
        auto* unit = go->AddComponent<SandboxItem>();
        unit->type = type;
        auto* health = go->AddComponent<HealthItem>();
        health->Init(100, nullptr, nullptr);
        unit->healthItem = health;
        unit->inited = true;
        if (listed) lists.Add(*unit);
        return unit;
    }
    // The player is offered to every seeker, so a null result means that the search itself turned
    // the fallback down.
    HealthItem* Find(const SandboxItem* unit) { return FindSandboxTarget(*unit, lists, player); }
};

TEST_F(TargetSearch, EnemySidePrefersAnAllyUnder1000OverThePlayerHoweverClose) {
    struct Case {
        const char* what;
        SandboxType seeker;
        float allyDistance;
        bool wantsAlly;
    };
    // The player stands only 5 away in each case, yet an ally at 900 is preferred. The limit is
    // strict: at exactly 1000 the ally is out and the player is chosen.
    const Case cases[] = {
        {"enemy, ally at 900", SandboxType::Enemy, 900, true},
        {"enemy, ally at exactly 1000", SandboxType::Enemy, 1000, false},
        {"enemy, ally at 1500", SandboxType::Enemy, 1500, false},
        {"paper, ally at 900", SandboxType::Paper, 900, true},
        {"paper, ally at 1000", SandboxType::Paper, 1000, false},
    };
    for (const Case& c : cases) {
        // Units of earlier cases stay in the scene, and emptying the lists is what keeps them from
        // being found again.
        lists.Clear();
        player->transform()->SetPosition({5, 0, 0});
        SandboxItem* seeker = Unit(c.seeker, {0, 0, 0});
        SandboxItem* ally = Unit(SandboxType::Allies, {0, 0, c.allyDistance});
        EXPECT_EQ(Find(seeker), c.wantsAlly ? ally->healthItem.Get() : player) << c.what;
    }
}

// The candidates lie at 30, 10 and 10. Each step knocks out the current answer in a different way:
// health run out, inited cleared, then the dead flag alone. The answer moves from the tied paper
// person to the enemy, then to the one at 30, then to nothing.
TEST_F(TargetSearch, NearestWinsTiesKeepTheFirstAndTheDeadAndPooledArePassedOver) {
    SandboxItem* ally = Unit(SandboxType::Allies, {0, 0, 0});
    SandboxItem* paperFar = Unit(SandboxType::Paper, {30, 0, 0});
    SandboxItem* paperTie = Unit(SandboxType::Paper, {0, 0, 10});
    SandboxItem* enemyTie = Unit(SandboxType::Enemy, {10, 0, 0});
    // Paper people are scanned before enemies, so the paper person wins the tie.
    EXPECT_EQ(Find(ally), paperTie->healthItem.Get());
    paperTie->healthItem->Hurt(1000);
    EXPECT_EQ(Find(ally), enemyTie->healthItem.Get());
    enemyTie->inited = false;  // back in the pool
    EXPECT_EQ(Find(ally), paperFar->healthItem.Get());
    paperFar->dead = true;
    EXPECT_EQ(Find(ally), nullptr) << "an ally has no fallback";
}

// The second ally is 1 away and still ignored. The vehicle and the building get null although the
// player is offered, as the fallback belongs to the enemy side only.
TEST_F(TargetSearch, AnAllyNeverTargetsAllyAndOtherKindsFindNothing) {
    SandboxItem* ally = Unit(SandboxType::Allies, {0, 0, 0});
    Unit(SandboxType::Allies, {1, 0, 0});
    EXPECT_EQ(Find(ally), nullptr);
    SandboxItem* vehicle = Unit(SandboxType::Vehicle, {0, 0, 0}, false);
    SandboxItem* building = Unit(SandboxType::Building, {0, 0, 0}, false);
    EXPECT_EQ(Find(vehicle), nullptr);
    EXPECT_EQ(Find(building), nullptr);
}

TEST_F(TargetSearch, ListsHoldEachFightingUnitOnceAndDropGoneUnitsOnRemove) {
    SandboxItem* a = Unit(SandboxType::Allies, {0, 0, 0});
    // Unit has already listed it, so this second Add must leave the count at 1.
    lists.Add(*a);
    SandboxItem* e = Unit(SandboxType::Enemy, {0, 0, 0});
    SandboxItem* gone = Unit(SandboxType::Enemy, {0, 0, 0});
    // Offered to the lists like the others, but there is no list for its kind, so nothing is
    // stored.
    SandboxItem* vehicle = Unit(SandboxType::Vehicle, {0, 0, 0});
    EXPECT_EQ(lists.AllieItems.size(), 1u);
    EXPECT_EQ(lists.EnemyItems.size(), 2u);
    EXPECT_EQ(lists.ListOf(SandboxType::Vehicle), nullptr);
    (void)vehicle;
    // Destroyed while still listed. Removing the other enemy afterwards also sweeps out this stale
    // entry, which takes the list from 2 to 0.
    engine::DestroyImmediate(gone->gameObject());
    lists.Remove(*e);
    EXPECT_TRUE(lists.EnemyItems.empty());
    EXPECT_EQ(lists.CountAlive(SandboxType::Allies), 1);
    // The unit stays listed; only the count of the living drops.
    a->dead = true;
    EXPECT_EQ(lists.CountAlive(SandboxType::Allies), 0);
}

}  // namespace
