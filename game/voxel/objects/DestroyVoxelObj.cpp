#include "game/voxel/objects/DestroyVoxelObj.h"

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/pool/PoolMgr.h"
#include "game/voxel/objects/VoxelObjBase.h"

namespace game {

void DestroyVoxelObj::OnEnable() {
    Invoke(&DestroyVoxelObj::Recycle, engine::Random::Range(1.0f, destroyTime));
}

void DestroyVoxelObj::Recycle() {
    // A reused piece must not show its old mesh (or keep its old collider and speed) at the new spot
    // until its new grid is meshed: empty it the way a recycled voxel object is emptied. It stays
    // created, with its pivot set, as a pooled object: the next grid only builds a new mesh.
    if (auto* voxels = gameObject()->GetComponent<VoxelObjBase>()) {
        const bool created = voxels->isCreated;
        const bool pivot = voxels->pivotInit;
        voxels->OnRecycle();
        voxels->isCreated = created;
        voxels->pivotInit = pivot;
    }
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vector3(0.0f));
        body->SetAngularVelocity(engine::Vector3(0.0f));
    }
    PoolMgr::Instance().Push(gameObject());
}

}  // namespace game
