#pragma once
// The per-frame work of a voxel object is a handful of jobs, each first asked for and then running: a
// mesh rebuild, a collider bake, a carve, a fragmenter, the object's own removal. Each job keeps its
// two flags in one `WorkState`, so an object that is destroyed or goes back to a pool clears them all
// in one call (VoxelObjBase::ResetWork) instead of a hand-kept list per class.
//
// A `WorkFlag` is the named handle to one of those flags. Setting it puts its object on the voxel
// system's list (VoxelSystem), which serves every object with pending work once per frame, right after
// the components' updates; an object with nothing pending is not visited at all.
//
//   obj->meshRegenerationRequested = true;   // the next frame's voxel work starts one rebuild
//   if (obj->colliderBakeActive) { ... }     // reads like a bool

namespace game {

class VoxelObjBase;

/// One job of a voxel object: asked for, and running.
struct WorkState {
    bool requested = false;
    bool active = false;

    void Reset() { requested = active = false; }
};

/// A flag of a voxel object's work under its own name. Reads as a bool; setting it to true wakes the
/// object in the voxel system (once: an object already waiting is not added twice).
class WorkFlag {
public:
    WorkFlag(VoxelObjBase& owner, bool& flag) : owner(&owner), flag(&flag) {}
    WorkFlag(const WorkFlag&) = delete;
    WorkFlag& operator=(const WorkFlag& other) { return *this = static_cast<bool>(other); }
    inline WorkFlag& operator=(bool on);
    operator bool() const { return *flag; }

private:
    VoxelObjBase* owner;
    bool* flag;
};

}  // namespace game
