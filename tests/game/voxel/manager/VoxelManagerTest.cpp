/*
 * Checks how the voxel manager loads and caches models, and how it behaves as the single instance
 * kept across scene loads. The fixture writes a small vox file with two models into a temporary
 * folder, points the resources at it and adds a manager to a new object. The cache tests then load
 * by path and model index and look at the returned grids, the number of entries and the number of
 * file reads. The tests of placement and of a missing manager use a bare runtime instead, as they
 * need no file.
 */
#include "engine/core/Log.h"
#include "engine/resources/ArchiveReader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/vox/VoxWriter.h"
#include "game/voxel/manager/VoxelManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using game::VoxelData;
using game::VoxelManager;

// Members are destroyed in reverse order, so the runtime with its objects goes before the
// temporary folder. The manager belongs to its game object; the pointer here only refers to it.
struct VoxelManagerTest : ::testing::Test {
    void SetUp() override {
        // The root is set before the manager is created and before anything is loaded. Models lie
        // in the folder raw below it, and the tests name them without that folder and without the
        // extension.
        engine::Resources::SetRoot(assets.Path());
        std::filesystem::create_directories(assets.Path() / "raw" / "Buildings");
        engine::VoxWriter w;
        // Each entry is x, y, z and a colour index. The first model has 3 cells in a 2 x 2 x 2
        // box, the second a single cell, so size and count tell which one was loaded.
        std::vector<engine::VoxCell> a = {{0, 0, 0, 1}, {1, 0, 0, 2}, {1, 1, 1, 2}};
        std::vector<engine::VoxCell> b = {{0, 0, 0, 3}};
        w.AddModel({2, 2, 2}, a);
        w.AddModel({1, 1, 1}, b);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its file.
        ASSERT_TRUE(w.WriteFile(assets.Path() / "raw" / "Buildings" / "house.vox"));
        manager = engine::GameObject::Create("VoxelManager")->AddComponent<VoxelManager>();
    }
    // The raw files are set through a static call and would outlast the test. The counting reader
    // refers to a local variable of one test body, so it must not stay for the next test.
    void TearDown() override { engine::Resources::SetRawFiles(nullptr); }

    testing_support::TempDir assets;
    engine::Runtime runtime;
    VoxelManager* manager = nullptr;
};

bool SameCells(const VoxelData& a, const VoxelData& b) {
    // The sizes are compared first, as the loops below index both grids with the counts of the
    // first.
    if (a.length != b.length || a.voxels.size() != b.voxels.size() || a.palette.size() != b.palette.size())
        return false;
    for (size_t i = 0; i < a.voxels.size(); ++i)
        if (!a.voxels[i].Equals(b.voxels[i])) return false;
    for (size_t i = 0; i < a.palette.size(); ++i)
        if (!(a.palette[i] == b.palette[i])) return false;
    return true;
}

TEST_F(VoxelManagerTest, TwoLoadsGiveEqualGridsWithIndependentBuffers) {
    auto first = manager->LoadAndCacheVoxFile("Buildings/house", 0);
    auto second = manager->LoadAndCacheVoxFile("Buildings/house", 0);
    // Both results are dereferenced from here on, so a failed load has to end the test at once.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetActiveVoxelCount(), 3);
    EXPECT_TRUE(SameCells(*first, *second));
    // Equal contents with different addresses show that the two loads share no storage.
    EXPECT_NE(first->voxels.data(), second->voxels.data());
    EXPECT_NE(first->palette.data(), second->palette.data());

    // Carving one leaves the other and the cache alone.
    first->FillCells(game::Voxel::emptyVoxel);
    first->palette[0] = engine::Color(0, 0, 0, 0);
    EXPECT_EQ(second->GetActiveVoxelCount(), 3);
    // This load comes after the first grid was changed. If that grid shared its buffers with the
    // cache, the changes would turn up here.
    auto third = manager->LoadAndCacheVoxFile("Buildings/house", 0);
    ASSERT_TRUE(third);
    EXPECT_TRUE(SameCells(*second, *third));
    EXPECT_EQ(manager->CachedModelCount(), 1u);
}

// An entry is found by path and model index together. The sizes show that the second load did not
// get the first model back.
TEST_F(VoxelManagerTest, SamePathWithAnotherIndexIsAnotherEntry) {
    auto a = manager->LoadAndCacheVoxFile("Buildings/house", 0);
    auto b = manager->LoadAndCacheVoxFile("Buildings/house", 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(manager->CachedModelCount(), 2u);
    EXPECT_EQ(b->length, (engine::Vector3Int{1, 1, 1}));
    EXPECT_EQ(a->length, (engine::Vector3Int{2, 2, 2}));
}

/// The raw-file folder, counting the files read from it.
class CountingRawFiles final : public engine::IArchiveReader {
public:
    // Inside the initialisers the bare names mean the parameters, which hide the members. The
    // count is held by reference, so the caller's variable has to outlive this reader.
    CountingRawFiles(std::filesystem::path folder, int& reads) : folder(std::move(folder)), reads(reads) {}
    // Only Read counts; asking whether a file exists leaves the number alone.
    bool Exists(std::string_view path) const override { return folder.Exists(path); }
    std::optional<std::vector<uint8_t>> Read(std::string_view path) const override {
        // Allowed in a const method because the member is a reference: const applies to the
        // reference, not to the int behind it.
        ++reads;
        return folder.Read(path);
    }
    std::string Location() const override { return folder.Location(); }

private:
    engine::FolderArchiveReader folder;
    int& reads;
};

TEST_F(VoxelManagerTest, AHitDoesNotParseAgain) {
    // A parse is one read of the file from the raw files (the manager parses as the model sources do,
    // through the archive reader).
    int reads = 0;
    // The resources take over the reader, so the test keeps the counter outside it to be able to
    // read the number later.
    engine::Resources::SetRawFiles(std::make_unique<CountingRawFiles>(assets.Path() / "raw", reads));
    ASSERT_TRUE(manager->LoadAndCacheVoxFile("Buildings/house", 0));
    ASSERT_TRUE(manager->LoadAndCacheVoxFile("Buildings/house", 0));
    EXPECT_FALSE(manager->LoadAndCacheVoxFile("buildings/house", 0));  // the path is compared exactly
    // Three loads, one read: the second was served from the cache, and the wrongly spelled path
    // failed without reading anything.
    EXPECT_EQ(reads, 1);
    // The cache keeps single models, not the file, so the second model costs another read of the
    // same file.
    ASSERT_TRUE(manager->LoadAndCacheVoxFile("Buildings/house", 1));  // another model: another parse
    EXPECT_EQ(reads, 2);
}

TEST_F(VoxelManagerTest, FailedParsesCacheNothing) {
    struct Case {
        const char* path;
        int index;
        const char* error;
    };
    const Case cases[] = {
        {"Buildings/none", 0, "The file Buildings/none.vox does not exist!"},
        {"Buildings/house", 2,
         "Invalid modelIndex, your index is too high and is not present in the vox file!"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the message of one case from satisfying the check of
        // the next.
        engine::LogCapture capture;
        EXPECT_FALSE(manager->LoadAndCacheVoxFile(c.path, c.index));
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.error)) << c.path;
    }
    // The second case names a file that exists, so this also covers a failure that is due to the
    // index alone.
    EXPECT_EQ(manager->CachedModelCount(), 0u);
}

TEST_F(VoxelManagerTest, LoadArchiveReaderRunsOnce) {
    // Adding the component does not set the flag. The first call does, and a second call leaves it
    // set.
    EXPECT_FALSE(manager->archiveReaderReady);
    manager->LoadArchiveReader();
    manager->LoadArchiveReader();
    EXPECT_TRUE(manager->archiveReaderReady);
}

TEST_F(VoxelManagerTest, LaterManagerRemovesItselfAndTheFirstKeepsItsCache) {
    // The function builds the scene when it is loaded, so the second manager appears while the
    // first is still alive.
    engine::SceneManager::RegisterScene("VoxelManagerNext", [](engine::Scene&) {
        engine::GameObject::Create("SecondManager")->AddComponent<VoxelManager>();
    });
    ASSERT_TRUE(manager->LoadAndCacheVoxFile("Buildings/house", 0));
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    // That is what the check after the load relies on.
    engine::Ref<VoxelManager> first(manager);

    engine::SceneManager::LoadScene("VoxelManagerNext");
    runtime.StepFrames(2);
    ASSERT_TRUE(first);
    EXPECT_EQ(VoxelManager::Instance(), first.Get());
    // The entry loaded before the scene change is still there, so the first manager was kept and
    // not replaced by an empty one.
    EXPECT_EQ(first->CachedModelCount(), 1u);
    EXPECT_EQ(engine::GameObject::Find("SecondManager"), nullptr);
}

// Only the manager's own object is kept across loads: placed under a parent, it is moved to the
// root with a warning, and the rest of that hierarchy goes with its scene.
TEST(VoxelManagerPlacement, UnderAParentOnlyTheManagerIsKept) {
    engine::Runtime runtime;
    engine::SceneManager::RegisterScene("VoxelManagerPlacementNext", [](engine::Scene&) {});
    engine::GameObject* level = engine::GameObject::Create("Level");
    // The parent at (5, 0, 0) and the local offset (0, 2, 0) give the world position (5, 2, 0).
    // Both parts are nonzero, so losing either one in the move to the root would be noticed.
    level->transform()->SetPosition({5, 0, 0});
    engine::GameObject* holder = engine::GameObject::Create("Managers", level->transform());
    holder->transform()->SetLocalPosition({0, 2, 0});
    // The capture has to exist before the component is added, because the move and its warning
    // happen during that call.
    engine::LogCapture capture;
    engine::Ref<VoxelManager> manager = holder->AddComponent<VoxelManager>();
    engine::Ref<engine::GameObject> levelRef(level);

    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Managers"));
    EXPECT_EQ(holder->transform()->parent(), nullptr);
    EXPECT_EQ(holder->transform()->position(), engine::Vector3(5, 2, 0)) << "the world pose stays";
    engine::SceneManager::LoadScene("VoxelManagerPlacementNext");
    runtime.StepFrames(2);
    ASSERT_TRUE(manager);
    EXPECT_EQ(VoxelManager::Instance(), manager.Get());
    EXPECT_FALSE(levelRef) << "the old parent went with its scene";
}

// This uses no fixture, since the fixture's SetUp would add the very manager that has to be
// absent.
TEST(VoxelManagerAbsent, InstanceLogsAndReturnsNothing) {
    engine::Runtime runtime;
    engine::LogCapture capture;
    EXPECT_EQ(VoxelManager::Instance(), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "There is no Voxel Manager in the scene!"));
}

}  // namespace
