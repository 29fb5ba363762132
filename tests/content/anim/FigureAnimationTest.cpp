// The figure's clip set as shipped: it loads whole, its controller walks and attacks, and the
// attack's two frames reach the game's AnimationEvent hooks once each.

#include <gtest/gtest.h>

#include "content/anim/FigureAnimation.h"
#include "engine/anim/AnimationClipJson.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "game/core/utilities/AnimationEvent.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds the figure from its parts and checks it at two levels: first the loaded clips against the
// part hierarchy, then a live animator. The second test steps the animator system by hand, with
// walking switched on first and an attack triggered on top. Animation events pass through a
// counting wrapper to the handler beneath it, and the relay's callbacks count what arrives.
struct FigureAnimationTest : ::testing::Test {
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // empty asset root.
        ASSERT_FALSE(testing_support::AssetsDir().empty()) << "RUBBLE_ASSETS must name the generated assets";
        engine::Resources::SetRoot(testing_support::AssetsDir());
    }
    engine::Runtime runtime;
};

}  // namespace

TEST_F(FigureAnimationTest, TheClipSetLoadsWholeAndKeysOnlyRealParts) {
    engine::LogCapture log;
    const engine::AnimationClipSet clips = engine::LoadAnimationClips("Anim/Figure");
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_TRUE(engine::FindClip(clips, "Walk")->loop);
    EXPECT_FALSE(engine::FindClip(clips, "Attack")->loop);
    engine::GameObject* figure = content::BuildFigureParts("Figure");
    // Track paths are resolved from the figure's root transform, so a track naming a part that the
    // figure lacks finds null here.
    for (const auto& clip : clips)
        for (const auto& track : clip->tracks)
            EXPECT_NE(figure->transform()->Find(track.path), nullptr) << clip->name << ": " << track.path;
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "AnimationClip"));
}

TEST_F(FigureAnimationTest, TheFigureWalksAndItsAttackReachesTheRelayOnce) {
    engine::GameObject* figure = content::BuildFigureParts("Figure");
    auto* animator = figure->AddComponent<engine::Animator>();
    animator->SetController(content::FigureController());
    auto* relay = figure->AddComponent<game::AnimationEvent>();
    int attacks = 0, hits = 0, steps = 0;
    relay->attackEvent = [&] { ++attacks; };
    relay->damageEvent = [&] {
        ++hits;
        EXPECT_EQ(attacks, 1) << "the attack frame comes first";
    };
    content::RelayFigureEvents(*animator, *relay);
    // The capture copies the current handler before the assignment replaces it, so inner is the
    // earlier handler and not this lambda. Each event must still be passed on, footsteps included.
    animator->onEvent = [inner = animator->onEvent, &steps](const engine::AnimationEventInfo& e) {
        if (e.functionName == "Footstep") ++steps;
        inner(e);
    };

    engine::Transform* legL = figure->transform()->Find("LegL");
    animator->SetBool(content::kFigureWalk, true);
    // Sixty steps of 1/60 s advance one second of animation, independent of the real clock.
    for (int i = 0; i < 60; ++i)
        engine::AnimatorSystem::Get().Step(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_GE(steps, 2);
    EXPECT_NE(legL->localRotation(), engine::kIdentity) << "the legs swing";

    // The walk flag is still set, so the attack plays while the figure is walking.
    animator->SetTrigger(content::kFigureAttack);
    for (int i = 0; i < 60; ++i)
        engine::AnimatorSystem::Get().Step(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_EQ(attacks, 1);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(animator->IsInState("Rest", content::kFigureArmsLayer));
}
