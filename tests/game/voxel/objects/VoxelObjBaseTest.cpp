/*
 * Checks a voxel object's life from taking a grid to showing a mesh, baking its collider and being
 * emptied or destroyed, by stepping a runtime frame by frame. MakeObject builds the object, and
 * the fixture around it counts finished meshes and waits for pending work. The recurring path is
 * to assign a grid, let it settle, write cells through WritableVoxelData(), set
 * meshRegenerationRequested, settle again and compare bounds, flags and collider. The installed
 * job system decides the timing: inline in the fixture, a real or gated pool in the thread tests,
 * and one with failing mesh jobs for the rebuild that must keep its old mesh.
 */
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/meshing/TripleGreedyMesher.h"
#include "game/voxel/objects/VoxelObjBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <new>
#include <span>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::Vector3Int;
using game::EmptyAction;
using game::VoxelData;
using game::VoxelObjBase;

// Selects the collider that MakeObject puts on the mesh holder. With None, targetCollider is left
// unset, so no collider work mixes with the mesh checks.
enum class ColliderKind { None, Mesh, Box };

// Fills every cell alike, so the bounds of the built mesh equal the grid size times the cell size.
// The two palette colours differ so that HelpersOnTheGrid can tell which entry was drawn.
VoxelData SolidGrid(Vector3Int size) {
    std::vector<game::Voxel> cells(size_t(size.x * size.y * size.z), game::Voxel(0, 1));
    std::vector<engine::Color> palette = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1)};
    return VoxelData(cells, palette, size);
}

// Empties one horizontal layer and nothing more: the caller sets meshRegenerationRequested
// afterwards to get a rebuild. The row must lie in 0 to length.y - 1, as no range check is made
// here. Taking the top layer lowers the mesh bounds by one cell, which is how the tests see that a
// carve arrived.
void CarveLayerY(VoxelData& grid, int y) {
    for (int z = 0; z < grid.length.z; ++z)
        for (int x = 0; x < grid.length.x; ++x)
            grid.SetCell(size_t(VoxelData::To1D(x, y, z, grid.length)), game::Voxel::emptyVoxel);
}

// Empties the cells but keeps the grid allocated at its size, so the object finds out that it is
// empty only when the requested rebuild runs.
void CarveAll(VoxelData& grid) {
    grid.FillCells(game::Voxel::emptyVoxel);
}

// Compares each axis with a tolerance of 1e-4, because positions and bounds go through float
// scaling. These are EXPECT checks, so a mismatch fails the test but lets it run on.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

/// A voxel object as the game's scenes build it: the component on a root object, the mesh holder
/// (and its collider) on a child.
struct Built {
    GameObject* root = nullptr;
    // These are plain pointers into the scene and own nothing. They dangle once the root is
    // destroyed, so a test that expects destruction keeps an engine::Ref to the root and checks
    // that first.
    VoxelObjBase* obj = nullptr;
    engine::MeshFilter* filter = nullptr;
    int meshes = 0;  ///< onMeshGenerated calls
};

// Wires the object by hand instead of through QuickSetup, so each test chooses its collider,
// settings and body. The filter sits on a child because the pivot is applied by moving the holder,
// and the set-up check rejects a filter on the object itself while setPivot is on.
Built MakeObject(ColliderKind kind, game::MeshSettingsRef settings, bool withBody = false) {
    Built b;
    b.root = GameObject::Create("Voxel");
    // Without gravity the body stays where it was created over many stepped frames, which the ray
    // test needs to hit the block at a known height.
    if (withBody) b.root->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    GameObject* holder = GameObject::Create("Voxel Mesh", b.root->transform());
    b.filter = holder->AddComponent<engine::MeshFilter>();
    b.obj = b.root->AddComponent<VoxelObjBase>();
    b.obj->targetFilter = b.filter;
    if (kind == ColliderKind::Mesh) b.obj->targetCollider = holder->AddComponent<engine::MeshCollider>();
    if (kind == ColliderKind::Box) b.obj->targetCollider = holder->AddComponent<engine::BoxCollider>();
    b.obj->meshSettings = std::move(settings);
    return b;
}

// Returns a fresh settings object on each call, so a test can change fields through the shared
// pointer without affecting objects built from another call.
game::MeshSettingsRef Settings(EmptyAction action = EmptyAction::Destroy, bool threadedBake = true) {
    auto s = std::make_shared<game::MeshSettingsObj>();
    s->emptyAction = action;
    s->useThreadedCollisionBaking = threadedBake;
    return s;
}

struct VoxelObjTest : ::testing::Test {
    engine::InlineJobsScope jobs;  // outlives the runtime: every job runs where it is scheduled
    engine::Runtime runtime;

    /// Steps until `done()` or `frames` frames have passed.
    template <class F>
    void StepUntil(F done, int frames = 20) {
        // The condition is tested before each frame, so nothing is stepped when it already holds.
        // Running out of frames is not a failure in itself; the checks after the wait have to
        // catch it.
        for (int i = 0; i < frames && !done(); ++i)
            runtime.StepFrames(1);
    }
    // Starts a new counter for each object. The callback holds its own shared pointer to that
    // counter, so an earlier object that is still alive goes on counting into its old one and
    // cannot disturb Builds(), which reads the counter of the latest object.
    Built Make(ColliderKind kind, game::MeshSettingsRef settings, bool withBody = false) {
        Built b = MakeObject(kind, std::move(settings), withBody);
        counter = std::make_shared<int>(0);
        b.obj->onMeshGenerated = [c = counter](const std::shared_ptr<engine::Mesh>&) { ++*c; };
        return b;
    }
    int Builds() const { return *counter; }
    /// Lets the first build and the request left by the assignment run out.
    void Settle(VoxelObjBase* obj) {
        // Waits in two stages. The first ends when no rebuild runs or is requested; the extra
        // frame lets work that follows from it start, and the second wait covers a rebuild or
        // collider bake then active. With the default limit of 20 frames per wait this steps at
        // most 41 frames.
        StepUntil([&] { return !obj->meshRegenerationActive && !obj->meshRegenerationRequested; });
        runtime.StepFrames(1);
        StepUntil([&] { return !obj->meshRegenerationActive && !obj->colliderBakeActive; });
    }
    // Starts out allocated so that Builds() can be called before the first Make().
    std::shared_ptr<int> counter = std::make_shared<int>(0);
};

TEST_F(VoxelObjTest, CellSizeFollowsTheScaleType) {
    struct Case {
        game::ScaleType type;
        float scale;
        Vector3Int grid;
        float expected;
    } cases[] = {
        {game::ScaleType::Voxel, 2.0f, {3, 4, 12}, 2.0f},
        {game::ScaleType::Units, 10.0f, {3, 4, 12}, 10.0f / 13.0f},  // diagonal of 3 x 4 x 12 is 13
        {game::ScaleType::Units, 10.0f, {0, 0, 0}, 0.0f},            // no diagonal: no size
    };
    for (const Case& c : cases) {
        Built b = Make(ColliderKind::None, Settings());
        b.obj->scaleType = c.type;
        b.obj->objectScale = c.scale;
        // The zero case assigns no grid at all, so it asks for the cell size of an object without
        // data and expects 0 rather than a division by a zero diagonal.
        if (c.grid.x > 0) {
            ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid(c.grid), false));
        }
        EXPECT_FLOAT_EQ(b.obj->GetSingleVoxelSize(), c.expected);
    }
    // The mesh is built with that size: 3 x 4 x 12 cells of 10/13 span 30/13 x 40/13 x 120/13.
    Built b = Make(ColliderKind::None, Settings());
    b.obj->setPivot = false;
    b.obj->scaleType = game::ScaleType::Units;
    b.obj->objectScale = 10.0f;
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({3, 4, 12}), false));
    runtime.StepFrames(2);
    ASSERT_TRUE(b.filter->sharedMesh());
    ExpectNear(b.filter->sharedMesh()->bounds().size, Vector3(30, 40, 120) * (1.0f / 13.0f));
}

TEST_F(VoxelObjTest, BadSetUpIsReportedAndNeverMeshes) {
    struct Case {
        const char* message;
        // Each case breaks exactly one part of a valid object. The lambdas capture nothing, which
        // is what lets them convert to a plain function pointer.
        void (*breakIt)(Built&);
    } cases[] = {
        {"Object scale can not be zero!", [](Built& b) { b.obj->objectScale = 0; }},
        {"Target filter is null!", [](Built& b) { b.obj->targetFilter.Reset(); }},
        {"Mesh settings not assigned!", [](Built& b) { b.obj->meshSettings.reset(); }},
        {"If setPivot is enabled the targetFilter needs to be on a child of the object!",
         [](Built& b) { b.obj->targetFilter = b.root->AddComponent<engine::MeshFilter>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new capture per case starts the counts below from zero; a shared one would carry over
        // the message of the previous case.
        engine::LogCapture log;
        Built b = Make(ColliderKind::None, Settings());
        c.breakIt(b);
        b.obj->AssignVoxelData(SolidGrid({2, 2, 2}), false);
        runtime.StepFrames(5);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
        // Adding up the counts of all four messages shows both that the expected one was logged
        // once and that the checks stopped there, without a second report from a later check or
        // frame.
        EXPECT_EQ(log.Count("Object scale") + log.Count("Target filter") + log.Count("Mesh settings") +
                      log.Count("needs to be on a child"),
                  1u);  // only the first failure is reported
        EXPECT_FALSE(b.obj->isValidObject);
        EXPECT_FALSE(b.obj->isCreated);
        EXPECT_EQ(Builds(), 0);
        // In the last case targetFilter was replaced, and b.filter still points to the original
        // one on the child, so this shows that the old holder got no mesh either.
        EXPECT_FALSE(b.filter->sharedMesh());
    }
}

TEST_F(VoxelObjTest, MissingGridMakesTheObjectInvalid) {
    engine::LogCapture log;
    Built b = Make(ColliderKind::None, Settings());
    std::unique_ptr<VoxelData> none;
    // A null pointer and an unallocated grid go through different overloads of AssignVoxelData, so
    // both are tried; each must return false and log the same error.
    EXPECT_FALSE(b.obj->AssignVoxelData(none, false));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AssignVoxelData without valid voxeldata called!"));
    EXPECT_FALSE(b.obj->isValidObject);
    // An unallocated grid counts as missing too.
    log.Clear();
    EXPECT_FALSE(b.obj->AssignVoxelData(VoxelData(), false));
    EXPECT_TRUE(log.Contains("AssignVoxelData without valid voxeldata called!"));
    runtime.StepFrames(3);
    EXPECT_EQ(Builds(), 0);
    // Create without a grid says so.
    log.Clear();
    b.obj->Create(false);
    EXPECT_TRUE(log.Contains("Trying to create a voxel object without a voxelData"));
}

TEST_F(VoxelObjTest, FirstAssignmentMeshesAndCallsBack) {
    Built b = Make(ColliderKind::None, Settings());
    int loaded = 0;
    b.obj->onVoxelDataLoaded = [&](VoxelData& grid) {
        ++loaded;
        EXPECT_EQ(grid.length, (Vector3Int{2, 3, 4}));
    };
    // Set before the assignment because startVoxelCount is read straight after it: 2 x 3 x 4
    // filled cells give 24. currentVoxelCount is compared only after the builds have settled.
    b.obj->calculateVoxelCount = true;
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({2, 3, 4}), false));
    // The callback has run by the time AssignVoxelData returns, so a listener sees the grid before
    // any mesh is shown.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(b.obj->isCreated);
    EXPECT_TRUE(b.obj->isValidObject);
    EXPECT_EQ(b.obj->startVoxelCount, 24);
    EXPECT_EQ(b.obj->ActiveVoxelCount(), 24);
    // The mesh job is done at once here; the mesh is applied one frame later.
    EXPECT_FALSE(b.filter->sharedMesh());
    runtime.StepFrames(1);
    ASSERT_TRUE(b.filter->sharedMesh());
    EXPECT_EQ(b.filter->sharedMesh(), b.obj->cMesh);
    EXPECT_GT(b.obj->cMesh->VertexCount(), 0);
    Settle(b.obj);
    EXPECT_EQ(b.obj->currentVoxelCount, 24);
    EXPECT_FALSE(b.obj->objectDestructionRequested);
}

TEST_F(VoxelObjTest, ChangesInOneFrameMakeOneRebuild) {
    for (bool constructionJob : {true, false}) {
        SCOPED_TRACE(constructionJob ? "mesh job" : "mesh built on the main thread");
        auto settings = Settings();
        settings->meshConstructionJob = constructionJob;
        Built b = Make(ColliderKind::None, settings);
        ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({4, 4, 4}), false));
        Settle(b.obj);
        // The assignment may cause more than one build, so the test counts from here instead of
        // assuming a total.
        const int before = Builds();
        // Two carvings in the same frame.
        CarveLayerY(*b.obj->WritableVoxelData(), 3);
        b.obj->meshRegenerationRequested = true;
        CarveLayerY(*b.obj->WritableVoxelData(), 2);
        b.obj->meshRegenerationRequested = true;
        Settle(b.obj);
        // Extra frames give a wrongly queued second rebuild time to show up in the count.
        runtime.StepFrames(5);
        EXPECT_EQ(Builds(), before + 1);
        // Four layers less rows 3 and 2 leave a height of 2, so the single rebuild has picked up
        // both carves.
        EXPECT_NEAR(b.obj->cMesh->bounds().size.y, 2.0f, 1e-4f);
    }
}

TEST_F(VoxelObjTest, RequestDuringARebuildIsServedAfterIt) {
    Built b = Make(ColliderKind::None, Settings());
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({4, 4, 4}), false));
    Settle(b.obj);
    const int before = Builds();
    CarveLayerY(*b.obj->WritableVoxelData(), 3);
    b.obj->meshRegenerationRequested = true;
    runtime.StepFrames(1);  // the rebuild starts and waits a frame before applying its mesh
    ASSERT_TRUE(b.obj->meshRegenerationActive);
    CarveLayerY(*b.obj->WritableVoxelData(), 2);
    b.obj->meshRegenerationRequested = true;
    // A new grid handed in now is refused and stays with the caller.
    VoxelData other = SolidGrid({1, 1, 1});
    // std::move is only a cast here: the grid changes hands when the object accepts it. As the
    // call is refused during a rebuild, `other` must still own its cells, and the object keeps its
    // 4 x 4 x 4 grid.
    EXPECT_FALSE(b.obj->AssignVoxelData(std::move(other), false));
    EXPECT_TRUE(other.IsCreated());
    EXPECT_EQ(b.obj->voxelData()->length, (Vector3Int{4, 4, 4}));
    Settle(b.obj);
    runtime.StepFrames(5);
    // One build is the rebuild already under way and the other serves the request made meanwhile.
    // A count of one would mean that the second request was lost when the first rebuild finished.
    EXPECT_EQ(Builds(), before + 2);
    EXPECT_NEAR(b.obj->cMesh->bounds().size.y, 2.0f, 1e-4f);
}

TEST_F(VoxelObjTest, PivotPutsTheBottomCentreOnTheOriginOnce) {
    Built b = Make(ColliderKind::None, Settings());
    // The placement is a fraction of the mesh bounds on each axis: the middle in x and z and the
    // lowest point in y. The later {0, 0, 0} selects the minimum corner.
    b.obj->pivotPlacement = {0.5f, 0.0f, 0.5f};
    b.obj->objectScale = 0.5f;
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({3, 4, 5}), false));
    Settle(b.obj);
    ASSERT_TRUE(b.obj->pivotInit);
    const engine::Bounds first = b.obj->cMesh->bounds();
    const Vector3 bottomCentre{first.center.x, first.Min().y, first.center.z};
    engine::Transform* holder = b.filter->transform();
    ExpectNear(holder->TransformPoint(bottomCentre), {0, 0, 0});
    // Remembered to show that the pivot is applied once per creation. Recomputing it on each
    // rebuild would shift the holder down by half a unit after the bottom row is carved, and the
    // object would seem to jump.
    const Vector3 placed = holder->localPosition();

    // Carving the bottom row raises the mesh's lowest point but does not move the holder: the rest
    // of the object stays where it was.
    CarveLayerY(*b.obj->WritableVoxelData(), 0);
    b.obj->meshRegenerationRequested = true;
    Settle(b.obj);
    const engine::Bounds carved = b.obj->cMesh->bounds();
    // One row is one cell of 0.5 units, so the lowest point rises by exactly 0.5.
    EXPECT_NEAR(carved.Min().y, first.Min().y + 0.5f, 1e-4f);
    ExpectNear(holder->localPosition(), placed);
    ExpectNear(holder->TransformPoint(carved.Max()), holder->TransformPoint(first.Max()));

    // A new Create computes the pivot again.
    b.obj->Clear();
    b.obj->pivotPlacement = {0, 0, 0};
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({2, 2, 2}), false));
    Settle(b.obj);
    ExpectNear(holder->TransformPoint(b.obj->cMesh->bounds().Min()), {0, 0, 0});
}

// Counts Recycle() calls. Its presence on the root is what turns the Destroy action into recycling
// in the last case, where the object stays alive and active.
struct Recycler : engine::Component, game::IRecyclable {
    int recycled = 0;
    void Recycle() override { ++recycled; }
};

TEST_F(VoxelObjTest, EmptyObjectFollowsItsEmptyAction) {
    struct Case {
        EmptyAction action;
        bool recyclable;
        bool alive, active;
    } cases[] = {
        {EmptyAction::Destroy, false, false, false},
        {EmptyAction::Deactive, false, true, false},
        {EmptyAction::None, false, true, true},
        {EmptyAction::Destroy, true, true, true},  // recycled instead
    };
    for (const Case& c : cases) {
        // The trace number carries the action in its tens and the recyclable flag in its last
        // digit, which tells the two Destroy cases apart.
        SCOPED_TRACE(int(c.action) * 10 + c.recyclable);
        Built b = Make(ColliderKind::Mesh, Settings(c.action));
        Recycler* recycler = c.recyclable ? b.root->AddComponent<Recycler>() : nullptr;
        int destroyed = 0;
        b.obj->onVoxelDestroy = [&] { ++destroyed; };
        ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({2, 2, 2}), false));
        Settle(b.obj);
        // b.root is a raw pointer that may dangle after the steps below; the Ref reads as null
        // once the object is gone.
        engine::Ref<GameObject> root = b.root;
        auto* collider = static_cast<engine::MeshCollider*>(b.obj->targetCollider.Get());
        ASSERT_TRUE(collider->sharedMesh());

        CarveAll(*b.obj->WritableVoxelData());
        b.obj->meshRegenerationRequested = true;
        // A fixed number of frames is used instead of Settle(), which would go on reading b.obj
        // after the Destroy case has deleted it.
        runtime.StepFrames(6);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(bool(root.Get()), c.alive);
        // Everything below reads the object and its components, so it must not run when the root
        // is gone.
        if (!root.Get()) continue;
        EXPECT_EQ(root->activeSelf(), c.active);
        if (recycler) {
            EXPECT_EQ(recycler->recycled, 1);
        }
        EXPECT_FALSE(b.obj->isValidObject);
        EXPECT_FALSE(b.obj->isCreated);
        EXPECT_FALSE(b.obj->meshRegenerationActive);
        EXPECT_FALSE(b.obj->voxelData());
        EXPECT_FALSE(b.filter->sharedMesh());
        EXPECT_FALSE(collider->sharedMesh());
        // The object takes a new grid afterwards (pooled objects are reused this way).
        if (c.active) {
            ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({1, 1, 1}), false));
            Settle(b.obj);
            EXPECT_TRUE(b.filter->sharedMesh());
        }
    }
}

TEST_F(VoxelObjTest, BoxColliderFollowsTheBoundsAndCollapsesWithoutAMesh) {
    Built b = Make(ColliderKind::Box, Settings(EmptyAction::None));
    auto* box = static_cast<engine::BoxCollider*>(b.obj->targetCollider.Get());
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({2, 3, 4}), false));
    Settle(b.obj);
    ExpectNear(box->center(), b.obj->cMesh->bounds().center);
    // With a cell size of 1 the 2 x 3 x 4 grid gives the same numbers as box size. Carving row 2,
    // the top one, leaves a height of 2 in the next check.
    ExpectNear(box->size(), {2, 3, 4});
    CarveLayerY(*b.obj->WritableVoxelData(), 2);
    b.obj->meshRegenerationRequested = true;
    Settle(b.obj);
    ExpectNear(box->center(), b.obj->cMesh->bounds().center);
    ExpectNear(box->size(), {2, 2, 4});
    CarveAll(*b.obj->WritableVoxelData());
    b.obj->meshRegenerationRequested = true;
    runtime.StepFrames(4);
    EXPECT_FALSE(b.filter->sharedMesh());
    ExpectNear(box->size(), {0, 0, 0});
    EXPECT_TRUE(b.root->activeSelf());  // EmptyAction::None leaves it standing
}

TEST_F(VoxelObjTest, MeshColliderWithoutThreadedBakingGetsTheMeshAtOnce) {
    Built b = Make(ColliderKind::Mesh, Settings(EmptyAction::Destroy, false));
    // The settings ask for welding, yet the collider is expected to show CookingNone: without the
    // baker these options do not reach it. KinematicUntilFirstBake covers the threaded path, where
    // they do.
    b.obj->meshSettings->cookingOptions = engine::WeldColocatedVertices;
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({2, 2, 2}), false));
    EXPECT_FALSE(b.obj->colliderBaker);
    runtime.StepFrames(1);
    auto* mc = static_cast<engine::MeshCollider*>(b.obj->targetCollider.Get());
    EXPECT_EQ(mc->sharedMesh(), b.obj->cMesh);
    EXPECT_FALSE(mc->isBaking());
    EXPECT_EQ(mc->cookingOptions(), engine::CookingNone);
    EXPECT_FALSE(b.obj->colliderBakeRequested);
}

/// Runs the kinematic-release case; `pump` gives worker threads time between frames.
void KinematicUntilFirstBake(engine::Runtime& runtime, bool pump) {
    auto settings = Settings();
    settings->cookingOptions = engine::CookForFasterSimulation;
    Built b = MakeObject(ColliderKind::Mesh, settings, true);
    auto* rb = b.root->GetComponent<engine::Rigidbody>();
    auto* mc = static_cast<engine::MeshCollider*>(b.obj->targetCollider.Get());
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({3, 3, 3}), false));
    ASSERT_TRUE(b.obj->colliderBaker);
    runtime.StepFrames(1);  // first frame: the collider has no mesh yet, so the body is frozen
    EXPECT_TRUE(rb->isKinematic());
    // The limit keeps a lost bake from hanging the test. With pump on, 5000 frames of at least 1
    // ms each allow five seconds or more; inline jobs need no pause.
    for (int i = 0; i < 5000 && rb->isKinematic(); ++i) {
        runtime.StepFrames(1);
        if (pump) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FALSE(b.obj->colliderBakeActive);
    ASSERT_TRUE(mc->sharedMesh());
    EXPECT_FALSE(mc->isBaking());
    EXPECT_EQ(mc->cookingOptions(), engine::CookForFasterSimulation);
    EXPECT_EQ(b.obj->colliderBaker->bakeJob.bakeInfo.CookingOptions, engine::CookForFasterSimulation);
    // The id ties the finished bake to the mesh now on the collider, so a bake of some other mesh
    // would be noticed.
    EXPECT_EQ(b.obj->colliderBaker->bakeJob.bakeInfo.InstanceID, mc->sharedMesh()->GetInstanceID());
    // The baked shape collides: a ray down the middle of the 3 x 3 x 3 block hits its top.
    engine::RaycastHit hit;
    runtime.StepFrames(1);
    ASSERT_TRUE(engine::Physics::Raycast(Vector3{0, 10, 0}, Vector3{0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, mc);
    // The block is 3 cells high and centred on the origin, so its top lies at 3 / 2 = 1.5, and a
    // ray coming down from y = 10 must stop there.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(VoxelObjTest, BodyIsKinematicUntilTheFirstBake) {
    KinematicUntilFirstBake(runtime, false);
}

TEST(VoxelObjThreads, BodyIsKinematicUntilTheFirstBakeOnThePool) {
    // Declared first and therefore destroyed last: the runtime goes before the scope, and the
    // scope before the pool that may still be running its jobs.
    auto pool = engine::CreateThreadPoolJobSystem(2);
    engine::ScopedJobSystem scope(*pool);
    engine::Runtime runtime;
    KinematicUntilFirstBake(runtime, true);
}

/// Collider bakes go to a one-worker pool that a test can hold shut; everything else runs inline.
class GatedBakeJobs final : public engine::JobSystem {
public:
    GatedBakeJobs()
        : pool(engine::CreateThreadPoolJobSystem(1)), inlineJobs(engine::CreateInlineJobSystem()) {}
    // The waiting job reads `open` through this object, so the gate is opened and the job
    // completed before any member is destroyed. Without Open() the Complete() call would wait
    // forever on a loop that cannot end.
    ~GatedBakeJobs() override {
        Open();
        blocker.Complete();
    }
    void Close() {
        // The flag has to be cleared before the gate job is scheduled, or the job could find it
        // open and return at once. While the job spins it holds the pool's only worker, so bakes
        // scheduled after it cannot start. Call this again only after the earlier gate job has
        // ended, because the new handle replaces the old one.
        open = false;
        blocker = pool->Schedule("Gate", [this] {
            while (!open)
                std::this_thread::yield();
        });
    }
    void Open() { open = true; }
    int WorkerCount() const override { return pool->WorkerCount(); }
    std::string_view Name() const override { return "gated"; }

protected:
    engine::JobHandle ScheduleJob(std::string_view name, std::function<void()> fn,
                                  std::span<const engine::JobHandle> deps) override {
        // Jobs are told apart by name only. If the bake job were renamed it would run inline and
        // never be held back, which is why the test asserts isBaking() with a message about the
        // name.
        engine::JobSystem& target = name == "ColliderBakeJob" ? *pool : *inlineJobs;
        return target.Schedule(name, std::move(fn), deps);
    }

private:
    std::unique_ptr<engine::JobSystem> pool, inlineJobs;
    // Atomic because the test thread writes it while the pool's worker polls it.
    std::atomic<bool> open{true};
    engine::JobHandle blocker;
};

TEST(VoxelObjThreads, MeshUnderARunningBakeLivesUntilTheBakeEnds) {
    GatedBakeJobs jobs;
    engine::ScopedJobSystem scope(jobs);
    engine::Runtime runtime;
    Built b = MakeObject(ColliderKind::Mesh, Settings(), true);
    auto* mc = static_cast<engine::MeshCollider*>(b.obj->targetCollider.Get());
    jobs.Close();
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({4, 4, 4}), false));
    runtime.StepFrames(3);  // meshed; the bake of that mesh is scheduled but cannot run
    ASSERT_TRUE(b.obj->colliderBakeActive);
    ASSERT_TRUE(mc->isBaking()) << "the collider's worker bake is expected to be named ColliderBakeJob";
    // A weak pointer watches the mesh without keeping it alive; a shared one would make the later
    // expired() check impossible to pass.
    std::weak_ptr<engine::Mesh> baking = b.obj->colliderBaker->mesh;
    ASSERT_FALSE(baking.expired());

    // Carve and rebuild while the bake waits: the object lets go of the mesh, the bake keeps it.
    CarveLayerY(*b.obj->WritableVoxelData(), 3);
    b.obj->meshRegenerationRequested = true;
    // Steps a fixed number of frames, since the bake cannot end while the gate is shut and waiting
    // for it would only use up the limit.
    for (int i = 0; i < 5; ++i)
        runtime.StepFrames(1);
    ASSERT_NE(b.obj->cMesh, baking.lock());
    EXPECT_EQ(b.filter->sharedMesh(), b.obj->cMesh);
    EXPECT_FALSE(baking.expired());
    EXPECT_TRUE(b.obj->colliderBakeActive);
    EXPECT_TRUE(b.obj->colliderBakeRequested);  // the new mesh waits for the running bake
    EXPECT_TRUE(b.root->GetComponent<engine::Rigidbody>()->isKinematic());

    // Let the bakes run: the first ends, the second bakes the new mesh, the old mesh goes.
    jobs.Open();
    // Both flags are needed: between the end of the first bake and the start of the second only
    // the request may be set, and stopping there would miss the bake of the new mesh.
    for (int i = 0; i < 5000 && (b.obj->colliderBakeActive || b.obj->colliderBakeRequested); ++i) {
        runtime.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(b.obj->colliderBakeActive);
    EXPECT_EQ(mc->sharedMesh(), b.obj->cMesh);
    EXPECT_TRUE(baking.expired());
    EXPECT_FALSE(b.root->GetComponent<engine::Rigidbody>()->isKinematic());

    // An object destroyed while its bake runs leaves nothing behind.
    jobs.Close();
    CarveLayerY(*b.obj->WritableVoxelData(), 2);
    b.obj->meshRegenerationRequested = true;
    runtime.StepFrames(4);
    EXPECT_TRUE(b.obj->colliderBakeActive);
    // Destroys the object while the gate is still shut, so the bake is sure to be unfinished at
    // that moment. The gate opens only afterwards, and the last frames run with the object gone.
    engine::DestroyImmediate(b.root);
    jobs.Open();
    runtime.StepFrames(2);
}

TEST_F(VoxelObjTest, MesherFollowsTheSettings) {
    for (auto type : {game::MeshCalculationType::Simple, game::MeshCalculationType::Parallel3}) {
        auto settings = Settings();
        settings->mesherType = type;
        Built b = Make(ColliderKind::None, settings);
        ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({3, 2, 5}), false));
        // The mesher already exists when the assignment returns, so its type can be checked before
        // any frame. The bounds check below then shows that either choice gives the same size for
        // the same grid.
        const bool triple = dynamic_cast<game::TripleGreedyMesher*>(b.obj->mesher.get()) != nullptr;
        EXPECT_EQ(triple, type == game::MeshCalculationType::Parallel3);
        Settle(b.obj);
        ExpectNear(b.filter->sharedMesh()->bounds().size, {3, 2, 5});
    }
}

/// Runs jobs inline, except that every mesh-building job fails as one out of memory would.
class FailingMeshJobs final : public engine::JobSystem {
public:
    int WorkerCount() const override { return 0; }
    std::string_view Name() const override { return "failing mesh jobs"; }

protected:
    engine::JobHandle ScheduleJob(std::string_view name, std::function<void()> fn,
                                  std::span<const engine::JobHandle> dependsOn) override {
        // The body is replaced, so the real mesh work never starts and the exception comes from
        // inside the job, as a failed allocation would. "ColliderBakeJob" matches neither text and
        // still runs normally.
        if (name.find("Greedy") != std::string_view::npos || name.find("MeshJob") != std::string_view::npos)
            fn = [] { throw std::bad_alloc(); };
        return inner->Schedule(name, std::move(fn), dependsOn);
    }

private:
    std::unique_ptr<engine::JobSystem> inner = engine::CreateInlineJobSystem();
};

// A rebuild whose jobs fail (out of memory) says nothing about the cells: the object keeps the mesh it
// shows instead of showing nothing and destroying itself, logs it, and the next rebuild works again.
TEST_F(VoxelObjTest, FailedRebuildKeepsTheShownMesh) {
    for (auto type : {game::MeshCalculationType::Simple, game::MeshCalculationType::Parallel3}) {
        for (bool constructionJob : {true, false}) {
            SCOPED_TRACE(std::string(type == game::MeshCalculationType::Simple ? "simple" : "parallel3") +
                         (constructionJob ? ", mesh job" : ", mesh built on the main thread"));
            auto settings = Settings();
            settings->mesherType = type;
            settings->meshConstructionJob = constructionJob;
            Built b = Make(ColliderKind::Box, settings);
            ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({4, 4, 4}), false));
            Settle(b.obj);
            // Holding the mesh keeps its address in use, so the comparisons below cannot be fooled
            // by a new mesh allocated at the same place.
            const std::shared_ptr<engine::Mesh> shown = b.filter->sharedMesh();
            ASSERT_TRUE(shown);
            const int before = Builds();
            {
                FailingMeshJobs failing;
                // Active only inside this block: leaving it restores the fixture's inline jobs, so
                // the next rebuild can succeed. `failing` is declared first so that it outlives
                // its installation.
                engine::ScopedJobSystem use(failing);
                engine::LogCapture capture;
                CarveLayerY(*b.obj->WritableVoxelData(), 3);
                b.obj->meshRegenerationRequested = true;
                Settle(b.obj);
                EXPECT_EQ(b.filter->sharedMesh(), shown);
                EXPECT_EQ(b.obj->cMesh, shown);
                EXPECT_EQ(Builds(), before);
                EXPECT_FALSE(b.obj->objectDestructionRequested);
                EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "keeps the mesh it shows"));
                EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "bad_alloc"));
            }
            // The cells were carved although the rebuild failed, so a new request without further
            // carving must show the change: 4 layers less row 3 give a height of 3.
            b.obj->meshRegenerationRequested = true;
            Settle(b.obj);
            ASSERT_TRUE(b.filter->sharedMesh());
            EXPECT_NE(b.filter->sharedMesh(), shown);
            EXPECT_NEAR(b.obj->cMesh->bounds().size.y, 3.0f, 1e-4f);
        }
    }
}

// Builds a flat square in the plane y = 0 from two triangles that share the diagonal 0-2. Both are
// wound the same way: for 0, 2, 1 the cross product of the edges from vertex 0 points to +y, and
// so it does for 0, 3, 2.
std::shared_ptr<engine::Mesh> QuadMesh(float side) {
    auto m = std::make_shared<engine::Mesh>();
    const Vector3 v[] = {{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side}};
    const int t[] = {0, 2, 1, 0, 3, 2};
    m->SetVertices(v);
    m->SetTriangles(t);
    m->RecalculateBounds();
    return m;
}

TEST_F(VoxelObjTest, BakerSchedulesNothingWithoutBothAndNeverHandsBackAnOldMesh) {
    GameObject* go = GameObject::Create("Baked");
    auto* mc = go->AddComponent<engine::MeshCollider>();
    game::ColliderBaker baker;
    EXPECT_EQ(baker.bakeJob.bakeInfo.InstanceID, 0);
    EXPECT_TRUE(baker.isCompleted());

    auto first = QuadMesh(2);
    // Set before the bake because BakeCollider records the collider's convex flag in the bake
    // info, which is expected to read 1 just below.
    mc->SetConvex(true);
    baker.BakeCollider(mc, first);
    EXPECT_EQ(baker.bakeJob.bakeInfo.InstanceID, first->GetInstanceID());
    EXPECT_EQ(baker.bakeJob.bakeInfo.Convex, 1);
    runtime.StepFrames(1);
    EXPECT_TRUE(baker.isCompleted());
    // The bake alone does not complete the hand-over; FinishBaking() puts the mesh on the collider
    // and drops the baker's own reference, so the baker does not keep an old mesh alive.
    baker.FinishBaking();
    EXPECT_EQ(mc->sharedMesh(), first);
    EXPECT_FALSE(baker.mesh);  // let go once the bake is in

    // Missing collider or mesh: nothing is scheduled, and the collider keeps what it has.
    baker.BakeCollider(nullptr, QuadMesh(3));
    EXPECT_TRUE(baker.isCompleted());
    baker.FinishBaking();
    baker.BakeCollider(mc, nullptr);
    EXPECT_TRUE(baker.isCompleted());
    // `first` was delivered by an earlier bake. Finishing again after an empty request must leave
    // the collider without a mesh instead of bringing that one back.
    mc->SetSharedMesh(nullptr);  // the object emptied meanwhile
    baker.FinishBaking();
    EXPECT_FALSE(mc->sharedMesh());

    // A mesh set at once while a bake runs wins over the late bake.
    baker.BakeCollider(mc, QuadMesh(4));
    auto direct = QuadMesh(1);
    mc->SetSharedMesh(direct);
    EXPECT_TRUE(baker.isCompleted());
    baker.FinishBaking();
    EXPECT_EQ(mc->sharedMesh(), direct);
    // A collider destroyed during its bake.
    baker.BakeCollider(mc, QuadMesh(5));
    // From here mc dangles and must not be used by the test. The check is that the baker can still
    // be asked for its state and finished after its collider is gone.
    engine::DestroyImmediate(go);
    EXPECT_TRUE(baker.isCompleted());
    baker.FinishBaking();
}

TEST_F(VoxelObjTest, ObjectPutAwayMidBuildTakesGridsAgain) {
    Built b = Make(ColliderKind::None, Settings());
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({2, 2, 2}), false));
    ASSERT_TRUE(b.obj->meshRegenerationActive);  // waits a frame before applying the mesh
    b.root->SetActive(false);
    // Deactivation has to clear this flag, because the build that would have cleared it no longer
    // runs. If it stayed set, the object would refuse every later grid as though a rebuild were
    // still active.
    EXPECT_FALSE(b.obj->meshRegenerationActive);
    b.root->SetActive(true);
    Settle(b.obj);
    EXPECT_TRUE(b.filter->sharedMesh());
    EXPECT_TRUE(b.obj->AssignVoxelData(SolidGrid({3, 1, 1}), false));
    Settle(b.obj);
    ExpectNear(b.filter->sharedMesh()->bounds().size, {3, 1, 1});

    // Destroyed mid-build, at once or at the end of the frame: nothing runs on afterwards.
    for (bool immediate : {true, false}) {
        // Make() swaps in a new counter, so Builds() below counts only this object and not the one
        // settled above.
        Built d = Make(ColliderKind::Mesh, Settings());
        ASSERT_TRUE(d.obj->AssignVoxelData(SolidGrid({2, 2, 2}), false));
        ASSERT_TRUE(d.obj->meshRegenerationActive);
        engine::Ref<GameObject> root = d.root;
        if (immediate)
            engine::DestroyImmediate(d.root);
        else
            engine::Destroy(d.root);
        runtime.StepFrames(3);
        EXPECT_FALSE(root.Get());
        // A deferred destroy lets the object live out its frame, whose routines may still finish.
        EXPECT_LE(Builds(), immediate ? 0 : 1);
    }
}

TEST_F(VoxelObjTest, OnRecycleEmptiesTheObjectAndCallsBack) {
    Built b = Make(ColliderKind::Mesh, Settings());
    int destroyed = 0;
    b.obj->onVoxelDestroy = [&] { ++destroyed; };
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({2, 2, 2}), false));
    // One frame applies the first mesh, which makes Builds() 1. The same count after recycling and
    // three more frames shows that no build ran on.
    runtime.StepFrames(1);
    b.obj->OnRecycle();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(b.obj->isValidObject || b.obj->isCreated || b.obj->meshRegenerationActive ||
                 b.obj->meshRegenerationRequested || b.obj->colliderBakeRequested ||
                 b.obj->colliderBakeActive);
    EXPECT_FALSE(b.obj->voxelData());
    EXPECT_FALSE(b.obj->mesher);
    EXPECT_TRUE(b.obj->colliderBaker);  // the baker stays
    EXPECT_FALSE(b.filter->sharedMesh());
    runtime.StepFrames(3);
    // The settings carry EmptyAction::Destroy, yet direct recycling leaves the object alive and
    // active, ready to be used again.
    EXPECT_TRUE(b.root->activeSelf());
    EXPECT_EQ(Builds(), 1);
}

TEST_F(VoxelObjTest, QuickSetupBuildsTheMeshHolderFromTheManagerDefaults) {
    engine::LogCapture log;
    auto* manager = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    manager->standardMaterial = "Voxel";
    struct Case {
        game::ColliderType type;
        bool convex;
    } cases[] = {{game::ColliderType::None, false},
                 {game::ColliderType::Standard, false},
                 {game::ColliderType::Convex, true}};
    for (const Case& c : cases) {
        manager->standardCollider = c.type;
        auto* obj = GameObject::Create("Wall")->AddComponent<VoxelObjBase>();
        obj->QuickSetup(manager);
        engine::MeshFilter* filter = obj->targetFilter.Get();
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->gameObject()->name(), "Voxel Mesh");
        EXPECT_EQ(filter->transform()->parent(), obj->transform());
        ExpectNear(filter->transform()->localPosition(), {0, 0, 0});
        auto* renderer = filter->gameObject()->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->shadowCastingMode, engine::ShadowCastingMode::TwoSided);
        EXPECT_EQ(renderer->sharedMaterial()->name, "Voxel");
        EXPECT_EQ(obj->meshSettings, manager->standardMeshSettings);
        auto* mc = dynamic_cast<engine::MeshCollider*>(obj->targetCollider.Get());
        EXPECT_EQ(mc != nullptr, c.type != game::ColliderType::None);
        if (mc) {
            EXPECT_EQ(mc->convex(), c.convex);
            EXPECT_EQ(mc->cookingOptions(), engine::CookingNone);
        }
        EXPECT_TRUE(obj->AssertVoxelObject());
        // A second call must find the existing filter and log an error. The log is cleared
        // afterwards, or the next case would pass on this case's message.
        obj->QuickSetup(manager);
        EXPECT_TRUE(log.Contains("Can not create a new target Filter, already exists!"));
        log.Clear();
    }
    auto* lone = GameObject::Create("Lone")->AddComponent<VoxelObjBase>();
    lone->QuickSetup(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Add a Voxel Manager to the scene, if you want to use quick setup"));
    EXPECT_FALSE(lone->targetFilter.Get());
}

TEST_F(VoxelObjTest, ObstacleIsRefittedAfterEachMesh) {
    struct Obstacle : engine::Component, game::IDynamicObstacle {
        int resets = 0;
        void ResetObstacle() override { ++resets; }
    };
    Built b = Make(ColliderKind::None, Settings());
    auto* obstacle = b.root->AddComponent<Obstacle>();
    b.obj->dynamicObstacle = obstacle;
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({2, 2, 2}), false));
    Settle(b.obj);
    // The reset count must match the mesh count exactly, and the next check requires at least one,
    // since 0 == 0 would pass without any mesh.
    EXPECT_EQ(obstacle->resets, Builds());
    EXPECT_GE(obstacle->resets, 1);
}

TEST_F(VoxelObjTest, HelpersOnTheGrid) {
    Built b = Make(ColliderKind::None, Settings());
    ASSERT_TRUE(b.obj->AssignVoxelData(SolidGrid({3, 4, 5}), false));
    const Vector3Int p{2, 3, 4};
    // Only the x and y sizes are passed, as the z size is not needed to number a cell. The point
    // is the last cell on every axis, where swapped sizes would give a different index.
    const int i = VoxelObjBase::To1D(p, 3, 4);
    EXPECT_EQ(i, VoxelData::To1D(2, 3, 4, {3, 4, 5}));
    EXPECT_EQ(VoxelObjBase::To3D(i, 3, 4), p);
    EXPECT_EQ(b.obj->To3D(i), p);
    std::vector<engine::VoxCell> cells = {{4, 9, 2, 1}, {7, 1, 5, 1}, {5, 3, 3, 2}};
    // The minimum is taken per axis, so the result need not be one of the cells: 4 and 2 come from
    // the first and 1 from the second.
    EXPECT_EQ(VoxelObjBase::GetMinV3(cells), (Vector3Int{4, 1, 2}));
    // Only palette entries come out, and both of them do.
    bool seen[2] = {false, false};
    // The colour is drawn at random, hence the repeats. If both entries are equally likely, 200
    // draws miss one of them with a chance of 2 to the power of -199.
    for (int k = 0; k < 200; ++k) {
        engine::Color c = b.obj->GetColorFromVoxelData();
        ASSERT_TRUE(c == b.obj->voxelData()->palette[0] || c == b.obj->voxelData()->palette[1]);
        seen[c == b.obj->voxelData()->palette[0] ? 0 : 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

}  // namespace

// Workers copy the grid while builds and passes start; a write that skips WritableVoxelData() could
// race them, so reading the grid gives no way to write it.
static_assert(std::is_const_v<std::remove_pointer_t<decltype(std::declval<VoxelObjBase&>().voxelData())>>,
              "the grid is read through voxelData() and written only through WritableVoxelData()");
