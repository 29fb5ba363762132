// The carvable voxel object in a stepped headless scene: which requests it takes, what a carve does to
// its grid, its fragments and the game's score, and the rules for going whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/bus/Msg.h"
#include "game/core/game/GameMgr.h"
#include "tests/game/voxel/objects/CarveScene.h"

namespace {

using carve_scene::CarveScene;
using engine::Vector3;
using engine::Vector3Int;
using game::DestructionMode;
using game::DynamicVoxelObj;

// GoogleTest builds a new fixture for each test, so the scene's sounds, score and score calls
// start empty and the exact counts below hold in whatever order the tests run.
struct DynamicVoxelObjTest : ::testing::Test {
    CarveScene scene;
};

TEST_F(DynamicVoxelObjTest, RangeBelowOneCellIsRefused) {
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({9, 9, 9}), DestructionMode::Remove);
    ASSERT_TRUE(obj->isValidObject);
    // Half a cell is under the minimum range. The request is turned down before the break sound,
    // so the sound list stays empty.
    EXPECT_FALSE(obj->AddDestruction_Sphere({4, 4, 4}, 0.5f));
    EXPECT_TRUE(scene.sounds.empty());
    EXPECT_TRUE(obj->AddDestruction_Sphere({4, 4, 4}, 1.0f));
    scene.Frames(2);
    // A cell at distance exactly 1 still counts as hit: the centre and its six face neighbours
    // make 7 of the 9 * 9 * 9 = 729 cells.
    EXPECT_EQ(obj->GetActiveVoxelObjCount(), 729 - 7);
    // This count covers the whole grid, emptied cells included, so a carve leaves it unchanged.
    EXPECT_EQ(obj->GetVoxelObjCount(), 729);
}

// A request passes through two stages, the shape test and then the fragmenter, and a second
// request is refused during either. Jobs finish when a frame is stepped, so the test can stop
// between the stages.
TEST_F(DynamicVoxelObjTest, OneRequestAtATime) {
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({9, 9, 9}), DestructionMode::SingleFragment);
    EXPECT_TRUE(obj->AddDestruction_Sphere({2, 2, 2}, 1.5f));
    EXPECT_TRUE(obj->destructionActive);
    EXPECT_TRUE(obj->lockIsolatorRun);
    EXPECT_FALSE(obj->AddDestruction_Sphere({6, 6, 6}, 1.5f));  // the shape test still runs
    scene.Frame();                                              // shape done: carved, fragmenter running
    EXPECT_FALSE(obj->destructionActive);
    EXPECT_TRUE(obj->fragmenterActive);
    // The isolator lock is released once the cells are carved, while the fragmenter is still at
    // work.
    EXPECT_FALSE(obj->lockIsolatorRun);
    EXPECT_FALSE(obj->AddDestruction_Sphere({6, 6, 6}, 1.5f));  // the fragmenter still runs
    scene.Frame();
    EXPECT_FALSE(obj->fragmenterActive);
    EXPECT_TRUE(obj->AddDestruction_Sphere({6, 6, 6}, 1.5f));
    // Two of the four requests were accepted, and a refused one plays no sound.
    EXPECT_EQ(scene.sounds.size(), 2u);
}

TEST_F(DynamicVoxelObjTest, RequestsArriveInWorldSpaceAndAreConvertedInPlace) {
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({9, 9, 9}), DestructionMode::Remove);
    // The object moves after it was built at the origin, so world x = 100 is now cell x = 0, and
    // mixing up the two spaces would show in the numbers below.
    obj->transform()->SetPosition({100, 0, 0});
    // The test keeps its own shared pointer to the request, so it can read the start and end again
    // after the object has changed them.
    auto request = std::make_shared<game::DestructionData>(game::DestructionType::Line, Vector3(100, 4, 4),
                                                           Vector3(108, 4, 4), 1.0f);
    ASSERT_TRUE(obj->AddDestruction(request));
    EXPECT_EQ(obj->lastDestructionPoint, Vector3(100, 4, 4));
    ASSERT_EQ(scene.sounds.size(), 1u);
    EXPECT_EQ(scene.sounds[0], Vector3(100, 4, 4));  // the sound plays where the hit is
    scene.Frames(2);
    EXPECT_EQ(request->start, Vector3(0, 4, 4));  // now in cells
    EXPECT_EQ(request->end, Vector3(8, 4, 4));
    // The line runs the full length of the grid, so its ends reach no further cells: 9 positions
    // along x, 5 cells at each, 45 in all.
    EXPECT_EQ(obj->GetActiveVoxelObjCount(), 729 - 9 * 5);  // the row and its four face neighbours
}

// Remove mode compares the number of positions the shape lists with the number of solid cells, not
// with the solid cells it would hit. Here 27 is at least 10, so the object goes although the cube
// touches just three solid cells, x = 0 to 2 at y = z = 0.
TEST_F(DynamicVoxelObjTest, RemoveModeGoesWholeWhenTheShapeCoversAsManyPositionsAsSolidCells) {
    // Ten solid cells in a big grid; the cube lists 27 positions, most of them already empty.
    DynamicVoxelObj* obj =
        scene.MakeObject(CarveScene::Block({12, 12, 12}, {0, 0, 0}, {9, 0, 0}), DestructionMode::Remove);
    // A Ref tests false once its object is destroyed, which a raw pointer could not tell.
    engine::Ref<engine::GameObject> go = obj->gameObject();
    ASSERT_TRUE(obj->AddDestruction_Cube({1, 1, 1}, 1.0f));
    scene.Frame();
    EXPECT_TRUE(obj->objectDestructionRequested);
    EXPECT_EQ(obj->GetActiveVoxelObjCount(), 10);  // no cell is carved first
    scene.Frames(2);
    EXPECT_FALSE(go);  // emptyAction Destroy
}

TEST_F(DynamicVoxelObjTest, HalfDestroyedBodyPartGoesAfterItsFragments) {
    // 101 solid cells in a row.
    DynamicVoxelObj* obj =
        scene.MakeObject(CarveScene::Block({101, 1, 1}), DestructionMode::SingleFragment,
                         game::IsolationMode::None, "Arm", [](DynamicVoxelObj* o) { o->activeCount = true; });
    // The mark is half the starting count, rounded down: 101 / 2 = 50. The flag that turns
    // counting on is set before the grid is assigned, so the starting count is there to read.
    EXPECT_EQ(obj->miniActiveCount, 50);
    EXPECT_EQ(obj->startVoxelCount, 101);
    engine::Ref<engine::GameObject> go = obj->gameObject();

    // Radius 1 carries the line one cell past its end at 48, so 50 cells go and 101 - 50 = 51
    // stay.
    ASSERT_TRUE(
        obj->AddDestruction_Line({0, 0, 0}, {48, 0, 0}, 1.0f));  // cells 0..49: 51 left, above the mark
    scene.Frames(3);
    EXPECT_FALSE(obj->objectDestructionRequested);
    EXPECT_EQ(obj->GetActiveVoxelObjCount(), 51);
    // This counter falls by one for a grid fragment, however many cells it holds: 101 - 1 = 100
    // after 50 cells were carved.
    EXPECT_EQ(obj->currentActiveVoxelCount, 100);  // one grid fragment so far

    // The sphere also covers cell 49, which is already empty, so it takes two cells and not three:
    // 51 - 2 = 49.
    ASSERT_TRUE(obj->AddDestruction_Sphere({50, 0, 0}, 1.0f));  // cells 50 and 51: 49 left, at most the mark
    scene.Frame();
    EXPECT_TRUE(obj->objectDestructionRequested);
    EXPECT_TRUE(obj->fragmenterActive);
    EXPECT_TRUE(go);  // it waits for its fragments
    // Counted while the second fragmenter is still running, so its piece is not in this number and
    // must appear as the one extra at the end.
    const size_t before = CarveScene::ActiveFragments().size();
    scene.Frames(2);
    EXPECT_FALSE(go);
    EXPECT_EQ(CarveScene::ActiveFragments().size(), before + 1);
}

TEST_F(DynamicVoxelObjTest, UndestructionSendsTheHintForEveryHitAndCarvesNothing) {
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({6, 6, 6}), DestructionMode::Remove);
    obj->undestruction = true;
    // Keeps every text in order, so a hint sent once for two hits would be noticed.
    struct Receiver : engine::Component {
        std::vector<std::string> texts;
        void OnMessage(std::string text) { texts.push_back(std::move(text)); }
    };
    auto* receiver = engine::GameObject::Create("HUD")->AddComponent<Receiver>();
    game::GameMsg::Register(game::Msg::GAME_MESSAGE, receiver, &Receiver::OnMessage);
    EXPECT_FALSE(obj->AddDestruction_Sphere({3, 3, 3}, 2.0f));
    EXPECT_FALSE(obj->AddDestruction_Cube({3, 3, 3}, 2.0f));
    scene.Frames(2);
    // The hint tells the player to destroy the other parts first. The sphere and the cube each
    // send it, with no limit on repeats.
    EXPECT_EQ(receiver->texts, (std::vector<std::string>{"请先摧毁其他部位", "请先摧毁其他部位"}));
    EXPECT_EQ(obj->GetActiveVoxelObjCount(), 216);
    EXPECT_TRUE(scene.sounds.empty());
    // The handler is taken off the message bus while the receiver still exists, so a later message
    // cannot reach a component of a finished test.
    game::GameMsg::Remove(game::Msg::GAME_MESSAGE, receiver, &Receiver::OnMessage);
}

TEST_F(DynamicVoxelObjTest, BlockingHandlerStopsTheCarveButNotTheSound) {
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({6, 6, 6}), DestructionMode::Remove);
    int seen = 0;
    // The token identifies this handler, so it can be removed below to show that the same request
    // then goes through.
    const int token =
        obj->onVoxelDestruction.Add([&](DynamicVoxelObj* sender, game::VoxDestructionEventArgs& e) {
            EXPECT_EQ(sender, obj);
            EXPECT_EQ(e.DestructionDate->start, Vector3(3, 3, 3));  // still in world space
            // The arguments come by reference, and the object reads this flag after the handler
            // returns.
            e.BlockDestruction = true;
            ++seen;
        });
    EXPECT_FALSE(obj->AddDestruction_Sphere({3, 3, 3}, 2.0f));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(scene.sounds.size(), 1u);
    // Blocking must leave both flags clear, or the object would go on refusing requests with no
    // job running that could reset them.
    EXPECT_FALSE(obj->destructionActive);
    EXPECT_FALSE(obj->lockIsolatorRun);
    scene.Frames(2);
    EXPECT_EQ(obj->GetActiveVoxelObjCount(), 216);
    obj->onVoxelDestruction.Remove(token);
    EXPECT_TRUE(obj->AddDestruction_Sphere({3, 3, 3}, 2.0f));
}

TEST_F(DynamicVoxelObjTest, SingleFragmentOfACarvedBlockAddsOneToTheScore) {
    // A solid 2x2x2 block at (3, 4, 5) inside an otherwise empty grid, carved by a cube.
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({10, 10, 10}, {3, 4, 5}, {4, 5, 6}),
                                            DestructionMode::SingleFragment);
    obj->destroyScore = true;
    std::vector<engine::GameObject*> spawned;
    obj->onFragmentSpawned.Add([&](engine::GameObject* piece) { spawned.push_back(piece); });
    std::vector<int> removed;
    // The handler copies the cells because a span does not own them, and the list behind it may be
    // gone after the call.
    obj->onVoxelsRemoved.Add([&](std::span<const int> cells) { removed.assign(cells.begin(), cells.end()); });
    // Within 1 of (3.5, 4.5, 5.5) lie x = 3 and 4, y = 4 and 5, z = 5 and 6: the eight cells of
    // the block.
    ASSERT_TRUE(obj->AddDestruction_Cube({3.5f, 4.5f, 5.5f}, 1.0f));
    scene.Frames(2);
    EXPECT_EQ(removed.size(), 8u);  // the positions within 1 of the centre: exactly the block
    ASSERT_EQ(spawned.size(), 1u);
    // The score counts pieces, not cells: eight cells in one fragment add 1.
    EXPECT_EQ(scene.score, 1);
    EXPECT_EQ(scene.scoreCalls, 1);
    auto* piece = spawned[0]->GetComponent<game::VoxelObjBase>();
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(piece->voxelData());
    EXPECT_EQ(piece->voxelData()->length, Vector3Int(2, 2, 2));
    EXPECT_EQ(piece->voxelData()->GetActiveVoxelCount(), 8);
    // Index 7 in a 2x2x2 grid is 1 + 2 * (1 + 2 * 1), the local cell (1, 1, 1). Its colour is 1 +
    // 15 % 4 = 4.
    EXPECT_EQ(piece->voxelData()->voxels[7].color, 1 + (4 + 5 + 6) % 4);  // cell (4, 5, 6) kept its colour
    EXPECT_EQ(spawned[0]->transform()->position(), Vector3(3, 4, 5));     // where the block was
    EXPECT_EQ(obj->currentActiveVoxelCount, obj->startVoxelCount - 1);
}

TEST_F(DynamicVoxelObjTest, DefaultScoreServiceAddsToTheGamesDestroyScore) {
    // The partner has to be gone before the carve, since it would otherwise take the score in
    // place of the game.
    engine::DestroyImmediate(scene.effectsObject);  // no effects partner: the game's own score
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({10, 10, 10}, {3, 4, 5}, {4, 5, 6}),
                                            DestructionMode::SingleFragment);
    obj->destroyScore = true;
    // The game's score is static and outlives a single test, so the test checks the difference and
    // not the total.
    const int before = game::GameMgr::DestroyScore;
    ASSERT_TRUE(obj->AddDestruction_Cube({3.5f, 4.5f, 5.5f}, 1.0f));
    scene.Frames(3);
    EXPECT_EQ(game::GameMgr::DestroyScore, before + 1);
}

TEST_F(DynamicVoxelObjTest, EmptyCellsMakeNoFragmentAndNoScore) {
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({10, 10, 10}, {0, 0, 0}, {1, 1, 1}),
                                            DestructionMode::SingleFragment);
    obj->destroyScore = true;
    int spawned = 0;
    obj->onFragmentSpawned.Add([&](engine::GameObject*) { ++spawned; });
    // The sphere reaches cells 5 to 9 on each axis and the solid cells end at 1. The request is
    // still accepted, because acceptance does not depend on hitting anything solid.
    ASSERT_TRUE(obj->AddDestruction_Sphere({7, 7, 7}, 2.0f));
    scene.Frames(3);
    EXPECT_EQ(spawned, 0);
    EXPECT_EQ(scene.scoreCalls, 0);
}

TEST_F(DynamicVoxelObjTest, SphereChunksCountOncePerBatchAndPerCellPiecesNever) {
    DynamicVoxelObj* sphere =
        scene.MakeObject(CarveScene::Block({20, 20, 20}), DestructionMode::SphereBasedFragments);
    sphere->destroyScore = true;
    // A fixed seed makes the random split into chunks come out the same on every run.
    sphere->fragmenter->fixedSeed = 77;
    int chunks = 0;
    sphere->onFragmentSpawned.Add([&](engine::GameObject*) { ++chunks; });
    ASSERT_TRUE(sphere->AddDestruction_Sphere({10, 10, 10}, 4.0f));  // 257 cells: up to 17 chunks
    scene.Frames(3);
    EXPECT_GT(chunks, 0);
    // The whole batch is reported in one call whose amount is the number of chunks, so the sum
    // matches while the call count stays at 1.
    EXPECT_EQ(scene.score, chunks);
    EXPECT_EQ(scene.scoreCalls, 1);

    DynamicVoxelObj* perCell = scene.MakeObject(CarveScene::Block({8, 8, 8}), DestructionMode::VoxelFragment,
                                                game::IsolationMode::None, "Crate");
    perCell->destroyScore = true;
    perCell->fragmentParent = engine::GameObject::Create("Debris")->transform();
    std::vector<engine::GameObject*> pieces;
    perCell->onFragmentSpawned.Add([&](engine::GameObject* p) { pieces.push_back(p); });
    // Half of 7 cells is 3.5, which is rounded up to 4 pieces.
    ASSERT_TRUE(perCell->AddDestruction_Sphere({4, 4, 4}, 1.0f));  // 7 cells: 4 pieces at cover 0.5
    scene.Frames(3);
    EXPECT_EQ(pieces.size(), 4u);
    // The one call is still that of the sphere object, so the four pieces here reported no score
    // although destroyScore is set.
    EXPECT_EQ(scene.scoreCalls, 1);  // unchanged
    for (engine::GameObject* p : pieces) {
        EXPECT_EQ(p->transform()->parent(), perCell->fragmentParent.Get());
        EXPECT_LE(engine::Distance(p->transform()->position(), Vector3(4, 4, 4)), 1.0f);
    }
}

TEST_F(DynamicVoxelObjTest, MissingSettingsMakeTheObjectInvalid) {
    // Capturing starts before the object is set up, so the error is caught whichever step logs it.
    engine::LogCapture log;
    engine::GameObject* go = engine::GameObject::Create("Broken");
    auto* obj = go->AddComponent<DynamicVoxelObj>();
    obj->QuickSetup(scene.manager);
    obj->dynamicSettings.reset();
    obj->AssignVoxelData(CarveScene::Block({4, 4, 4}), false);
    scene.Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No dynamic Voxel object settings assigned!"));
    EXPECT_FALSE(obj->AddDestruction_Sphere({1, 1, 1}, 2.0f));
}

TEST_F(DynamicVoxelObjTest, InactiveObjectRefusesAndDeactivationFreesAPendingRequest) {
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({6, 6, 6}), DestructionMode::Remove);
    ASSERT_TRUE(obj->AddDestruction_Sphere({3, 3, 3}, 1.0f));
    obj->gameObject()->SetActive(false);  // the routine ends with it
    // No frame has run since the deactivation, so the flag is cleared by the deactivation itself
    // and not by the routine finishing.
    EXPECT_FALSE(obj->destructionActive);
    EXPECT_FALSE(obj->AddDestruction_Sphere({3, 3, 3}, 1.0f));  // inactive: refused
    // The shape job left over from the first request finishes here, while the object is inactive.
    scene.Frame();
    obj->gameObject()->SetActive(true);
    scene.Frames(2);
    EXPECT_TRUE(obj->AddDestruction_Sphere({3, 3, 3}, 1.0f));
}

// A removal handler may replace or release the grid (and with it the destructor that lists the cells):
// the request ends there, and the object carries on with what the handler left.
struct HandlerCase {
    // Becomes the suffix of the test name, so it has to be unique and made of letters and digits.
    const char* name;
    bool reassign;  // false: Clear
};

class RemovalHandlerTest : public ::testing::TestWithParam<HandlerCase> {
protected:
    CarveScene scene;
};

INSTANTIATE_TEST_SUITE_P(Handlers, RemovalHandlerTest,
                         ::testing::Values(HandlerCase{"Reassign", true}, HandlerCase{"Clear", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RemovalHandlerTest, HandlerThatReleasesTheGridEndsTheRequest) {
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({8, 8, 8}), DestructionMode::Remove);
    // The wait is capped at 20 frames, so a build that does not end fails the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 20 && (obj->meshRegenerationActive || obj->meshRegenerationRequested); ++i)
        scene.Frame();  // AssignVoxelData is refused while a build runs
    ASSERT_FALSE(obj->meshRegenerationActive);
    int calls = 0;
    // The handler runs in the middle of the carve, while the object is still working through the
    // request, and takes the grid away under it.
    obj->onVoxelsRemoved.Add([&](std::span<const int>) {
        ++calls;
        if (GetParam().reassign)
            EXPECT_TRUE(obj->AssignVoxelData(CarveScene::Block({4, 4, 4}), false));
        else
            obj->Clear();
    });
    ASSERT_TRUE(obj->AddDestruction_Sphere({4, 4, 4}, 2.0f));
    scene.Frames(4);
    // Neither replacing nor clearing the grid inside the handler raises the event a second time.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(obj->destructionActive);
    EXPECT_FALSE(obj->lockIsolatorRun);
    if (GetParam().reassign) {
        ASSERT_TRUE(obj->voxelData());
        // 4 * 4 * 4 = 64: nothing from the old request, whose indices belong to the 8x8x8 grid,
        // was applied to the new one.
        EXPECT_EQ(obj->GetActiveVoxelObjCount(), 64);  // the new grid, untouched
        ASSERT_TRUE(obj->cMesh);
        EXPECT_GT(obj->cMesh->VertexCount(), 0);
        EXPECT_TRUE(obj->AddDestruction_Sphere({2, 2, 2}, 1.0f));  // and it takes requests again
    } else {
        // After Clear the object stays without a grid, and the rest of the request does not bring
        // one back.
        EXPECT_FALSE(obj->voxelData());
    }
}

}  // namespace
