// GlobalTool: the fall-off curve, distance tests around the player (and without one), delayed
// calls on real time across pauses and scene changes, and placement on the navigation mesh.
#include "game/core/utilities/GlobalTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/utilities/AnimationEvent.h"

namespace {

using engine::Vector3;
using game::GlobalTool;

// One row of the fall-off table. The first point is always the origin, so the length of p2 is the
// distance, or its length without y when onlyHor is set.
struct DamageCase {
    const char* name;
    Vector3 p2;
    float range;
    bool onlyHor;
    float expected;
};

// Up to and including half the range the ratio is 1. Beyond that it is 1 - distance / range, so it
// drops at once to about 0.5: at 5 of 10 it is 1, at 5.01 it is 0.499. With height counted, {3,
// 10, 0} is about 10.4 away and gets 0; without it the distance is 3 and the ratio 1. A range of 0
// must not lead to a division by zero.
TEST(GlobalToolDamageRatio, FullToHalfTheRangeThenFallsToZero) {
    const DamageCase cases[] = {
        {"0.4 x range", {4, 0, 0}, 10, false, 1.0f},
        {"0.6 x range", {6, 0, 0}, 10, false, 0.4f},
        {"2 x range", {20, 0, 0}, 10, false, 0.0f},
        {"exactly half", {5, 0, 0}, 10, false, 1.0f},
        {"just past half", {5.01f, 0, 0}, 10, false, 0.499f},
        {"the full range", {10, 0, 0}, 10, false, 0.0f},
        {"0.8 x range", {0, 0, -8}, 10, false, 0.2f},
        {"height counts", {3, 10, 0}, 10, false, 0.0f},
        {"height ignored", {3, 10, 0}, 10, true, 1.0f},
        {"height ignored, 0.6 across", {0, -50, 6}, 10, true, 0.4f},
        {"zero range at the point", {0, 0, 0}, 0, false, 1.0f},
        {"zero range elsewhere", {1, 0, 0}, 0, false, 0.0f},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const float r = GlobalTool::DamageRatio({0, 0, 0}, c.p2, c.range, c.onlyHor);
        EXPECT_NEAR(r, c.expected, 1e-3f);
        // The tolerance above would let a slightly negative ratio pass, so the bounds are checked
        // exactly.
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
}

TEST(GlobalToolGeometry, DistanceAndDirection) {
    // The difference is (3, 4, 0), a 3-4-5 triangle. The direction is the second point minus the
    // first and keeps that length of 5.
    EXPECT_FLOAT_EQ(GlobalTool::GetDistance({1, 2, 3}, {4, 6, 3}), 5.0f);
    EXPECT_EQ(GlobalTool::GetDirection({1, 2, 3}, {4, 6, 3}), Vector3(3, 4, 0));  // not normalised
}

/// A frame loop with a player (tagged "Player") at the origin facing +z.
struct PlayerScene {
    // Built before the constructor body runs, so the player is created in a live runtime.
    engine::Runtime runtime;
    engine::GameObject* player = nullptr;
    PlayerScene() {
        player = engine::GameObject::Create("Player");
        // The tag is what the player lookup falls back to when no partner gives an answer.
        player->SetTag("Player");
    }
    /// A marked floor slab with its top at y = 0.
    void Floor(float size, const Vector3& at = {0, 0, 0}) {
        engine::GameObject* go = engine::GameObject::Create("Floor");
        // The box is 1 high and centred half a unit down, so it reaches from -1 to 0 and its top
        // lies at the height of the given point.
        go->transform()->SetPosition(at + Vector3{0, -0.5f, 0});
        go->AddComponent<engine::BoxCollider>()->SetSize({size, 1, size});
        // This only marks the slab. A test has to call NavMesh::Build() after adding its floors
        // and before asking about placement or paths.
        go->AddComponent<engine::NavMeshSource>();
    }
};

// True means farther away than the distance. The player stands at the origin, so x and z alone
// decide in this form.
TEST(GlobalToolSafeDistance, HorizontalFormIgnoresHeight) {
    PlayerScene s;
    EXPECT_FALSE(GlobalTool::SafeDistance({3, 10, 0}, 5));  // 3 m to the side, 10 m above
    EXPECT_TRUE(GlobalTool::SafeDistance({6, -10, 0}, 5));
    EXPECT_FALSE(GlobalTool::SafeDistance({0, 0, 5}, 5));  // exactly at the distance is not safe
}

TEST(GlobalToolSafeDistance, ItemFormUsesTheFullDistanceFromTheItemOrThePlayer) {
    PlayerScene s;
    // The same point is unsafe in the horizontal form above. Here it is sqrt(9 + 100), about 10.4,
    // from the player and so beyond 5.
    EXPECT_TRUE(GlobalTool::SafeDistance({3, 10, 0}, 5, nullptr));  // from the player, height counts
    engine::GameObject* item = engine::GameObject::Create("Item");
    item->transform()->SetPosition({0, 10, 0});
    // Measured from the item at height 10, the point is only 3 away, while the origin in the next
    // check is 10 away.
    EXPECT_FALSE(GlobalTool::SafeDistance({3, 10, 0}, 5, item));
    EXPECT_TRUE(GlobalTool::SafeDistance({0, 0, 0}, 5, item));
}

// A player partner that answers `body` (null: none).
class LocatedPlayer final : public engine::Component, public game::IPlayerPartner {
public:
    // Registering in Awake makes the partner available as soon as AddComponent returns, without a
    // frame being stepped.
    void Awake() override { game::Partners::Register<game::IPlayerPartner>(*this); }
    void Init() override {}
    void Revive(std::function<void()>) override {}
    engine::Transform* PlayerTransform() override { return body; }
    engine::Transform* body = nullptr;
};

TEST(GlobalToolSafeDistance, ThePlayerPartnerIsAskedFirst) {
    PlayerScene s;
    engine::GameObject* other = engine::GameObject::Create("Driver");
    other->transform()->SetPosition({100, 0, 0});
    auto* partner = other->AddComponent<LocatedPlayer>();
    partner->body = other->transform();
    EXPECT_EQ(GlobalTool::PlayerTransform(), other->transform());
    // The tagged player stands exactly on this point and would make it unsafe. Only the partner's
    // body at x = 100 gives true.
    EXPECT_TRUE(GlobalTool::SafeDistance({0, 0, 0}, 5));
    partner->body = nullptr;  // an answer of none falls back to the tag
    EXPECT_EQ(GlobalTool::PlayerTransform(), s.player->transform());
    // The body is set again so that the next fallback can only come from the partner being gone,
    // not from an answer of none.
    partner->body = other->transform();
    // Destroys at once, so the lookup on the next line already meets a partner that no longer
    // exists.
    engine::DestroyImmediate(other);  // a partner gone with its object falls back as well
    EXPECT_EQ(GlobalTool::PlayerTransform(), s.player->transform());
}

TEST(GlobalToolSafeDistance, WithoutAPlayerEverythingIsSafeAndNothingIsPlaced) {
    engine::Runtime runtime;
    EXPECT_EQ(GlobalTool::PlayerTransform(), nullptr);
    EXPECT_TRUE(GlobalTool::SafeDistance({0, 0, 0}, 5));
    EXPECT_TRUE(GlobalTool::SafeDistance({0, 0, 0}, 5, nullptr));
    Vector3 point;
    EXPECT_FALSE(GlobalTool::SafePlacePoint({0, 0, 30}, 5, point));
    // On failure the output still receives the position that was asked for, so a caller that
    // ignores the result does not read an unset point.
    EXPECT_EQ(point, Vector3(0, 0, 30));
}

TEST(GlobalToolDelayInvoke, RunsOnRealTimeWhileTheGameClockIsStopped) {
    engine::Runtime runtime;  // 60 frames per second
    int calls = 0;
    engine::Time::SetTimeScale(0);
    GlobalTool::DelayInvoke(0.5f, [&] { ++calls; });
    // The delay is due at frame 30. Checking after 27 and 33 frames leaves room for rounding in
    // the summed frame times.
    runtime.StepFrames(27);  // 0.45 s
    EXPECT_EQ(calls, 0);
    runtime.StepFrames(6);  // 0.55 s
    EXPECT_EQ(calls, 1);
    runtime.StepFrames(120);
    EXPECT_EQ(calls, 1);  // once
    engine::Time::SetTimeScale(1);
}

TEST(GlobalToolDelayInvoke, EachCallHasItsOwnTimerAndNoneRunsAtOnce) {
    engine::Runtime runtime;
    std::vector<int> order;
    GlobalTool::DelayInvoke(0.2f, [&] { order.push_back(2); });
    GlobalTool::DelayInvoke(0.1f, [&] { order.push_back(1); });
    GlobalTool::DelayInvoke(0, [&] { order.push_back(0); });
    GlobalTool::DelayInvoke(-1, [&] { order.push_back(-1); });
    GlobalTool::DelayInvoke(0.1f, nullptr);  // no callback: nothing happens
    // Even a zero or negative delay waits for a frame, so a caller can rely on its own code
    // finishing before the callback runs.
    EXPECT_TRUE(order.empty());
    runtime.StepFrames(30);
    // 0 and -1 are both due on the first frame and keep the order in which they were asked for.
    // The others follow by due time, so 0.1 s runs before 0.2 s although it was requested later.
    EXPECT_EQ(order, (std::vector<int>{0, -1, 1, 2}));
}

// The timers live on the persistent object, but a plain call belongs to the scene it was made in:
// it survives its caller (a hidden or destroyed weapon still gets its delayed step) and dies with its
// scene, whose objects its callback points at.
TEST(GlobalToolDelayInvoke, APlainCallOutlivesItsCallerButNotItsScene) {
    engine::Runtime runtime;
    engine::SceneManager::RegisterScene("UtilitiesNext", [](engine::Scene&) {});
    std::vector<std::string> ran;
    engine::GameObject* weapon = engine::GameObject::Create("Weapon");
    engine::GameObject* kept = engine::GameObject::Create("Kept");
    // An owner that survives the load lets its call survive too, unlike the plain call with the
    // same delay.
    engine::DontDestroyOnLoad(kept);
    GlobalTool::DelayInvoke(0.2f, [&] { ran.push_back("caller gone"); });
    engine::Destroy(weapon);
    GlobalTool::DelayInvoke(0.5f, [&] { ran.push_back("old scene"); });
    GlobalTool::DelayInvoke(0.5f, kept, [&] { ran.push_back("persistent owner"); });
    GlobalTool* before = &GlobalTool::Instance();
    EXPECT_EQ(before->gameObject()->name(), "GlobalTool");
    runtime.StepFrames(15);  // 0.25 s
    EXPECT_EQ(ran, std::vector<std::string>{"caller gone"});

    // The load is only requested here and happens during the next step, so the call on the next
    // line still belongs to the old scene and is dropped with it.
    engine::SceneManager::LoadScene("UtilitiesNext");
    GlobalTool::DelayInvoke(0.1f, [&] { ran.push_back("asked during the load's frame"); });
    // This frame makes the change of scene. A plain call made after it belongs to the new scene.
    runtime.StepFrames(1);
    GlobalTool::DelayInvoke(0.1f, [&] { ran.push_back("new scene"); });
    runtime.StepFrames(60);
    // The new scene's call was made at about 0.27 s and runs near 0.37 s, before the persistent
    // owner's call, which is due 0.5 s after the start.
    EXPECT_EQ(ran, (std::vector<std::string>{"caller gone", "new scene", "persistent owner"}));
    EXPECT_EQ(&GlobalTool::Instance(), before);
}

// A call tied to an owner is dropped once the owner is gone: a callback that reaches into the
// old scene after a scene change never runs.
TEST(GlobalToolDelayInvoke, ACallWhoseOwnerIsGoneIsSkipped) {
    engine::Runtime runtime;
    engine::SceneManager::RegisterScene("UtilitiesOwnerNext", [](engine::Scene&) {});
    engine::GameObject* inScene = engine::GameObject::Create("InScene");
    engine::GameObject* kept = engine::GameObject::Create("Kept");
    engine::DontDestroyOnLoad(kept);
    engine::GameObject* doomed = engine::GameObject::Create("Doomed");
    // Any component would do. It shows that an owner can be a component as well as an object.
    engine::Component* part = doomed->AddComponent<game::AnimationEvent>();
    std::vector<std::string> ran;
    GlobalTool::DelayInvoke(0.5f, inScene, [&ran, owner = engine::Ref<engine::GameObject>(inScene)] {
        ran.push_back(owner->name());  // would read a destroyed object
    });
    GlobalTool::DelayInvoke(0.5f, kept, [&] { ran.push_back("kept"); });
    GlobalTool::DelayInvoke(0.1f, part, [&] { ran.push_back("component"); });
    // An empty reference counts as an owner that is gone, so the call is skipped. It is not
    // treated like the plain form, which takes no owner.
    GlobalTool::DelayInvoke(0.1f, engine::Ref<engine::Object>(), [&] { ran.push_back("no owner"); });
    // Only the component is destroyed and its object lives on until the load, so the check has to
    // look at the owner itself and not at the object that holds it.
    engine::Destroy(part);
    runtime.StepFrames(1);
    engine::SceneManager::LoadScene("UtilitiesOwnerNext");
    runtime.StepFrames(60);
    EXPECT_EQ(ran, (std::vector<std::string>{"kept"}));
}

TEST(GlobalToolNav, CanPlaceItemNeedsWalkableGroundWithinTheDistance) {
    PlayerScene s;
    s.Floor(20);
    engine::GameObject* pad = engine::GameObject::Create("Pad");
    pad->transform()->SetPosition({0, -0.5f, 40});
    // The pad covers z from 35 to 45 and the floor ends at z = 10, so near the pad there is no
    // ordinary ground within reach.
    pad->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    pad->AddComponent<engine::NavMeshSource>()->area = 3;  // walkable for agents of area 3 only
    ASSERT_TRUE(engine::NavMesh::Build());
    // The ground is 1 below this point, within the allowed 2. The next point is 5 above the same
    // ground and fails.
    EXPECT_TRUE(GlobalTool::CanPlaceItem({2, 1, 2}, 2));
    EXPECT_FALSE(GlobalTool::CanPlaceItem({2, 5, 2}, 2));
    // Ground lies only 0.5 below, so the distance is fine. The refusal comes from the area of the
    // pad.
    EXPECT_FALSE(GlobalTool::CanPlaceItem({0, 0.5f, 40}, 2));
}

// One placement request and its outcome. For a refused request the expected output is pos itself,
// so point is left empty.
struct SafePlaceCase {
    const char* name;
    Vector3 pos;
    bool placed;
    Vector3 point;  // when placed
};

// The result lies straight ahead of the player at the horizontal distance to pos minus dis, with
// the height of pos: {0, 3, 30} gives 30 - 5 = 25 and so {0, 3, 25}. The side on which pos lies
// does not matter. The horizontal distance must be more than 2 x dis, so 10.5 is placed and 10 is
// not. For {0, 0, 60} the spot would be z = 55, but the floor ends at 40.
TEST(GlobalToolNav, SafePlacePointLandsDisShortStraightAheadOfThePlayer) {
    PlayerScene s;
    s.Floor(80);
    ASSERT_TRUE(engine::NavMesh::Build());
    const float dis = 5;
    const SafePlaceCase cases[] = {
        {"30 m ahead", {0, 3, 30}, true, {0, 3, 25}},
        {"30 m to the side still lands ahead", {30, 1, 0}, true, {0, 1, 25}},
        {"just over 2 x dis", {0, 0, 10.5f}, true, {0, 0, 5.5f}},
        {"exactly 2 x dis", {0, 0, 10}, false, {}},
        {"within 2 x dis", {6, 0, 0}, false, {}},
        {"at the player", {0, 0, 0}, false, {}},
        {"ahead off the mesh", {0, 0, 60}, false, {}},
    };
    for (const SafePlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a value that no case expects, so an output that was never written would show
        // up.
        Vector3 point{-1, -1, -1};
        EXPECT_EQ(GlobalTool::SafePlacePoint(c.pos, dis, point), c.placed);
        if (c.placed) {
            EXPECT_NEAR(engine::Distance(point, c.point), 0.0f, 1e-3f);
        } else {
            EXPECT_EQ(point, c.pos);
        }
    }
    // The player's facing decides the direction.
    s.player->transform()->SetEulerAngles({0, 90, 0});  // now facing +x
    Vector3 point;
    ASSERT_TRUE(GlobalTool::SafePlacePoint({0, 0, 30}, dis, point));
    // The point asked for is still on +z, yet the result moves to +x, 30 - 5 = 25 along the new
    // facing.
    EXPECT_NEAR(engine::Distance(point, {25, 0, 0}), 0.0f, 1e-3f);
}

TEST(GlobalToolNav, CalculatePathTestsReachabilityOnlyForThePlayer) {
    PlayerScene s;
    s.Floor(20);
    // This slab covers x from 30 to 50 and the first one ends at 10, so a gap of 20 separates
    // them.
    s.Floor(20, {40, 0, 0});  // an island the agent cannot reach
    ASSERT_TRUE(engine::NavMesh::Build());
    engine::GameObject* unit = engine::GameObject::Create("Unit");
    unit->transform()->SetPosition({-5, 0, 0});
    auto* agent = unit->AddComponent<engine::NavMeshAgent>();
    ASSERT_TRUE(agent->isOnNavMesh());
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    crate->transform()->SetPosition({40, 0, 0});

    EXPECT_FALSE(GlobalTool::CalculatePath(nullptr, s.player));
    EXPECT_TRUE(GlobalTool::CalculatePath(agent, nullptr));
    // The crate stands on the island, where the player is refused further down. The agent could
    // not walk there, but for anything other than the player that is not tested.
    EXPECT_TRUE(GlobalTool::CalculatePath(agent, crate));  // not the player: no path needed
    s.player->transform()->SetPosition({5, 1.7f, 3});      // reachable (tested at height 0.5)
    EXPECT_TRUE(GlobalTool::CalculatePath(agent, s.player));
    s.player->transform()->SetPosition({40, 0, 0});  // on the island
    EXPECT_FALSE(GlobalTool::CalculatePath(agent, s.player));

    engine::GameObject* stray = engine::GameObject::Create("Stray");
    stray->transform()->SetPosition({0, 50, 0});
    auto* offMesh = stray->AddComponent<engine::NavMeshAgent>();
    // The agent is checked before the target. One that is off the mesh gets false even for the
    // crate, which needs no path.
    EXPECT_FALSE(GlobalTool::CalculatePath(offMesh, crate));
}

TEST(AnimationEventRelay, RunsTheSetCallbacksAndToleratesNone) {
    engine::Runtime runtime;
    auto* relay = engine::GameObject::Create("Model")->AddComponent<game::AnimationEvent>();
    relay->AnimationDamageEvent();  // nothing set: nothing happens
    relay->AnimationAttackEvent();
    // The two callbacks are run a different number of times, twice and once, so swapping them
    // would give wrong counts.
    int damage = 0, attack = 0;
    relay->damageEvent = [&] { ++damage; };
    relay->attackEvent = [&] { ++attack; };
    relay->AnimationDamageEvent();
    relay->AnimationDamageEvent();
    relay->AnimationAttackEvent();
    EXPECT_EQ(damage, 2);
    EXPECT_EQ(attack, 1);
}

}  // namespace
