// Handles and the slot pool every engine service keeps its objects in.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using ThingHandle = Handle<struct ThingTag>;

// A handle is null by default, yet index 1 with generation 0 already counts as non-null, so being
// truthy does not mean that a pool would resolve the handle.
TEST(Handle, ZeroIsNullAndKeysTellHandlesApart) {
    constexpr ThingHandle none{};
    static_assert(none.IsNull() && !none);
    EXPECT_TRUE((ThingHandle{1, 0}));
    // Swapping index and generation must change the key. A symmetric mix such as a sum would give
    // 3 for both and fail here.
    EXPECT_NE((ThingHandle{1, 2}).Key(), (ThingHandle{2, 1}).Key());
    EXPECT_EQ((ThingHandle{3, 4}), (ThingHandle{3, 4}));
}

TEST(HandlePool, StaleAndNullHandlesResolveToNothing) {
    HandlePool<int, ThingHandle> pool("ThingHandle");
    EXPECT_EQ(pool.Get(ThingHandle{}), nullptr);
    const ThingHandle a = pool.Create(7);
    ASSERT_TRUE(a);
    ASSERT_NE(pool.Get(a), nullptr);
    EXPECT_EQ(*pool.Get(a), 7);
    EXPECT_TRUE(pool.Destroy(a));
    EXPECT_FALSE(pool.Destroy(a));
    const ThingHandle b = pool.Create(8);  // reuses the slot with a new generation
    EXPECT_EQ(b.index, a.index);
    EXPECT_NE(b.generation, a.generation);
    EXPECT_EQ(pool.Get(a), nullptr);
    EXPECT_FALSE(pool.Destroy(a));  // a stale handle must not free the slot's new owner
    EXPECT_EQ(*pool.Get(b), 8);
    // One slot has been handed out so far, so this index lies beyond anything the pool has created
    // and must give null.
    EXPECT_EQ(pool.Get(ThingHandle{b.index + 5, b.generation}), nullptr);
    // Generation 0 matches no live object, even at an index that is in use.
    EXPECT_EQ(pool.Get(ThingHandle{b.index, 0}), nullptr);
    EXPECT_EQ(pool.LiveCount(), 1u);
    // Objects still alive when their pool goes out of scope are logged as leaks, so the test
    // empties the pool first.
    pool.Destroy(b);
}

TEST(HandlePool, DestroyHandsBackTheValueAndPointersSurviveGrowth) {
    HandlePool<std::unique_ptr<std::string>, ThingHandle> pool("ThingHandle");
    const ThingHandle first = pool.Create(std::make_unique<std::string>("first"));
    // This is the address of the slot itself, not of the string, so comparing it later shows
    // whether growth moved the stored unique_ptr.
    std::unique_ptr<std::string>* kept = pool.Get(first);
    std::vector<ThingHandle> more;
    for (int i = 0; i < 1000; ++i)
        more.push_back(pool.Create(std::make_unique<std::string>(std::to_string(i))));
    EXPECT_EQ(kept, pool.Get(first));  // still the same slot after several chunks were added
    EXPECT_EQ(**pool.Get(more[999]), "999");

    std::unique_ptr<std::string> out;
    // With a second argument, Destroy moves the stored value out to the caller instead of dropping
    // it, which is how a move-only object survives its slot.
    ASSERT_TRUE(pool.Destroy(first, &out));
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "first");
    for (ThingHandle h : more)
        pool.Destroy(h);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(HandlePool, ForEachVisitsOnlyLiveObjects) {
    HandlePool<int, ThingHandle> pool("ThingHandle");
    const ThingHandle a = pool.Create(1), b = pool.Create(2), c = pool.Create(3);
    pool.Destroy(b);
    std::set<int> seen;
    const auto& constPool = pool;
    constPool.ForEach([&](ThingHandle h, const int& v) {
        // The handle passed to the callback must resolve to the very object passed with it, not to
        // an equal copy.
        EXPECT_EQ(constPool.Get(h), &v);
        seen.insert(v);
    });
    EXPECT_EQ(seen, (std::set<int>{1, 3}));
    pool.Destroy(a);
    pool.Destroy(c);
}

TEST(HandlePool, ReportsLeaksByTypeNameAtItsLevel) {
    // The capture is declared before the pools because they report from their destructors, at the
    // closing braces below.
    LogCapture capture;
    {
        HandlePool<int, ThingHandle> pool("TextureHandle");
        pool.Create(1);
        pool.Create(2);
    }
    {
        HandlePool<int, ThingHandle> pool("BodyHandle", LogLevel::Info);
        pool.Create(1);
    }
    {
        HandlePool<int, ThingHandle> pool("ShapeHandle");
        // Created and destroyed at once, so the live count is back to zero and this pool has
        // nothing to report.
        pool.Destroy(pool.Create(1));
    }
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "2 TextureHandle(s) never destroyed"));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "1 BodyHandle(s) never destroyed"));
    EXPECT_FALSE(capture.Contains("ShapeHandle"));
}

TEST(HandlePool, ClearDropsSilentlyAndOldHandlesStayStale) {
    LogCapture capture;
    ThingHandle old;
    {
        HandlePool<int, ThingHandle> pool("ThingHandle");
        old = pool.Create(1);
        pool.Create(2);
        pool.Clear();
        EXPECT_EQ(pool.LiveCount(), 0u);
        EXPECT_EQ(pool.Get(old), nullptr);
        // The new object may land in a slot used before Clear, so the check on the old handle is
        // repeated once something is alive again.
        const ThingHandle fresh = pool.Create(3);
        EXPECT_EQ(pool.Get(old), nullptr);
        EXPECT_EQ(*pool.Get(fresh), 3);
        // With this object gone, a leak message could only come from the two that Clear dropped.
        pool.Destroy(fresh);
    }
    EXPECT_FALSE(capture.Contains("never destroyed"));
}

}  // namespace
}  // namespace engine
