#pragma once
// Typed, generation-checked handles for render resources, and the pool that hands them out.
//
//   HandlePool<GlMesh, MeshTag> meshes("MeshHandle");
//   MeshHandle h = meshes.Create(GlMesh{...});
//   if (GlMesh* m = meshes.Get(h)) { ... }     // nullptr once destroyed or stale
//   meshes.Destroy(h);
//
// A zeroed handle is null: slot indices start at one so that a default-constructed handle never
// resolves. Every reuse of a slot bumps its generation, so a handle kept past Destroy reads as null.

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

/// A handle of one kind of render resource; `Tag` keeps the kinds apart at compile time.
template <class Tag>
struct Handle {
    uint32_t index = 0;       ///< slot + 1; 0 means null
    uint32_t generation = 0;  ///< the slot's generation when the handle was made
    constexpr bool IsNull() const { return index == 0; }
    constexpr explicit operator bool() const { return index != 0; }
    friend constexpr bool operator==(const Handle&, const Handle&) = default;
};

struct MeshTag;
struct TextureTag;
struct RenderTextureTag;
using MeshHandle = Handle<MeshTag>;
using TextureHandle = Handle<TextureTag>;
using RenderTextureHandle = Handle<RenderTextureTag>;

/// Slots with a free list. Storage is a deque so that a resolved pointer stays valid while other
/// slots are created; it is still only meant to be used within the scope that resolved it.
template <class T, class Tag>
class HandlePool {
public:
    explicit HandlePool(std::string typeName_) : typeName(std::move(typeName_)) {}
    ~HandlePool() {
        if (const size_t n = LiveCount(); n > 0)
            Debug::LogWarning("render: " + std::to_string(n) + " " + typeName + "(s) never destroyed");
    }
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    /// Stores `value` and returns its new handle (never null).
    Handle<Tag> Create(T value) {
        uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[slot];
        s.value = std::move(value);
        s.live = true;
        return Handle<Tag>{slot + 1, s.generation};
    }
    /// The stored value, or nullptr for a null, destroyed or stale handle.
    T* Get(Handle<Tag> h) {
        if (h.index == 0 || h.index > slots.size()) return nullptr;
        Slot& s = slots[h.index - 1];
        return (s.live && s.generation == h.generation) ? &s.value : nullptr;
    }
    const T* Get(Handle<Tag> h) const { return const_cast<HandlePool*>(this)->Get(h); }
    /// Releases the slot and returns its value so the caller can free what it holds; false when stale.
    bool Destroy(Handle<Tag> h, T* out = nullptr) {
        T* v = Get(h);
        if (!v) return false;
        Slot& s = slots[h.index - 1];
        if (out) *out = std::move(*v);
        s.value = T{};
        s.live = false;
        ++s.generation;
        freeSlots.push_back(h.index - 1);
        return true;
    }
    size_t LiveCount() const { return slots.size() - freeSlots.size(); }
    /// Calls fn(handle, value) for every live slot (used to free everything at shutdown).
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (uint32_t i = 0; i < slots.size(); ++i)
            if (slots[i].live) fn(Handle<Tag>{i + 1, slots[i].generation}, slots[i].value);
    }
    /// Drops every slot without reporting it (after the owner freed them).
    void Clear() {
        slots.clear();
        freeSlots.clear();
    }

private:
    struct Slot {
        T value{};
        uint32_t generation = 0;
        bool live = false;
    };
    std::deque<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::string typeName;
};

}  // namespace engine
