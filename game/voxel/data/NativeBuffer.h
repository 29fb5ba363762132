#pragma once
// A fixed-size owning buffer that worker jobs can read and write: move-only, never shared, and
// released by Dispose (calling it again does nothing) or by the destructor.
//
//   game::NativeBuffer<game::Voxel> cells(n);       // n value-initialised cells
//   cells[0] = game::Voxel(1, 1);
//   cells.Dispose();                                // IsCreated() is false from here on

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace game {

template <class T>
class NativeBuffer {
public:
    NativeBuffer() = default;
    /// `count` value-initialised elements; a buffer of 0 elements is still "created".
    explicit NativeBuffer(size_t count) : items(new T[count]()), count(count), created(true) {}
    /// A new buffer holding a copy of `source`.
    explicit NativeBuffer(std::span<const T> source) : NativeBuffer(source.size()) {
        std::copy(source.begin(), source.end(), items.get());
    }
    NativeBuffer(const NativeBuffer&) = delete;
    NativeBuffer& operator=(const NativeBuffer&) = delete;
    NativeBuffer(NativeBuffer&& other) noexcept { *this = std::move(other); }
    NativeBuffer& operator=(NativeBuffer&& other) noexcept {
        if (this != &other) {
            items = std::move(other.items);
            count = other.count;
            created = other.created;
            other.count = 0;
            other.created = false;
        }
        return *this;
    }
    ~NativeBuffer() = default;

    /// Releases the memory if it is still held; harmless when called again.
    void Dispose() {
        items.reset();
        count = 0;
        created = false;
    }
    /// True from construction with a size until Dispose or a move away.
    bool IsCreated() const { return created; }
    /// Number of elements (0 once disposed).
    size_t Length() const { return count; }
    size_t size() const { return count; }
    T* data() { return items.get(); }
    const T* data() const { return items.get(); }
    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }
    T* begin() { return items.get(); }
    T* end() { return items.get() + count; }
    const T* begin() const { return items.get(); }
    const T* end() const { return items.get() + count; }
    std::span<T> AsSpan() { return {items.get(), count}; }
    std::span<const T> AsSpan() const { return {items.get(), count}; }
    /// A managed copy of the elements.
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

private:
    std::unique_ptr<T[]> items;
    size_t count = 0;
    bool created = false;
};

}  // namespace game
