/*
 * Checks who owns the buffer behind NativeArray and NativeList through creation, move, copy and
 * disposal. Buffer addresses are compared before and after an operation to tell a transfer or
 * reuse from a copy. Being created is a state separate from having elements: a moved-from or
 * disposed container is not created, and disposing it again does nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/jobs/NativeArray.h"
#include "engine/jobs/NativeList.h"

namespace {

struct Cell {
    uint8_t color = 0, active = 0, normal = 0;
};

TEST(NativeArray, StatesOfCreation) {
    engine::NativeArray<Cell> none;
    EXPECT_FALSE(none.IsCreated());
    EXPECT_EQ(none.size(), 0u);

    engine::NativeArray<Cell> empty(0);
    EXPECT_TRUE(empty.IsCreated());  // an empty grid is still allocated and must be disposed
    EXPECT_EQ(empty.size(), 0u);

    engine::NativeArray<int> zeroed(16);
    for (int v : zeroed)
        EXPECT_EQ(v, 0);
}

TEST(NativeArray, DisposeTwiceIsHarmless) {
    engine::NativeArray<int> a(8);
    a.Dispose();
    EXPECT_FALSE(a.IsCreated());
    EXPECT_EQ(a.size(), 0u);
    a.Dispose();
    EXPECT_FALSE(a.IsCreated());
}

TEST(NativeArray, MoveTransfersOwnership) {
    engine::NativeArray<int> a(4);
    a[2] = 9;
    const int* buffer = a.data();
    engine::NativeArray<int> b(std::move(a));
    EXPECT_FALSE(a.IsCreated());
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(b.data(), buffer);
    EXPECT_EQ(b[2], 9);

    engine::NativeArray<int> c(2);
    // The target already owns two elements here, so the assignment has to replace a live buffer,
    // not just fill an empty array.
    c = std::move(b);
    EXPECT_FALSE(b.IsCreated());
    EXPECT_EQ(c.size(), 4u);
    EXPECT_EQ(c[2], 9);
    a.Dispose();  // disposing a moved-from array does nothing
    c.Dispose();
    c.Dispose();
}

TEST(NativeArray, CopiesNeverShareTheBuffer) {
    std::vector<int> source{1, 2, 3};
    engine::NativeArray<int> a{std::span<const int>(source)};
    // Changing the source afterwards shows that the constructor copied the span's elements instead
    // of keeping a view of them.
    source[0] = 100;
    EXPECT_EQ(a[0], 1);

    engine::NativeArray<int> b = a.Clone();
    b[1] = 50;
    EXPECT_EQ(a[1], 2);
    EXPECT_NE(a.data(), b.data());

    engine::NativeArray<int> disposed;
    // Cloning an array that was never created gives another such array, not an empty created one.
    EXPECT_FALSE(disposed.Clone().IsCreated());
}

TEST(NativeArray, CopyFromStopsAtTheShorterLength) {
    engine::NativeArray<int> a(3);
    std::vector<int> longer{1, 2, 3, 4, 5};
    EXPECT_EQ(a.CopyFrom(longer), 3u);
    EXPECT_EQ(a[2], 3);
    std::vector<int> shorter{7};
    // Only index 0 is overwritten and the tail stays, so the array now holds 7, 2, 3.
    EXPECT_EQ(a.CopyFrom(shorter), 1u);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[1], 2);
}

TEST(NativeList, ClearKeepsCapacityAndBuffer) {
    engine::NativeList<int> list(4);
    EXPECT_TRUE(list.IsCreated());
    // A hundred items outgrow the initial capacity of 4, so the capacity and address recorded
    // below are those after growth.
    for (int i = 0; i < 100; ++i)
        list.Add(i);
    size_t capacity = list.Capacity();
    const int* buffer = list.data();
    list.Clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.Capacity(), capacity);
    list.Add(5);
    EXPECT_EQ(list.data(), buffer);
    EXPECT_EQ(list[0], 5);
}

TEST(NativeList, AddRangeResizeAndSpan) {
    engine::NativeList<int> list(0);
    std::vector<int> values{3, 4, 5};
    list.AddRange(values);
    // Growing from three to five elements appends zeros: 3, 4, 5, 0, 0.
    list.Resize(5);
    EXPECT_EQ(list.Length(), 5);
    EXPECT_EQ(list[2], 5);
    EXPECT_EQ(list[4], 0);
    std::span<const int> view = std::as_const(list).AsSpan();
    EXPECT_EQ(view.size(), 5u);
}

TEST(NativeList, MoveAndDispose) {
    engine::NativeList<int> a(2);
    a.Add(1);
    engine::NativeList<int> b = std::move(a);
    EXPECT_FALSE(a.IsCreated());
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.IsCreated());
    EXPECT_EQ(b[0], 1);
    b.Dispose();
    b.Dispose();
    EXPECT_FALSE(b.IsCreated());
    EXPECT_EQ(b.Capacity(), 0u);
}

}  // namespace
