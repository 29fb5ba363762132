// A streamed City building: its model read on a worker ahead of its turn and handed over in the
// frame the streaming gives it, with the same grid and mesh as the plain file source, with worker
// threads or without; and a missing model that leaves the building empty with a log line.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/models/CityGenerator.h"
#include "content/scenes/city/StreamedVoxFile.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/modes/city/CityDynamicLoad.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "game/voxel/sources/VoxDataProvider.h"

namespace {

// Builds a small scene of voxel buildings without the City itself: a voxel manager, buildings with
// a chosen data source, and a loader that switches streamed ones on. One test compares a streamed
// building with one read by the plain source from the same model, under both kinds of job system.
// The other runs sources outside the streaming and models that do not exist. A building is wired
// up completely before the first frame is stepped, since that is when loading begins.
struct StreamedBuildings {
    engine::Runtime runtime;
    game::VoxelManager* vm = nullptr;

    // The templates are registered before the manager is made and configured, and buildings can be
    // added only afterwards because each one is set up with this manager.
    StreamedBuildings() {
        content::RegisterVoxelTemplates();
        vm = engine::GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
        content::ConfigureVoxelManager(*vm);
    }
    // The active state is set before the component is added, so a building meant for streaming is
    // put together while switched off and waits for the loader.
    game::DynamicVoxelObj* Building(const std::string& name, bool active) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(active);
        auto* obj = go->AddComponent<game::DynamicVoxelObj>();
        obj->QuickSetup(vm);
        // The same cell size for every building, so that two with the same grid can also have
        // meshes of the same size.
        obj->objectScale = content::kCityCell;
        return obj;
    }
    // Puts all the given buildings in a single area. The areas are filled in before the caller
    // steps a frame, so the loader finds them on its first one.
    game::CityDynamicLoad* Loader(std::vector<engine::Ref<engine::GameObject>> buildings) {
        auto* load = engine::GameObject::Create("Load")->AddComponent<game::CityDynamicLoad>();
        load->areas.push_back({"Lots", 0.02f, std::move(buildings)});
        return load;
    }
    // A mesh without vertices counts as not meshed, so waiting on this does not end early on an
    // empty one.
    bool Meshed(const game::DynamicVoxelObj* b) const { return b->cMesh && b->cMesh->VertexCount() > 0; }
};

}  // namespace

TEST(CityStreaming, AStreamedBuildingGetsTheGridAndMeshOfThePlainSourceOnALaterFrame) {
    const std::string model = content::ShippedCityPlan().lots.front().ModelPath();
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "worker threads" : "jobs inline");
        std::unique_ptr<engine::JobSystem> jobs =
            threaded ? engine::CreateThreadPoolJobSystem() : engine::CreateInlineJobSystem();
        // Declared before the scene, so the scene is destroyed first, while its job system is
        // still installed and alive.
        engine::ScopedJobSystem useJobs(*jobs);
        StreamedBuildings s;
        game::DynamicVoxelObj* plain = s.Building("Plain", true);
        auto* file = plain->gameObject()->AddComponent<game::VoxFileDataProvider>();
        file->modelPath = model;
        file->useModelCaching = false;
        game::DynamicVoxelObj* streamed = s.Building("Streamed", false);
        auto* source = streamed->gameObject()->AddComponent<content::StreamedVoxFile>();
        source->modelPath = model;
        // Paced means the source waits for the streaming to give it a frame. The second test
        // leaves this off to get loading on the first frame.
        source->paced = true;
        game::CityDynamicLoad* load = s.Loader({streamed->gameObject()});

        s.runtime.StepFrames(1);  // the loader's first frame: prepared, then switched on
        EXPECT_TRUE(streamed->gameObject()->activeSelf());
        EXPECT_FALSE(source->HandedOver()) << "no grid in the frame it is switched on";
        EXPECT_EQ(streamed->voxelData(), nullptr);
        // Worker meshing takes real time while frames cost next to none: a generous cap, not a pace.
        for (int i = 0; i < 200000 && !(load->Finished() && s.Meshed(plain) && s.Meshed(streamed)); ++i)
            s.runtime.StepFrames(1);
        // The wait can also end at its cap, so the finish is asserted before anything is compared.
        ASSERT_TRUE(load->Finished());
        EXPECT_TRUE(source->HandedOver());
        ASSERT_TRUE(plain->voxelData() && streamed->voxelData());
        EXPECT_EQ(streamed->voxelData()->length, plain->voxelData()->length);
        EXPECT_EQ(streamed->ActiveVoxelCount(), plain->ActiveVoxelCount());
        // Two empty grids would be equal as well, so the count must also be above zero.
        EXPECT_GT(streamed->ActiveVoxelCount(), 0);
        ASSERT_TRUE(s.Meshed(plain) && s.Meshed(streamed));
        EXPECT_EQ(streamed->cMesh->VertexCount(), plain->cMesh->VertexCount());
        EXPECT_EQ(streamed->cMesh->bounds().size, plain->cMesh->bounds().size);
    }
}

TEST(CityStreaming, AnUnpacedSourceLoadsOnItsFirstFrameAndAMissingModelLeavesTheBuildingEmpty) {
    engine::InlineJobsScope jobs;
    StreamedBuildings s;
    const struct {
        const char* what;
        std::string model;
        bool paced;
        bool loads;
    } cases[] = {
        {"unpaced, on its first frame", content::ShippedCityPlan().lots.back().ModelPath(), false, true},
        {"a missing model, paced", "City/NoSuchLot", true, false},
        {"a missing model, unpaced", "City/NoSuchLot", false, false},
    };
    // All cases share one scene, so earlier buildings remain in it. Each gets its own name and its
    // own log capture, which keeps an error from one case out of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture capture;
        // An unpaced building is on from the start because nothing will switch it on; a paced one
        // starts off and is left to the loader.
        game::DynamicVoxelObj* b = s.Building(std::string("B ") + c.what, !c.paced);
        auto* source = b->gameObject()->AddComponent<content::StreamedVoxFile>();
        source->modelPath = c.model;
        source->paced = c.paced;
        game::CityDynamicLoad* load = c.paced ? s.Loader({b->gameObject()}) : nullptr;
        s.runtime.StepFrames(1);
        if (!c.paced) {
            EXPECT_TRUE(source->HandedOver()) << "a source outside the streaming loads at once";
        }
        // Without a loader the condition is false at once and the loop is skipped. With one it
        // waits at most 120 frames.
        for (int i = 0; i < 120 && load && !load->Finished(); ++i)
            s.runtime.StepFrames(1);
        s.runtime.StepFrames(2);
        // True for the missing models too: handing over means the source is done, not that it
        // delivered a grid. The checks below tell the two apart.
        EXPECT_TRUE(source->HandedOver());
        EXPECT_EQ(b->isValidObject, c.loads);
        EXPECT_EQ(b->voxelData() != nullptr, c.loads);
        // Checks both directions: the error must appear when the model is missing and must not
        // appear when it loads.
        EXPECT_EQ(capture.Contains(engine::LogLevel::Error, "does not exist"), !c.loads);
    }
}
