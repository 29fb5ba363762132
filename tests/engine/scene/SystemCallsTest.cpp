// Systems created while the frame loop runs the systems' calls (a first use from inside another
// system's work) are safe to create and join the pass.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Runtime.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

template <int N>
class Counted : public ISystem {
public:
    void Update() override { gCalls.push_back("U" + std::to_string(N)); }
};

// On its first call of each kind it brings in more systems than the list had room for.
class Spawner : public ISystem {
public:
    void FixedStep(float) override { Spawn(); }
    void Update() override { Spawn(); }

private:
    void Spawn() {
        Runtime& r = *Runtime::Current();
        r.GetOrAddSystem<Counted<1>>();
        r.GetOrAddSystem<Counted<2>>();
        r.GetOrAddSystem<Counted<3>>();
        r.GetOrAddSystem<Counted<4>>();
        r.GetOrAddSystem<Counted<5>>();
    }
};

}  // namespace

TEST(SystemCalls, SystemsCreatedDuringAPassJoinIt) {
    gCalls.clear();
    Runtime runtime;
    runtime.AddSystem(std::make_unique<Spawner>());
    runtime.AddSystem(std::make_unique<Counted<0>>());  // one after it in the list being run
    runtime.Step(0.02f);  // the fixed step creates them; the frame's Update pass reaches them all
    EXPECT_EQ(gCalls, (std::vector<std::string>{"U0", "U1", "U2", "U3", "U4", "U5"}));
    EXPECT_EQ(runtime.SystemNames().size(), 7u);
}
