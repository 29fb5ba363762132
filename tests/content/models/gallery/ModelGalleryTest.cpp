// The model gallery as someone looking at the models meets it: every figure the generator ships
// stands there with a mesh on every part, nothing is missing from the log, and the camera visits
// its stations by frame.

#include <gtest/gtest.h>

#include <set>

#include "content/models/Models.h"
#include "content/models/rig/RigLoader.h"
#include "content/scenes/model_gallery/ModelGalleryScene.h"
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ModelGallery, EveryFigureStandsWithAMeshOnEveryPart) {
    engine::InlineJobsScope jobs;
    engine::Runtime runtime;
    engine::Resources::SetRoot(testing_support::AssetsDir());
    engine::LogCapture log;
    content::RegisterModelGalleryScene();
    engine::SceneManager::LoadScene("ModelGallery");
    runtime.StepFrames(5);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << "no model or rig is missing";

    std::set<std::string> expected;
    for (const content::ModelSet& set : content::GenerateModelSets(content::kShippedModelSeed))
        if (set.rig.name.size() < 4 || set.rig.name.substr(set.rig.name.size() - 4) != "View")
            expected.insert(set.rig.name);
    for (const std::string& w : content::GalleryViewModels())
        expected.insert(w + "View");
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        const std::optional<content::Rig> rig = content::LoadRig(name);
        ASSERT_TRUE(rig);
        for (const content::RigPart& p : rig->parts) {
            // A path from the figure's root object (a weapon's part may share a figure's name).
            engine::GameObject* part =
                engine::GameObject::Find(name + "/" + rig->PathOf(p.name) + "/" + content::kRigModelObject);
            ASSERT_TRUE(part) << p.name;
            auto* obj = part->GetComponent<game::VoxelObjBase>();
            ASSERT_TRUE(obj) << p.name;
            ASSERT_TRUE(obj->targetFilter.Get());
            EXPECT_TRUE(obj->targetFilter->sharedMesh()) << p.name << " shows a mesh";
        }
    }
    // The bosses are carvable; the rest are plain.
    EXPECT_TRUE(
        engine::GameObject::Find("BossGolem/Hips/Torso/Core/Model")->GetComponent<game::DynamicVoxelObj>());
    EXPECT_FALSE(dynamic_cast<game::DynamicVoxelObj*>(
        engine::GameObject::Find("Tank/Hull/Model")->GetComponent<game::VoxelObjBase>()));
    engine::Resources::SetRoot(std::filesystem::path());
}

TEST(ModelGallery, TheTourShowsOneStationAfterAnother) {
    content::GalleryTour tour;
    tour.stations.resize(3);
    const struct {
        uint64_t frame;
        size_t station;
    } cases[] = {{0, 0},
                 {content::kGalleryStationFrames - 1, 0},
                 {content::kGalleryStationFrames, 1},
                 {2 * content::kGalleryStationFrames + 5, 2},
                 {100 * content::kGalleryStationFrames, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(tour.StationAt(c.frame), c.station) << c.frame;
}

}  // namespace
