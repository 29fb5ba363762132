// The components around carving: pooled debris that returns itself, the fragment push, the small-piece
// rule, the destroy effect, and the collider that carves what it hits.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Effects.h"
#include "engine/scene/Time.h"
#include "game/voxel/objects/DestroyVoxelObj.h"
#include "game/voxel/objects/VoxCollider.h"
#include "game/voxel/objects/VoxModifiers.h"
#include "tests/game/voxel/objects/CarveScene.h"

namespace {

using carve_scene::CarveScene;
using engine::Vector3;
using game::DestructionMode;
using game::DynamicVoxelObj;

// GoogleTest constructs a new fixture for each test, so a test starts with its own CarveScene and
// advances the game by calling Frame or Frames on it.
struct ModifiersTest : ::testing::Test {
    CarveScene scene;
};

TEST_F(ModifiersTest, DestroyVoxelObjReturnsItsPieceBetweenOneAndTwoSecondsAfterEachActivation) {
    engine::Prefabs::Register("Prefab/TestDebris", [](engine::GameObject& root) {
        root.AddComponent<game::DestroyVoxelObj>()->destroyTime = 2.0f;
    });
    // Several rounds are needed because the timer has to start afresh on each activation; a timer
    // that ran only after the first Get would leave the second use active.
    for (int use = 0; use < 4; ++use) {
        engine::GameObject* piece = game::PoolMgr::Instance().Get("Prefab/TestDebris", {0, 0, 0});
        ASSERT_NE(piece, nullptr);
        const float start = engine::Time::time();
        // The three second cap ends the loop for a piece that never goes back, so the test fails
        // on activeSelf instead of hanging.
        while (piece->activeSelf() && engine::Time::time() - start < 3.0f)
            scene.Frame();
        const float lived = engine::Time::time() - start;
        EXPECT_FALSE(piece->activeSelf());
        // Time is sampled only between frames, so the measured life can miss the real limits
        // slightly: 1/60 s is allowed below one second and 1/30 s above two.
        EXPECT_GE(lived, 1.0f - 1.0f / 60.0f) << "use " << use;
        EXPECT_LE(lived, 2.0f + 1.0f / 30.0f) << "use " << use;
    }
    // The pool's key is the prefab path without its "Prefab/" part. Had any Get built a new piece,
    // more than one would have come back here.
    EXPECT_EQ(game::PoolMgr::Instance().objectPool["TestDebris"].size(), 1u);  // one piece, reused
}

TEST_F(ModifiersTest, ReusedDebrisShowsNoOldMeshAndStartsAtRest) {
    engine::Prefabs::Register("Prefab/TestMeshedDebris", [](engine::GameObject& root) {
        auto* v = root.AddComponent<game::VoxelObjBase>();
        v->QuickSetup(game::VoxelManager::Instance());
        v->setPivot = false;
        v->targetCollider = root.AddComponent<engine::BoxCollider>();
        root.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        // Sixty seconds keeps the timer out of this test, which calls Recycle by hand.
        root.AddComponent<game::DestroyVoxelObj>()->destroyTime = 60.0f;
    });
    engine::GameObject* piece = game::PoolMgr::Instance().Get("Prefab/TestMeshedDebris", {0, 0, 0});
    ASSERT_NE(piece, nullptr);
    auto* voxels = piece->GetComponent<game::VoxelObjBase>();
    auto* body = piece->GetComponent<engine::Rigidbody>();
    auto* box = piece->GetComponent<engine::BoxCollider>();
    // These pointers are taken once and used again after the recycle. That holds only because the
    // second Get must return the same piece, which is asserted below.
    engine::MeshFilter* filter = voxels->targetFilter.Get();
    ASSERT_NE(filter, nullptr);
    // The first grid is larger than the second one, 4 cells a side against 1, so a leftover mesh
    // or collider size cannot pass for the new one.
    voxels->AssignVoxelData(CarveScene::Block({4, 4, 4}), false);
    scene.Frames(4);
    // Without a mesh and a sized box at this point, the later checks that both were cleared would
    // pass while proving nothing.
    ASSERT_TRUE(filter->sharedMesh());
    ASSERT_GT(box->size().x, 0.0f);
    body->SetVelocity({3, 0, 0});
    body->SetAngularVelocity({0, 2, 0});

    piece->GetComponent<game::DestroyVoxelObj>()->Recycle();
    EXPECT_FALSE(piece->activeSelf());
    engine::GameObject* again = game::PoolMgr::Instance().Get("Prefab/TestMeshedDebris", {10, 0, 0});
    ASSERT_EQ(again, piece);  // the same piece, reused
    // The piece stays set up across the recycle: isCreated holds while the mesh, box size and both
    // velocities are cleared.
    EXPECT_TRUE(voxels->isCreated);
    EXPECT_FALSE(voxels->cMesh);
    EXPECT_FALSE(filter->sharedMesh());
    EXPECT_EQ(box->size(), Vector3(0.0f));
    EXPECT_EQ(body->velocity(), Vector3(0.0f));
    EXPECT_EQ(body->angularVelocity(), Vector3(0.0f));

    voxels->AssignVoxelData(CarveScene::Block({1, 1, 1}), false);
    EXPECT_FALSE(filter->sharedMesh());  // nothing shown until the new grid is meshed
    scene.Frames(4);
    ASSERT_TRUE(filter->sharedMesh());
    // A lone cell shows 6 faces with 4 vertices each, which gives 24.
    EXPECT_EQ(filter->sharedMesh()->VertexCount(), 24);  // one cell: the new grid's mesh, not the old one
    EXPECT_EQ(box->size(), Vector3(1.0f));
}

TEST_F(ModifiersTest, DebrisGoingBackToThePoolIsNotDestroyed) {
    // A destroy effect on a debris template plays when the piece is destroyed, not on every trip
    // back to the pool.
    engine::Prefabs::Register("Prefab/TestEffectDebris", [](engine::GameObject& root) {
        auto* v = root.AddComponent<game::VoxelObjBase>();
        v->QuickSetup(game::VoxelManager::Instance());
        v->setPivot = false;
        root.AddComponent<game::DestroyVoxelObj>()->destroyTime = 60.0f;
    });
    int destroyed = 0;
    game::VoxelObjBase* voxels = nullptr;
    for (int use = 0; use < 3; ++use) {
        engine::GameObject* piece = game::PoolMgr::Instance().Get("Prefab/TestEffectDebris", {0, 0, 0});
        ASSERT_NE(piece, nullptr);
        voxels = piece->GetComponent<game::VoxelObjBase>();
        // The callback counts into a local of this test, and it is set again on each use before
        // the grid is assigned.
        voxels->onVoxelDestroy = [&] { ++destroyed; };
        voxels->AssignVoxelData(CarveScene::Block({2, 2, 2}), false);
        scene.Frames(3);
        piece->GetComponent<game::DestroyVoxelObj>()->Recycle();
        EXPECT_FALSE(piece->activeSelf());
    }
    EXPECT_EQ(destroyed, 0);
    // This last use sets no callback, so the one left from the loop's final round must survive the
    // recycle for the count to reach 1.
    engine::GameObject* piece = game::PoolMgr::Instance().Get("Prefab/TestEffectDebris", {0, 0, 0});
    ASSERT_EQ(piece, voxels->gameObject());
    voxels->AssignVoxelData(CarveScene::Block({2, 2, 2}), false);
    scene.Frames(3);
    // Filling the grid alone changes only the data; the regeneration request after it is what
    // makes the object look at its cells again.
    voxels->WritableVoxelData()->FillCells(game::Voxel::emptyVoxel);
    voxels->meshRegenerationRequested = true;  // emptied: the object destroys itself
    scene.Frames(6);
    // Reaching exactly 1 also shows that the callback works, so the zero above was not just a
    // callback that never fires.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ModifiersTest, SmallFragmentRefusesSomeRequestsAndIsPushedAwayByAll) {
    DynamicVoxelObj* small =
        scene.MakeObject(CarveScene::Block({3, 3, 1}), DestructionMode::Remove, game::IsolationMode::None,
                         "Chip", [](DynamicVoxelObj* o) {
                             o->gameObject()->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
                             o->gameObject()->AddComponent<game::Mod_SmallFragment>();
                         });
    auto* mod = small->gameObject()->GetComponent<game::Mod_SmallFragment>();
    auto* body = small->gameObject()->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(mod->isSmallFragment);  // 9 solid cells, below 10
    int blocked = 0, passed = 0;
    // Seeds are tried until both outcomes have been seen, with 12 as the limit.
    for (uint64_t seed = 1; seed <= 12 && (blocked == 0 || passed == 0); ++seed) {
        // The seed is set twice: the first draw predicts the outcome, and reseeding lets the
        // modifier draw the same number. The prediction breaks if anything else draws between the
        // reseed and the modifier.
        engine::Random::InitState(seed);
        const bool expectBlocked = engine::Random::Value() > 0.5f;
        engine::Random::InitState(seed);
        // Clearing the velocity makes the speed measured below come from this request alone, not
        // from earlier pushes adding up.
        body->SetVelocity(engine::Vec3::zero);
        // A radius of 1 around z = -5 ends at z = -4, short of the chip's cells at z = 0, so an
        // accepted request need not cost it cells.
        const bool ok = small->AddDestruction_Sphere({1, 1, -5}, 1.0f);  // in front of the chip
        EXPECT_EQ(ok, !expectBlocked) << "seed " << seed;
        (ok ? passed : blocked)++;
        const Vector3 v = body->velocity();
        EXPECT_NEAR(engine::Magnitude(v), 10.0f, 0.01f);
        // With a speed of 10, a z part above 9 keeps the push within about 26 degrees of straight
        // +z.
        EXPECT_GT(glm::dot(v, Vector3(0, 0, 1)), 9.0f);  // away from the request point
        scene.Frames(3);
        if (small->GetActiveVoxelObjCount() < 9) break;  // carved once: the chip is no longer whole
    }
    EXPECT_GT(blocked, 0);
}

TEST_F(ModifiersTest, DestructionForcePushesFragmentsOnceTheirBodiesAreFree) {
    engine::Prefabs::Register("Prefab/TestPushedFragment", [](engine::GameObject& root) {
        auto* v = root.AddComponent<game::VoxelObjBase>();
        v->QuickSetup(game::VoxelManager::Instance());
        v->setPivot = false;
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetIsKinematic(true);  // frozen, as before a first collider bake
    });
    DynamicVoxelObj* obj = scene.MakeObject(CarveScene::Block({10, 10, 10}), DestructionMode::SingleFragment,
                                            game::IsolationMode::None, "Wall", [](DynamicVoxelObj* o) {
                                                o->dynamicSettings->fragmentPrefab =
                                                    "Prefab/TestPushedFragment";
                                                o->gameObject()->AddComponent<game::Mod_DestructionForce>();
                                            });
    auto* push = obj->gameObject()->GetComponent<game::Mod_DestructionForce>();
    ASSERT_TRUE(obj->AddDestruction_Cube({8, 8, 8}, 1.0f));  // a 2x2x2 corner piece at (7, 7, 7)
    scene.Frames(3);
    ASSERT_EQ(push->cachedFragments.size(), 1u);
    // The cached entry is dropped once the push is given, so the body is fetched now for the
    // velocity check at the end.
    engine::Rigidbody* body = push->cachedFragments[0].first.Get();
    ASSERT_NE(body, nullptr);
    scene.Frames(3);
    EXPECT_EQ(push->cachedFragments.size(), 1u);  // still kinematic: waits
    body->SetIsKinematic(false);
    scene.Frames(2);
    EXPECT_TRUE(push->cachedFragments.empty());
    // The push runs from the request point to the fragment's origin cell, here back into the wall:
    // (-1, -1, -1) normalized and times 10 is about -5.77 on each axis.
    const Vector3 expected = engine::Normalized(Vector3(7, 7, 7) - Vector3(8, 8, 8)) * 10.0f;
    EXPECT_NEAR(engine::Distance(body->velocity(), expected), 0.0f, 0.05f);
}

TEST_F(ModifiersTest, DestructionForceWarnsWithoutACarvableObject) {
    // The capture has to exist before the modifier is added, so the warning is caught whether it
    // comes then or during the first frame.
    engine::LogCapture log;
    engine::GameObject* go = engine::GameObject::Create("Plain");
    // A plain VoxelObjBase is not a DynamicVoxelObj, which is what the modifier looks for.
    go->AddComponent<game::VoxelObjBase>();
    go->AddComponent<game::Mod_DestructionForce>();
    scene.Frame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No dynamicVoxelobject found!"));
}

TEST_F(ModifiersTest, DestroyParticleEffectPlaysWhereTheObjectGoes) {
    engine::Prefabs::Register("Prefab/TestBurst",
                              [](engine::GameObject& root) { root.AddComponent<engine::ParticleSystem>(); });
    bool ownCallback = false;
    DynamicVoxelObj* obj =
        scene.MakeObject(CarveScene::Block({4, 4, 4}), DestructionMode::Remove, game::IsolationMode::None,
                         "Crate", [&](DynamicVoxelObj* o) {
                             // Set before the modifier is added, so that there is a callback to
                             // chain onto; the last check shows it still ran.
                             o->onVoxelDestroy = [&] { ownCallback = true; };  // the modifier chains onto it
                             auto* fx = o->gameObject()->AddComponent<game::Mod_DestroyParticleEffect>();
                             fx->particleEffect = "Prefab/TestBurst";
                             fx->setParticleColor = true;
                             fx->destroyTime = 0.5f;
                         });
    // Moving the crate off the origin lets the burst's position tell the crate's place from a
    // default of zero.
    obj->transform()->SetPosition({5, 0, 0});
    scene.Frame();
    // In the crate's cells the centre is 6.5 - 5 = 1.5 on x and 1.5 on the other axes, the middle
    // of cells 0 to 3, so a reach of 4 covers them all.
    ASSERT_TRUE(obj->AddDestruction_Cube({6.5f, 1.5f, 1.5f}, 4.0f));  // covers everything: goes whole
    scene.Frames(3);
    engine::GameObject* burst = engine::GameObject::Find("TestBurst(Clone)");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->transform()->position(), Vector3(5, 0, 0));
    const engine::Color c = burst->GetComponent<engine::ParticleSystem>()->startColor();
    EXPECT_FALSE(c == engine::Color::White());  // a palette colour of the crate
    // These frames must outlast the effect's destroyTime of 0.5 s for the burst to be gone.
    scene.Frames(40);
    EXPECT_EQ(engine::GameObject::Find("TestBurst(Clone)"), nullptr);
    EXPECT_TRUE(ownCallback);
}

TEST_F(ModifiersTest, VoxColliderCarvesWhatItHitsFastEnough) {
    DynamicVoxelObj* wall = scene.MakeObject(CarveScene::Block({10, 10, 10}), DestructionMode::Remove);
    auto* wallCollider = wall->gameObject()->AddComponent<engine::BoxCollider>();
    // The ball has no body or collider of its own: the test calls OnCollisionEnter directly with a
    // hand-built hit.
    auto* ball = engine::GameObject::Create("Ball")->AddComponent<game::VoxCollider>();
    ball->destructionRadius = 2.0f;
    engine::Collision hit;
    hit.collider = wallCollider;
    // The contact lies on the wall's z = 0 side with its normal pointing out of the wall.
    hit.contacts.push_back({Vector3(5, 5, 0), Vector3(0, 0, -1), 0, nullptr, wallCollider});
    hit.relativeVelocity = Vector3(0, 0, 0.5f);  // too slow
    ball->OnCollisionEnter(hit);
    EXPECT_FALSE(wall->destructionActive);
    hit.relativeVelocity = Vector3(0, 0, 20.0f);
    ball->OnCollisionEnter(hit);
    // The request is registered inside the call, but the cells are counted only after two more
    // frames.
    EXPECT_TRUE(wall->destructionActive);
    scene.Frames(2);
    // The full wall has 10 x 10 x 10 = 1000 cells, so any lower count means it was carved.
    EXPECT_LT(wall->GetActiveVoxelObjCount(), 1000);
}

}  // namespace
