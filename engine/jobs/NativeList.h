#pragma once
// A growable owning buffer that one worker job fills (vertices, indices, colours of a mesh).
//
//   engine::NativeList<Vector3> vertices(1024);          // created, empty, room for 1024
//   vertices.Clear();                                     // before each run: keeps the capacity
//   auto h = engine::Jobs().Schedule("GreedyMesherJob", [&vertices] { vertices.Add({0, 0, 0}); });
//   h.Complete();
//   for (const Vector3& v : vertices) ...
//   vertices.Dispose();
//
// Move-only, like NativeArray. Adding may reallocate, so pointers and spans taken earlier are
// invalidated by Add/AddRange/Resize/Reserve; Clear keeps both the buffer and the pointers valid.
// Only one job may write a list at a time; the owner reads it after completing that job.

#include <cassert>
#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <typename T>
class NativeList {
    static_assert(!std::is_same_v<T, bool>, "use NativeList<uint8_t> for flags");

public:
    /// Not created.
    NativeList() = default;
    /// Created and empty, with room for `initialCapacity` elements.
    explicit NativeList(size_t initialCapacity) : created(true) { items.reserve(initialCapacity); }

    NativeList(NativeList&& other) noexcept
        : items(std::move(other.items)), created(std::exchange(other.created, false)) {
        other.items = {};
    }
    NativeList& operator=(NativeList&& other) noexcept {
        if (this != &other) {
            items = std::move(other.items);
            other.items = {};
            created = std::exchange(other.created, false);
        }
        return *this;
    }
    NativeList(const NativeList&) = delete;
    NativeList& operator=(const NativeList&) = delete;

    /// True between creation and Dispose.
    bool IsCreated() const { return created; }
    /// Releases the buffer; does nothing when not created.
    void Dispose() {
        std::vector<T>().swap(items);
        created = false;
    }

    /// Appends one element (grows the buffer when full).
    void Add(const T& value) {
        assert(created);
        items.push_back(value);
    }
    /// Appends all of `values`.
    void AddRange(std::span<const T> values) {
        assert(created);
        items.insert(items.end(), values.begin(), values.end());
    }
    /// Removes every element; the capacity stays.
    void Clear() { items.clear(); }
    /// Sets the length to `count`; new elements are value-initialised.
    void Resize(size_t count) {
        assert(created);
        items.resize(count);
    }
    /// Makes room for at least `count` elements.
    void Reserve(size_t count) {
        assert(created);
        items.reserve(count);
    }

    size_t size() const { return items.size(); }
    int Length() const { return static_cast<int>(items.size()); }
    size_t Capacity() const { return items.capacity(); }
    bool empty() const { return items.empty(); }
    T* data() { return items.data(); }
    const T* data() const { return items.data(); }
    T& operator[](size_t i) {
        assert(i < items.size());
        return items[i];
    }
    const T& operator[](size_t i) const {
        assert(i < items.size());
        return items[i];
    }
    T* begin() { return items.data(); }
    T* end() { return items.data() + items.size(); }
    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + items.size(); }

    std::span<T> AsSpan() { return {items.data(), items.size()}; }
    std::span<const T> AsSpan() const { return {items.data(), items.size()}; }

private:
    std::vector<T> items;
    bool created = false;
};

}  // namespace engine
