// Units in a running world with real physics and navigation: a dropped unit falls as a body and is
// put onto the mesh where it lands; a building's hole in the mesh follows its voxel mesh.

#include <gtest/gtest.h>
#include <optional>

#include <memory>

#include "engine/jobs/JobSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/health/HealthItem.h"
#include "game/sandbox/units/SandboxPeople.h"
#include "game/sandbox/units/SandboxProps.h"
#include "game/sandbox/units/SandboxUnitsHost.h"
#include "game/voxel/objects/VoxelObjBase.h"
#include "tests/game/sandbox/units/UnitTestScene.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Gives each test a fresh runtime with an empty message bus and partner registry. The jobs scope
// is declared before the runtime, so it is set up first and is still there when the runtime goes.
struct LiveWorld : ::testing::Test {
    engine::InlineJobsScope jobs;
    std::unique_ptr<engine::Runtime> runtime;

    // Both registries are emptied before the runtime exists, so whatever registers itself while a
    // test builds its scene starts from nothing.
    LiveWorld() {
        game::GameMsg::Clear();
        game::Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
    }
    ~LiveWorld() override {
        // Has to come first: left to the member's own destruction, the runtime would still be
        // alive while the two registries are cleared.
        runtime.reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
    }
    /// A 60 x 60 floor tagged "ground", its top at y = 0, as navigation geometry.
    static void Floor() {
        GameObject* floor = GameObject::Create("Floor");
        floor->SetTag("ground");
        // The box is 1 high, so a centre at -0.5 puts its top at -0.5 + 0.5 = 0. Its 60 in x and z
        // reach from -30 to 30, which covers the spots where the tests set units down.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
        floor->AddComponent<engine::NavMeshSource>();
    }
    /// A fighting unit as the templates build one: body, capsule, agent (off until it lands), health.
    template <class T>
    static T* Unit(const Vector3& at) {
        GameObject* go = GameObject::Create("Unit(Clone)");
        go->transform()->SetPosition(at);
        auto* unit = go->AddComponent<T>();
        auto* body = go->AddComponent<engine::Rigidbody>();
        // With rotation frozen the capsule cannot tip over while physics moves it, so a unit lands
        // upright.
        body->SetConstraints(engine::physics::FreezeRotation);
        unit->rigidbody = body;
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.35f);
        capsule->SetHeight(1.8f);
        // Half of the height 1.8, so the capsule's lower end sits at 0.9 - 0.9 = 0, the object's
        // own origin. A unit's position is therefore the position of its feet, and a landed unit
        // can be expected near y = 0.
        capsule->SetCenter({0, 0.9f, 0});
        auto* agent = go->AddComponent<engine::NavMeshAgent>();
        agent->SetEnabled(false);
        unit->navAgent = agent;
        unit->healthItem = go->AddComponent<game::HealthItem>();
        unit->Awake();  // the agent was set after the unit woke; a template sets it before
        return unit;
    }
};

TEST_F(LiveWorld, DroppedUnitFallsAsABodyAndIsWarpedOntoTheMeshWhereItLands) {
    Floor();
    // The floor has to stand before this, since the mesh is built from the navigation sources
    // present in the scene.
    ASSERT_TRUE(engine::NavMesh::Build());
    auto* unit = Unit<game::SandboxAllies>({4, 8, 2});
    unit->Init(false);
    EXPECT_FALSE(unit->Landed());
    EXPECT_FALSE(unit->OnNavMesh()) << "in the air the agent stays off (it would snap down)";
    // Starts at the drop height and follows the smallest y seen. If the unit were declared landed
    // while still high up, this would stay above the 1.0 asked for below.
    float lowest = 8;
    // The cap of 180 frames makes a unit that never lands fail the assertion after the loop
    // instead of hanging the test.
    for (int frame = 0; frame < 180 && !unit->Landed(); ++frame) {
        runtime->StepFrames(1);
        lowest = std::min(lowest, unit->transform()->position().y);
        // Asked again because the step just taken may have landed the unit, and from then on the
        // agent is allowed to be enabled.
        if (!unit->Landed()) {
            EXPECT_FALSE(unit->navAgent->enabled()) << "frame " << frame;
        }
    }
    ASSERT_TRUE(unit->Landed());
    EXPECT_LT(lowest, 1.0f) << "it fell the whole way";
    EXPECT_TRUE(unit->OnNavMesh());
    EXPECT_TRUE(unit->rigidbody->isKinematic()) << "the agent drives it now";
    const Vector3 p = unit->transform()->position();
    EXPECT_NEAR(p.x, 4, 0.3f);
    EXPECT_NEAR(p.z, 2, 0.3f);
    EXPECT_NEAR(p.y, 0, 0.4f);

    // Picked up and dropped again, it falls and lands again.
    unit->Take();
    // Moves the unit from around (4, 2) to (-6, -6) on the ground plane while it is held, so the
    // last check cannot be met by the place of the first landing.
    unit->Move({-6, 5, -6});
    EXPECT_FALSE(unit->OnNavMesh());
    unit->Put();
    for (int frame = 0; frame < 180 && !unit->Landed(); ++frame)
        runtime->StepFrames(1);
    EXPECT_TRUE(unit->Landed());
    EXPECT_NEAR(unit->transform()->position().x, -6, 0.3f);
}

// Three paper people at z = -15 face three allies at z = 15, so they must land, find a target and
// walk before anyone can strike. Only the paper side can deal damage, which makes the expected
// winner certain: paper people count for the enemy side.
TEST_F(LiveWorld, TwoSidesFindEachOtherWalkUpAndFightUntilOneIsLeft) {
    Floor();
    ASSERT_TRUE(engine::NavMesh::Build());
    auto* host = GameObject::Create("Units")->AddComponent<game::SandboxUnitsHost>();
    int ended = 0;
    // Weapon is a kind neither side fields. An ending without a winner is mapped to it as well, so
    // the check for Enemy fails both when nothing is reported and when nobody won.
    game::SandboxType winner = game::SandboxType::Weapon;
    host->onFightEnded = [&](std::optional<game::SandboxType> w) {
        ++ended;
        winner = w.value_or(game::SandboxType::Weapon);
    };
    // Paper people strike at once in melee; allies here have no animation, so they cannot strike.
    std::vector<game::SandboxFighter*> units;
    for (int i = 0; i < 3; ++i) {
        // The x positions are i * 3 - 3, that is -3, 0 and 3, and each ally stands opposite a
        // paper person. At y = 0.2 the units start just above the floor.
        auto* paper = Unit<game::SandboxPaper>({float(i) * 3 - 3, 0.2f, -15});
        paper->atk = game::SandboxAtk::Melee;
        auto* ally = Unit<game::SandboxAllies>({float(i) * 3 - 3, 0.2f, 15});
        // A braced list in a range-for needs one element type, so both pointers are cast to the
        // common base.
        for (game::SandboxFighter* u :
             {static_cast<game::SandboxFighter*>(paper), static_cast<game::SandboxFighter*>(ally)}) {
            // These units are built by hand and not through the host's Place, so the test lists
            // them itself. Adding a unit that is already listed changes nothing.
            host->LiveUnits().Add(*u);
            u->Init(false);
            units.push_back(u);
        }
    }
    host->SetFighting(true);
    // At most 3600 frames; a fight that never ends shows up as a count of 0 below.
    for (int frame = 0; frame < 60 * 60 && ended == 0; ++frame)
        runtime->StepFrames(1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(winner, game::SandboxType::Enemy);
    // The fallen have gone back to the pool with inited cleared, so only the survivors are asked
    // about the mesh.
    for (game::SandboxFighter* u : units)
        if (u->inited) {
            EXPECT_TRUE(u->OnNavMesh()) << "no unit is left off the mesh";
        }
}

/// A voxel object (its mesh on a child, as the game builds them) with a DynamicObstacle.
struct Building {
    game::VoxelObjBase* obj = nullptr;
    game::DynamicObstacle* obstacle = nullptr;
};

// Makes a full block with every cell holding the same voxel and a palette of one colour; {12, 8,
// 10} gives 960 cells. Sizes have to be positive, as the product becomes the length of the cell
// vector.
game::VoxelData Solid(engine::Vector3Int size) {
    std::vector<game::Voxel> cells(size_t(size.x * size.y * size.z), game::Voxel(0, 1));
    std::vector<engine::Color> palette = {engine::Color(0.8f, 0.7f, 0.6f, 1)};
    return game::VoxelData(cells, palette, size);
}

TEST_F(LiveWorld, BuildingObstacleFollowsEveryNewMeshOfItsVoxelObject) {
    Floor();
    ASSERT_TRUE(engine::NavMesh::Build());
    GameObject* go = GameObject::Create("Building");
    // Kept inactive while it is put together, so that whatever runs on activation finds the
    // filter, the pivot and the settings already filled in.
    go->SetActive(false);
    // Stood up from a z-up model by a turn about x, and turned 30 degrees about the vertical.
    go->transform()->SetRotation(engine::Euler(-90, 30, 0));
    GameObject* holder = GameObject::Create("Voxel Mesh", go->transform());
    auto* filter = holder->AddComponent<engine::MeshFilter>();
    auto* obj = go->AddComponent<game::VoxelObjBase>();
    obj->targetFilter = filter;
    // Middle in the model's x and y, bottom in its z. Once the model is stood up its base rests at
    // the object's origin, which is why a building 10 high has its box centre at y = 5.
    obj->pivotPlacement = {0.5f, 0.5f, 0.0f};
    obj->meshSettings = std::make_shared<game::MeshSettingsObj>();
    auto* obstacle = go->AddComponent<game::DynamicObstacle>();
    go->SetActive(true);
    ASSERT_EQ(obj->dynamicObstacle.Get(), obstacle) << "it made itself the object's obstacle";
    ASSERT_TRUE(obstacle->obstacle);

    // Tells whether the mesh has a hole at p. Pending obstacles are flushed first so that the
    // answer reflects the current boxes. The sample reaches 0.3 around p, so a point has to lie
    // deeper than that inside a hole to count as carved.
    auto carved = [](const Vector3& p) {
        engine::NavMesh::FlushObstacles();
        engine::NavMeshHit hit;
        return !engine::NavMesh::SamplePosition(p, hit, 0.3f, engine::NavMesh::kWalkableMask);
    };
    EXPECT_FALSE(carved({0, 0, 0})) << "no mesh yet: nothing carved";

    // 12 x 8 cells across, 10 high: 12 m along the building's own x, 8 m deep.
    ASSERT_TRUE(obj->AssignVoxelData(Solid({12, 8, 10}), false));
    // Gives the remesh and the obstacle a few frames to follow before the box is read.
    for (int i = 0; i < 5; ++i)
        runtime->StepFrames(1);
    // The same pointer is read again after the second remesh, so the obstacle has to be resized in
    // place and not replaced by a new component.
    const engine::NavMeshObstacle* box = obstacle->obstacle.Get();
    // The grid (12, 8, 10) becomes a box of (12, 10, 8), because the turn about x swaps the
    // model's y and z.
    EXPECT_NEAR(box->size().x, 12, 0.01f);
    EXPECT_NEAR(box->size().y, 10, 0.01f) << "the model's z is the height";
    EXPECT_NEAR(box->size().z, 8, 0.01f);
    // Only the 30 degrees about the vertical remain as yaw; the -90 about x has already gone into
    // the swapped sizes.
    const engine::nav::ObstacleDef world = box->WorldBox();
    EXPECT_NEAR(world.yawDegrees, 30, 0.5f);
    EXPECT_NEAR(world.center.y, 5, 0.01f);
    // 5 m along the building's x (turned 30 degrees) is inside; after the remesh below it is not.
    const Vector3 along = go->transform()->right() * 5.0f;
    EXPECT_TRUE(carved({0, 0, 0}));
    // Half the length is 12 / 2 = 6, so a point 5 out lies 1 inside the edge, well beyond the 0.3
    // the sample can reach.
    EXPECT_TRUE(carved({along.x, 0, along.z}));

    ASSERT_TRUE(obj->AssignVoxelData(Solid({4, 4, 10}), false));
    for (int i = 0; i < 5; ++i)
        runtime->StepFrames(1);
    EXPECT_NEAR(box->size().x, 4, 0.01f);
    EXPECT_NEAR(box->size().z, 4, 0.01f);
    // The new grid keeps the first mesh's pivot, so it stands in a corner of the old footprint:
    // the hole moved with it.
    const Vector3 middle = filter->transform()->TransformPoint(filter->sharedMesh()->bounds().center);
    // The expected centre is taken from the mesh's bounds and not from the box, so a box that kept
    // its old place would be noticed.
    EXPECT_TRUE(carved({middle.x, 0, middle.z}));
    EXPECT_NEAR(box->WorldBox().center.x, middle.x, 0.01f);
    EXPECT_NEAR(box->WorldBox().center.z, middle.z, 0.01f);
    // The first pivot lay at 6 of 12 cells, so the 4 wide block now covers -6 to -2 along the
    // building's x, and the point at 5 is far outside it.
    EXPECT_FALSE(carved({along.x, 0, along.z})) << "the freed ground is walkable again";
}

TEST_F(LiveWorld, BuildingWhoseModelIsDestroyedGoesBackToThePoolInsteadOfBeingDestroyed) {
    GameObject* go = GameObject::Create("Building1(Clone)");
    go->SetActive(false);
    GameObject* holder = GameObject::Create("Voxel Mesh", go->transform());
    auto* obj = go->AddComponent<game::VoxelObjBase>();
    obj->targetFilter = holder->AddComponent<engine::MeshFilter>();
    auto settings = std::make_shared<game::MeshSettingsObj>();
    // The harshest setting on purpose: without a unit on the object, an emptied model would ask
    // for destruction. The test shows that the unit's recycling takes its place.
    settings->emptyAction = game::EmptyAction::Destroy;
    obj->meshSettings = settings;
    auto* unit = go->AddComponent<game::SandboxBuilding>();
    go->SetActive(true);
    unit->Init(false);  // no model source: logged, the grid below stands in for it
    EXPECT_FALSE(unit->sandboxItemData.has_value()) << "buildings read no record";
    ASSERT_TRUE(obj->AssignVoxelData(Solid({4, 4, 4}), false));
    runtime->StepFrames(3);
    // Confirms that the filled building stays active, so the deactivation seen later can only come
    // from emptying it.
    ASSERT_TRUE(go->activeSelf());
    // Carved away entirely: the voxel object recycles its unit.
    game::VoxelData empty = Solid({4, 4, 4});
    // Empties the cells but keeps the 4 x 4 x 4 size, so the object receives a valid grid with
    // nothing in it to mesh.
    empty.FillCells(game::Voxel::emptyVoxel);
    ASSERT_TRUE(obj->AssignVoxelData(std::move(empty), false));
    runtime->StepFrames(3);
    const engine::Ref<GameObject> still(go);
    // Stops the test if the object is gone, since the lines below read it and its unit through
    // plain pointers.
    ASSERT_TRUE(still) << "not destroyed";
    EXPECT_FALSE(go->activeSelf()) << "back in the pool";
    EXPECT_FALSE(unit->inited);
}

// Deaths are forced here, so neither a floor nor a navigation mesh is needed.
TEST_F(LiveWorld, HostEndsAFightOnceBothSidesStoodAndAClearLeavesNoWinner) {
    // The init-capture copies the flag into each recipe, because the recipe runs in Place, long
    // after the loop and its pair are gone.
    for (const auto& [path, ally] : {std::pair{"Test/HostAlly", true}, std::pair{"Test/HostEnemy", false}})
        engine::Prefabs::Register(path, [ally = ally](GameObject& root) {
            // One arm of the conditional is cast to the base so that both arms have a common type.
            game::SandboxFighter* unit =
                ally ? static_cast<game::SandboxFighter*>(root.AddComponent<game::SandboxAllies>())
                     : root.AddComponent<game::SandboxEnemy>();
            unit->healthItem = root.AddComponent<game::HealthItem>();
        });
    auto* host = GameObject::Create("Units")->AddComponent<game::SandboxUnitsHost>();
    // Keeps every ending in order, with or without a winner, so that a repeated report shows up as
    // an extra entry.
    std::vector<std::optional<game::SandboxType>> ends;
    host->onFightEnded = [&](std::optional<game::SandboxType> w) { ends.push_back(w); };
    host->SetFighting(true);
    host->Place("Test/HostAlly", {0, 0, 0});
    runtime->StepFrames(2);
    EXPECT_TRUE(ends.empty()) << "one side alone is no fight yet";
    game::SandboxItem* enemy = host->Place("Test/HostEnemy", {50, 0, 0});
    // Lets the host see both sides standing before one dies; a fight counts only once that has
    // happened.
    runtime->StepFrames(2);
    enemy->SetDeath();
    runtime->StepFrames(2);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], game::SandboxType::Allies);
    runtime->StepFrames(2);
    EXPECT_EQ(ends.size(), 1u) << "told once";

    // The first fight is over, so fighting is switched on again. The ally of the first round still
    // stands, and placing one enemy is enough for a second fight.
    host->SetFighting(true);
    host->Place("Test/HostEnemy", {50, 0, 0});
    runtime->StepFrames(2);
    // Takes both sides off the field at once, so no side is left to be named the winner.
    game::GameMsg::Send(game::Msg::SANDBOX_CLEARITEM);
    runtime->StepFrames(2);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_FALSE(ends[1].has_value()) << "a cleared field has no winner";
}

TEST_F(LiveWorld, HostInASceneWithAManagerPlacesIntoTheManagersListsSoBothSidesSeeEachOther) {
    engine::Prefabs::Register("Test/JoinedAlly", [](GameObject& root) {
        auto* unit = root.AddComponent<game::SandboxAllies>();
        unit->healthItem = root.AddComponent<game::HealthItem>();
    });
    // Created before the host, so the host finds an owner already in place and leaves it there.
    auto* manager = GameObject::Create("Manager")->AddComponent<units_test::FakeOwner>();
    auto* host = GameObject::Create("Units")->AddComponent<game::SandboxUnitsHost>();
    EXPECT_EQ(game::SandboxItem::Owner(), static_cast<game::ISandboxUnitsOwner*>(manager))
        << "the manager stays the owner";
    game::SandboxItem* ally = host->Place("Test/JoinedAlly", {0, 0, 0});
    ASSERT_NE(ally, nullptr);
    EXPECT_EQ(manager->lists.AllieItems.size(), 1u);
    // Compares addresses, which proves the host hands out the manager's own lists and not a copy
    // with equal contents.
    EXPECT_EQ(&host->LiveUnits(), &manager->lists);
    // No frame is stepped before the check, so the unit has to leave the lists within this call.
    ally->Recycle();
    EXPECT_TRUE(manager->lists.AllieItems.empty()) << "the unit leaves the manager's lists";
}

}  // namespace
