#pragma once
// Serves the per-frame work of voxel objects: once per frame, right after the components' updates
// and before routines resume (so a rebuild, a bake or an isolation pass starts at the same point of
// the frame as a component's own update would), it calls ServeFrame on every object that has work
// pending, in the order the objects were created. An object leaves the list when nothing is pending
// and comes back when one of its work flags is set, so idle objects and pooled debris cost nothing.
//
//   // the app installs it with the engine's systems; without the app, the first object that asks
//   // for work adds it to the runtime
//   obj->meshRegenerationRequested = true;           // queued; served in the next frame's update
//   engine::Runtime::Current()->StepFrames(1);
//
// Main thread only.

#include <cstddef>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Runtime.h"

namespace game {

class VoxelObjBase;

class VoxelSystem final : public engine::ISystem {
public:
    /// The current runtime's voxel system, added to it on first use; null without a runtime.
    static VoxelSystem* Current();

    /// Adds `obj` to the objects served at the next serving (once; it must not be queued already).
    void Queue(VoxelObjBase& obj);
    /// Objects waiting to be served (some may be gone or asleep by then).
    size_t PendingCount() const { return pending.size(); }

    std::string_view Name() const override { return "voxels"; }
    void Update() override;

private:
    std::vector<engine::Ref<VoxelObjBase>> pending;
    std::vector<engine::Ref<VoxelObjBase>> serving;  ///< kept between frames for its capacity
};

}  // namespace game
