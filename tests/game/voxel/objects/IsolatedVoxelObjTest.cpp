// Isolated voxel objects in a stepped scene: loose parts fall away as new voxel objects that start
// exactly where they were, at the parent's cell size and rotation; Remove mode spawns nothing; an
// object without isolation settings is refused.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/IsolatedVoxelObj.h"

namespace {

using engine::Vector3;
using engine::Vector3Int;
using game::IsolatedVoxelObj;
using game::VoxelData;

constexpr const char* kPartTemplate = "Tests/IsolationPart";

// A 3x3x3 cube whose middle layer is gone: the top layer (nine cells) is loose.
VoxelData HollowedCube() {
    std::vector<game::Voxel> cells(27);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) {
            cells[VoxelData::To1D(x, 0, z, {3, 3, 3})] = game::Voxel(1, 1);
            cells[VoxelData::To1D(x, 2, z, {3, 3, 3})] = game::Voxel(2, 1);
        }
    const std::vector<engine::Color> palette = {{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}};
    return VoxelData(cells, palette, {3, 3, 3});
}

class IsolatedVoxelObjTest : public testing::Test {
protected:
    void SetUp() override {
        manager = engine::GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
        manager->standardIsolationSettings->isolationFragmentPrefab = kPartTemplate;
        manager->standardCollider = game::ColliderType::None;
        manager->standardMeshSettings->useThreadedCollisionBaking = false;
        engine::Prefabs::Register(kPartTemplate, [](engine::GameObject& root) {
            auto* v = root.AddComponent<IsolatedVoxelObj>();
            v->QuickSetup(game::VoxelManager::Instance());
            auto* body = root.AddComponent<engine::Rigidbody>();
            body->SetUseGravity(true);
        });
    }

    // A parent object placed away from the origin, turned, with cells of half a unit.
    IsolatedVoxelObj* MakeParent(game::IsolationMode mode) {
        engine::GameObject* go = engine::GameObject::Create("Tower");
        go->transform()->SetPosition({10, 0, 5});
        go->transform()->SetRotation(engine::Euler(0, 90, 0));
        auto* obj = go->AddComponent<IsolatedVoxelObj>();
        obj->QuickSetup(manager);
        obj->isoSettings = std::make_shared<game::IsoSettings>(*manager->standardIsolationSettings);
        obj->isoSettings->isolationMode = mode;
        obj->setPivot = false;
        obj->objectScale = 0.5f;
        obj->onIsolationFragmentCreated = [this](engine::GameObject* clone) {
            spawned.push_back(clone);
            spawnPositions.push_back(clone->transform()->position());
        };
        obj->AssignVoxelData(HollowedCube(), false);
        return obj;
    }

    engine::InlineJobsScope inlineJobs;  // jobs run where they are scheduled: the same run every time
    engine::Runtime runtime;
    game::VoxelManager* manager = nullptr;
    std::vector<engine::Ref<engine::GameObject>> spawned;
    std::vector<Vector3> spawnPositions;
};

TEST_F(IsolatedVoxelObjTest, LoosePartFallsAsANewVoxelObjectWhereItWas) {
    IsolatedVoxelObj* tower = MakeParent(game::IsolationMode::Fragment);
    runtime.StepFrames(3);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(tower->ActiveVoxelCount(), 9);

    engine::GameObject* part = spawned[0].Get();
    ASSERT_NE(part, nullptr);
    auto* v = part->GetComponent<IsolatedVoxelObj>();
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->voxelData(), nullptr);
    EXPECT_EQ(v->voxelData()->length, Vector3Int(3, 1, 3));
    EXPECT_EQ(v->ActiveVoxelCount(), 9);
    EXPECT_FLOAT_EQ(v->GetSingleVoxelSize(), 0.5f);
    EXPECT_FALSE(v->setPivot);
    // Cell (0, 0, 0) of the part sits on the parent's cell (0, 2, 0): one unit up at half-unit cells.
    const Vector3 expected = tower->transform()->TransformPoint(Vector3(0, 2, 0) * 0.5f);
    EXPECT_NEAR(engine::Distance(spawnPositions[0], expected), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(part->transform()->rotation(), tower->transform()->rotation())), 1.0f,
                1e-4f);

    const float startY = part->transform()->position().y;
    runtime.StepFrames(30);
    ASSERT_TRUE(spawned[0]);
    EXPECT_LT(part->transform()->position().y, startY - 0.1f);  // it falls
    EXPECT_EQ(tower->ActiveVoxelCount(), 9);                    // and the tower keeps its anchored half
}

TEST_F(IsolatedVoxelObjTest, OnWorkerThreadsThePartArrivesAFewFramesLater) {
    auto pool = engine::CreateThreadPoolJobSystem(2);
    engine::ScopedJobSystem workers(*pool);
    IsolatedVoxelObj* tower = MakeParent(game::IsolationMode::Fragment);
    // Frames take no real time here, so each waits a little for the workers.
    for (int frame = 0; frame < 2000 && spawned.empty(); ++frame) {
        runtime.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(tower->ActiveVoxelCount(), 9);
    const Vector3 expected = tower->transform()->TransformPoint(Vector3(0, 2, 0) * 0.5f);
    EXPECT_NEAR(engine::Distance(spawnPositions[0], expected), 0.0f, 1e-4f);
    for (int frame = 0; frame < 2000 && !tower->CanDestroyObject(); ++frame) {
        runtime.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(tower->CanDestroyObject());
}

TEST_F(IsolatedVoxelObjTest, RemoveModeEmptiesLoosePartsAndSpawnsNothing) {
    IsolatedVoxelObj* tower = MakeParent(game::IsolationMode::Remove);
    runtime.StepFrames(3);
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(tower->ActiveVoxelCount(), 9);
    EXPECT_EQ(tower->isolation.isolationProcessor, nullptr);
}

TEST_F(IsolatedVoxelObjTest, WithoutIsolationSettingsTheObjectIsRefused) {
    engine::LogCapture capture;
    auto* obj = engine::GameObject::Create("Bare")->AddComponent<IsolatedVoxelObj>();
    obj->QuickSetup(manager);
    obj->isoSettings.reset();
    EXPECT_FALSE(obj->AssertVoxelObject());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "No isolation settings assigned!"));
}

}  // namespace
