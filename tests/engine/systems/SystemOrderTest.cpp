// A run's systems keep one order whichever component a scene creates first, and each service's
// backend is the one named.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/systems/EngineSystems.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

using Names = std::vector<std::string_view>;
// The full expected list. Five of these systems can also be made by the Makers below; ui and
// render come only from EngineServices here.
const Names kEngineOrder = {"physics", "navigation", "tweens", "animator", "audio", "ui", "render"};

// Physics and navigation keep the defaults of ServiceBackends.
ServiceBackends HeadlessBackends() {
    ServiceBackends b;
    b.render = "null";
    b.audio = "capture";
    return b;
}

// Each of these makes its system on first use when nothing installed it.
struct Maker {
    const char* what;
    std::function<void()> make;
};
const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        {"body",
         [] {
             GameObject* go = GameObject::Create("Body");
             go->AddComponent<BoxCollider>();
             go->AddComponent<Rigidbody>();
         }},
        {"animator", [] { AnimatorSystem::Get(); }},  // what an animator asks for when it wakes
        {"agent", [] { GameObject::Create("Agent")->AddComponent<NavMeshAgent>(); }},
        {"source", [] { GameObject::Create("Source")->AddComponent<AudioSource>(); }},
        {"tween",
         [] {
             // Static because the tween calls these functions in later frames, after this function
             // has returned.
             static float value = 0;
             TweenService::Current().To<float>([] { return value; }, [](float v) { value = v; }, 1.0f, 0.5f);
         }},
    };
    return makers;
}

}  // namespace

TEST(SystemOrder, InstalledOrderHoldsWhateverComponentComesFirst) {
    // next_permutation visits every order only when it starts from the sorted one, here 0 to 4. It
    // returns false after the last, so the loop makes 5! = 120 runs.
    std::vector<size_t> order(Makers().size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    do {
        std::string label;
        for (size_t i : order)
            label += std::string(Makers()[i].what) + " ";
        // New services and a new runtime for each order; the services are declared first, so they
        // outlive the runtime they were installed in.
        EngineServices services(HeadlessBackends());
        Runtime runtime;
        services.Install(runtime);
        // Comes after Install and before any component: from here on, a system that had to be made
        // on first use would be logged, which the check below looks for.
        runtime.FixSystemOrder();
        LogCapture log;
        for (size_t i : order)
            Makers()[i].make();
        runtime.StepFrames(3);
        // Also fails on an extra or missing system, since the whole list is compared.
        EXPECT_EQ(runtime.SystemNames(), kEngineOrder) << "created first: " << label;
        EXPECT_FALSE(log.Contains("created on first use")) << label;
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SystemOrder, ASystemCreatedAfterTheOrderIsFixedIsReported) {
    EngineServices services(HeadlessBackends());
    Runtime runtime;
    // Installed without the tween system, as a run that forgot one would be.
    runtime.AddSystem(std::make_unique<PhysicsSystem>(physics::CreateNullWorld()));
    runtime.FixSystemOrder();
    LogCapture log;
    // Asking for the service makes the missing system, which lands behind physics, the one
    // installed.
    TweenService::Current();
    EXPECT_EQ(runtime.SystemNames(), (Names{"physics", "tweens"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "tweens system was created on first use"));
}

TEST(SystemOrder, BackendsAreChosenByName) {
    // Fields left out of asked keep their defaults, so the first two rows also check that render
    // and audio then end up as "null" and "capture". The last row shows that an unknown name falls
    // back instead of failing, and is logged.
    const struct {
        ServiceBackends asked;
        std::string_view physics, navigation, render, audio;
        bool logsAnError;
    } cases[] = {
        {{.physics = "bullet", .navigation = "recast"}, "bullet", "recast", "null", "capture", false},
        {{.physics = "null", .navigation = "null"}, "null", "null", "null", "capture", false},
        {{.physics = "jelly", .navigation = "maze", .render = "crayon", .audio = "trumpet"},
         "null",
         "null",
         "null",
         "capture",
         true},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EngineServices services(c.asked);
        Runtime runtime;
        services.Install(runtime);
        EXPECT_EQ(services.Physics()->World().BackendName(), c.physics);
        EXPECT_EQ(services.Navigation()->World().BackendName(), c.navigation);
        EXPECT_EQ(services.Backends().render, c.render);
        EXPECT_EQ(services.Backends().audio, c.audio);
        // Compared by address: a second system made on first use could have the same backend name.
        EXPECT_EQ(&PhysicsSystem::Get(), services.Physics()) << "components reach the installed one";
        EXPECT_EQ(&NavMeshSystem::Get(), services.Navigation());
        EXPECT_EQ(GetRenderDevice(), &services.Device());
        const auto lines = log.Lines();
        // Any level other than Info counts, so a warning in the first two rows fails the test as
        // well.
        const bool errors = std::any_of(lines.begin(), lines.end(),
                                        [](const LogLine& l) { return l.level != LogLevel::Info; });
        EXPECT_EQ(errors, c.logsAnError) << c.asked.physics;
    }
}
