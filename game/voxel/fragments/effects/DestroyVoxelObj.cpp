/*
 * Each enabling schedules the object's return to the pool after a random delay between 1 and
 * destroyTime.
 */
#include "game/voxel/fragments/effects/DestroyVoxelObj.h"

#include "engine/core/Random.h"
#include "game/core/pool/PoolMgr.h"

namespace game {

void DestroyVoxelObj::OnEnable() {
    Invoke(&DestroyVoxelObj::Recycle, engine::Random::Range(1.0f, destroyTime));
}

void DestroyVoxelObj::Recycle() {
    PoolMgr::Instance().Push(gameObject());
}

}  // namespace game
