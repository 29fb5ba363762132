// The tween service: values, easing, clocks, loops, kill/complete, sequences, transforms.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::TweenService;

// A float tween on `value` from its current value to `end` with linear easing.
Tween Linear(TweenService& s, float& value, float end, float duration) {
    // The lambdas capture `value` by reference, which binds to the caller's variable. The tween
    // may therefore outlive this call, but it must not be stepped once that variable is gone.
    return s.To<float>([&] { return value; }, [&](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
}

TEST(Tween, ValueFollowsTheCurveAndEndsExactlyOnTarget) {
    TweenService s;
    float v = 2.0f;
    int completed = 0;
    Tween t = Linear(s, v, 4.0f, 1.0f).OnComplete([&] { ++completed; });
    // A quarter of the way from 2 to 4 is 2 + 2 * 0.25 = 2.5.
    s.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(v, 2.5f);
    s.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(v, 3.5f);
    s.Update(0.5f, 0.5f);  // overshooting the end lands exactly on it
    EXPECT_FLOAT_EQ(v, 4.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    // A finished tween has left the service, so further time neither moves the value nor repeats
    // the callback.
    s.Update(1.0f, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(s.ActiveCount(), 0);
}

TEST(Tween, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
    TweenService s;
    float v = 0.0f;
    Linear(s, v, 10.0f, 1.0f).SetDelay(0.5f);
    v = 6.0f;  // changed after creation, before the delay ends
    s.Update(0.4f, 0.4f);
    EXPECT_FLOAT_EQ(v, 6.0f);  // untouched during the delay
    // The total is 1.0 s, less the 0.5 s delay. Starting from 6 gives 6 + 4 * 0.5 = 8; a start
    // value read at creation would give 5.
    s.Update(0.6f, 0.6f);      // 0.5 s into the tween
    EXPECT_FLOAT_EQ(v, 8.0f);
}

TEST(Tween, IntegerTweenRoundsEveryStep) {
    TweenService s;
    int v = 0;
    std::vector<int> seen;
    s.To<int>([&] { return v; },
              [&](int x) {
                  v = x;
                  seen.push_back(x);
              },
              10, 1.0f)
        .SetEase(Ease::Linear);
    // The raw values are 2.6, 5.2, 7.8 and then 10 at the clamped end. Truncating instead of
    // rounding would give 2, 5, 7, 10.
    for (int i = 0; i < 4; ++i)
        s.Update(0.26f, 0.26f);
    EXPECT_EQ(seen, (std::vector<int>{3, 5, 8, 10}));
}

TEST(Tween, VectorAndColourTweensInterpolateEachChannel) {
    TweenService s;
    engine::Vector3 p{0, 0, 0};
    // Black starts with alpha 1, which is why alpha is expected at 0.5 halfway to 0.
    engine::Color c = engine::Color::Black();
    s.To<engine::Vector3>([&] { return p; }, [&](engine::Vector3 x) { p = x; }, {2, 4, -8}, 1.0f)
        .SetEase(Ease::Linear);
    s.To<engine::Color>([&] { return c; }, [&](engine::Color x) { c = x; }, engine::Color(1, 0.5f, 0, 0),
                        1.0f)
        .SetEase(Ease::Linear);
    s.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, -4);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST(Tween, EasedTweenUsesItsCurve) {
    TweenService s;
    float v = 0.0f;
    // The second SetEase replaces the linear curve set by the helper. After 0.5 s of 2 s the time
    // fraction is 0.25, so the value is sin(pi / 8), about 0.383.
    Linear(s, v, 1.0f, 2.0f).SetEase(Ease::OutSine);
    s.Update(0.5f, 0.5f);
    EXPECT_NEAR(v, std::sin(0.25 * std::numbers::pi / 2), 1e-6);
}

TEST(Tween, UnscaledTweenRunsWhileGameTimeIsFrozen) {
    TweenService s;
    float scaled = 0.0f, unscaled = 0.0f;
    Linear(s, scaled, 1.0f, 1.0f);
    Linear(s, unscaled, 1.0f, 1.0f).SetUnscaledTime(true);
    // The first argument is the game-time step and the second the unscaled step; each tween reads
    // only the one it was set to.
    s.Update(0.0f, 0.5f);  // time scale 0: game time does not move
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST(Tween, RuntimeStepsTheCurrentServiceOnBothClocks) {
    engine::Runtime runtime;
    float scaled = 0.0f, unscaled = 0.0f;
    auto& s = TweenService::Current();
    Linear(s, scaled, 1.0f, 1.0f);
    Linear(s, unscaled, 1.0f, 1.0f).SetUnscaledTime(true);
    // Freezes game time for the next two steps, which still add 0.25 s each to the unscaled tween.
    engine::Time::SetTimeScale(0.0f);
    runtime.Step(0.25f);
    runtime.Step(0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    // With the scale back at 1 both clocks advance together, so the scaled tween starts from 0 now
    // and does not catch up on the frozen 0.5 s.
    engine::Time::SetTimeScale(1.0f);
    runtime.Step(0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

// One row of the loop table; the length of `expected` also sets how many steps the test runs.
struct LoopCase {
    LoopType type;
    int loops;
    std::vector<float> expected;  // value after each 0.5 s step of a 1 s tween 0 -> 1
    // Total OnComplete calls over the whole run: one per tween, not one per loop.
    int completions;
};

class TweenLoops : public testing::TestWithParam<LoopCase> {};

TEST_P(TweenLoops, ValuesAlongTheLoops) {
    const LoopCase& c = GetParam();
    TweenService s;
    float v = 0.0f;
    int completed = 0;
    Linear(s, v, 1.0f, 1.0f).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
    for (size_t i = 0; i < c.expected.size(); ++i) {
        s.Update(0.5f, 0.5f);
        EXPECT_FLOAT_EQ(v, c.expected[i]) << "step " << i;
    }
    EXPECT_EQ(completed, c.completions);
}

// On a loop boundary Restart already shows the next loop's start, so 1.0 s reads 0 and only the
// last loop rests at 1. Yoyo ends at 0 after an even number of loops and at 1 after an odd number.
// The repeated last value in the first two rows proves that nothing moves after the end. Loops of
// -1 never complete.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenLoops,
    testing::Values(LoopCase{LoopType::Restart, 2, {0.5f, 0.0f, 0.5f, 1.0f, 1.0f}, 1},
                    LoopCase{LoopType::Yoyo, 2, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f}, 1},
                    LoopCase{LoopType::Yoyo, 3, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}, 1},
                    LoopCase{LoopType::Restart, -1, {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f}, 0}));

TEST(Tween, KillStopsWhereItIsKillWithCompleteJumpsToTheEnd) {
    TweenService s;
    float a = 0.0f, b = 0.0f;
    int completeA = 0, completeB = 0, killedA = 0;
    Tween ta = Linear(s, a, 1.0f, 1.0f).OnComplete([&] { ++completeA; }).OnKill([&] { ++killedA; });
    Tween tb = Linear(s, b, 1.0f, 1.0f).OnComplete([&] { ++completeB; });
    s.Update(0.5f, 0.5f);
    // A plain kill leaves the value at 0.5 and runs OnKill but not OnComplete.
    ta.Kill();
    // Passing true first writes the end value and runs OnComplete.
    tb.Kill(true);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(completeA, 0);
    EXPECT_EQ(killedA, 1);
    EXPECT_EQ(completeB, 1);
    EXPECT_FALSE(ta.IsActive());
    ta.Kill(true);  // a dead handle does nothing
    s.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(completeA, 0);
}

TEST(Tween, CompleteOfAnEndlessTweenEndsItsCurrentLoop) {
    TweenService s;
    float v = 0.0f;
    int completed = 0;
    Tween t = Linear(s, v, 1.0f, 1.0f).SetLoops(-1).OnComplete([&] { ++completed; });
    // Lands 0.25 s into the second loop. An endless tween has no last loop to jump to, so Complete
    // uses the end of this one, which is 1 because each loop runs forward again.
    s.Update(1.25f, 1.25f);
    t.Complete();
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, KillTweensOfTouchesOnlyThatTarget) {
    TweenService s;
    int targetA = 0, targetB = 0;
    float a1 = 0, a2 = 0, b = 0;
    // Only the address of the target matters for the match; the ints themselves are never read.
    Linear(s, a1, 1, 1).SetTarget(&targetA);
    Linear(s, a2, 1, 1).SetTarget(&targetA);
    Linear(s, b, 1, 1).SetTarget(&targetB);
    s.Update(0.5f, 0.5f);
    // Returns how many tweens were killed; true also sends them to their end values.
    EXPECT_EQ(s.KillTweensOf(&targetA, true), 2);
    EXPECT_FLOAT_EQ(a1, 1.0f);
    EXPECT_FLOAT_EQ(a2, 1.0f);
    s.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.75f);
    EXPECT_EQ(s.ActiveCount(), 1);
}

TEST(Tween, CallbacksMayKillAndCreateTweensDuringAnUpdate) {
    TweenService s;
    float a = 0, b = 0, c = 0;
    // Made before the tween that kills it, so in the shared update it has already stepped to 0.5
    // when the callback runs.
    Tween tb = Linear(s, b, 1, 1);
    // The callback removes one tween and adds another while the service is still walking through
    // its tweens, so that walk must survive both changes.
    Linear(s, a, 1, 0.5f).OnComplete([&] {
        tb.Kill();
        Linear(s, c, 1, 1);  // starts with the next update
    });
    s.Update(0.5f, 0.5f);
    EXPECT_FALSE(tb.IsActive());
    // The new tween gets no part of the update that created it; otherwise it would already have
    // moved.
    EXPECT_FLOAT_EQ(c, 0.0f);
    s.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);  // killed where it was
}

TEST(Tween, LinkedTweenDiesQuietlyWhenItsOwnerIsGone) {
    TweenService s;
    bool alive = true;
    float v = 0;
    int completed = 0;
    // The link is a predicate asked during updates. Once it returns false the tween ends without
    // writing its value or running OnComplete.
    Tween t = Linear(s, v, 1, 1).SetLink([&] { return alive; }).OnComplete([&] { ++completed; });
    s.Update(0.5f, 0.5f);
    alive = false;
    s.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, HandlesOutlivingTheirServiceReadDead) {
    Tween t;
    {
        TweenService s;
        // Dies together with the service, so completing through the old handle later would write
        // to a variable that no longer exists.
        float v = 0;
        t = Linear(s, v, 1, 1);
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);  // no effect, no crash
}

TEST(Sequence, AppendJoinIntervalAndCallbacksFollowTheTimeline) {
    TweenService s;
    float a = 0, b = 0, c = 0;
    std::vector<std::string> events;
    engine::Sequence seq = s.CreateSequence();
    // The timeline is a at 0 to 1, b at 1 to 2, c at 1 to 1.5 and the interval at 2 to 2.5. Join
    // starts with the member appended last and, being shorter, does not move the end.
    // AppendCallback lands at 2.5, while InsertCallback takes an absolute time whatever was
    // appended before it.
    seq.Append(Linear(s, a, 1, 1))
        .Append(Linear(s, b, 1, 1))
        .Join(Linear(s, c, 1, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback([&] { events.push_back("end"); })
        .InsertCallback(0.5f, [&] { events.push_back("half"); });
    seq.OnComplete([&] { events.push_back("complete"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    EXPECT_EQ(s.ActiveCount(), 1);  // members run inside the sequence only

    s.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_EQ(events, std::vector<std::string>{"half"});
    // One step crosses from a into b, so a must be finished exactly and b and c given the
    // remaining 0.5 s.
    s.Update(1.0f, 1.0f);  // t = 1.5
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 1.0f);  // joined with b, half as long
    s.Update(0.75f, 0.75f);    // t = 2.25: in the interval
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(events.size(), 1u);
    s.Update(0.25f, 0.25f);
    // "end" sits at the same moment as the sequence's own end; the timeline's callbacks run before
    // OnComplete.
    EXPECT_EQ(events, (std::vector<std::string>{"half", "end", "complete"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST(Sequence, KillWithCompleteRunsEveryRemainingCallback) {
    TweenService s;
    float a = 0, b = 0;
    int calls = 0;
    engine::Sequence seq = s.CreateSequence();
    seq.Append(Linear(s, a, 1, 1)).AppendCallback([&] { ++calls; }).Append(Linear(s, b, 1, 1));
    s.Update(0.5f, 0.5f);
    // At 0.5 s b has not started yet. Completing still plays the rest of the timeline: a ends, the
    // callback runs, then b runs to its end.
    seq.Kill(true);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(calls, 1);
}

TEST(Sequence, RestartLoopsReplayMembersAndCallbacks) {
    TweenService s;
    float a = 0;
    int calls = 0;
    engine::Sequence seq = s.CreateSequence();
    seq.Append(Linear(s, a, 1, 1)).AppendCallback([&] { ++calls; });
    seq.SetLoops(3);
    s.Update(0.5f, 0.5f);
    // At 1.5 s in total the first loop has ended and fired its callback, and a has been replayed
    // to 0.5.
    s.Update(1.0f, 1.0f);  // into the second loop
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(calls, 1);
    // This single step finishes loop two and covers all of loop three, so both of their callbacks
    // must fire, taking the count from 1 to 3.
    s.Update(2.0f, 2.0f);  // past the end
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(a, 1.0f);
}

TEST(Sequence, YoyoPlaysBackwardsAndFiresEachCallbackOncePerCrossing) {
    TweenService s;
    float a = 0;
    int calls = 0;
    engine::Sequence seq = s.CreateSequence();
    seq.Append(Linear(s, a, 1, 1)).InsertCallback(0.5f, [&] { ++calls; });
    seq.SetLoops(2, LoopType::Yoyo);
    s.Update(0.75f, 0.75f);
    EXPECT_FLOAT_EQ(a, 0.75f);
    EXPECT_EQ(calls, 1);
    // The step turns round at 1.0 and comes back to 0.75 without reaching 0.5, so the callback
    // count must stay at 1.
    s.Update(0.5f, 0.5f);  // 0.25 s into the backward loop
    EXPECT_FLOAT_EQ(a, 0.75f);
    // At 1.75 s in total the position is 2 - 1.75 = 0.25, and passing 0.5 backwards fires the
    // callback a second time.
    s.Update(0.5f, 0.5f);  // back past 0.5
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(calls, 2);
    s.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST(Sequence, NestedSequencesAndDelayedMembers) {
    TweenService s;
    float a = 0, b = 0;
    engine::Sequence inner = s.CreateSequence();
    inner.Append(Linear(s, a, 1, 1));
    engine::Sequence outer = s.CreateSequence();
    // A member's delay counts towards its length: 0.5 + 1 for b, then 1 for the inner sequence,
    // 2.5 in all. b moves from 0.5 to 1.5 and a from 1.5 to 2.5.
    outer.Append(Linear(s, b, 1, 1).SetDelay(0.5f)).Append(inner);
    EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
    s.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    s.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    // Had this worked, a would have jumped to 1 and the outer sequence would hold a dead member;
    // instead the call is ignored.
    inner.Kill(true);  // a member is driven by its sequence only
    EXPECT_TRUE(inner.IsActive());
    s.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(s.ActiveCount(), 0);
}

TEST(Sequence, RefusesATweenThatAlreadyRuns) {
    TweenService s;
    float a = 0;
    Tween running = Linear(s, a, 1, 1);
    s.Update(0.1f, 0.1f);
    // Must exist before Append so that it catches the warning.
    engine::LogCapture log;
    engine::Sequence seq = s.CreateSequence();
    seq.Append(running);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "sequence"));
    // The refused tween adds no length to the sequence.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.0f);
    s.Update(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(a, 0.2f);  // still runs on its own
}

TEST(TransformTweens, MoveScaleAndRotateReachTheirTargets) {
    engine::Runtime runtime;
    auto* go = engine::GameObject::Create("Box");
    auto* tr = go->transform();
    engine::TransformTweens::MoveTo(tr, {0, 10, 0}, 0.5f).SetEase(Ease::Linear);
    engine::TransformTweens::ScaleTo(tr, 3.0f, 0.5f);
    // A quarter turn about y takes forward from +z to +x, which the last two checks read.
    engine::TransformTweens::RotateTo(tr, {0, 90, 0}, 0.5f);
    runtime.StepSeconds(0.25f);
    // The move covers 20 units per second, so 0.4 allows for 0.02 s of frame rounding.
    EXPECT_NEAR(tr->position().y, 5.0f, 0.4f);  // frame rounding of the fixed frame time
    // Runs past the 0.5 s duration, so the final checks can be tight although two of the tweens
    // use the default easing.
    runtime.StepSeconds(0.5f);
    EXPECT_NEAR(tr->position().y, 10.0f, 1e-5f);
    EXPECT_NEAR(tr->localScale().x, 3.0f, 1e-5f);
    const engine::Vector3 f = tr->forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.z, 0.0f, 1e-4f);
}

TEST(TransformTweens, DestroyedObjectEndsItsTweensAndKillByTargetFindsThem) {
    engine::Runtime runtime;
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    Tween ta = engine::TransformTweens::LocalMoveTo(a->transform(), {5, 0, 0}, 1.0f);
    // Axis 0 is x, so y must keep its scale of 1.
    engine::TransformTweens::ScaleAxisTo(b->transform(), 0, 2.0f, 1.0f);
    runtime.StepFrames(2);
    engine::DestroyImmediate(a);
    runtime.StepFrames(2);  // would write into the destroyed transform without the link
    EXPECT_FALSE(ta.IsActive());
    // The helper registers the transform as the tween's target, so the transform alone finds it;
    // true then takes x straight to 2.
    EXPECT_EQ(TweenService::Current().KillTweensOf(b->transform(), true), 1);
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(b->transform()->localScale().y, 1.0f);
}

}  // namespace
