// The voxel system serves only objects with work pending: idle and pooled objects are never visited,
// a work flag set from anywhere brings its object back, and asleep objects wait until they wake.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/voxel/objects/VoxelObjBase.h"
#include "game/voxel/objects/VoxelSystem.h"

namespace {

using engine::GameObject;
using engine::Vector3Int;

/// A voxel object that counts the per-frame calls it gets.
class CountingObj final : public game::VoxelObjBase {
public:
    int served = 0;
    void ServeFrame() override {
        ++served;
        VoxelObjBase::ServeFrame();
    }
};

game::VoxelData Solid(Vector3Int size) {
    std::vector<game::Voxel> cells(size_t(size.x * size.y * size.z), game::Voxel(0, 1));
    return game::VoxelData(cells, std::vector<engine::Color>{engine::Color(1, 1, 1, 1)}, size);
}

struct VoxelSystemTest : ::testing::Test {
    engine::InlineJobsScope jobs;
    engine::Runtime runtime;

    CountingObj* Make() {
        GameObject* root = GameObject::Create("Voxel");
        GameObject* holder = GameObject::Create("Voxel Mesh", root->transform());
        auto* obj = root->AddComponent<CountingObj>();
        obj->targetFilter = holder->AddComponent<engine::MeshFilter>();
        obj->targetCollider = holder->AddComponent<engine::BoxCollider>();
        obj->meshSettings = std::make_shared<game::MeshSettingsObj>();
        obj->meshSettings->emptyAction = game::EmptyAction::None;
        made.push_back(obj);
        return obj;
    }
    /// Frames until nothing is pending and no build runs (at most `frames`).
    void Settle(int frames = 20) {
        auto busy = [&] {
            for (CountingObj* o : made)
                if (o->meshRegenerationActive) return true;
            return game::VoxelSystem::Current()->PendingCount() > 0;
        };
        for (int i = 0; i < frames && busy(); ++i)
            runtime.StepFrames(1);
    }
    std::vector<CountingObj*> made;
};

TEST_F(VoxelSystemTest, IdleObjectsAreNotServedAndAFlagBringsThemBack) {
    CountingObj* obj = Make();
    ASSERT_TRUE(obj->AssignVoxelData(Solid({2, 2, 2}), false));
    Settle();
    ASSERT_TRUE(obj->cMesh);
    const int servedWhenIdle = obj->served;
    runtime.StepFrames(10);
    EXPECT_EQ(obj->served, servedWhenIdle);  // idle: no per-frame call at all
    EXPECT_EQ(game::VoxelSystem::Current()->PendingCount(), 0u);

    // A change from outside: carve a cell and ask for a rebuild as any caller does.
    obj->WritableVoxelData()->SetCell(0, game::Voxel::emptyVoxel);
    obj->meshRegenerationRequested = true;
    runtime.StepFrames(1);
    EXPECT_EQ(obj->served, servedWhenIdle + 1);
    EXPECT_TRUE(obj->meshRegenerationActive);  // the rebuild started in that frame's update
    Settle();
    EXPECT_FALSE(obj->meshRegenerationActive || obj->meshRegenerationRequested);
}

TEST_F(VoxelSystemTest, EveryWorkFlagQueuesItsObject) {
    struct Case {
        const char* flag;
        void (*set)(game::VoxelObjBase&);
    } cases[] = {
        {"meshRegenerationRequested", [](game::VoxelObjBase& o) { o.meshRegenerationRequested = true; }},
        {"colliderBakeRequested", [](game::VoxelObjBase& o) { o.colliderBakeRequested = true; }},
        {"objectDestructionRequested", [](game::VoxelObjBase& o) { o.objectDestructionRequested = true; }},
    };
    for (const Case& c : cases) {
        CountingObj* obj = Make();
        ASSERT_TRUE(obj->AssignVoxelData(Solid({1, 1, 1}), false));
        Settle();
        const int before = obj->served;
        c.set(*obj);
        EXPECT_EQ(game::VoxelSystem::Current()->PendingCount(), 1u) << c.flag;
        runtime.StepFrames(1);
        EXPECT_EQ(obj->served, before + 1) << c.flag;
        Settle();
    }
}

TEST_F(VoxelSystemTest, AnAsleepObjectWaitsAndIsServedOnceItWakes) {
    CountingObj* obj = Make();
    ASSERT_TRUE(obj->AssignVoxelData(Solid({2, 2, 2}), false));
    Settle();
    obj->gameObject()->SetActive(false);
    obj->meshRegenerationRequested = true;
    const int before = obj->served;
    runtime.StepFrames(5);
    EXPECT_EQ(obj->served, before);
    EXPECT_EQ(game::VoxelSystem::Current()->PendingCount(), 0u);  // not even looked at while asleep
    EXPECT_TRUE(obj->meshRegenerationRequested);

    obj->gameObject()->SetActive(true);
    runtime.StepFrames(1);
    EXPECT_EQ(obj->served, before + 1);
    EXPECT_TRUE(obj->meshRegenerationActive);
}

TEST_F(VoxelSystemTest, ObjectsAreServedInTheOrderTheyWereMade) {
    std::vector<CountingObj*> objs = {Make(), Make(), Make()};
    for (CountingObj* o : objs)
        ASSERT_TRUE(o->AssignVoxelData(Solid({1, 1, 1}), false));
    Settle();
    std::vector<int> order;
    for (size_t i = 0; i < objs.size(); ++i)
        objs[i]->onMeshGenerated = [&order, i](const std::shared_ptr<engine::Mesh>&) {
            order.push_back(int(i));
        };
    // Asked for in reverse; the rebuilds still start (and, inline, end) in creation order.
    for (size_t i = objs.size(); i-- > 0;) {
        objs[i]->meshSettings->meshConstructionJob = false;
        objs[i]->meshRegenerationRequested = true;
    }
    Settle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(VoxelSystemTest, ADestroyedObjectLeavesTheListQuietly) {
    CountingObj* obj = Make();
    ASSERT_TRUE(obj->AssignVoxelData(Solid({2, 2, 2}), false));
    engine::DestroyImmediate(obj->gameObject());
    runtime.StepFrames(2);
    EXPECT_EQ(game::VoxelSystem::Current()->PendingCount(), 0u);
}

}  // namespace
