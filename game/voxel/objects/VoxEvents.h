#pragma once
// The events a carvable voxel object raises: a list of handlers, each added with a token it can be
// removed by, called in the order they were added.
//
//   int token = obj->onVoxelDestruction.Add([](game::DynamicVoxelObj*, game::VoxDestructionEventArgs& e) {
//       if (e.DestructionDate->range > 8) e.BlockDestruction = true;   // refuse big carves
//   });
//   obj->onVoxelDestruction.Remove(token);
//
// Handlers that keep a scene object should hold an engine::Ref and check it: the event does not know
// who added a handler. Adding or removing while the event is raised takes effect from the next raise.
// Main thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/voxel/data/DestructionData.h"

namespace game {

template <class... Args>
class VoxEvent {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; returns its token.
    int Add(Handler handler) {
        handlers.emplace_back(++lastToken, std::move(handler));
        return lastToken;
    }
    /// Removes the handler of `token`; unknown tokens are ignored.
    void Remove(int token) {
        std::erase_if(handlers, [token](const auto& h) { return h.first == token; });
    }
    void Clear() { handlers.clear(); }
    /// True when at least one handler is added.
    bool HasHandlers() const { return !handlers.empty(); }
    explicit operator bool() const { return HasHandlers(); }
    /// Calls every handler in order.
    void Invoke(Args... args) const {
        const auto snapshot = handlers;  // a handler may add or remove handlers
        for (const auto& [token, handler] : snapshot)
            if (handler) handler(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers;
    int lastToken = 0;
};

/// What a handler of a carve request sees, and how it refuses the request.
struct VoxDestructionEventArgs {
    bool BlockDestruction = false;
    /// The request, still in world space (the name is the event's own spelling).
    std::shared_ptr<DestructionData> DestructionDate;
};

}  // namespace game
