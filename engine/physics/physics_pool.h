#pragma once
// Generation-checked slot pool behind the physics handles (internal to the backends).
// Slots are stored in chunks so that pointers to live objects stay put while the pool grows.

#include "engine/core/Log.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::physics::detail {

template <typename T, typename H>
class Pool {
public:
    explicit Pool(const char* typeName) : typeName(typeName) {}
    ~Pool() {
        // Informational: a world torn down with live objects frees them, but their owners leaked them.
        if (live > 0) Debug::Log(std::to_string(live) + " " + typeName + " still alive at shutdown");
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    /// Stores `value`; the returned handle is never null.
    H Add(T value) {
        uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = ++count;
            if ((index - 1) % kChunk == 0) slots.push_back(std::make_unique<Slot[]>(kChunk));
        }
        Slot& s = At(index);
        s.value.emplace(std::move(value));
        ++live;
        return H{index, s.generation};
    }
    /// The object, or nullptr for a null or stale handle.
    T* Get(H h) {
        if (h.index == 0 || h.index > count) return nullptr;
        Slot& s = At(h.index);
        return (s.generation == h.generation && s.value) ? &*s.value : nullptr;
    }
    const T* Get(H h) const { return const_cast<Pool*>(this)->Get(h); }
    /// Frees the slot; the generation bump makes every copy of the handle stale.
    bool Remove(H h) {
        if (!Get(h)) return false;
        Slot& s = At(h.index);
        s.value.reset();
        ++s.generation;
        freeList.push_back(h.index);
        --live;
        return true;
    }
    /// Calls fn(handle, object) for every live object.
    template <typename F>
    void ForEach(F&& fn) {
        for (uint32_t i = 1; i <= count; ++i) {
            Slot& s = At(i);
            if (s.value) fn(H{i, s.generation}, *s.value);
        }
    }
    size_t Live() const { return live; }

private:
    static constexpr uint32_t kChunk = 256;
    struct Slot {
        std::optional<T> value;
        uint32_t generation = 1;
    };
    Slot& At(uint32_t index) { return slots[(index - 1) / kChunk][(index - 1) % kChunk]; }

    const char* typeName;
    std::vector<std::unique_ptr<Slot[]>> slots;
    std::vector<uint32_t> freeList;
    uint32_t count = 0;
    size_t live = 0;
};

}  // namespace engine::physics::detail
