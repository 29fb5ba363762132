// How many frames one carve takes in a stepped scene, where every job finishes one frame after it was
// scheduled: cells emptied in the first frame, the rebuild started in that same frame, the new mesh in
// place in the third, for both meshers and for grids on either side of the copy-at-once size.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/voxel/meshing/GreedyMesher.h"
#include "game/voxel/meshing/MesherBase.h"
#include "tests/game/voxel/objects/CarveScene.h"

namespace {

using carve_scene::CarveScene;
using engine::Vector3;
using engine::Vector3Int;

// Vertex count of a mesh built from `grid` as it is now, by a mesher of its own.
int MeshVertices(const game::VoxelData& grid) {
    engine::InlineJobsScope inlineJobs;
    game::GreedyMesher mesher(1.0f, grid);
    mesher.Prepare(grid);
    return mesher.CreateMeshInstantly()->VertexCount();
}

// Frames until the object's first builds are over.
void Settle(CarveScene& scene, game::DynamicVoxelObj* obj) {
    for (int i = 0; i < 20 && (obj->meshRegenerationActive || obj->meshRegenerationRequested); ++i)
        scene.Frame();
    ASSERT_FALSE(obj->meshRegenerationActive || obj->meshRegenerationRequested);
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

struct FramesCase {
    const char* name;
    game::MeshCalculationType mesher;
    Vector3Int size;
};

class CarveFramesTest : public ::testing::TestWithParam<FramesCase> {};

INSTANTIATE_TEST_SUITE_P(
    Meshers, CarveFramesTest,
    ::testing::Values(FramesCase{"SimpleSmall", game::MeshCalculationType::Simple, {8, 8, 8}},
                      FramesCase{"SimpleLarge", game::MeshCalculationType::Simple, {40, 40, 40}},
                      FramesCase{"TripleLarge", game::MeshCalculationType::Parallel3, {40, 40, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CarveFramesTest, NewMeshIsInPlaceInTheThirdFrame) {
    const FramesCase c = GetParam();
    CarveScene scene;
    scene.manager->standardMeshSettings->mesherType = c.mesher;
    game::DynamicVoxelObj* obj =
        scene.MakeObject(CarveScene::Block(c.size), game::DestructionMode::SingleFragment);
    Settle(scene, obj);
    int frame = 0;
    int emptiedAt = -1, meshAt = -1, spawnedAt = -1;
    obj->onVoxelsRemoved.Add([&](std::span<const int>) { emptiedAt = frame; });
    obj->onFragmentSpawned.Add([&](engine::GameObject*) { spawnedAt = frame; });
    obj->onMeshGenerated = [&](const std::shared_ptr<engine::Mesh>&) {
        if (meshAt < 0) meshAt = frame;
    };
    const Vector3 hit(float(c.size.x) / 2, float(c.size.y) / 2, 0.0f);
    ASSERT_TRUE(obj->AddDestruction_Sphere(hit, 3.0f));
    bool rebuildStartedWithTheCarve = false;
    for (frame = 1; frame <= 8; ++frame) {
        scene.Frame();
        if (frame == emptiedAt)
            rebuildStartedWithTheCarve = obj->meshRegenerationActive && !obj->meshRegenerationRequested;
    }
    EXPECT_EQ(emptiedAt, 1);
    EXPECT_TRUE(rebuildStartedWithTheCarve);
    EXPECT_EQ(spawnedAt, 2);
    EXPECT_EQ(meshAt, 3);
    ASSERT_TRUE(obj->cMesh);
    EXPECT_EQ(obj->cMesh->VertexCount(), MeshVertices(*obj->voxelData()));  // the carved grid, nothing older
    EXPECT_FALSE(obj->meshRegenerationActive || obj->meshRegenerationRequested);
}

// A large grid is copied for its build on a worker; a change made through WritableVoxelData is not in
// that build (the copy is completed first) but in the next one.
TEST(CarveFrames, WritesThroughWritableVoxelDataWaitForTheNextBuild) {
    CarveScene scene;
    const Vector3Int size(40, 40, 40);
    game::DynamicVoxelObj* obj =
        scene.MakeObject(CarveScene::Block(size), game::DestructionMode::SingleFragment);
    ASSERT_GE(size_t(obj->voxelData()->Size()), game::MesherBase::kWorkerCopyMinCells);
    Settle(scene, obj);
    const int before = MeshVertices(*obj->voxelData());
    scene.jobs.TakeScheduledNames();
    // A full build: a build of only what changed copies just the changed cells, at once.
    auto* mesher = dynamic_cast<game::MesherBase*>(obj->mesher.get());
    ASSERT_NE(mesher, nullptr);
    mesher->allowIncremental = false;
    obj->meshRegenerationRequested = true;
    obj->StartRequestedRebuild();
    EXPECT_TRUE(obj->meshRegenerationActive);
    EXPECT_TRUE(Has(scene.jobs.TakeScheduledNames(), "MesherCopyJob"));
    mesher->allowIncremental = true;  // the next build takes only the cut row
    game::VoxelData* grid = obj->WritableVoxelData();
    ASSERT_EQ(grid, obj->voxelData());
    for (int x = 0; x < size.x; ++x)  // cut a row off the front bottom edge
        grid->SetCell(size_t(game::VoxelData::To1D(x, 0, 0, size)), game::Voxel::emptyVoxel);
    obj->meshRegenerationRequested = true;
    scene.Frames(3);
    ASSERT_TRUE(obj->cMesh);
    EXPECT_EQ(obj->cMesh->VertexCount(), before);
    scene.Frames(4);  // the request made during the build
    EXPECT_EQ(obj->cMesh->VertexCount(), MeshVertices(*obj->voxelData()));
    EXPECT_NE(obj->cMesh->VertexCount(), before);
    obj->Clear();
    EXPECT_EQ(obj->WritableVoxelData(), nullptr);  // no grid, nothing to write
}

}  // namespace
