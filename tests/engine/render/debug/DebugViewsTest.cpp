// Debug views: collider wireframes from the physics world and the navigation mesh, toggled by keys.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/render/debug/DebugViews.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Feeds made-up key input to the runtime and counts the debug lines a frame leaves. That line list
// is static and outlives a test, so it is cleared on both sides to keep one test's lines out of
// the next.
class DebugViews : public ::testing::Test {
protected:
    void SetUp() override {
        Input::SetState(&input);
        RenderSystem::DebugLinesThisFrame().clear();
    }
    void TearDown() override {
        // Input was given the address of a fixture member, so it must let go before the fixture is
        // destroyed.
        Input::SetState(nullptr);
        RenderSystem::DebugLinesThisFrame().clear();
    }
    /// One frame with the input fed so far; returns the debug lines it left for drawing.
    size_t Frame(Runtime& runtime) {
        // No RenderSystem runs in these tests to empty the list after drawing, so lines from the
        // frame before would be counted again.
        RenderSystem::DebugLinesThisFrame().clear();
        input.NewFrame(1.0f / 60);
        runtime.StepFrames(1);
        return RenderSystem::DebugLinesThisFrame().size();
    }
    InputState input;
};

TEST_F(DebugViews, CollidersAndTheNavMeshShowWhenSwitchedOn) {
    Runtime runtime;
    auto* views = runtime.AddSystem(std::make_unique<DebugViewSystem>());
    EXPECT_EQ(AppendColliderLines(RenderSystem::DebugLinesThisFrame()), 0u) << "no physics yet: nothing";
    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    EXPECT_EQ(Frame(runtime), 0u) << "off by default";
    views->showColliders = true;
    EXPECT_GE(Frame(runtime), 12u) << "at least a box's twelve edges";
    views->showColliders = false;
    views->showNavMesh = true;
    views->SetNavMeshSource([](std::vector<Vector3>& v, std::vector<uint32_t>& i) {
        v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        i = {0, 1, 2};
    });
    // The colliders are off again, so the three lines are the edges of the one triangle.
    ASSERT_EQ(Frame(runtime), 3u);
    EXPECT_GT(RenderSystem::DebugLinesThisFrame()[0].from.y, 0.0f) << "lifted off the ground";
}

TEST_F(DebugViews, F3AndF4Toggle) {
    Runtime runtime;
    auto* views = runtime.AddSystem(std::make_unique<DebugViewSystem>());
    input.KeyEvent(KeyCode::F3, true);
    Frame(runtime);
    EXPECT_TRUE(views->showColliders);
    // Releasing F3 in the frame that presses F4 shows that a release does not flip the view back
    // and that each key has its own flag.
    input.KeyEvent(KeyCode::F3, false);
    input.KeyEvent(KeyCode::F4, true);
    Frame(runtime);
    EXPECT_TRUE(views->showColliders) << "held keys toggle once";
    EXPECT_TRUE(views->showNavMesh);
}

}  // namespace
}  // namespace engine
