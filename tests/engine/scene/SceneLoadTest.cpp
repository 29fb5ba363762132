// Scene loading by name: immediate and background loads, persistence, templates.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

// Registers builders for scenes and a prefab under names, then loads or instantiates by name and
// checks which objects exist afterwards. A builder runs ordinary creation code, so a finished load
// shows by the object it made. Scene changes take effect while the Runtime is stepped, so objects
// that may vanish are watched through Ref handles. Marker notes during Awake how many children its
// transform has, which tells whether the hierarchy was complete by then.
class Marker : public Component {
public:
    // Stays -1 until Awake runs, which keeps "never woken" apart from "woken with no children".
    int siblingsSeenInAwake = -1;
    void Awake() override { siblingsSeenInAwake = transform()->childCount(); }
};

struct SceneLoadTest : ::testing::Test {
    // gtest calls this once, before any fixture and its Runtime exist, so the registrations must
    // work without a Runtime and serve every test in the suite.
    static void SetUpTestSuite() {
        SceneManager::RegisterScene("Alpha", [](Scene&) { GameObject::Create("AlphaThing"); });
        SceneManager::RegisterScene("Beta", [](Scene&) { GameObject::Create("BetaThing"); });
        Prefabs::Register("Prefab/Crate", [](GameObject& root) {
            // Added before the lid on purpose: an Awake called right here would count 0 children,
            // while one held back until the builder returns counts 1.
            root.AddComponent<Marker>();
            GameObject::Create("Lid", root.transform());
        });
    }
    Runtime runtime;
};

}  // namespace

TEST_F(SceneLoadTest, ImmediateLoadReplacesSceneAtEndOfFrameAndKeepsPersistentObjects) {
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    GameObject* gone = GameObject::Create("Gone");
    Ref<GameObject> keepRef(keeper), goneRef(gone);
    int loaded = 0;
    SceneManager::AddSceneLoadedListener([&](Scene& s) {
        ++loaded;
        EXPECT_EQ(s.name(), "Alpha");
    });

    SceneManager::LoadScene("Alpha");
    EXPECT_TRUE(goneRef) << "nothing changes before the end of the frame";
    runtime.StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    EXPECT_FALSE(goneRef);
    EXPECT_TRUE(keepRef);
    EXPECT_NE(GameObject::Find("AlphaThing"), nullptr);
    EXPECT_EQ(loaded, 1);
}

TEST_F(SceneLoadTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    auto op = SceneManager::LoadSceneAsync("Beta");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    // Lies below any real progress value, so the first comparison passes. From then on progress
    // may stand still but not fall.
    float last = -1;
    for (int i = 0; i < 10; ++i) {
        runtime.StepFrames(1);
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    // With activation withheld, loading parks at 0.9 and the starting scene, "Empty", stays
    // active. Once it is allowed, a single frame finishes the switch.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Empty");
    op->allowSceneActivation = true;
    runtime.StepFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Beta");
}

TEST_F(SceneLoadTest, UnknownSceneIsAnErrorAndChangesNothing) {
    // Must be in place before the failing calls so that it sees the errors they log.
    LogCapture capture;
    SceneManager::LoadScene("Nowhere");
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    runtime.StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Empty");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(SceneLoadTest, TemplatesInstantiateAsClonesAndWakeWhenComplete) {
    GameObject* a = Prefabs::Instantiate("Prefab/Crate", {1, 2, 3});
    ASSERT_NE(a, nullptr);
    // The clone takes the last part of the path plus a suffix: "Prefab/Crate" gives
    // "Crate(Clone)".
    EXPECT_EQ(a->name(), "Crate(Clone)");
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(a->GetComponent<Marker>()->siblingsSeenInAwake, 1) << "Awake sees the finished hierarchy";
    LogCapture capture;
    EXPECT_EQ(Prefabs::Instantiate("Prefab/Missing"), nullptr);
    EXPECT_TRUE(capture.Contains("Prefab/Missing"));
}

namespace {

// On its destruction, destroys another root at once and leaves a new object behind.
class Wrecker : public Component {
public:
    // A handle and not a raw pointer, because the victim may already be gone when OnDestroy looks
    // at it.
    Ref<GameObject> victim;
    static int created;
    void OnDestroy() override {
        // Destroys at once, so the victim's own OnDestroy runs nested inside this one, in the
        // middle of the scene's teardown.
        if (GameObject* v = victim.Get()) DestroyImmediate(v);
        GameObject::Create("Debris");
        ++created;
    }
};
int Wrecker::created = 0;

}  // namespace

TEST_F(SceneLoadTest, TeardownSurvivesOnDestroyThatDestroysAndCreatesRoots) {
    Wrecker::created = 0;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    // Each names the other, so whichever goes first pulls the other down with it, whatever the
    // teardown order.
    a->AddComponent<Wrecker>()->victim = b;
    b->AddComponent<Wrecker>()->victim = a;
    SceneManager::LoadScene("Alpha");
    runtime.StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    EXPECT_EQ(GameObject::Find("Debris"), nullptr) << "what OnDestroy made went with the old scene";
    // Two means that each OnDestroy ran exactly once, although the scene teardown and the other
    // object both try to destroy it.
    EXPECT_EQ(Wrecker::created, 2);
}
