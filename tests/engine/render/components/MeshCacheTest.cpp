// The render system's uploads follow the meshes' lives: the copy of a mesh that died is freed on
// the device at the end of the frame, wherever the last reference was dropped, and nothing else is.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/Runtime.h"

namespace engine {
namespace {

std::shared_ptr<Mesh> Triangle() {
    auto m = std::make_shared<Mesh>();
    const std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m->SetVertices(v);
    m->SetTriangles(std::vector<int>{0, 1, 2});
    m->RecalculateBounds();
    return m;
}

TEST(MeshCache, DeadMeshesAreFreedOnTheDeviceWhereverTheyDie) {
    auto device = CreateNullRenderDevice();
    Runtime runtime;
    RenderSystem* rs = runtime.AddSystem(std::make_unique<RenderSystem>(*device));
    rs->SetRenderEveryFrame(false);

    auto kept = Triangle();
    auto diesHere = Triangle();
    auto diesOnAWorker = Triangle();
    auto neverUploaded = Triangle();
    const MeshHandle keptHandle = rs->MeshFor(kept);
    const MeshHandle hereHandle = rs->MeshFor(diesHere);
    const MeshHandle workerHandle = rs->MeshFor(diesOnAWorker);
    runtime.StepFrames(1);
    ASSERT_EQ(rs->CachedMeshCount(), 3u);

    diesHere.reset();
    neverUploaded.reset();
    std::thread([m = std::move(diesOnAWorker)]() mutable { m.reset(); }).join();
    runtime.StepFrames(1);

    EXPECT_EQ(rs->CachedMeshCount(), 1u);
    EXPECT_TRUE(device->MeshIsValid(keptHandle));
    EXPECT_FALSE(device->MeshIsValid(hereHandle));
    EXPECT_FALSE(device->MeshIsValid(workerHandle));
    EXPECT_EQ(rs->MeshFor(kept), keptHandle) << "the living mesh keeps its upload";
}

}  // namespace
}  // namespace engine
