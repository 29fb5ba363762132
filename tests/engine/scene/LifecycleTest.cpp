// Engine calls arrive in the order game code relies on, and destroyed objects read as null.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

using namespace engine;

namespace {

// Recorder components append "label.callback" strings to one shared list, and the tests compare
// that list with the exact sequence each action should produce. Activation calls are logged inside
// the call that causes them, while Start, the update phases and deferred destruction show up only
// once the fixture's Runtime is stepped. The list outlives each test, so the fixture empties it
// first, and tests clear it again to look at one stage alone. The later tests leave the log aside
// and check handles, transforms and lookups directly.
std::vector<std::string> gCalls;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : label(std::move(tag)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) { gCalls.push_back(label + "." + what); }
    std::string label;
};

// Overrides nothing, so it can be attached for handle and lookup checks without adding to the log.
class Quiet : public Component {};

struct LifecycleTest : ::testing::Test {
    // Runs after the fixture's members are built, so entries left over from the previous test and
    // its Runtime's teardown are dropped as well.
    void SetUp() override { gCalls.clear(); }
    Runtime runtime;
};

}  // namespace

TEST_F(LifecycleTest, CallbackOrderAcrossAHierarchy) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform());
    parent->AddComponent<Recorder>("P");
    child->AddComponent<Recorder>("C");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));

    gCalls.clear();
    runtime.Step(0.02f);  // exactly one physics step
    // Each phase covers the whole hierarchy before the next one begins: both Starts come before
    // either FixedUpdate, and both Updates before either LateUpdate.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"P.Start", "C.Start", "P.FixedUpdate", "C.FixedUpdate",
                                                "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));

    gCalls.clear();
    // Only the parent is switched, yet the child's component hears of it too, and both calls
    // arrive inside SetActive without a step.
    parent->SetActive(false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
    gCalls.clear();
    runtime.Step(0.02f);
    EXPECT_TRUE(gCalls.empty()) << "an inactive hierarchy gets no calls";

    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"P.OnEnable", "C.OnEnable"}))
        << "Awake and Start run once only";

    gCalls.clear();
    Destroy(parent);
    EXPECT_TRUE(gCalls.empty()) << "destruction waits for the end of the frame";
    runtime.Step(0.02f);
    // The frame that carries out the destruction logs its ordinary calls first, so only the last
    // four entries are compared. Each object is disabled and destroyed in full before its child's
    // turn.
    const std::vector<std::string> tail(gCalls.end() - 4, gCalls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"P.OnDisable", "P.OnDestroy", "C.OnDisable", "C.OnDestroy"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    GameObject::Create("A")->AddComponent<Recorder>("A");
    // One 0.1 s frame holds five physics steps of 0.02 s.
    runtime.Step(0.1f);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "A.FixedUpdate"), 5);
    gCalls.clear();
    // At scale 0 the next 0.1 s frame adds 0.1 * 0 = 0 s of game time, so no physics step falls
    // due, while the unscaled delta still reads 0.1.
    Time::SetTimeScale(0);
    runtime.Step(0.1f);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "A.FixedUpdate"), 0);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "A.Update"), 1) << "frames go on at time scale 0";
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* go = GameObject::Create("Sleeper");
    go->SetActive(false);
    // The object is already inactive here, so AddComponent must hold back Awake, which it would
    // otherwise call at once. Both calls then come from the first SetActive(true).
    go->AddComponent<Recorder>("S");
    EXPECT_TRUE(gCalls.empty());
    go->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"S.Awake", "S.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotEnabled) {
    GameObject* go = GameObject::Create("Host");
    // Deactivating first gives the test time to clear the enabled flag before anything runs. On an
    // active object, AddComponent would already have called OnEnable.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("R");
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"R.Awake"}));
    runtime.Step(0.02f);
    EXPECT_EQ(gCalls.size(), 1u) << "no Start or updates while disabled";
    r->SetEnabled(true);
    runtime.Step(0.02f);
    // The log was not cleared, so index 0 is still R.Awake. Index 1 and 2 are the first calls
    // after enabling, and Start comes only now because it was held back while the component was
    // disabled.
    EXPECT_EQ(gCalls[1], "R.OnEnable");
    EXPECT_EQ(gCalls[2], "R.Start");
}

TEST_F(LifecycleTest, HandlesReadNullAfterDeferredDestroy) {
    GameObject* go = GameObject::Create("Doomed");
    auto* quiet = go->AddComponent<Quiet>();
    GameObject* child = GameObject::Create("Kid", go->transform());
    // The raw pointers go, child and quiet must not be used once the frame has ended. Only the Ref
    // handles can be asked whether their targets still exist.
    Ref<GameObject> goRef(go), childRef(child);
    Ref<Quiet> compRef(quiet);

    Destroy(go);
    EXPECT_TRUE(goRef) << "still there until the end of the frame";
    runtime.StepFrames(1);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(compRef);
    EXPECT_EQ(runtime.ActiveScene().ObjectCount(), 0u);

    // A new object may take the freed slot; the old handle must not see it.
    GameObject* next = GameObject::Create("Next");
    EXPECT_FALSE(goRef);
    // A handle made now does resolve to the new object, so the null above belongs to the old
    // handle and not to the new object.
    EXPECT_EQ(Ref<GameObject>(next).Get(), next);
}

TEST_F(LifecycleTest, DelayedDestroyAndComponentDestroy) {
    GameObject* go = GameObject::Create("Later");
    auto* rec = go->AddComponent<Recorder>("L");
    Ref<GameObject> ref(go);
    // Destroying a component leaves its object alive, which is why go can still be queried after
    // the frame.
    Destroy(rec);
    runtime.StepFrames(1);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(gCalls.back(), "L.OnDestroy");

    Destroy(go, 0.5f);
    // The delay is 0.5 s: after 0.4 s the object must remain, and after 0.4 + 0.2 = 0.6 s it must
    // be gone. Both checks keep clear of the exact moment, where rounding could decide.
    runtime.StepSeconds(0.4f);
    EXPECT_TRUE(ref);
    runtime.StepSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, TransformsComposeAndReparent) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetRotation(Euler(0, 90, 0));
    // A quarter turn about y carries local +z onto world +x, so B lands at (10, 0, 0) + (1, 0, 0)
    // = (11, 0, 0).
    b->transform()->SetLocalPosition({0, 0, 1});
    const Vector3 p = b->transform()->position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    EXPECT_NEAR(glm::distance(a->transform()->InverseTransformPoint(p), Vector3(0, 0, 1)), 0, 1e-5);

    // As a root, B's local position equals its world position, (11, 0, 0). The next call keeps
    // that local value under A, so this time the world position is what changes.
    b->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(glm::distance(b->transform()->position(), p), 0, 1e-5) << "world pose kept";
    b->transform()->SetParent(a->transform(), false);
    EXPECT_NEAR(glm::distance(b->transform()->localPosition(), p), 0, 1e-5) << "local pose kept";

    // B is already A's child, so this would close a loop. The refused call leaves both links as
    // they were: A stays a root and B stays under it.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr) << "a cycle is refused";
    EXPECT_EQ(a->transform()->Find("B"), b->transform());
}

TEST_F(LifecycleTest, FindByNamePathTagAndType) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", root->transform());
    GameObject* leaf = GameObject::Create("Leaf", mid->transform());
    leaf->SetTag("Player");
    leaf->AddComponent<Quiet>();
    EXPECT_EQ(GameObject::Find("Leaf"), leaf);
    // A bare name matches at any depth, while a path with slashes names each level starting from
    // the root.
    EXPECT_EQ(GameObject::Find("Root/Mid/Leaf"), leaf);
    EXPECT_EQ(GameObject::FindWithTag("Player"), leaf);
    EXPECT_EQ(root->GetComponentInChildren<Quiet>(), leaf->GetComponent<Quiet>());
    // The upward search begins with the object itself, so the leaf's own Transform is found before
    // those of its parents.
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(), leaf->transform());
    // Only the middle object is switched off. The leaf's own flag is untouched, but it counts as
    // inactive through its ancestor, and passing true brings it back into the type searches.
    mid->SetActive(false);
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr) << "inactive objects are not found by name";
    EXPECT_TRUE(GameObject::FindObjectsOfType<Quiet>().empty());
    EXPECT_EQ(GameObject::FindObjectsOfType<Quiet>(true).size(), 1u);
    EXPECT_EQ(root->GetComponentInChildren<Quiet>(true), leaf->GetComponent<Quiet>());
}
