#pragma once
// Typed, generation-checked handles: how every engine service names the objects it owns.
//
//   using MeshHandle = engine::Handle<struct MeshTag>;
//   MeshHandle mesh = device.MeshCreate(data);   // never null on success
//   if (!mesh) { ... }                            // a zeroed handle means "none"
//
// A handle is an (index, generation) pair. Index 0 is never handed out, so a default-constructed
// handle is null. The service bumps a slot's generation whenever the slot is freed, so a handle
// kept past its object's destruction no longer resolves (see engine/core/HandlePool.h). `Tag` only
// keeps the kinds apart at compile time: a MeshHandle cannot be passed where a TextureHandle is due.

#include <cstdint>

namespace engine {

/// A typed reference to one object a service owns; zero is null, a stale generation resolves to nothing.
template <class Tag>
struct Handle {
    uint32_t index = 0;       ///< slot + 1; 0 means null
    uint32_t generation = 0;  ///< the slot's generation when the handle was made
    constexpr bool IsNull() const { return index == 0; }
    constexpr explicit operator bool() const { return index != 0; }
    friend constexpr bool operator==(const Handle&, const Handle&) = default;
    /// Index and generation as one 64-bit key, for maps and sets of handles.
    constexpr uint64_t Key() const { return (uint64_t(generation) << 32) | index; }
};

}  // namespace engine
