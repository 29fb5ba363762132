// Burst mode over stub bodies: the core stays protected until the last outer body goes, the boss
// dies once with its score, the weapons follow zone, state and strike phase on the next physics
// step, the boss strikes the player in reach once per strike, and the manager makes one random
// boss at a time, pays for it and counts down on game time to the next.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Time.h"
#include "engine/ui/Text.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/utilities/AnimationEvent.h"
#include "game/modes/burst/ActiveChecked.h"
#include "game/modes/burst/BossWeapon.h"
#include "game/modes/burst/BurstBoss.h"
#include "game/modes/burst/BurstBossMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "tests/game/core/game/GameTestSupport.h"

namespace {

using engine::GameObject;
using game::ActiveChecked;
using game::BurstBoss;
using game::BurstBossMgr;
using game::DynamicVoxelObj;

// Drives the boss and its manager frame by frame and reads what they did from one shared list of
// strings. The recorder, the destroy listener and the fake task system append to that list, and
// Count tells how often one exact entry occurs in it. Boss tests wire a StubBoss while it is
// inactive, step a frame so that its Start runs, then switch bodies off or destroy them. Manager
// tests build on the same fixture but spawn marker-only prefabs, so they send the boss's death
// message by hand.
int Count(const std::vector<std::string>& heard, const std::string& what) {
    int n = 0;
    for (const auto& h : heard)
        n += h == what;
    return n;
}

// A boss of stub bodies: empty voxel objects (no grid) whose loss is played by deactivating or
// destroying their objects, a weapon, an attack relay and a trigger zone on the boss itself.
struct StubBoss {
    GameObject* root = nullptr;
    BurstBoss* boss = nullptr;
    // Raw pointers, so an entry must not be read once its object has been destroyed. CoreProtected
    // reads the centre entries and is only called while those bodies still exist, even if
    // inactive.
    std::vector<DynamicVoxelObj*> centre, outer;
    game::Weapon* weapon = nullptr;
    game::AnimationEvent* relay = nullptr;

    StubBoss(int centres, int outers, engine::Transform* parent = nullptr) {
        root = GameObject::Create("Boss", parent);
        root->SetActive(false);  // wired before it wakes, as a template is
        boss = root->AddComponent<BurstBoss>();
        for (int i = 0; i < centres; ++i)
            centre.push_back(Body("Core" + std::to_string(i)));
        for (int i = 0; i < outers; ++i)
            outer.push_back(Body("Plate" + std::to_string(i)));
        for (auto* b : centre)
            boss->AddCenterBody(b);
        for (auto* b : outer)
            boss->AddOtherBody(b);
        weapon = GameObject::Create("Fist", root->transform())->AddComponent<game::Weapon>();
        boss->weapons.emplace_back(weapon);
        relay = root->AddComponent<game::AnimationEvent>();
        boss->animationEvent = relay;
        // Waking comes last so that bodies, weapon and relay are in place when the boss starts.
        // Start itself runs on the next frame, so a test steps one before it expects a protected
        // core.
        root->SetActive(true);
    }
    DynamicVoxelObj* Body(const std::string& name) {
        return GameObject::Create(name, root->transform())->AddComponent<DynamicVoxelObj>();
    }
    bool CoreProtected() const {
        for (auto* c : centre)
            if (!c->undestruction) return false;
        return true;
    }
};

// Writes "Burst_BossDestroy" into the recorder's list (the recorder hears the start-up keys only).
struct DestroyListener : game::LiveToken {
    std::vector<std::string>* heard = nullptr;
    void Heard() { heard->push_back("Burst_BossDestroy"); }
};

class BurstBossTest : public gametest::GameFixture {
protected:
    BurstBossTest() {
        recorder.Listen();
        destroyed.heard = &recorder.heard;
        game::GameMsg::Register(game::Msg::BURST_BOSSDESTROY, &destroyed, &DestroyListener::Heard);
        // The state is static and the weapon test ends with it at overed, so each test sets it to
        // playing again.
        game::GameMgr::state = game::GameState::Gaming;
    }
    void Frame(int n = 1) { runtime->StepFrames(n); }
    DestroyListener destroyed;
};

TEST_F(BurstBossTest, TheCoreOpensOnlyAfterTheLastOuterBodyAndTheBossDiesOnce) {
    StubBoss s(2, 3);
    Frame();  // Start: the core is protected, the weapons hidden
    EXPECT_TRUE(s.CoreProtected());
    EXPECT_FALSE(s.weapon->gameObject()->activeSelf());

    // Outer bodies go one way or another; only the last one opens the core.
    s.outer[0]->gameObject()->SetActive(false);
    engine::Destroy(s.outer[1]->gameObject());
    Frame();
    EXPECT_TRUE(s.CoreProtected());
    EXPECT_FALSE(s.boss->CoreExposed());
    // No frame is stepped here: the last outer body opens the core within the SetActive call
    // itself.
    s.outer[2]->gameObject()->SetActive(false);
    EXPECT_FALSE(s.CoreProtected());
    EXPECT_TRUE(s.boss->CoreExposed());
    // An outer body coming back and going again changes nothing.
    s.outer[2]->gameObject()->SetActive(true);
    s.outer[2]->gameObject()->SetActive(false);
    EXPECT_FALSE(s.CoreProtected());

    // The boss destroys its own object, which leaves s.root dangling; the Ref reads null then and
    // can still be asked.
    engine::Ref<GameObject> root(s.root);
    s.centre[0]->gameObject()->SetActive(false);
    EXPECT_EQ(Count(recorder.heard, "Burst_BossDestroy"), 0);
    EXPECT_EQ(game::GameMgr::DestroyScore, 0);
    // The last centre body is destroyed with its object (still reading as active in its OnDisable).
    engine::Destroy(s.centre[1]->gameObject());
    Frame();
    EXPECT_EQ(Count(recorder.heard, "Burst_BossDestroy"), 1);
    EXPECT_EQ(game::GameMgr::DestroyScore, BurstBoss::kDestroyScore);
    EXPECT_EQ(root.Get(), nullptr) << "the boss removes itself";
    Frame(3);
    EXPECT_EQ(Count(recorder.heard, "Burst_BossDestroy"), 1) << "its removal does not pay again";
}

TEST_F(BurstBossTest, BossesThatMustNotPay) {
    {
        SCOPED_TRACE("no outer relays: the core stays protected for good");
        engine::LogCapture log;
        StubBoss s(1, 0);
        Frame();
        EXPECT_TRUE(s.CoreProtected());
        EXPECT_TRUE(log.Contains("has no outer relays"));
        engine::Destroy(s.root);
        Frame();
    }
    {
        SCOPED_TRACE("a standing boss removed (or unloaded) is not a destroyed boss");
        StubBoss s(2, 1);
        Frame();
        engine::Destroy(s.root);
        Frame();
    }
    {
        SCOPED_TRACE("a boss switched off does not react to its bodies");
        StubBoss s(1, 1);
        Frame();
        // Only the boss component is switched off; its object stays active, so the bodies still go
        // from active to inactive below and the disabled boss has to ignore it.
        s.boss->SetEnabled(false);
        s.outer[0]->gameObject()->SetActive(false);
        s.centre[0]->gameObject()->SetActive(false);
        Frame();
        EXPECT_TRUE(s.CoreProtected());
    }
    // Checked once for all three blocks: the list and the score run through the whole test, so a
    // payment in any block shows here.
    EXPECT_EQ(Count(recorder.heard, "Burst_BossDestroy"), 0);
    EXPECT_EQ(game::GameMgr::DestroyScore, 0);
}

TEST_F(BurstBossTest, StartReplacesRelayEventsAndKeepsOtherAttackListeners) {
    StubBoss s(1, 1);
    // The object is put to sleep before its first frame, so Start has not run yet and the events
    // set below are already there when it does.
    s.root->SetActive(false);
    int stale = 0, before = 0;
    s.boss->otherCheckes[0]->disabledEvent = [&] { ++stale; };
    s.relay->attackEvent = [&] { ++before; };
    s.root->SetActive(true);
    Frame();
    // One animation event reaches both listeners: the counter goes to 1 and the boss's toggle
    // turns attackState from false to true.
    s.relay->AnimationAttackEvent();
    EXPECT_EQ(before, 1) << "the attack toggle is added beside what was there";
    EXPECT_TRUE(s.boss->attackState);
    s.outer[0]->gameObject()->SetActive(false);
    EXPECT_EQ(stale, 0) << "the relay's old event was replaced";
    EXPECT_FALSE(s.CoreProtected());
}

TEST_F(BurstBossTest, WeaponsShowOnlyWhileStrikingInTheZoneWhilePlaying) {
    StubBoss s(1, 1);
    GameObject* player = GameObject::Create("Player");
    player->SetTag("Player");
    auto* playerCollider = player->AddComponent<engine::BoxCollider>();
    auto* crateCollider = GameObject::Create("Crate")->AddComponent<engine::BoxCollider>();
    Frame();

    struct Case {
        const char* what;
        bool inZone, striking;
        game::GameState state;
        bool shown;
    };
    const Case cases[] = {
        {"striking, in the zone, playing", true, true, game::GameState::Gaming, true},
        {"paused: hidden on the next step", true, true, game::GameState::Paused, false},
        {"playing again", true, true, game::GameState::Gaming, true},
        {"the strike ended", true, false, game::GameState::Gaming, false},
        {"striking but out of the zone", false, true, game::GameState::Gaming, false},
        {"game over", true, true, game::GameState::overed, false},
    };
    // The cases run in order on one boss, so zone and strike phase carry over. The first four
    // enter the zone again and again, and the single exit in the fifth must still hide the weapon,
    // so repeated entries must not add up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The crate enters before the player's event and leaves after it, so a boss that took any
        // collider for the player would lose the zone on the crate's exit and fail the cases that
        // expect a shown weapon.
        s.boss->OnTriggerEnter(crateCollider);  // not the player: no effect either way
        if (c.inZone)
            s.boss->OnTriggerEnter(playerCollider);
        else
            s.boss->OnTriggerExit(playerCollider);
        s.boss->OnTriggerExit(crateCollider);
        // The animation event toggles the phase, so it is sent only when the phase differs from
        // the wanted one: in the first, fourth and fifth case.
        if (s.boss->attackState != c.striking) s.relay->AnimationAttackEvent();
        game::GameMgr::state = c.state;
        // Nothing changes before the physics step.
        const bool before = s.weapon->gameObject()->activeSelf();
        EXPECT_EQ(s.boss->attacking, before);
        runtime->StepSeconds(engine::Time::fixedDeltaTime());
        EXPECT_EQ(s.weapon->gameObject()->activeSelf(), c.shown);
        EXPECT_EQ(s.boss->attacking, c.shown);
    }
}

TEST_F(BurstBossTest, ABossWeaponLandsOncePerStrikeOnAPlayerInReach) {
    GameObject* body = GameObject::Create("Player");
    body->SetTag("Player");
    auto* health = body->AddComponent<game::HealthItem>();
    auto* player = body->AddComponent<game::Player>();
    player->healthItem = health;
    health->Init(100, {}, {});
    auto* fist = GameObject::Create("Fist")->AddComponent<game::BossWeapon>();
    fist->atkDamage = 30;
    fist->reach = 5;
    fist->Hide();

    struct Case {
        const char* what;
        engine::Vector3 fist;  ///< the player stands at the origin
        int strikes;
        float health;
    };
    // Reach is measured across the ground, and a fist above the player still hits. At (3, 12, 2)
    // the ground distance is the root of 13, about 3.6, inside the reach of 5, so one strike
    // leaves 100 - 30 = 70. At (3, -6, 0) the ground distance is 3, but the player is 6 above the
    // fist and is missed. Two strikes in reach leave 100 - 2 * 30 = 40.
    const Case cases[] = {
        {"out of reach across the ground", {5.5f, 0, 0}, 2, 100},
        {"in reach: one hit per strike, however long it lasts", {4.0f, 0, 0}, 2, 40},
        {"high above the player: the blow shakes the ground under it", {3.0f, 12.0f, 2.0f}, 1, 70},
        {"the player jetting far above it", {3.0f, -6.0f, 0}, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        health->Init(100, {}, {});
        fist->transform()->SetPosition(c.fist);
        for (int i = 0; i < c.strikes; ++i) {
            fist->Show();
            // The fist stays shown for 0.3 seconds, which may cost only one hit; hiding it and
            // stepping a frame ends the strike, so the next Show can hit again.
            runtime->StepSeconds(0.3f);
            fist->Hide();
            Frame();
        }
        EXPECT_FLOAT_EQ(health->value, c.health);
    }
}

TEST_F(BurstBossTest, ARelayCallsWhatWasSetEvenWhenTheCallbackChangesIt) {
    GameObject* go = GameObject::Create("Body");
    auto* relay = go->AddComponent<ActiveChecked>();
    std::vector<std::string> calls;
    // The callback clears the very function that is running and then goes on to use its captures,
    // so the relay has to keep the callable alive until the call returns.
    relay->disabledEvent = [&] {
        calls.push_back("disabled, live=" + std::to_string(relay->IsLive()));
        relay->disabledEvent = nullptr;  // replaced from inside the call
        relay->enabledEvent = [&] { calls.push_back("enabled"); };
    };
    go->SetActive(false);
    go->SetActive(true);
    go->SetActive(false);  // no event set any more
    relay->disabledEvent = [&] {
        calls.push_back("destroyed");
        engine::Destroy(relay->gameObject());  // again, from inside
    };
    go->SetActive(true);
    // Destroying an active object disables it first, which fires the callback; the nested Destroy
    // inside it must not bring a second "destroyed" entry.
    engine::Destroy(go);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"disabled, live=0", "enabled", "enabled", "destroyed"}));
}

// ---- the manager ----

class BurstBossMgrTest : public BurstBossTest {
protected:
    // The two prefabs carry only a Marker, so a test can tell which kind was made and no BurstBoss
    // adds messages or score of its own. Their names must match the entries given to the manager
    // below.
    BurstBossMgrTest() {
        engine::Prefabs::Register("Test/BossA",
                                  [](GameObject& root) { root.AddComponent<Marker>()->kind = "A"; });
        engine::Prefabs::Register("Test/BossB",
                                  [](GameObject& root) { root.AddComponent<Marker>()->kind = "B"; });
        tasks = testing_partners::Add<testing_partners::FakeTasks>("Tasks");
        tasks->progress = [this](game::TaskName t, int n) {
            recorder.heard.push_back("task " + std::to_string(int(t)) + "+" + std::to_string(n));
        };
        GameObject* panel = GameObject::Create("Panel");
        tips = GameObject::Create("Tips", panel->transform())->AddComponent<engine::ui::Text>();
        mgr = GameObject::Create("BurstBossMgr")->AddComponent<BurstBossMgr>();
        mgr->boss = {"Test/BossA", "Test/BossB"};
        mgr->bossCreateTips = tips;
    }
    struct Marker : engine::Component {
        std::string kind;
    };
    GameObject* Panel() const { return tips->transform()->parent()->gameObject(); }
    // Destroy only takes hold later, while the message is handled during Send, so reward and
    // countdown can be checked right after this returns. A failed ASSERT here leaves KillBoss
    // only; the calling test runs on.
    void KillBoss() {
        ASSERT_NE(mgr->CurrentBoss(), nullptr);
        engine::Destroy(mgr->CurrentBoss());
        game::GameMsg::Send(game::Msg::BURST_BOSSDESTROY);
    }
    /// The countdown texts seen at each frame over `seconds`, and the game time of each new one.
    std::vector<std::pair<std::string, float>> Watch(float seconds) {
        std::vector<std::pair<std::string, float>> seen;
        // The end is set in game time, so the clock must be running: at time scale zero the loop
        // would never reach it.
        const double until = engine::Time::time() + seconds;
        while (engine::Time::time() < until) {
            // The text is read before the frame is stepped, so one already showing at the call
            // becomes the first entry; a text equal to the last noted one is skipped.
            if (Panel()->activeSelf() && (seen.empty() || seen.back().first != tips->text()))
                seen.emplace_back(tips->text(), float(engine::Time::time()));
            Frame();
        }
        return seen;
    }

    testing_partners::FakeTasks* tasks = nullptr;
    engine::ui::Text* tips = nullptr;
    BurstBossMgr* mgr = nullptr;
};

TEST_F(BurstBossMgrTest, WithoutALoadingScreenOneBossAppearsAtOnceUnderTheManager) {
    Frame();
    ASSERT_NE(mgr->CurrentBoss(), nullptr);
    EXPECT_EQ(mgr->CurrentBoss()->transform()->parent(), mgr->transform());
    EXPECT_EQ(Count(recorder.heard, "Game_Message=Boss出现啦"), 1);
    EXPECT_FALSE(Panel()->activeSelf());
    // The mode's start-up message arriving after that does not add a second boss.
    game::GameMsg::Send(game::Msg::BURST_BOSSCREATE);
    Frame();
    EXPECT_EQ(mgr->BossesCreated(), 1);
}

TEST_F(BurstBossMgrTest, WithALoadingScreenTheBossWaitsForTheMessage) {
    testing_partners::Add<testing_partners::FakeLoadScreen>("LoadScene");
    Frame(2);
    EXPECT_EQ(mgr->CurrentBoss(), nullptr);
    game::GameMsg::Send(game::Msg::BURST_BOSSCREATE);
    EXPECT_NE(mgr->CurrentBoss(), nullptr);
}

TEST_F(BurstBossMgrTest, EveryKindIsPickedAboutEquallyOften) {
    // A fixed seed makes the picks repeatable. Of 200 fair picks about 100 fall on each kind with
    // a standard deviation near 7, so the bound of 70 lies about four deviations below the mean.
    engine::Random::InitState(7);
    Frame();
    std::map<std::string, int> picks;
    for (int i = 0; i < 200; ++i) {
        picks[mgr->CurrentBoss()->GetComponent<Marker>()->kind]++;
        engine::DestroyImmediate(mgr->CurrentBoss());
        mgr->Boss_Created();
    }
    EXPECT_GT(picks["A"], 70);
    EXPECT_GT(picks["B"], 70);
}

TEST_F(BurstBossMgrTest, ADestroyedBossPaysAndTheCountdownRunsOnGameTime) {
    mgr->interval = 5.7f;  // whole seconds only
    Frame();
    const int diamonds = game::DataMgr::DiamondNum();
    KillBoss();
    EXPECT_EQ(game::DataMgr::DiamondNum(), diamonds + BurstBossMgr::kDiamondReward);
    EXPECT_EQ(Count(recorder.heard, "Game_Message=获得紫钻+3"), 1);
    EXPECT_EQ(Count(recorder.heard, "task " + std::to_string(int(game::TaskName::无敌)) + "+1"), 1);

    // A frozen clock holds the countdown where it is.
    engine::Time::SetTimeScale(0);
    Frame(120);
    EXPECT_EQ(tips->text(), BurstBossMgr::CountdownText(5));
    engine::Time::SetTimeScale(1);

    const double start = engine::Time::time();
    // The fraction of 5.7 is dropped, so the count lasts 5 seconds. Watching for 5.5 sees the
    // numbers 5, 4, 3, 2 and 1 at 0, 1, 2, 3 and 4 seconds and then the next boss; a count of the
    // full 5.7 would still show its panel here.
    std::vector<std::pair<std::string, float>> seen = Watch(5.5f);
    ASSERT_EQ(seen.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[size_t(i)].first, BurstBossMgr::CountdownText(5 - i));
        EXPECT_NEAR(seen[size_t(i)].second - seen[0].second, float(i), 0.05f);
    }
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_EQ(mgr->BossesCreated(), 2);
    EXPECT_NEAR(engine::Time::time() - start, 5.5, 0.05);
    EXPECT_EQ(BurstBossMgr::CountdownText(5), "距下一个世界Boss刷新还有：5秒");
}

TEST_F(BurstBossMgrTest, AnIntervalUnderASecondOrBrokenShowsNoNumber) {
    struct Case {
        const char* what;
        float interval;
        bool warned;
    };
    const Case cases[] = {
        {"half a second", 0.5f, false},
        {"negative", -3.0f, false},
        {"not a number", std::nanf(""), true},
        {"endless", std::numeric_limits<float>::infinity(), true},
    };
    Frame();
    int bosses = mgr->BossesCreated();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        // The interval takes effect when the boss dies, so it is set before KillBoss.
        mgr->interval = c.interval;
        KillBoss();
        EXPECT_FALSE(Panel()->activeSelf());
        EXPECT_EQ(mgr->BossesCreated(), bosses);
        Frame();
        // The expected count grows with each case: 1 boss after the first frame, then 2, 3, 4 and
        // 5.
        EXPECT_EQ(mgr->BossesCreated(), ++bosses) << "the next boss on the next frame";
        EXPECT_EQ(tips->text(), "");
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "is not a pause in seconds"), c.warned);
    }
}

}  // namespace
