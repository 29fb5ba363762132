// Animators on a figure of rigid parts, stepped with a clock of the test's own: transitions on
// bools and triggers, cross-fade weights, clip events at their times, speed, layer weights, idle
// animators leaving the system, and animators whose object or parts go away.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

bool Near(const Quaternion& a, const Quaternion& b, float eps = 1e-4f) {
    return std::abs(glm::dot(a, b)) > 1.0f - eps;
}

struct Fired {
    std::string name;
    int intParameter;
    float time;
    std::string clip;
    int layer;
};

// Idle (loop 1 s, one event), Walk (loop 0.8 s, a footstep at 0.2 and 0.6), on the base layer;
// an arms layer that swings the right arm once on a trigger (0.5 s, two events) and returns.
struct AnimatorTest : ::testing::Test {
    Runtime runtime;
    GameObject* figure = GameObject::Create("Figure");
    Transform* torso = GameObject::Create("Torso", figure->transform())->transform();
    Transform* armL = GameObject::Create("ArmL", torso)->transform();
    Transform* armR = GameObject::Create("ArmR", torso)->transform();
    Transform* legL = GameObject::Create("LegL", figure->transform())->transform();
    std::shared_ptr<AnimationClip> idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
    std::shared_ptr<AnimationClip> walk = std::make_shared<AnimationClip>("Walk", 0.8f, true);
    std::shared_ptr<AnimationClip> swing = std::make_shared<AnimationClip>("Swing", 0.5f, false);
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
    Animator* animator = nullptr;
    std::vector<Fired> fired;

    void SetUp() override {
        armR->SetLocalPosition({0.5f, 1.5f, 0});
        idle->Track("Torso").Position(0, {0, 1, 0}).Position(0.5f, {0, 1.1f, 0}).Position(1, {0, 1, 0});
        idle->AddEvent(0.5f, "Breath");
        idle->Finish();
        walk->Track("Torso/ArmL")
            .RotationEuler(0, {40, 0, 0})
            .RotationEuler(0.4f, {-40, 0, 0})
            .RotationEuler(0.8f, {40, 0, 0});
        walk->Track("LegL")
            .RotationEuler(0, {-30, 0, 0})
            .RotationEuler(0.4f, {30, 0, 0})
            .RotationEuler(0.8f, {-30, 0, 0});
        walk->Track("Torso").Position(0, {0, 1, 0});
        walk->AddEvent(0.6f, "Footstep", 1).AddEvent(0.2f, "Footstep", 0);
        walk->Finish();
        swing->Track("Torso/ArmR").RotationEuler(0, {0, 0, 0}).RotationEuler(0.5f, {-120, 0, 0});
        swing->AddEvent(0.2f, "AnimationAttackEvent").AddEvent(0.35f, "AnimationDamageEvent");
        swing->Finish();

        controller->AddParameter("Walk", AnimatorParameterType::Bool);
        controller->AddParameter("Attack", AnimatorParameterType::Trigger);
        controller->AddParameter("Speed", AnimatorParameterType::Float);
        const int base = controller->AddLayer("Base");
        controller->AddState(base, "Idle", idle);
        controller->AddState(base, "Walk", walk);
        controller->AddTransition(base, "Idle", "Walk", 0.2f).When("Walk");
        controller->AddTransition(base, "Walk", "Idle", 0.2f).When("Walk", AnimatorConditionMode::IfNot);
        const int arms = controller->AddLayer("Arms");
        controller->AddState(arms, "Rest", nullptr);
        controller->AddState(arms, "Swing", swing);
        controller->AddAnyStateTransition(arms, "Swing", 0.0f).When("Attack");
        controller->AddTransition(arms, "Swing", "Rest", 0.0f).AtExitTime(1.0f);

        animator = figure->AddComponent<Animator>();
        animator->SetController(controller);
        animator->SetBool("Walk", false);
        animator->onEvent = [this](const AnimationEventInfo& e) {
            fired.push_back(
                {std::string(e.functionName), e.intParameter, e.time, std::string(e.clipName), e.layer});
        };
    }

    /// Walking, and already in the walk (no cross-fade).
    void Walk() {
        animator->SetBool("Walk", true);
        animator->Play("Walk");
    }
    /// `steps` steps of `dt` seconds on the test's clock.
    void Step(float dt, int steps = 1) {
        for (int i = 0; i < steps; ++i)
            AnimatorSystem::Get().Step(dt, dt);
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const Fired& f : fired)
            n += f.name == name ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(AnimatorTest, ABoolStartsACrossFadeWhoseWeightFollowsTheClock) {
    Step(0.1f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetBool("Walk", true);
    const struct {
        float after, weight;
        bool fading;
    } marks[] = {{0.05f, 0.25f, true}, {0.10f, 0.5f, true}, {0.15f, 0.75f, true}, {0.20f, 0.0f, false}};
    for (const auto& m : marks) {
        SCOPED_TRACE(m.after);
        Step(0.05f);
        EXPECT_EQ(animator->IsInTransition(), m.fading);
        EXPECT_NEAR(animator->TransitionWeight(), m.weight, 1e-5f);
        if (m.fading) {
            EXPECT_EQ(animator->NextStateName(), "Walk");
            // ArmL is keyed by Walk only: it fades from its rest pose towards Walk's key.
            const Quaternion walkKey = AnimationClip::Sample(walk->tracks[0].rotation, m.after, kIdentity);
            EXPECT_TRUE(Near(armL->localRotation(), glm::slerp(kIdentity, walkKey, m.weight)));
            // The torso is keyed by both: between Idle's height and Walk's.
            const float idleY = AnimationClip::Sample(idle->tracks[0].position, 0.1f + m.after, {}).y;
            EXPECT_NEAR(torso->localPosition().y, idleY + (1.0f - idleY) * m.weight, 1e-5f);
        }
    }
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_NEAR(animator->NormalizedTime(), 0.2f / 0.8f, 1e-5f) << "Walk played during the fade";

    animator->SetBool("Walk", false);
    Step(0.2f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_TRUE(Near(armL->localRotation(), kIdentity)) << "a part only Walk keys is back at rest";
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsConsumed) {
    animator->SetTrigger("Attack");
    animator->SetTrigger("Attack");  // set twice before a step: still one swing
    Step(0.1f);
    EXPECT_TRUE(animator->IsInState("Swing", 1));
    EXPECT_FALSE(animator->GetBool("Attack")) << "consumed by the transition";
    Step(0.1f, 5);  // 0.6 s: past the end, then the exit-time transition
    EXPECT_TRUE(animator->IsInState("Rest", 1));
    Step(0.1f, 10);
    EXPECT_TRUE(animator->IsInState("Rest", 1)) << "no second swing without a second trigger";
    EXPECT_EQ(Count("AnimationAttackEvent"), 1);

    animator->SetTrigger("Attack");
    Step(0.1f);
    EXPECT_TRUE(animator->IsInState("Swing", 1));
    animator->SetTrigger("Attack");
    animator->ResetTrigger("Attack");
    Step(0.1f, 8);
    EXPECT_TRUE(animator->IsInState("Rest", 1)) << "a reset trigger fires nothing";
}

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimesHoweverTheFramesFall) {
    // Walk for 2.05 s: footsteps at 0.2, 0.6, 1.0, 1.4, 1.8 whatever the frame length, also when a
    // frame jumps over an event or a whole loop.
    for (float dt : {0.01f, 0.1f, 0.3f, 0.7f, 2.05f}) {
        SCOPED_TRACE(dt);
        Walk();
        fired.clear();
        const int steps = static_cast<int>(2.05f / dt + 0.5f);
        Step(dt, steps);
        ASSERT_EQ(Count("Footstep"), 5);
        const int order[] = {0, 1, 0, 1, 0};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(fired[i].intParameter, order[i]) << i;
        EXPECT_EQ(fired[0].clip, "Walk");
    }
    // Playing once: both events of the swing, in order, even when one frame covers the whole clip.
    for (float dt : {0.05f, 0.2f, 1.0f}) {
        SCOPED_TRACE(dt);
        fired.clear();
        animator->Play("Rest", 1);
        animator->SetTrigger("Attack");
        Step(dt, static_cast<int>(1.0f / dt + 0.5f));
        std::vector<std::string> arms;
        for (const Fired& f : fired)
            if (f.layer == 1) arms.push_back(f.name);
        EXPECT_EQ(arms, (std::vector<std::string>{"AnimationAttackEvent", "AnimationDamageEvent"}));
    }
}

TEST_F(AnimatorTest, ReceiversOnTheObjectHearEveryEventToo) {
    struct Ear final : Component, AnimationEventReceiver {
        std::vector<std::string> heard;
        void OnAnimationEvent(const AnimationEventInfo& e) override { heard.emplace_back(e.functionName); }
    };
    auto* ear = figure->AddComponent<Ear>();
    auto* deaf = figure->AddComponent<Ear>();
    deaf->SetEnabled(false);
    Walk();
    Step(0.3f);
    EXPECT_EQ(ear->heard, std::vector<std::string>{"Footstep"});
    EXPECT_EQ(Count("Footstep"), 1) << "and onEvent as well";
    EXPECT_TRUE(deaf->heard.empty()) << "a disabled receiver hears nothing";
}

TEST_F(AnimatorTest, AnEventOnAFrameBoundaryFiresInTheFrameThatStartsThere) {
    Walk();
    Step(0.1f, 2);  // [0, 0.1), [0.1, 0.2)
    EXPECT_EQ(Count("Footstep"), 0);
    Step(0.1f);  // [0.2, 0.3)
    EXPECT_EQ(Count("Footstep"), 1);
    EXPECT_FLOAT_EQ(fired.back().time, 0.2f);
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndZeroStandsStill) {
    Walk();
    animator->SetSpeed(2.0f);
    Step(0.1f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.2f / 0.8f, 1e-5f);
    EXPECT_EQ(Count("Footstep"), 0);
    Step(0.1f);
    EXPECT_EQ(Count("Footstep"), 1) << "0.2 s of clip passed in 0.1 s";
    animator->SetSpeed(0.0f);
    const Quaternion held = armL->localRotation();
    Step(0.1f, 3);
    EXPECT_NEAR(animator->NormalizedTime(), 0.4f / 0.8f, 1e-5f);
    EXPECT_TRUE(Near(armL->localRotation(), held));
    EXPECT_FALSE(animator->IsAwake()) << "nothing moves at speed 0";
    animator->SetSpeed(1.0f);
    EXPECT_TRUE(animator->IsAwake());
}

TEST_F(AnimatorTest, AnUpperLayerOverridesOnlyItsPartsByItsWeight) {
    const Quaternion swingEnd = Euler({-120, 0, 0});
    const struct {
        float weight;
        Quaternion expected;
    } cases[] = {{1.0f, swingEnd}, {0.5f, glm::slerp(kIdentity, swingEnd, 0.5f)}, {0.0f, kIdentity}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        Walk();
        animator->Play("Swing", 1, 1.0f);  // held at its last key
        animator->SetLayerWeight(1, c.weight);
        Step(0.1f);
        EXPECT_TRUE(Near(armR->localRotation(), c.expected));
        EXPECT_EQ(armR->localPosition(), Vector3(0.5f, 1.5f, 0)) << "an unkeyed channel keeps its pose";
        const Quaternion leg = AnimationClip::Sample(walk->tracks[1].rotation, 0.1f, kIdentity);
        EXPECT_TRUE(Near(legL->localRotation(), leg)) << "the base layer's parts are the base layer's";
    }
}

TEST_F(AnimatorTest, IdleAnimatorsLeaveTheSystemAndWakeOnAChange) {
    // Base layer at rest in a clip that does not loop; the arms at rest.
    auto pose = std::make_shared<AnimationClip>("Pose", 0.3f, false);
    pose->Track("Torso").Position(0, {0, 1, 0}).Position(0.3f, {0, 2, 0});
    pose->Finish();
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", AnimatorParameterType::Bool);
    c->AddState(c->AddLayer("Base"), "Pose", pose);
    animator->SetController(c);
    Step(0.1f, 3);
    EXPECT_TRUE(animator->IsAwake()) << "the clip just reached its end";
    Step(0.1f, 2);
    EXPECT_FALSE(animator->IsAwake());
    EXPECT_EQ(AnimatorSystem::Get().AwakeCount(), 0);
    EXPECT_FLOAT_EQ(torso->localPosition().y, 2.0f) << "asleep in its last pose";
    animator->SetBool("Go", false);
    EXPECT_FALSE(animator->IsAwake()) << "an unchanged value wakes nothing";
    animator->SetBool("Go", true);
    EXPECT_TRUE(animator->IsAwake());

    // Disabled: not stepped, and playback does not move.
    animator->SetController(controller);
    Walk();
    animator->SetEnabled(false);
    Step(0.1f, 4);
    EXPECT_EQ(AnimatorSystem::Get().AwakeCount(), 0);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
    animator->SetEnabled(true);
    Step(0.1f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.1f / 0.8f, 1e-5f);

    // Every layer at weight 0: stands still.
    animator->SetLayerWeight(0, 0);
    animator->SetLayerWeight(1, 0);
    Step(0.1f);
    EXPECT_FALSE(animator->IsAwake());
}

TEST_F(AnimatorTest, ClocksFollowTheUpdateMode) {
    const struct {
        AnimatorUpdateMode mode;
        float scale, expected;  // normalized time after 6 frames of 1/60 s at that time scale
    } cases[] = {
        {AnimatorUpdateMode::Normal, 1.0f, 0.1f / 0.8f},
        {AnimatorUpdateMode::Normal, 0.0f, 0.0f},
        {AnimatorUpdateMode::UnscaledTime, 0.0f, 0.1f / 0.8f},
        {AnimatorUpdateMode::AnimatePhysics, 1.0f, 0.1f / 0.8f},  // five fixed steps of 0.02 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Walk();
        animator->SetUpdateMode(c.mode);
        Time::SetTimeScale(c.scale);
        runtime.StepFrames(6);
        EXPECT_NEAR(animator->NormalizedTime(), c.expected, 0.03f);
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, ADestroyedObjectOrPartIsLeftBehindQuietly) {
    Walk();
    Step(0.1f);
    Destroy(armL->gameObject());
    runtime.StepFrames(1);
    Step(0.1f, 3);  // keeps animating the parts that remain
    EXPECT_NE(legL->localRotation(), kIdentity);

    Destroy(figure);
    runtime.StepFrames(1);
    Step(0.1f);
    EXPECT_EQ(AnimatorSystem::Get().AwakeCount(), 0);

    // An event handler that switches off and destroys its own object mid-step: the footstep at 0.6
    // in the same step does not fire.
    GameObject* other = GameObject::Create("Other");
    GameObject::Create("Torso", other->transform());
    auto* a = other->AddComponent<Animator>();
    a->SetController(controller);
    a->SetBool("Walk", true);
    a->Play("Walk");
    int calls = 0;
    a->onEvent = [&](const AnimationEventInfo&) {
        ++calls;
        other->SetActive(false);
        Destroy(other);
    };
    Step(0.7f);
    runtime.StepFrames(1);
    Step(0.3f);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorTest, AHandlerThatSwapsTheControllerEndsTheStepSafely) {
    auto other = std::make_shared<AnimatorController>();
    other->AddState(other->AddLayer("Only"), "Still", nullptr);
    // The animator holds the only reference to the controller it plays, so the swap frees it (and
    // the walk clip's last owner but the fixture's) while the step is inside it.
    auto sole = std::make_shared<AnimatorController>(*controller);
    animator->SetController(sole);
    sole.reset();
    Walk();
    int calls = 0;
    animator->onEvent = [&](const AnimationEventInfo&) {
        ++calls;
        animator->SetController(other);  // the walk's two layers go away mid-step
    };
    Step(2.0f);  // would pass five footsteps
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(animator->IsInState("Still"));
    Step(0.1f, 3);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorTest, UnknownNamesWarnAndChangeNothing) {
    LogCapture log;
    animator->SetBool("Run", true);
    animator->SetFloat("Walk", 1.0f);
    animator->Play("Fly");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no parameter \"Run\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "another type"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state \"Fly\""));
    EXPECT_TRUE(animator->IsInState("Idle"));

    auto c = std::make_shared<AnimatorController>();
    c->AddState(c->AddLayer("Base"), "A", idle);
    c->AddState(0, "B", walk);
    c->AddTransition(0, "A", "B", 0).When("Missing");
    c->AddTransition(0, "A", "Nowhere", 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no parameter \"Missing\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state \"Nowhere\""));
    animator->SetController(c);
    Step(0.1f, 3);
    EXPECT_TRUE(animator->IsInState("A")) << "a condition on a missing parameter never holds";

    GameObject* empty = GameObject::Create("Empty");
    empty->AddComponent<Animator>()->SetController(controller);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no part \"Torso/ArmL\" under Empty"));
    Step(0.1f);
}
