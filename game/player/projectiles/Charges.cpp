/*
 * Throws charges and sets them off. Init pushes the body and marks the charge live, Tick advances
 * the fuse and the swelling, and either a collision or the mine's fuse calls Explode. Subclasses
 * change the outcome through small virtual switches and Carve, while Explode keeps one order:
 * damage and carving, sound, reset for reuse, effect, delayed push to the pool.
 */
#include "game/player/projectiles/Charges.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/player/projectiles/ExplosionItem.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace game {

void ChargeBase::Awake() {
    rb = gameObject()->GetComponent<engine::Rigidbody>();
}

void ChargeBase::Init(float rangeValue, float damageValue) {
    range = rangeValue;
    damage = damageValue;
    fuse = 0;
    // The lift is added before scaling: a level aim along z with force 20 gives (0, 10, 20), so
    // the throw rises in an arc.
    const engine::Vector3 push = (AimOf(*transform()) + engine::Vector3(0, 0.5f, 0)) * force;
    if (engine::Rigidbody* b = rb.Get())
        b->AddForce(push, PushAsForce() ? engine::ForceMode::Force : engine::ForceMode::VelocityChange);
    if (Swells()) {
        // Zero starts the swelling, and the scale is set back to 1 so that a reused charge starts
        // small.
        swellTime = 0;
        if (engine::Transform* t = body.Get()) t->SetLocalScale(engine::Vector3(1));
    }
    inited = true;
}

void ChargeBase::Tick() {
    if (!inited) return;
    fuse += engine::Time::deltaTime();
    if (swellTime >= 0) {
        // Capped at 1 so that a long frame cannot overshoot: 0.5 s gives scale 2, and 1 s or more
        // gives exactly 3.
        swellTime = std::min(swellTime + engine::Time::deltaTime(), 1.0f);
        if (engine::Transform* t = body.Get()) t->SetLocalScale(engine::Vector3(1 + 2 * swellTime));
        // Ends the swelling but leaves the body at scale 3 until Explode resets it.
        if (swellTime >= 1) swellTime = -1;
    }
}

void ThrowMine::Tick() {
    ChargeBase::Tick();
    // The base Tick has to run first, as it adds this frame to the fuse. The fuse stands still
    // unless the charge is live, and Init sets it back to zero.
    if (inited && fuse >= kFuse) Explode(transform()->position(), transform()->up());
}

void ChargeBase::OnCollisionEnter(const engine::Collision& c) {
    if (!inited || !ContactFuse()) return;
    const engine::ContactPoint contact = c.GetContact(0);
    Explode(contact.point, contact.normal);
}

std::shared_ptr<DestructionData> ChargeBase::Carve(const engine::Vector3& point,
                                                   const engine::Vector3& normal) const {
    return ImpactDestruction(destructionType, point, normal, destructionRadius);
}

std::shared_ptr<DestructionData> ThrowMine::Carve(const engine::Vector3&, const engine::Vector3&) const {
    // A mine goes off without a contact, so the arguments are ignored and its own position and up
    // axis shape the carve.
    return DownwardDestruction(destructionType, transform()->position(), transform()->up(),
                               destructionRadius);
}

void ChargeBase::Explode(const engine::Vector3& point, const engine::Vector3& normal) {
    // Several collisions can arrive before the delayed push; the first one clears inited and the
    // others end here.
    if (!inited) return;
    const engine::Vector3 here = transform()->position();
    // Damage spreads from the charge's own position, while the base Carve works from the contact
    // point.
    for (engine::Collider* col : engine::Physics::OverlapSphere(here, range, layerMask_Damage)) {
        if (Hurts())
            if (HealthItem* h = HealthOf(col->gameObject()); h && !IsPlayerTagged(h->gameObject()))
                h->Hurt(damage * GlobalTool::DamageRatio(here, h->transform()->position(), range, true));
        // One request per collider: a building with several colliders in range is asked once for each.
        if (DynamicVoxelObj* voxel = VoxelOf(col->gameObject())) voxel->AddDestruction(Carve(point, normal));
    }
    PlayCombatSound(Sounds::Explode, here);
    inited = false;
    swellTime = -1;
    if (Swells())
        if (engine::Transform* t = body.Get()) t->SetLocalScale(engine::Vector3(1));
    if (engine::Rigidbody* b = rb.Get()) {
        // Clears movement and spin so that the next throw of this pooled body starts from rest and
        // Init's push alone decides its flight.
        b->SetVelocity(engine::Vec3::zero);
        b->SetAngularVelocity(engine::Vec3::zero);
    }
    if (!explosion.empty())
        if (engine::GameObject* fx = PoolMgr::Instance().Get(explosion, here))
            if (auto* item = fx->GetComponent<ExplosionItem>()) item->Init(false);
    PushLater();
}

}  // namespace game
