#pragma once
// Base of every voxel-engine object that owns native buffers or worker jobs (meshers, baker,
// isolator, destructor, fragmenters). Owners call Dispose; subclasses implement DisposeAll, which
// first waits for their running jobs and then releases their buffers.
//
//   class Mesher : public game::VoxelJob {
//       void DisposeAll() override { handle.Complete(); buffers.Dispose(); }
//   };
//   ~Owner() { mesher.Dispose(); }

namespace game {

class VoxelJob {
public:
    VoxelJob() = default;
    VoxelJob(const VoxelJob&) = delete;
    VoxelJob& operator=(const VoxelJob&) = delete;
    /// Finalization: releases once if nobody called Dispose. Subclasses that own buffers must call
    /// Finalize() in their own destructor (a base destructor cannot reach the subclass's DisposeAll).
    virtual ~VoxelJob() = default;

    /// If not yet disposed: mark disposed, then DisposeAll. Safe to call any number of times.
    virtual void Dispose() {
        if (dataDisposed) return;
        dataDisposed = true;
        DisposeAll();
    }
    /// Waits for running jobs, then releases buffers. Does nothing in the base.
    virtual void DisposeAll() {}

    bool dataDisposed = false;

protected:
    /// The finalization step: what the destructor of a subclass runs.
    void Finalize() {
        if (!dataDisposed) {
            dataDisposed = true;
            DisposeAll();
        }
    }
};

}  // namespace game
