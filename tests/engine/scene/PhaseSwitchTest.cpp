// Per-frame calls switched off at run time stop at once, come back on the next pass, survive
// deactivation, and never confuse the call lists however often components leave and join them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

class Ticker : public Component {
public:
    explicit Ticker(std::string tag) : label(std::move(tag)) {}
    void FixedUpdate() override { gCalls.push_back(label + ".F"); }
    void Update() override {
        gCalls.push_back(label + ".U");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { gCalls.push_back(label + ".L"); }
    std::function<void()> onUpdate;

private:
    std::string label;
};

class UpdateOnly : public Component {
public:
    void Update() override { gCalls.push_back("only.U"); }
};

struct PhaseSwitchTest : ::testing::Test {
    void SetUp() override { gCalls.clear(); }
    std::vector<std::string> StepOnce() {
        gCalls.clear();
        runtime.Step(0.02f);  // exactly one physics step
        return gCalls;
    }
    Ticker* AddTicker(const std::string& tag) { return GameObject::Create(tag)->AddComponent<Ticker>(tag); }
    Runtime runtime;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(PhaseSwitchTest, SwitchedOffPhasesAreNotCalled) {
    const struct {
        uint8_t off;
        Calls expected;
    } cases[] = {
        {0, {"T.F", "T.U", "T.L"}},
        {kPhaseUpdate, {"T.F", "T.L"}},
        {kPhaseFixedUpdate | kPhaseLateUpdate, {"T.U"}},
        {kAllPhases, {}},
    };
    for (const auto& c : cases) {
        Ticker* t = AddTicker("T");
        StepOnce();  // Start
        t->SetPhaseEnabled(c.off, false);
        EXPECT_EQ(StepOnce(), c.expected) << int(c.off);
        t->SetPhaseEnabled(kAllPhases, true);
        EXPECT_EQ(StepOnce(), (Calls{"T.F", "T.U", "T.L"})) << "switched back on, " << int(c.off);
        DestroyImmediate(t->gameObject());
    }
}

TEST_F(PhaseSwitchTest, SwitchingDuringThePassTakesEffectSafely) {
    Ticker* a = AddTicker("A");
    Ticker* b = AddTicker("B");
    Ticker* c = AddTicker("C");
    StepOnce();
    c->SetPhaseEnabled(kPhaseUpdate, false);
    a->onUpdate = [&] {
        a->SetPhaseEnabled(kPhaseUpdate, false);  // itself, while it runs
        b->SetPhaseEnabled(kPhaseUpdate, false);  // one later in the list: skipped this frame already
        c->SetPhaseEnabled(kPhaseUpdate, true);   // joins from the next frame
    };
    EXPECT_EQ(StepOnce(), (Calls{"A.F", "B.F", "C.F", "A.U", "A.L", "B.L", "C.L"}));
    EXPECT_EQ(StepOnce(), (Calls{"A.F", "B.F", "C.F", "C.U", "A.L", "B.L", "C.L"}));
    EXPECT_FALSE(a->PhaseEnabled(kPhaseUpdate));
    EXPECT_TRUE(c->PhaseEnabled(kPhaseUpdate));
}

TEST_F(PhaseSwitchTest, SwitchSurvivesDisablingAndDeactivation) {
    Ticker* t = AddTicker("T");
    StepOnce();
    t->SetPhaseEnabled(kPhaseUpdate, false);
    t->SetEnabled(false);
    t->SetEnabled(true);
    t->gameObject()->SetActive(false);
    t->gameObject()->SetActive(true);
    EXPECT_EQ(StepOnce(), (Calls{"T.F", "T.L"}));

    // Switched on while inactive: nothing runs until the object is active again.
    t->gameObject()->SetActive(false);
    t->SetPhaseEnabled(kPhaseUpdate, true);
    EXPECT_EQ(StepOnce(), Calls{});
    t->gameObject()->SetActive(true);
    EXPECT_EQ(StepOnce(), (Calls{"T.F", "T.U", "T.L"}));
}

TEST_F(PhaseSwitchTest, PhasesTheClassDoesNotOverrideStayOff) {
    auto* only = GameObject::Create("O")->AddComponent<UpdateOnly>();
    only->SetPhaseEnabled(kAllPhases, true);
    EXPECT_TRUE(only->PhaseEnabled(kPhaseUpdate));
    EXPECT_FALSE(only->PhaseEnabled(kPhaseFixedUpdate));
    EXPECT_FALSE(only->PhaseEnabled(kPhaseLateUpdate));
    EXPECT_EQ(StepOnce(), Calls{"only.U"});
}

// Many components leave and join in random order over many frames, across the sweeps of the
// lists' holes; each frame's Update calls must be exactly the switched-on ones, each once, in the
// order they (re)joined.
TEST_F(PhaseSwitchTest, ChurnKeepsEveryListConsistent) {
    constexpr int kCount = 64;
    std::vector<Ticker*> tickers;
    std::vector<int> order;  // expected Update order: indices in the order they joined
    for (int i = 0; i < kCount; ++i) {
        tickers.push_back(AddTicker(std::to_string(i)));
        order.push_back(i);
    }
    StepOnce();
    Random::InitState(7);
    for (int frame = 0; frame < 200; ++frame) {
        for (int k = 0; k < 12; ++k) {
            const int i = Random::Range(0, kCount);
            const bool on = Random::Range(0, 2) == 1;
            if (on == tickers[i]->PhaseEnabled(kPhaseUpdate)) continue;
            tickers[i]->SetPhaseEnabled(kPhaseUpdate, on);
            std::erase(order, i);
            if (on) order.push_back(i);
        }
        Calls expected;
        for (int i : order)
            expected.push_back(std::to_string(i) + ".U");
        Calls updates;
        for (const std::string& s : StepOnce())
            if (s.ends_with(".U")) updates.push_back(s);
        ASSERT_EQ(updates, expected) << "frame " << frame;
    }
}
