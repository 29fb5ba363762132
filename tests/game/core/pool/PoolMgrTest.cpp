// The object pool: instances under their holder, first-in-first-out reuse, and a fresh pool in
// every scene.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/core/pool/PoolMgr.h"

using namespace engine;
using game::PoolMgr;

namespace {

/// Counts its enable calls, to see that reuse goes through deactivation and activation.
class Marker : public Component {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

struct PoolMgrTest : ::testing::Test {
    // Members are initialised in the order they are declared, so the Runtime exists before
    // Instance() is called for the reference below. Keep this order.
    Runtime runtime;
    PoolMgr& pool = PoolMgr::Instance();

    // Runs once for the suite, while each test gets its own Runtime. The tests rely on these
    // registrations lasting from one Runtime to the next.
    static void SetUpTestSuite() {
        Prefabs::Register("Prefab/Bullet", [](GameObject& root) { root.AddComponent<Marker>(); });
        Prefabs::Register("Prefab/Spark", [](GameObject&) {});
        SceneManager::RegisterScene("PoolNext", [](Scene&) {});
        // Shares its last path segment with Prefab/Bullet, so instances of both get the same name;
        // the tag is what tells them apart.
        Prefabs::Register("Enemy/Bullet", [](GameObject& root) { root.SetTag("Enemy"); });
    }
};

}  // namespace

TEST_F(PoolMgrTest, TwoGetsGiveTwoInstancesUnderTheHolder) {
    GameObject* a = pool.Get("Prefab/Bullet", {1, 2, 3});
    GameObject* b = pool.Get("Prefab/Bullet", {4, 5, 6});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    for (GameObject* go : {a, b}) {
        EXPECT_EQ(go->name(), "Bullet(Clone)");
        EXPECT_TRUE(go->activeSelf());
        ASSERT_NE(go->transform()->parent(), nullptr);
        EXPECT_EQ(go->transform()->parent()->gameObject()->name(), "BulletPool");
        // The chain is instance, then the holder named after the template, then the common root.
        EXPECT_EQ(go->transform()->parent()->parent()->gameObject()->name(), "ObjectPool");
    }
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(b->transform()->position(), Vector3(4, 5, 6));
    EXPECT_EQ(pool.pool->transform()->childCount(), 1) << "one holder per template";
}

TEST_F(PoolMgrTest, ReuseIsFirstInFirstOut) {
    GameObject* a = pool.Get("Prefab/Bullet", {0, 0, 0});
    GameObject* b = pool.Get("Prefab/Bullet", {0, 0, 0});
    pool.Push(a);
    pool.Push(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // a was pushed before b and comes back first; a stack would hand out b here.
    EXPECT_EQ(pool.Get("Prefab/Bullet", {0, 0, 0}), a);
    EXPECT_EQ(pool.Get("Prefab/Bullet", {0, 0, 0}), b);
    // Both queued instances are out again, so the pool has to make a third one.
    GameObject* c = pool.Get("Prefab/Bullet", {0, 0, 0});
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // a was fetched twice but enabled three times: the first Get accounts for two, since a new
    // instance goes through the queue like a returned one, and the second Get adds the third.
    EXPECT_EQ(a->GetComponent<Marker>()->enables, 3) << "enabled when made, when taken, when taken again";
}

TEST_F(PoolMgrTest, GetWithARotationTurnsTheInstance) {
    const Quaternion turn = AngleAxis(90, Vec3::up);
    GameObject* a = pool.Get("Prefab/Bullet", {0, 1, 0}, turn);
    pool.Push(a);
    const Quaternion back = AngleAxis(-45, Vec3::up);
    // The reused instance still carries the 90 degree turn and the old position from its first
    // use, so Get has to overwrite both.
    ASSERT_EQ(pool.Get("Prefab/Bullet", {2, 0, 0}, back), a);
    // The dot product of two unit quaternions is 1 when they are the same rotation; the tolerance
    // allows for float rounding.
    EXPECT_NEAR(glm::dot(a->transform()->rotation(), back), 1.0f, 1e-5f);
    EXPECT_EQ(a->transform()->position(), Vector3(2, 0, 0));
}

TEST_F(PoolMgrTest, PushKeysByNameWithoutCloneAndLeavesTheObjectWhereItIs) {
    // The suffix is stripped repeatedly, so a clone of a clone still maps to the key of its
    // template.
    EXPECT_EQ(PoolMgr::PoolKey("Spark(Clone)(Clone)"), "Spark");
    pool.Push(pool.Get("Prefab/Bullet", {0, 0, 0}));  // the pool of this scene exists
    GameObject* parent = GameObject::Create("Elsewhere");
    // This object never came from Get. Push has only its name to go by, which reduces to "Spark",
    // the last segment of Prefab/Spark.
    GameObject* loose = GameObject::Create("Spark(Clone)", parent->transform());
    pool.Push(loose);
    EXPECT_FALSE(loose->activeSelf());
    EXPECT_EQ(loose->transform()->parent(), parent->transform());
    EXPECT_EQ(pool.Get("Prefab/Spark", {0, 0, 0}), loose) << "a Spark template user gets it back";
}

TEST_F(PoolMgrTest, ASceneChangeStartsAFreshPool) {
    GameObject* a = GameObject::Create("Bullet(Clone)");
    DontDestroyOnLoad(a);  // survives the change, but the queue it was pushed to does not
    pool.Push(pool.Get("Prefab/Bullet", {0, 0, 0}));
    pool.Push(a);
    // A Ref reads as null once its object is destroyed, so the old root can be tested after the
    // scene change, when a raw pointer would dangle.
    Ref<GameObject> oldRoot = pool.pool;
    SceneManager::LoadScene("PoolNext");
    runtime.StepFrames(1);
    EXPECT_FALSE(oldRoot) << "the root went with its scene";
    GameObject* fresh = pool.Get("Prefab/Bullet", {0, 0, 0});
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, a);
    EXPECT_TRUE(pool.pool);
    EXPECT_EQ(fresh->transform()->parent()->parent()->gameObject(), pool.pool.Get());
    // Only the template fetched since the change has an entry; keys of the old scene were not
    // carried over.
    EXPECT_EQ(pool.objectPool.size(), 1u);
    EXPECT_FALSE(a->activeSelf()) << "lost with the old dictionary, still inactive";
}

TEST_F(PoolMgrTest, DestroyedInstancesAreSkippedAndUnknownTemplatesGiveNull) {
    GameObject* a = pool.Get("Prefab/Bullet", {0, 0, 0});
    pool.Push(a);
    // Destroys a while it is still queued, so the next Get finds a dead entry at the front and has
    // to pass over it.
    DestroyImmediate(a);
    GameObject* b = pool.Get("Prefab/Bullet", {0, 0, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeSelf());

    LogCapture log;
    EXPECT_EQ(pool.Get("Prefab/Nothing", {0, 0, 0}), nullptr);
    EXPECT_FALSE(log.Lines().empty());
    pool.Push(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PoolMgr"));
}

// Two templates that share a last path segment keep their own queues.
TEST_F(PoolMgrTest, TemplatesWithTheSameNameInOtherFoldersNeverShareInstances) {
    GameObject* mine = pool.Get("Prefab/Bullet", {0, 0, 0});
    GameObject* theirs = pool.Get("Enemy/Bullet", {0, 0, 0});
    ASSERT_TRUE(mine && theirs);
    // Only the Prefab bullet is returned. The Enemy queue stays empty, so the next Enemy fetch
    // must make a new instance although a "Bullet(Clone)" is waiting.
    pool.Push(mine);
    GameObject* next = pool.Get("Enemy/Bullet", {0, 0, 0});
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, mine);
    // The tag is set by the Enemy template alone, so it proves which template built the instance.
    EXPECT_TRUE(next->CompareTag("Enemy"));
    pool.Push(theirs);
    EXPECT_EQ(pool.Get("Prefab/Bullet", {0, 0, 0}), mine);
    EXPECT_EQ(pool.Get("Enemy/Bullet", {0, 0, 0}), theirs);
    // Separate queues do not show in the names: instance and holder are still named after the last
    // path segment.
    EXPECT_EQ(mine->name(), "Bullet(Clone)");
    EXPECT_EQ(mine->transform()->parent()->gameObject()->name(), "BulletPool");
}
