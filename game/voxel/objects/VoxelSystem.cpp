#include "game/voxel/objects/VoxelSystem.h"

#include <algorithm>

#include "game/voxel/objects/VoxelObjBase.h"

namespace game {

VoxelSystem* VoxelSystem::Current() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime != nullptr ? &runtime->GetOrAddSystem<VoxelSystem>() : nullptr;
}

void VoxelSystem::Queue(VoxelObjBase& obj) {
    obj.workQueued = true;
    pending.emplace_back(&obj);
}

void VoxelSystem::Update() {
    serving.swap(pending);
    pending.clear();
    // Creation order, as the engine's own update list has it: objects that affect each other within
    // a frame (a parent and the fragments it spawns) see each other in the same order as before.
    std::sort(serving.begin(), serving.end(),
              [](const engine::Ref<VoxelObjBase>& a, const engine::Ref<VoxelObjBase>& b) {
                  const VoxelObjBase* x = a.Get();
                  const VoxelObjBase* y = b.Get();
                  if (x == nullptr || y == nullptr) return x != nullptr && y == nullptr;
                  return x->GetInstanceID() < y->GetInstanceID();
              });
    for (const engine::Ref<VoxelObjBase>& ref : serving) {
        VoxelObjBase* obj = ref.Get();
        if (obj == nullptr) continue;  // destroyed while it waited
        if (!obj->isActiveAndEnabled()) {
            // Asleep: OnEnable puts it back when it wakes with work pending.
            obj->workQueued = false;
            continue;
        }
        // Work set up before the object's first frame waits for its Start, as an update would.
        if (obj->workStarted) {
            obj->ServeFrame();
            obj = ref.Get();
            if (obj == nullptr) continue;
        }
        // Work asked for during the call (or still running) keeps the object on the list; it stays
        // queued during the call, so its own flag changes do not queue it twice.
        obj->workQueued = false;
        if (!obj->workStarted || obj->HasPendingWork()) Queue(*obj);
    }
    serving.clear();
}

}  // namespace game
