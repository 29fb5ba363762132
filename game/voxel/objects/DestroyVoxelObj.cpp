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
    // until its new grid is meshed: empty it. It stays created, with its pivot set, as a pooled object:
    // the next grid only builds a new mesh. The piece has only had its time, it was not destroyed: its
    // destroy callback (an effect, a score) is not played on every trip back to the pool.
    if (auto* voxels = gameObject()->GetComponent<VoxelObjBase>()) voxels->ReturnToPool();
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vector3(0.0f));
        body->SetAngularVelocity(engine::Vector3(0.0f));
    }
    PoolMgr::Instance().Push(gameObject());
}

}  // namespace game
