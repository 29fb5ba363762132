// The partner registry: absent until a partner wakes, absent again once its object is gone (destroyed,
// unloaded with its scene, or disabled after an OnEnable registration), the last registration wins,
// and interfaces are independent of each other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/partners/Partners.h"

namespace {

using game::Partners;

class IGreeter {
public:
    virtual std::string Greet() = 0;

protected:
    // A protected, non-virtual destructor lets a caller that holds the interface use the partner
    // but not delete it, so ownership stays with the component's object.
    ~IGreeter() = default;
};

class ICounter {
public:
    virtual int Count() = 0;

protected:
    ~ICounter() = default;
};

// The interfaces come after Component and carry state of their own, so that the interface pointer
// differs from the object's: a registry that mixed them up would call into the wrong bytes.
class Greeter : public engine::Component, public ICounter, public IGreeter {
public:
    // Registers once and has no matching Unregister, so the tests that end this partner show the
    // registry noticing the object's end by itself.
    void Awake() override { Partners::Register<IGreeter>(*this); }
    std::string Greet() override { return "hello from " + word; }
    // Increments before returning, so the first call gives 1, which a test then compares with the
    // field read through the object.
    int Count() override { return ++count; }
    std::string word = "greeter";
    int count = 0;
};

// Registers while enabled only.
class EnabledGreeter : public engine::Component, public IGreeter {
public:
    // Runs again on each activation, which is what brings the partner back after SetActive(true).
    void OnEnable() override { Partners::Register<IGreeter>(*this); }
    void OnDisable() override { Partners::Unregister<IGreeter>(*this); }
    std::string Greet() override { return "enabled"; }
};

class PartnersTest : public testing::Test {
protected:
    // The registry is static and outlives a test, so it is emptied on both sides. The destructor
    // body runs before the runtime member is destroyed, so the registry is already empty when the
    // scene objects go.
    PartnersTest() { Partners::Clear(); }
    ~PartnersTest() override { Partners::Clear(); }

    Greeter* MakeGreeter(const std::string& word) {
        // Awake runs inside AddComponent, before word is set on the next line. A name logged
        // during that registration therefore has to come from the object, which is why the object
        // is created with the same word.
        auto* g = engine::GameObject::Create(word)->AddComponent<Greeter>();
        g->word = word;
        return g;
    }
    engine::Runtime runtime;
};

TEST_F(PartnersTest, AbsentUntilAPartnerWakesThenFoundThroughItsInterface) {
    EXPECT_EQ(Partners::Find<IGreeter>(), nullptr);
    Greeter* g = MakeGreeter("a");
    IGreeter* found = Partners::Find<IGreeter>();
    ASSERT_NE(found, nullptr);
    // The cast moves the pointer to the IGreeter part of the object, which lies behind Component
    // and ICounter. Comparing with the plain address of g would be wrong.
    EXPECT_EQ(found, static_cast<IGreeter*>(g));
    EXPECT_EQ(found->Greet(), "hello from a");
    EXPECT_EQ(Partners::Find<ICounter>(), nullptr);  // it implements ICounter but did not register it
}

TEST_F(PartnersTest, AbsentOnceThePartnersObjectIsGone) {
    struct Case {
        const char* name;
        void (*end)(engine::Runtime&, Greeter*);
    };
    // None of the lambdas captures anything, so each converts to the plain function pointer in
    // Case; the runtime is passed in for the endings that need a frame.
    const std::vector<Case> cases = {
        {"destroyed now", [](engine::Runtime&, Greeter* g) { engine::DestroyImmediate(g->gameObject()); }},
        {"destroyed at the end of the frame",
         [](engine::Runtime& r, Greeter* g) {
             // Destroy is deferred to the end of the frame, so a frame has to pass before the
             // lookup; DestroyImmediate in the other cases needs none.
             engine::Destroy(g->gameObject());
             r.StepFrames(1);
         }},
        {"component destroyed", [](engine::Runtime&, Greeter* g) { engine::DestroyImmediate(g); }},
        {"scene unloaded",
         [](engine::Runtime& r, Greeter*) {
             engine::SceneManager::LoadScene("PartnersNext");
             r.StepFrames(1);
         }},
    };
    // The builder is empty, so the next scene brings no greeter of its own that could hide a stale
    // registration.
    engine::SceneManager::RegisterScene("PartnersNext", [](engine::Scene&) {});
    // The cases share one registry without a Clear between them, so each new greeter also
    // registers over the dead entry of the case before.
    for (const Case& c : cases) {
        Greeter* g = MakeGreeter(c.name);
        ASSERT_NE(Partners::Find<IGreeter>(), nullptr) << c.name;
        c.end(runtime, g);
        EXPECT_EQ(Partners::Find<IGreeter>(), nullptr) << c.name;
    }
}

TEST_F(PartnersTest, APersistentPartnerOutlivesTheScene) {
    Greeter* g = MakeGreeter("kept");
    // Moves the object out of the scene's lifetime, so the load below must leave the registration
    // valid. This is the counterpart of the unload case above.
    engine::DontDestroyOnLoad(g->gameObject());
    engine::SceneManager::RegisterScene("PartnersNext", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("PartnersNext");
    runtime.StepFrames(1);
    ASSERT_NE(Partners::Find<IGreeter>(), nullptr);
    EXPECT_EQ(Partners::Find<IGreeter>()->Greet(), "hello from kept");
}

TEST_F(PartnersTest, TheLastRegistrationWinsWithAWarningAndTheFirstsEndLeavesIt) {
    Greeter* first = MakeGreeter("first");
    // Capturing starts after the first registration, so the warning found below belongs to the
    // second one.
    engine::LogCapture log;
    Greeter* second = MakeGreeter("second");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "second replaces first"));
    EXPECT_EQ(Partners::Find<IGreeter>()->Greet(), "hello from second");
    // Comparing the number of lines, not their text, catches a repeated registration that logs
    // anything at all.
    const size_t warnings = log.Lines().size();
    Partners::Register<IGreeter>(*second);  // the registered one again: nothing changes, no line
    EXPECT_EQ(log.Lines().size(), warnings);
    // Both ways out are tried on the replaced partner, an explicit Unregister and the end of its
    // object; neither may touch the entry that now belongs to second.
    Partners::Unregister<IGreeter>(*first);  // a replaced partner cannot take out its successor
    engine::DestroyImmediate(first->gameObject());
    ASSERT_NE(Partners::Find<IGreeter>(), nullptr);
    EXPECT_EQ(Partners::Find<IGreeter>()->Greet(), "hello from second");
    engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(Partners::Find<IGreeter>(), nullptr);  // the first is not brought back
}

TEST_F(PartnersTest, ARegistrationAfterADeadOneIsNoReplacement) {
    // The greeter dies without unregistering, so the next Awake meets an entry whose object is
    // gone and must not report it as replaced.
    engine::DestroyImmediate(MakeGreeter("gone")->gameObject());
    engine::LogCapture log;
    MakeGreeter("next");
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "replaces"));
    EXPECT_EQ(Partners::Find<IGreeter>()->Greet(), "hello from next");
}

TEST_F(PartnersTest, AnOnEnablePartnerComesAndGoesWithItsObject) {
    auto* g = engine::GameObject::Create("toggled")->AddComponent<EnabledGreeter>();
    ASSERT_NE(Partners::Find<IGreeter>(), nullptr);
    // Deactivation calls OnDisable at once, so the lookup below needs no frame step.
    g->gameObject()->SetActive(false);
    EXPECT_EQ(Partners::Find<IGreeter>(), nullptr);
    g->gameObject()->SetActive(true);
    ASSERT_NE(Partners::Find<IGreeter>(), nullptr);
    EXPECT_EQ(Partners::Find<IGreeter>()->Greet(), "enabled");
}

TEST_F(PartnersTest, InterfacesAreIndependent) {
    Greeter* g = MakeGreeter("both");
    // Awake registered the greeter as IGreeter only; this adds the same object under a second
    // interface, with its own entry.
    Partners::Register<ICounter>(*g);
    ASSERT_NE(Partners::Find<ICounter>(), nullptr);
    EXPECT_EQ(Partners::Find<ICounter>()->Count(), 1);
    // Reading the field through the object shows that the call through ICounter reached this
    // instance and its proper bytes.
    EXPECT_EQ(g->count, 1);
    Partners::Unregister<ICounter>(*g);
    EXPECT_EQ(Partners::Find<ICounter>(), nullptr);
    EXPECT_NE(Partners::Find<IGreeter>(), nullptr);
    // Empties the registry while the greeter is still alive, so the null below comes from Clear
    // and not from a dead object.
    Partners::Clear();
    EXPECT_EQ(Partners::Find<IGreeter>(), nullptr);
}

}  // namespace
