// Guarded diamonds, their layout on anchors, the ammunition boxes and the money cage: the point
// search's bound, the layout rules per mode on a seeded random source, the guardians paying once,
// the box grants and its single return to the pool, and the cage's one payment.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Prefabs.h"
#include "game/core/data/DataMgr.h"
#include "game/pickups/diamonds/Diamond.h"
#include "game/pickups/diamonds/DiamondSpawner.h"
#include "game/pickups/diamonds/DropOutMgr.h"
#include "game/pickups/diamonds/MoneyCage.h"
#include "game/ui/menus/MonkeyView.h"
#include "tests/game/pickups/PickupsFixture.h"

using namespace game;
using namespace pickups_test;
using engine::LogCapture;

namespace {

// Template paths for the prefab registry. The last part serves as the pool's name for the object:
// the tests count returned boxes under "Box".
constexpr const char* kDiamondTemplate = "PickupsTest/Diamond";
constexpr const char* kGuardTemplate = "PickupsTest/Guard";
constexpr const char* kBoxTemplate = "PickupsTest/Box";

/// The navigation mesh stand-in: every point is on it (the point itself).
std::optional<engine::Vector3> Everywhere(const engine::Vector3& p, float) {
    return p;
}
// Refuses every point, which forces a search to run through all its tries.
std::optional<engine::Vector3> Nowhere(const engine::Vector3&, float) {
    return std::nullopt;
}

class DiamondTest : public PickupsFixture {
protected:
    DiamondTest() {
        // Registering stores a builder that runs for each instance made later. Nothing is
        // instantiated here, so the diamond may name the guard's template before that one is
        // registered.
        engine::Prefabs::Register(kDiamondTemplate, [](engine::GameObject& root) {
            root.AddComponent<Diamond>()->enemyPrefabs = {kGuardTemplate};
            root.GetComponent<Diamond>()->navSampler = Everywhere;
        });
        engine::Prefabs::Register(kGuardTemplate,
                                  [](engine::GameObject& root) { root.AddComponent<HealthItem>(); });
        engine::Prefabs::Register(kBoxTemplate, [](engine::GameObject& root) {
            auto* box = root.AddComponent<DropOutMgr>();
            box->icon = engine::GameObject::Create("Icon", root.transform());
            // Seven icons, one for each kind of ammunition, so that the kind with value k finds
            // its icon at index k - 1.
            for (int k = 1; k <= 7; ++k)
                box->bulletIcon.emplace_back(engine::GameObject::Create("Kind", box->icon->transform()));
        });
    }

    /// A spawner over `anchors` points on a line (x = 10, 20, ...), started by one frame.
    DiamondSpawner* MakeSpawner(int anchors, int count) {
        engine::GameObject* go = engine::GameObject::Create("DiamondSpawner");
        auto* s = go->AddComponent<DiamondSpawner>();
        for (int i = 0; i < anchors; ++i) {
            engine::GameObject* a = engine::GameObject::Create("Anchor", go->transform());
            a->transform()->SetPosition({10.0f * float(i + 1), 0, 0});
            s->anchorPoints.emplace_back(a->transform());
        }
        s->diamondPrefab = kDiamondTemplate;
        s->diamondCount = count;
        // The layout happens in the spawner's first frame, so anchors, prefab and count must all
        // be set before this step, and so must the game mode, which the caller chooses.
        runtime->StepFrames(1);
        return s;
    }
    /// The live diamonds laid out.
    std::vector<Diamond*> LiveDiamonds() { return engine::GameObject::FindObjectsOfType<Diamond>(); }
    // The damage is far above a guardian's health, so a single call is a death.
    void KillGuardian(engine::GameObject* unit) { unit->GetComponent<HealthItem>()->Hurt(1000); }
};

}  // namespace

TEST(GuardianPoint, TheSearchIsBoundedAndAFailureIsNoPoint) {
    engine::Runtime runtime;
    engine::Random::InitState(3);
    const engine::Vector3 centre{100, 0, 100};
    int calls = 0;
    // Wraps the refusing sampler to count the queries and to check that each one passes the outer
    // radius of 70 as its reach.
    const auto counting = [&](const engine::Vector3& p, float r) {
        ++calls;
        EXPECT_FLOAT_EQ(r, 70);
        return Nowhere(p, r);
    };
    LogCapture log;
    EXPECT_FALSE(FindGuardianPoint(centre, counting).has_value());
    // An upper bound rather than an exact count, because a try whose random point falls too close
    // to the centre is dropped without asking the mesh.
    EXPECT_LE(calls, 15);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "未找到有效的导航点"));

    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(uint64_t(seed));
        const auto p = FindGuardianPoint(centre, Everywhere);
        ASSERT_TRUE(p.has_value());
        const float d = glm::length(*p - centre);
        // Guardians belong in a ring around the diamond: strictly farther than 30 and at most 70,
        // with a little room for rounding. Twenty seeds make a stray point inside the ring's hole
        // likely to show.
        EXPECT_GT(d, 30);
        EXPECT_LE(d, 70.001f);
    }
}

TEST_F(DiamondTest, TheLayoutFollowsTheModeAndStopsAtTheAnchorsThereAre) {
    // The warning is expected only when the mode wants more than there are anchors. City with 3
    // anchors and a count of 5 places 3 and warns; Burst ignores the count, wants 20 and places 12
    // of them; FlyCar wants none, so it has nothing to warn about.
    const struct {
        const char* what;
        GameMode mode;
        int anchors, count;
        size_t placed;
        bool warned;
    } cases[] = {
        {"City lays out diamondCount", GameMode::City, 12, 5, 5, false},
        {"KnifeAndSword as the City", GameMode::KnifeAndSword, 12, 7, 7, false},
        {"Burst always 20", GameMode::Burst, 25, 5, 20, false},
        {"FlyCar none", GameMode::FlyCar, 25, 5, 0, false},
        {"fewer anchors than diamonds", GameMode::City, 3, 5, 3, true},
        {"Burst with 12 anchors", GameMode::Burst, 12, 20, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old runtime has to be gone before the next is built. Assigning make_unique alone
        // would construct the new one while the old one still lived.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        // Set before the spawner is made, because the layout reads the mode in its first frame.
        GameMgr::mode = c.mode;
        LogCapture log;
        DiamondSpawner* s = MakeSpawner(c.anchors, c.count);
        EXPECT_EQ(s->usedIndices.size(), c.placed);
        EXPECT_EQ(LiveDiamonds().size(), c.placed);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "usable anchors"), c.warned);
    }
}

TEST_F(DiamondTest, ACollectedDiamondIsReplacedOnAnotherAnchorOnlyInTheCityModes) {
    for (GameMode mode : {GameMode::City, GameMode::Burst}) {
        for (int seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(GameModeName(mode) + " seed " + std::to_string(seed));
            runtime.reset();
            runtime = std::make_unique<engine::Runtime>();
            GameMgr::mode = mode;
            engine::Random::InitState(uint64_t(seed));
            // With 20 of 21 anchors in use, the result is forced. After a recycle the freed anchor
            // is barred, so City must take the one spare (19 + 1 = 20), while Burst places nothing
            // and stays at 19.
            DiamondSpawner* s = MakeSpawner(21, 20);  // one anchor free
            const std::set<int> before = s->usedIndices;
            const int freed = *before.begin();
            // The spawner is told a position, not an index, so the anchor's exact position is
            // passed for it to find the entry to free.
            const engine::Vector3 at = s->anchorPoints[size_t(freed)]->position();
            s->RecycleDiamond(at);
            EXPECT_EQ(s->lastRecycledPosition, at);
            EXPECT_FALSE(s->usedIndices.count(freed)) << "the freed anchor is never reused at once";
            EXPECT_EQ(s->usedIndices.size(), mode == GameMode::City ? 20u : 19u);
        }
    }
}

TEST_F(DiamondTest, WithEveryAnchorTakenNoNewDiamondIsPlaced) {
    DiamondSpawner* s = MakeSpawner(4, 4);
    LogCapture log;
    for (Diamond* d : LiveDiamonds())
        EXPECT_EQ(d->transform()->parent(), s->transform()) << "hiding the spawner hides its diamonds";
    // Four diamonds on four anchors leave no candidate, and the search for one must end with false
    // instead of drawing random anchors forever.
    EXPECT_FALSE(s->PlaceNewDiamond());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "无法生成新的钻石：所有锚点已被占用或无效。"));
    // The last free anchor being the one just freed counts as none: the diamond count drops by one.
    s->RecycleDiamond(s->anchorPoints[2]->position());
    EXPECT_EQ(s->usedIndices.size(), 3u);
}

TEST_F(DiamondTest, GuardiansComeOutOnceAndTheLastDeathPaysOneDiamondOnce) {
    // Three spare anchors, so the diamond won below can be replaced on an anchor other than its
    // own.
    DiamondSpawner* s = MakeSpawner(6, 3);
    std::vector<Diamond*> diamonds = LiveDiamonds();
    ASSERT_EQ(diamonds.size(), 3u);
    Diamond* d = diamonds[0];
    const int diamondsBefore = DataMgr::DiamondNum();

    d->OnTriggerEnter(playerCollider);
    // The number of guardians is random from 3 to 5, so the rest of the test works from the count
    // it finds.
    const size_t count = sandbox->guardians.size();
    EXPECT_GE(count, 3u);
    EXPECT_LE(count, 5u);
    // The counter starts at the number of guardians actually placed; each death lowers it, and the
    // diamond is paid when it reaches zero.
    EXPECT_EQ(d->remainingEnemies, int(count));
    EXPECT_TRUE(d->enemiesSpawned);
    EXPECT_EQ(sandbox->log, Strings{"fight"});
    EXPECT_EQ(bus.messages, Strings{"钻石守卫者出现，请击败他们"});
    for (const auto& g : sandbox->guardians) {
        const float dist = glm::length(g->transform()->position() - d->transform()->position());
        EXPECT_GT(dist, 30);
        EXPECT_LE(dist, 70.001f);
    }

    d->OnTriggerEnter(playerCollider);
    EXPECT_EQ(bus.messages.back(), "击败所有钻石守卫者即可获得");
    EXPECT_EQ(sandbox->guardians.size(), count) << "a second touch calls up nobody";

    // Leaves exactly one guardian alive. Writing i + 1 < count also avoids the unsigned wrap that
    // count - 1 would give for an empty list.
    for (size_t i = 0; i + 1 < count; ++i)
        KillGuardian(sandbox->guardians[i].Get());
    EXPECT_EQ(DataMgr::DiamondNum(), diamondsBefore);
    EXPECT_TRUE(d->gameObject()->activeSelf());

    LogCapture log;
    // Kept in a variable because the same unit is hit again after its death.
    engine::GameObject* last = sandbox->guardians.back().Get();
    KillGuardian(last);
    EXPECT_EQ(DataMgr::DiamondNum(), diamondsBefore + 1);
    EXPECT_EQ(bus.messages.back(), "获得紫钻+1");
    EXPECT_FALSE(d->gameObject()->activeSelf()) << "back in the pool";
    // The diamond is pooled, so its state must be reset on the way back; otherwise the next one
    // taken out would believe its guardians were already called.
    EXPECT_FALSE(d->enemiesSpawned);
    // The capture begins after the other guardians have died, so only the last death is counted
    // here.
    EXPECT_EQ(log.Count("敌人-1"), 1u);
    EXPECT_EQ(sandbox->log.back(), last->name() + " died") << "the unit's own death still runs";
    // One anchor was freed and another taken, which leaves the total at 3.
    EXPECT_EQ(s->usedIndices.size(), 3u) << "replaced on another anchor";

    // Hitting the dead guardian again, or its guard reporting again, pays nothing more.
    KillGuardian(last);
    // Calls the guard directly, past the health item, so the repeat must be stopped on the guard's
    // or the diamond's side and not merely by the unit being dead already.
    last->GetComponent<DiamondGuard>()->Died();
    EXPECT_EQ(DataMgr::DiamondNum(), diamondsBefore + 1);
}

TEST_F(DiamondTest, AGuardianWithNoPointIsGivenUpAndTheRestStillWinTheDiamond) {
    MakeSpawner(3, 1);
    Diamond* d = LiveDiamonds().at(0);
    d->pointRules.minDistance = 0;  // every try asks the mesh: the refusals below count tries exactly
    int calls = 0;
    // One guardian gets kGuardianAttempts searches of pointRules.tries queries each. Refusing
    // exactly their product exhausts the first guardian and lets the second succeed at its first
    // query.
    const int refused = Diamond::kGuardianAttempts * d->pointRules.tries;  // all of the first guardian's
    d->navSampler = [&](const engine::Vector3& p, float r) {
        return ++calls <= refused ? Nowhere(p, r) : Everywhere(p, r);
    };
    LogCapture log;
    d->OnTriggerEnter(playerCollider);
    // The number in the message names the guardian, not the attempt: it stays 1 through all the
    // attempts for the first one, and 2 never appears because the next guardian finds a point at
    // once.
    EXPECT_EQ(log.Count("未找到有效的敌人生成点，第1次尝试"), size_t(Diamond::kGuardianAttempts));
    EXPECT_EQ(log.Count("未找到有效的敌人生成点，第2次尝试"), 0u);
    const size_t placed = sandbox->guardians.size();
    // A guardian that was given up must not be counted, or the counter would never reach zero and
    // the diamond could not be won.
    EXPECT_EQ(d->remainingEnemies, int(placed));
    for (const auto& g : sandbox->guardians)
        EXPECT_NE(g->transform()->position(), engine::Vec3::zero) << "nobody stands at the world's centre";
    const int before = DataMgr::DiamondNum();
    // The loop relies on a death leaving the sandbox's list of guardians unchanged, since it walks
    // that list while killing.
    for (const auto& g : sandbox->guardians)
        KillGuardian(g.Get());
    EXPECT_EQ(DataMgr::DiamondNum(), before + 1);
}

TEST_F(DiamondTest, ADiamondNobodyCanGuardWaitsAndOneWhoseGuardsVanishedCanBeFoughtAgain) {
    MakeSpawner(3, 1);
    Diamond* d = LiveDiamonds().at(0);
    d->navSampler = Nowhere;
    d->OnTriggerEnter(playerCollider);
    // With nobody placed, the diamond must not count as guarded: the flag stays false and no
    // message is sent, so a later touch can try again.
    EXPECT_FALSE(d->enemiesSpawned);
    EXPECT_TRUE(sandbox->guardians.empty());
    EXPECT_TRUE(bus.messages.empty());

    d->navSampler = Everywhere;
    d->OnTriggerEnter(playerCollider);
    ASSERT_TRUE(d->enemiesSpawned);
    const size_t first = sandbox->guardians.size();
    // Pushing the units to the pool does them no damage, so no death reaches the diamond and its
    // counter alone cannot show that they are gone.
    for (const auto& g : sandbox->guardians)
        PoolMgr::Instance().Push(g.Get());  // cleared away without a fight
    d->OnTriggerEnter(playerCollider);
    EXPECT_TRUE(d->enemiesSpawned);
    // The sandbox's list still holds the earlier entries and the new guardians are added after
    // them, so a second call shows as growth.
    EXPECT_GT(sandbox->guardians.size(), first) << "called up again";
}

TEST_F(DiamondTest, ABoxGrantsItsKindsAmmunitionAndTellsTheWeaponsThatUseIt) {
    // The notice is not tied to the kind in the box: the table below expects the Ak to be told for
    // all seven kinds, and the hammer, which has no bullet type, for none.
    player->weaponItem = player->weapons[1];  // the Ak uses rifle bullets
    player->weaponItem->weaponBulletType = WeaponBulletType::步枪子弹;
    player->weaponItem2 = player->weapons[0];  // the hammer uses none
    const struct {
        WeaponBulletType type;
        // A getter for the stored amount, read before and after the pickup so that only the
        // difference matters and not what the store held at first.
        int (*store)();
        int amount;
        const char* message;
    } cases[] = {
        {WeaponBulletType::步枪子弹, DataMgr::RifleBulletNum, 50, "获得步枪子弹*50"},
        {WeaponBulletType::重型弹药, DataMgr::HeavyBulletNum, 15, "获得重型弹药*15"},
        {WeaponBulletType::高爆炸药, DataMgr::HighExplosiveNum, 15, "获得高爆炸药*15"},
        {WeaponBulletType::能源电池, DataMgr::EnergyBulletNum, 15, "获得能源电池*15"},
        {WeaponBulletType::暗物质, DataMgr::DarkMatterBulletNum, 15, "获得暗物质*15"},
        {WeaponBulletType::坦克弹药, DataMgr::TankBulletNum, 40, "获得坦克弹药*40"},
        {WeaponBulletType::飞机弹药, DataMgr::PlaneBulletNum, 50, "获得飞机弹药*50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Emptied for each kind so that the equality checks below see only what this box sent.
        bus.messages.clear();
        bus.ammoInfo.clear();
        engine::GameObject* go = PoolMgr::Instance().Get(kBoxTemplate, {0, 0, 0});
        auto* box = go->GetComponent<DropOutMgr>();
        box->Init(true, c.type);
        EXPECT_TRUE(box->bulletIcon[size_t(int(c.type) - 1)]->activeSelf());
        // Looks at the next icon in the row, wrapping at the end: kind 1 lights index 0 and index
        // 1 must be dark, kind 7 lights index 6 and index 0 must be dark. A reused box must
        // therefore switch its former icon off.
        EXPECT_EQ(box->bulletIcon[size_t(int(c.type) % 7)]->activeSelf(), false);
        const int before = c.store();
        box->OnTriggerEnter(playerCollider);
        EXPECT_EQ(c.store(), before + c.amount);
        EXPECT_EQ(DropAmmoAmount(c.type), c.amount);
        EXPECT_EQ(bus.messages, Strings{c.message});
        EXPECT_EQ(bus.ammoInfo, Strings{"Ak"});
        EXPECT_FALSE(go->activeSelf());
    }

    LogCapture log;
    bus.messages.clear();
    // A box without a kind pays nothing and sends no message, but it still has to leave the scene
    // and return to the pool.
    engine::GameObject* odd = PoolMgr::Instance().Get(kBoxTemplate, {0, 0, 0});
    odd->GetComponent<DropOutMgr>()->Init(false, WeaponBulletType::无);
    odd->GetComponent<DropOutMgr>()->Collect();
    EXPECT_TRUE(bus.messages.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "grants nothing"));
    EXPECT_FALSE(odd->activeSelf());
}

TEST_F(DiamondTest, ABoxGoesBackToThePoolOnceWhetherCollectedOrLeftFor600Seconds) {
    const struct {
        const char* what;
        float collectAt;  ///< < 0: never collected
        float reuseAt;    ///< < 0: not taken again
        bool liveAt700;
    } cases[] = {
        {"left alone", -1, -1, false},
        {"collected at 100 s", 100, -1, false},
        {"collected at 100 s, taken again at 200 s", 100, 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        engine::GameObject* go = PoolMgr::Instance().Get(kBoxTemplate, {0, 0, 0});
        auto* box = go->GetComponent<DropOutMgr>();
        box->Init(true, WeaponBulletType::坦克弹药);
        // Time since the box was first taken, so that each Wait below covers only what is left
        // until the next event.
        float t = 0;
        if (c.collectAt >= 0) {
            Wait(c.collectAt - t);
            t = c.collectAt;
            box->Collect();
            box->Collect();  // a second touch in the same frame
            // One entry, not two. A box queued twice could later be handed to two users at the
            // same time.
            EXPECT_EQ(Pooled("Box"), 1u);
        }
        if (c.reuseAt >= 0) {
            Wait(c.reuseAt - t);
            t = c.reuseAt;
            // Getting the very same object back matters: only then could a timer left from its
            // first life act on the second.
            ASSERT_EQ(PoolMgr::Instance().Get(kBoxTemplate, {0, 0, 0}), go);
            box->Init(true, WeaponBulletType::步枪子弹);
        }
        // For the box taken again at 200 s this waits 399 s, so the runtime stands at 599 s in
        // every case, just before a first life of 600 s would end.
        Wait(599 - t);
        EXPECT_EQ(go->activeSelf(), c.collectAt < 0 || c.reuseAt >= 0) << "at 599 s";
        // At 700 s the untouched box has passed its 600 s. The reused one is only 500 s into its
        // second life, so if it is still there, the first life's timer did not end it at 600 s.
        Wait(101);
        EXPECT_EQ(go->activeSelf(), c.liveAt700) << "at 700 s";
        EXPECT_EQ(Pooled("Box"), c.liveAt700 ? 0u : 1u) << "queued once";
        // At 900 s the reused box is 700 s into its second life, so its own timer has returned it
        // by now, and again only once.
        Wait(200);
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(Pooled("Box"), 1u);
    }
}

TEST_F(DiamondTest, BreakingTheCagePaysFiftyOnceAndEndsTheMonkeyGame) {
    engine::GameObject* go = engine::GameObject::Create("MoneyCage");
    auto* cage = go->AddComponent<MoneyCage>();
    cage->healthItem = go->AddComponent<HealthItem>();
    cage->cage = engine::GameObject::Create("Bars", go->transform());
    // Starts hidden so that the check after the first frame proves the cage shows its bars itself;
    // the same frame gives the health item its 500.
    cage->cage->SetActive(false);
    auto* monkey = engine::GameObject::Create("MonkeyView")->AddComponent<MonkeyView>();
    monkey->overPanel = engine::GameObject::Create("OverPanel");
    monkey->overPanel->SetActive(false);
    runtime->StepFrames(1);
    EXPECT_TRUE(cage->cage->activeSelf());
    EXPECT_FLOAT_EQ(cage->healthItem->value, 500);

    const int before = DataMgr::DiamondNum();
    // Leaves 1 of the 500, so the cage must hold. The next hit of 10 breaks it, and the one after
    // that lands on a broken cage and must pay nothing more.
    cage->healthItem->Hurt(499);
    EXPECT_FALSE(monkey->overPanel->activeSelf());
    cage->healthItem->Hurt(10);
    cage->healthItem->Hurt(10);
    // The test never links the cage to the view, so the cage has to find the MonkeyView in the
    // scene by itself to end the game.
    EXPECT_TRUE(monkey->overPanel->activeSelf()) << "the game is over";
    EXPECT_FALSE(cage->cage->activeSelf());
    EXPECT_EQ(DataMgr::DiamondNum(), before + 50);
    EXPECT_EQ(bus.messages, Strings{"获得紫钻+50"});
}
