#pragma once
// A fixed-size owning buffer that worker jobs read and write (the cells of a voxel grid, a mask).
//
//   engine::NativeArray<Voxel> cells(length.x * length.y * length.z);   // zero-filled
//   cells.CopyFrom(source.voxels.AsSpan());
//   auto handle = engine::Jobs().Schedule("Mask", [view = cells.AsSpan()] { ...use view... });
//   handle.Complete();
//   cells.Dispose();                                                    // twice is harmless
//
// Ownership is explicit and single: the array is move-only and a moved-from array is not created.
// Disposing (or destroying) an array while a job still uses it is the owner's error: complete the
// job first. Element access is unchecked in release builds (asserted in debug builds).

#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T>
class NativeArray {
public:
    /// Not created: size 0, IsCreated() false.
    NativeArray() = default;
    /// `count` value-initialised elements (zero for plain data). A zero count gives a created, empty array.
    explicit NativeArray(size_t count) : items(std::make_unique<T[]>(count)), count(count) {}
    /// A copy of `source` in a new buffer.
    explicit NativeArray(std::span<const T> source) : NativeArray(source.size()) { CopyFrom(source); }

    NativeArray(NativeArray&& other) noexcept
        : items(std::move(other.items)), count(std::exchange(other.count, 0)) {}
    NativeArray& operator=(NativeArray&& other) noexcept {
        if (this != &other) {
            items = std::move(other.items);
            count = std::exchange(other.count, 0);
        }
        return *this;
    }
    NativeArray(const NativeArray&) = delete;
    NativeArray& operator=(const NativeArray&) = delete;

    /// True between allocation and Dispose (also for a zero-length array).
    bool IsCreated() const { return items != nullptr; }
    /// Releases the buffer; does nothing when not created.
    void Dispose() {
        items.reset();
        count = 0;
    }

    size_t size() const { return count; }
    /// Element count with the game's name.
    int Length() const { return static_cast<int>(count); }
    T* data() { return items.get(); }
    const T* data() const { return items.get(); }
    T& operator[](size_t i) {
        assert(i < count);
        return items[i];
    }
    const T& operator[](size_t i) const {
        assert(i < count);
        return items[i];
    }
    T* begin() { return data(); }
    T* end() { return data() + count; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + count; }

    std::span<T> AsSpan() { return {data(), count}; }
    std::span<const T> AsSpan() const { return {data(), count}; }

    /// Copies min(size(), source.size()) elements from the front of `source`; returns how many.
    size_t CopyFrom(std::span<const T> source) {
        size_t n = source.size() < count ? source.size() : count;
        for (size_t i = 0; i < n; ++i)
            items[i] = source[i];
        return n;
    }
    /// Sets every element to `value`.
    void Fill(const T& value) {
        for (size_t i = 0; i < count; ++i)
            items[i] = value;
    }
    /// A new array with the same contents (explicit, since copies of grids are deliberate).
    NativeArray Clone() const {
        if (!IsCreated()) return {};
        return NativeArray(AsSpan());
    }

private:
    std::unique_ptr<T[]> items;
    size_t count = 0;
};

}  // namespace engine
