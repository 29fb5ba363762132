#pragma once
// The slot pool behind engine handles (engine/core/Handle.h): services keep their objects in one
// and hand out the handles it makes.
//
//   engine::HandlePool<GlMesh, MeshHandle> meshes("MeshHandle");
//   MeshHandle h = meshes.Create(GlMesh{...});
//   if (GlMesh* m = meshes.Get(h)) { ... }     // nullptr once destroyed or stale
//   meshes.Destroy(h);
//
// Slots live in fixed-size chunks, so a pointer to a live object stays put while the pool grows;
// it is still only meant to be used within the scope that resolved it. Freed slots go on a free
// list and their generation is bumped, so every copy of a destroyed handle resolves to nullptr.
// A pool destroyed with live objects names the kind and count of what leaked.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"

namespace engine {

/// Objects of type T addressed by handles of type H (an engine::Handle<Tag>).
template <class T, class H>
class HandlePool {
public:
    /// `typeName` names the handle kind in the leak report; `leakLevel` is the level of that line.
    explicit HandlePool(std::string typeName_, LogLevel leakLevel_ = LogLevel::Warning)
        : typeName(std::move(typeName_)), leakLevel(leakLevel_) {}
    ~HandlePool() {
        if (live > 0) Debug::Write(leakLevel, std::to_string(live) + " " + typeName + "(s) never destroyed");
    }
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    /// Stores `value` and returns its new handle (never null).
    H Create(T value) {
        uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = ++count;
            if ((index - 1) % kChunk == 0) chunks.push_back(std::make_unique<Slot[]>(kChunk));
        }
        Slot& s = At(index);
        s.value.emplace(std::move(value));
        ++live;
        return H{index, s.generation};
    }
    /// The stored value, or nullptr for a null, destroyed or stale handle.
    T* Get(H h) {
        if (h.index == 0 || h.index > count) return nullptr;
        Slot& s = At(h.index);
        return (s.value && s.generation == h.generation) ? &*s.value : nullptr;
    }
    const T* Get(H h) const { return const_cast<HandlePool*>(this)->Get(h); }
    /// Frees the slot, moving its value to `out` when given (so the caller can release what it
    /// holds); false for a null or stale handle.
    bool Destroy(H h, T* out = nullptr) {
        T* v = Get(h);
        if (!v) return false;
        if (out) *out = std::move(*v);
        Slot& s = At(h.index);
        s.value.reset();
        ++s.generation;  // every copy of the handle is stale now
        freeList.push_back(h.index);
        --live;
        return true;
    }
    /// Calls fn(handle, value) for every live object, in slot order.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (uint32_t i = 1; i <= count; ++i)
            if (Slot& s = At(i); s.value) fn(H{i, s.generation}, *s.value);
    }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (uint32_t i = 1; i <= count; ++i)
            if (const Slot& s = At(i); s.value) fn(H{i, s.generation}, *s.value);
    }
    size_t LiveCount() const { return live; }
    /// Drops every object without reporting it (after the owner released them). Old handles stay
    /// stale: slots are reused with later generations.
    void Clear() {
        for (uint32_t i = 1; i <= count; ++i) {
            Slot& s = At(i);
            if (!s.value) continue;
            s.value.reset();
            ++s.generation;
            freeList.push_back(i);
        }
        live = 0;
    }

private:
    static constexpr uint32_t kChunk = 256;
    struct Slot {
        std::optional<T> value;
        uint32_t generation = 1;
    };
    Slot& At(uint32_t index) { return chunks[(index - 1) / kChunk][(index - 1) % kChunk]; }
    const Slot& At(uint32_t index) const { return chunks[(index - 1) / kChunk][(index - 1) % kChunk]; }

    std::string typeName;
    LogLevel leakLevel;
    std::vector<std::unique_ptr<Slot[]>> chunks;
    std::vector<uint32_t> freeList;
    uint32_t count = 0;  ///< slots ever made; indices 1..count are valid
    size_t live = 0;
};

}  // namespace engine
