/*
 * Exercises the ways a voxel object gets its grid: a vox file on disk with or without the
 * manager's cache, a vox resource, a generated cube, an editor-time load and a request routine.
 * Each test starts from freshly written vox files, builds an object with one source component,
 * steps the runtime by whole frames and then inspects the object and the captured log. Sources
 * load during a frame step, so a test must finish configuring before it steps. Meshes follow some
 * frames after the grid, except in editor loads, which finish inside the call.
 */
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/vox/VoxWriter.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/manager/VoxelParser.h"
#include "game/voxel/sources/VoxDataProvider.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3Int;
using game::VoxelObjBase;

/// Files of the fixture's assets folder.
///   raw/Buildings/house.vox   model 0: 2x2x2 with 3 cells in two colours; model 1: 1x1x1, one cell
///   raw/Props/twice.vox       one model placed by two shape nodes, then another model
///   Voxels/Tank.vox           resource: model 0 1x1x1, model 1 3x1x1 with 3 cells
struct VoxSourcesTest : ::testing::Test {
    /// Adds a model from a list of cells.
    static int Add(engine::VoxWriter& w, Vector3Int size, std::vector<engine::VoxCell> cells) {
        return w.AddModel(size, cells);
    }
    // The resource root is set first and the manager is created last, when every file is in place.
    // A failed ASSERT only leaves this function, and the manager pointer then stays null.
    void SetUp() override {
        engine::Resources::SetRoot(assets.Path());
        const auto raw = assets.Path() / "raw";
        std::filesystem::create_directories(raw / "Buildings");
        std::filesystem::create_directories(raw / "Props");
        std::filesystem::create_directories(assets.Path() / "Voxels");
        {
            // Both models are added without instances and are still addressed as 0 and 1. They
            // differ in size and cell count, 2x2x2 with 3 cells against 1x1x1 with 1, so a test
            // can tell from the grid which one was loaded.
            engine::VoxWriter w;
            Add(w, {2, 2, 2}, {{0, 0, 0, 1}, {1, 0, 0, 2}, {1, 1, 1, 2}});
            Add(w, {1, 1, 1}, {{0, 0, 0, 3}});
            ASSERT_TRUE(w.WriteFile(raw / "Buildings" / "house.vox"));
        }
        {
            engine::VoxWriter w;
            int a = Add(w, {4, 1, 1}, {{3, 0, 0, 1}});
            int b = Add(w, {1, 1, 1}, {{0, 0, 0, 1}});
            // Two instances of `a` and one of `b` give three shape nodes over two stored models,
            // which is what makes node numbering differ from model numbering.
            w.AddInstance(a);
            w.AddInstance(a, {10, 0, 0});
            w.AddInstance(b);
            ASSERT_TRUE(w.WriteFile(raw / "Props" / "twice.vox"));
        }
        {
            engine::VoxWriter w;
            Add(w, {1, 1, 1}, {{0, 0, 0, 1}});
            Add(w, {3, 1, 1}, {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}});
            ASSERT_TRUE(w.WriteFile(assets.Path() / "Voxels" / "Tank.vox"));
        }
        manager = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    }
    // The root is static and would outlive this fixture, whose temporary folder goes away with it,
    // so it is put back to an empty path for whatever test runs next.
    void TearDown() override { engine::Resources::SetRoot(std::filesystem::path()); }

    /// A voxel object with its mesh holder and the source `T`, not yet stepped.
    template <class T>
    T* Make(const std::function<void(T&)>& configure = {}) {
        // `obj` is overwritten on each call, while objects from earlier calls stay in the runtime
        // and keep being stepped. The source is configured right after it is added and before any
        // frame, so its first load already sees the final settings.
        GameObject* go = GameObject::Create("Building");
        obj = go->AddComponent<VoxelObjBase>();
        GameObject* holder = GameObject::Create("Voxel Mesh", go->transform());
        obj->targetFilter = holder->AddComponent<engine::MeshFilter>();
        obj->meshSettings = std::make_shared<game::MeshSettingsObj>();
        T* source = go->AddComponent<T>();
        if (configure) configure(*source);
        return source;
    }

    // Members are destroyed in reverse order: the runtime and its objects go first, then the
    // inline job scope, and the folder last. Keep the order, so that nothing in the scene outlives
    // the jobs or files it may use.
    testing_support::TempDir assets;
    engine::InlineJobsScope jobs;
    engine::Runtime runtime;
    game::VoxelManager* manager = nullptr;
    VoxelObjBase* obj = nullptr;
};

using File = game::VoxFileDataProvider;
using Resource = game::VoxelObject;

// The table runs different sources through the same checks. Sizes and cell counts come from the
// fixture's files, or from the cube size: 3 gives 3 * 3 * 3 = 27 cells.
TEST_F(VoxSourcesTest, LoadsOnTheFirstFrame) {
    struct Case {
        const char* label;
        std::function<void()> make;
        Vector3Int length;
        int cells;
    } cases[] = {
        {"cached file", [&] { Make<File>([](File& f) { f.modelPath = "Buildings/house"; }); }, {2, 2, 2}, 3},
        {"uncached file, model 1",
         [&] {
             Make<File>([](File& f) {
                 f.modelPath = "Buildings/house";
                 f.modelIndex = 1;
                 f.useModelCaching = false;
             });
         },
         {1, 1, 1},
         1},
        {"resource, model 1",
         [&] {
             Make<Resource>([](Resource& r) {
                 r.modelName = "Tank";
                 r.modelIndex = 1;
             });
         },
         {3, 1, 1},
         3},
        {"cube", [&] { Make<game::VoxCubeDataProvider>([](auto& c) { c.cubeSize = 3; }); }, {3, 3, 3}, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::LogCapture log;
        c.make();
        // Creating and configuring the source must not load anything by itself; the grid may
        // appear only in the step below.
        EXPECT_FALSE(obj->voxelData());
        runtime.StepFrames(1);
        ASSERT_TRUE(obj->voxelData());
        EXPECT_TRUE(obj->isValidObject);
        EXPECT_EQ(obj->voxelData()->length, c.length);
        EXPECT_EQ(obj->ActiveVoxelCount(), c.cells);
        // The grid is there after one frame, but the mesh is built afterwards, so it is given two
        // more frames before it is checked.
        runtime.StepFrames(2);
        EXPECT_TRUE(obj->targetFilter->sharedMesh());
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty log.
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "")) << log.Lines().front().text;
    }
    // Only the cached load went through the manager's cache.
    EXPECT_EQ(manager->CachedModelCount(), 1u);
}

// Each case names the message a bad setting must produce and whether the object was then handed an
// empty result. In the file cases the difference comes from caching: with it on, a missing file or
// a high index still reaches the object, which adds its own error; with it off, the source stops
// after its own message.
TEST_F(VoxSourcesTest, BadSourcesSayWhy) {
    struct Case {
        const char* message;
        LogLevel level;
        std::function<void()> make;
        bool passedOn;  ///< nothing handed to the object, which then reports the missing grid
    } cases[] = {
        {"Model path is empty!", LogLevel::Warning, [&] { Make<File>([](File& f) { f.modelPath = " \t"; }); },
         false},
        {"Model index can not be smaller than zero!", LogLevel::Warning,
         [&] {
             Make<File>([](File& f) {
                 f.modelPath = "Buildings/house";
                 f.modelIndex = -1;
             });
         },
         false},
        {"The file Buildings/nope.vox does not exist!", LogLevel::Error,
         [&] { Make<File>([](File& f) { f.modelPath = "Buildings/nope"; }); }, true},
        {"The file Buildings/nope.vox does not exist!", LogLevel::Error,
         [&] {
             Make<File>([](File& f) {
                 f.modelPath = "Buildings/nope";
                 f.useModelCaching = false;
             });
         },
         false},
        {"Invalid modelIndex, your index is too high and is not present in the vox file!", LogLevel::Error,
         [&] {
             // house.vox holds models 0 and 1, so 2 is the first index past the end.
             Make<File>([](File& f) {
                 f.modelPath = "Buildings/house";
                 f.modelIndex = 2;
             });
         },
         true},
        {"Invalid modelIndex, your index is too high and is not present in the vox file!", LogLevel::Error,
         [&] {
             Make<File>([](File& f) {
                 f.modelPath = "Buildings/house";
                 f.modelIndex = 2;
                 f.useModelCaching = false;
             });
         },
         false},
        {"Model name is empty!", LogLevel::Warning, [&] { Make<Resource>(); }, false},
        {"Model index can not be smaller than zero!", LogLevel::Warning,
         [&] {
             Make<Resource>([](Resource& r) {
                 r.modelName = "Tank";
                 r.modelIndex = -2;
             });
         },
         false},
        {"Voxels/Missing", LogLevel::Warning,
         [&] { Make<Resource>([](Resource& r) { r.modelName = "Missing"; }); }, true},
        {"Invalid modelIndex, your index is too high and is not present in the vox file!", LogLevel::Error,
         [&] {
             Make<Resource>([](Resource& r) {
                 r.modelName = "Tank";
                 r.modelIndex = 2;
             });
         },
         true},
        {"Cube size must be between 1 and 256", LogLevel::Warning,
         [&] { Make<game::VoxCubeDataProvider>([](auto& c) { c.cubeSize = -3; }); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        engine::LogCapture log;
        c.make();
        runtime.StepFrames(2);
        EXPECT_TRUE(log.Contains(c.level, c.message));
        EXPECT_FALSE(obj->voxelData());
        EXPECT_FALSE(obj->isValidObject);
        // Comparing for equality checks both directions: the object's complaint must be present
        // when `passedOn` is true and absent when it is false.
        EXPECT_EQ(log.Contains(LogLevel::Error, "AssignVoxelData without valid voxeldata called!"),
                  c.passedOn);
        EXPECT_FALSE(obj->targetFilter->sharedMesh());
    }
    EXPECT_EQ(manager->CachedModelCount(), 0u);  // failures are not cached
}

// A load that is rejected for its settings must return before it touches the object. The 3 cells
// counted at the end are those of the first, successful load. Editor loads behave differently and
// clear the object first.
TEST_F(VoxSourcesTest, FailedReloadKeepsWhatTheObjectHad) {
    File* source = Make<File>([](File& f) { f.modelPath = "Buildings/house"; });
    runtime.StepFrames(3);
    ASSERT_TRUE(obj->voxelData());
    source->modelPath = "";
    engine::LogCapture log;
    source->Load(false);
    EXPECT_TRUE(log.Contains("Model path is empty!"));
    ASSERT_TRUE(obj->voxelData());
    EXPECT_TRUE(obj->isValidObject);
    EXPECT_EQ(obj->ActiveVoxelCount(), 3);
}

TEST_F(VoxSourcesTest, ResetGivesAFreshGrid) {
    Make<File>([](File& f) { f.modelPath = "Buildings/house"; });
    runtime.StepFrames(3);
    ASSERT_TRUE(obj->voxelData());
    // This empties the object's own grid. Had the object been sharing its cells with the cached
    // model, the reset below would bring back 0 cells instead of 3.
    obj->WritableVoxelData()->FillCells(game::Voxel::emptyVoxel);
    auto* source = obj->gameObject()->GetComponent<File>();
    // The new grid is in place as soon as the call returns, so it is checked without a step; only
    // the mesh needs further frames.
    source->ResetVoxelObject();
    ASSERT_TRUE(obj->voxelData());
    EXPECT_EQ(obj->ActiveVoxelCount(), 3);  // the cache was not changed by the carving
    runtime.StepFrames(3);
    EXPECT_TRUE(obj->targetFilter->sharedMesh());
    // Clear empties the object.
    source->Clear();
    EXPECT_FALSE(obj->voxelData());
    EXPECT_FALSE(obj->targetFilter->sharedMesh());
}

// No configuration is passed, so this pins the defaults: edge 30, hence 30 * 30 * 30 = 27000
// cells, all filled and all pointing at entry 0 of a palette with a single grey.
TEST_F(VoxSourcesTest, CubeOfThirtyHas27000CellsAndOneColour) {
    auto* cube = Make<game::VoxCubeDataProvider>();
    EXPECT_EQ(cube->cubeSize, 30);
    runtime.StepFrames(1);
    ASSERT_TRUE(obj->voxelData());
    const game::VoxelData& grid = *obj->voxelData();
    EXPECT_EQ(grid.length, (Vector3Int{30, 30, 30}));
    EXPECT_EQ(grid.Size(), 27000);
    EXPECT_EQ(grid.GetActiveVoxelCount(), 27000);
    // ASSERT rather than EXPECT, so a wrong colour ends the test at the first cell instead of
    // reporting up to 27000 failures.
    for (const game::Voxel& v : grid.voxels)
        ASSERT_EQ(v.color, 0);
    ASSERT_EQ(grid.palette.size(), 1u);
    EXPECT_EQ(grid.palette[0], engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

// No frame is stepped before the first checks, so the mesh must come from the call itself. The
// object is left with a mesh but no grid, and the later frames check that this state is not taken
// for an emptied object that should be destroyed.
TEST_F(VoxSourcesTest, EditorLoadReadsTheFolderAndMeshesAtOnce) {
    File* source = Make<File>([](File& f) { f.modelPath = "Buildings/house"; });
    source->Load(true);
    // A design-time build completes at once and keeps no buffers.
    EXPECT_TRUE(obj->targetFilter->sharedMesh());
    EXPECT_FALSE(obj->voxelData());
    EXPECT_EQ(manager->CachedModelCount(), 0u);
    // The frames after it leave the object standing with its mesh.
    runtime.StepFrames(3);
    EXPECT_TRUE(obj->targetFilter->sharedMesh());
    EXPECT_TRUE(obj->gameObject()->activeSelf());
    EXPECT_FALSE(obj->objectDestructionRequested);

    struct Case {
        const char* path;
    } bad[] = {{"Buildings/nope"}, {"../outside"}};
    for (const Case& c : bad) {
        engine::LogCapture log;
        source->modelPath = c.path;
        source->Load(true);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Invalid Path, file does not exist")) << c.path;
        EXPECT_FALSE(obj->targetFilter->sharedMesh());  // editor loads clear the object first
    }
}

TEST_F(VoxSourcesTest, WithoutAManagerTheCachedLoadFails) {
    // `manager` must not be used after this line. Other tests are unaffected, since each gets its
    // own fixture and SetUp creates a new manager.
    engine::DestroyImmediate(manager->gameObject());
    engine::LogCapture log;
    Make<File>([](File& f) { f.modelPath = "Buildings/house"; });
    runtime.StepFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "There is no Voxel Manager in the scene!"));
    EXPECT_FALSE(obj->isValidObject);
    // The uncached path needs the manager for the archive reader too.
    log.Clear();
    EXPECT_FALSE(game::VoxelParser("Buildings/house", 0, false).ParseToVoxelData());
    EXPECT_TRUE(log.Contains("There is no Voxel Manager in the scene!"));
}

TEST_F(VoxSourcesTest, ModelNumberingFollowsTheShapeNodes) {
    // A model placed twice is listed twice; the second model comes third.
    struct Case {
        // Nodes are listed as a, a, b. Index 1 is therefore the second placement of the 4x1x1
        // model; counting stored models instead would give 1x1x1 there and nothing at index 2.
        int index;
        Vector3Int length;
    } cases[] = {{0, {4, 1, 1}}, {1, {4, 1, 1}}, {2, {1, 1, 1}}};
    for (const Case& c : cases) {
        auto grid = game::VoxelParser("Props/twice", c.index, false).ParseToVoxelData();
        ASSERT_TRUE(grid) << c.index;
        EXPECT_EQ(grid->length, c.length);
        EXPECT_EQ(grid->GetActiveVoxelCount(), 1);
    }
    engine::LogCapture log;
    // Three nodes make 2 the last valid index, so 3 must fail.
    EXPECT_FALSE(game::VoxelParser("Props/twice", 3, false).ParseToVoxelData());
    EXPECT_TRUE(log.Contains("Invalid modelIndex"));
}

TEST_F(VoxSourcesTest, RequestLoaderAnswersOnALaterFrame) {
    File* source = Make<File>([](File& f) {
        f.modelPath = "Buildings/house";
        f.modelIndex = 1;
    });
    source->SetEnabled(false);  // no first-frame load
    runtime.StepFrames(1);
    source->SetEnabled(true);
    // Starting the routine may not deliver the grid within the call; it arrives during the next
    // step. Its 1x1x1 size shows that model 1 was picked, as model 0 would be 2x2x2.
    source->StartRoutine(source->LoadFileUsingWebRequest());
    EXPECT_FALSE(obj->voxelData());
    runtime.StepFrames(1);
    ASSERT_TRUE(obj->voxelData());
    EXPECT_EQ(obj->voxelData()->length, (Vector3Int{1, 1, 1}));

    // Capturing starts only now, so the expected error can come only from the second request.
    engine::LogCapture log;
    source->modelPath = "Buildings/nope";
    source->StartRoutine(source->LoadFileUsingWebRequest());
    runtime.StepFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error reading vox file"));
}

}  // namespace
