// Routines and timed calls: the clocks they wait on, stopping, and their end with the object.

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"

using namespace engine;

namespace {

// Counts how often coroutines and timed method calls get to run while the tests move the Runtime's
// clock forward. A Waiter method returns a Routine, StartRoutine hands it to the component,
// optionally under a name, and stepping the Runtime resumes it when its wait is over. The counters
// are not reset within a test, so later checks compare running totals.
class Waiter : public Component {
public:
    int gameTicks = 0, realTicks = 0, steps = 0, calls = 0, repeats = 0;
    bool flag = false, waitedForOther = false;

    Routine OnGameTime() {
        for (;;) {
            co_await WaitForSeconds{1.0f};
            ++gameTicks;
        }
    }
    Routine OnRealTime() {
        for (;;) {
            co_await WaitForSecondsRealtime{1.0f};
            ++realTicks;
        }
    }
    Routine OnFlag() {
        // The condition reads the member through the captured this, so the component must outlive
        // the wait. The counter is 1 once the flag is seen and 2 after the following fixed step.
        co_await WaitUntil{[this] { return flag; }};
        ++steps;
        co_await WaitForFixedUpdate{};
        ++steps;
    }
    Routine Outer() {
        // Resumes only when the inner routine has finished, so waitedForOther implies that both of
        // its steps were counted.
        co_await StartRoutine(OnFlag(), "Inner");
        waitedForOther = true;
    }
    void Call() { ++calls; }
    void Repeat() { ++repeats; }
};

struct RoutineTest : ::testing::Test {
    Runtime runtime;
    // Members are initialised in declaration order: the Runtime must exist before the object, and
    // the object before its component, so these lines can't be reordered.
    GameObject* go = GameObject::Create("Host");
    Waiter* w = go->AddComponent<Waiter>();
};

}  // namespace

TEST_F(RoutineTest, GameTimeStopsAtTimeScaleZeroRealTimeDoesNot) {
    w->StartRoutine(w->OnGameTime(), "game");
    w->StartRoutine(w->OnRealTime(), "real");
    // The extra 0.05 s keeps the second tick, due at 2.0 s, clear of rounding at the end of the
    // run.
    runtime.StepSeconds(2.05f);
    EXPECT_EQ(w->gameTicks, 2);
    EXPECT_EQ(w->realTicks, 2);
    Time::SetTimeScale(0);
    runtime.StepSeconds(3.0f);
    EXPECT_EQ(w->gameTicks, 2);
    // Three more real seconds bring 2 + 3 = 5 ticks, while the game clock stands still.
    EXPECT_EQ(w->realTicks, 5);
}

TEST_F(RoutineTest, StopByNameStopsEveryCopy) {
    w->StartRoutine(w->OnGameTime(), "tick");
    w->StartRoutine(w->OnGameTime(), "tick");
    w->StartRoutine(w->OnRealTime(), "other");
    runtime.StepSeconds(1.05f);
    // Both copies tick once at 1.0 s and share the counter, so starting a second routine under a
    // name does not replace the first.
    EXPECT_EQ(w->gameTicks, 2);
    w->StopRoutine("tick");
    runtime.StepSeconds(2.0f);
    EXPECT_EQ(w->gameTicks, 2);
    EXPECT_EQ(w->realTicks, 3) << "other names keep running";
}

TEST_F(RoutineTest, ConditionsFixedStepsAndWaitingForAnotherRoutine) {
    w->StartRoutine(w->Outer());
    runtime.StepFrames(3);
    EXPECT_EQ(w->steps, 0);
    w->flag = true;
    runtime.StepFrames(1);
    // The fixed step may or may not fall in the same frame as the condition, so either 1 or 2 is
    // accepted here.
    EXPECT_GE(w->steps, 1);
    runtime.StepFrames(3);
    EXPECT_EQ(w->steps, 2);
    EXPECT_TRUE(w->waitedForOther);
}

TEST_F(RoutineTest, RoutinesEndWhenTheObjectIsDeactivatedOrDestroyed) {
    w->StartRoutine(w->OnRealTime());
    // No step lies between the two calls, so the routine has to end during deactivation itself and
    // not at a later frame's check.
    go->SetActive(false);
    go->SetActive(true);
    runtime.StepSeconds(2.0f);
    EXPECT_EQ(w->realTicks, 0) << "deactivation ends routines for good";

    GameObject* inactive = GameObject::Create("Off");
    auto* w2 = inactive->AddComponent<Waiter>();
    inactive->SetActive(false);
    EXPECT_FALSE(w2->StartRoutine(w2->OnRealTime())) << "refused on an inactive object";

    w->StartRoutine(w->OnRealTime());
    Destroy(go);
    runtime.StepSeconds(2.0f);  // must not resume into a destroyed component
}

TEST_F(RoutineTest, TimedCallsPileUpAndCancelByMethod) {
    w->Invoke(&Waiter::Call, 0.5f);
    w->Invoke(&Waiter::Call, 0.5f);
    // First due at 0.1 s, then every 0.2 s. The fourth call would come at 0.7 s, beyond the 0.6 s
    // stepped below.
    w->InvokeRepeating(&Waiter::Repeat, 0.1f, 0.2f);
    EXPECT_TRUE(w->IsInvoking(&Waiter::Call));
    runtime.StepSeconds(0.6f);
    EXPECT_EQ(w->calls, 2) << "both calls run";
    EXPECT_EQ(w->repeats, 3);  // 0.1, 0.3, 0.5
    w->CancelInvoke(&Waiter::Repeat);
    runtime.StepSeconds(1.0f);
    EXPECT_EQ(w->repeats, 3);

    w->Invoke(&Waiter::Call, 1.0f);
    w->Invoke(&Waiter::Call, 2.0f);
    w->CancelInvoke(&Waiter::Call);
    runtime.StepSeconds(3.0f);
    EXPECT_EQ(w->calls, 2) << "cancelling by method cancels every pending call";

    w->Invoke(&Waiter::Call, 0.5f);
    go->SetActive(false);
    go->SetActive(true);
    runtime.StepSeconds(1.0f);
    EXPECT_EQ(w->calls, 2) << "timed calls end with their object's activity";
}
