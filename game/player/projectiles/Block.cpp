/*
 * Puts placed blocks on the message bus and takes them off again. Init marks a block live and
 * subscribes it; a clear, a reset or, for TNT, a detonation leads to Recycle, which pools and
 * unsubscribes it. The inited flag ties these together, stopping a second push and a second blast.
 */
#include "game/player/projectiles/Block.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/health/HealthItem.h"
#include "game/player/projectiles/ExplosionItem.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace game {

void Block::Awake() {
    rb = gameObject()->GetComponent<engine::Rigidbody>();
}

void Block::Init() {
    inited = true;
    // The pointer names a virtual method, so a call through it on a TNT block runs the override,
    // which also drops the detonation listener.
    GameMsg::Register(Msg::SANDBOX_CLEARITEM, this, &Block::Recycle);
    GameMsg::Register(Msg::GAME_RESET, this, &Block::Recycle);
}

void Block::Recycle() {
    if (!inited) return;
    inited = false;
    PoolMgr::Instance().Push(gameObject());
    GameMsg::Remove(Msg::SANDBOX_CLEARITEM, this, &Block::Recycle);
    GameMsg::Remove(Msg::GAME_RESET, this, &Block::Recycle);
}

void Block_TNT::Init() {
    Block::Init();
    GameMsg::Register(Msg::SANDBOX_TNTEXPLOSION, this, &Block_TNT::Explosion);
}

void Block_TNT::Recycle() {
    Block::Recycle();
    GameMsg::Remove(Msg::SANDBOX_TNTEXPLOSION, this, &Block_TNT::Explosion);
}

void Block_TNT::Explosion() {
    if (!inited) return;
    const engine::Vector3 here = transform()->position();
    for (engine::Collider* col : engine::Physics::OverlapSphere(here, range, layerMask_Damage)) {
        // The fall-off is measured from the block to the health's own transform, not to the
        // collider that was found.
        if (HealthItem* h = HealthOf(col->gameObject()); h && !IsPlayerTagged(h->gameObject()))
            h->Hurt(damage * GlobalTool::DamageRatio(here, h->transform()->position(), range, true));
        if (DynamicVoxelObj* voxel = VoxelOf(col->gameObject()))
            voxel->AddDestruction(
                DownwardDestruction(destructionType, here, transform()->up(), destructionRadius));
    }
    // An empty template skips the effect alone; the sound and the recycling still follow.
    if (!explosion.empty())
        if (engine::GameObject* fx = PoolMgr::Instance().Get(explosion, here))
            if (auto* item = fx->GetComponent<ExplosionItem>()) item->Init(true);
    PlayCombatSound(Sounds::Explode, here);
    Recycle();
}

}  // namespace game
