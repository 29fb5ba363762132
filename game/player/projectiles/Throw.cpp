/*
 * Runs a thrown object from launch to its return to the pool. Init sets it live, Tick counts its
 * seconds, and Recycle ends it by clearing `inited` and queuing the push. That flag also gates
 * Hit, so contacts before the launch or after the end do nothing.
 */
#include "game/player/projectiles/Throw.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace game {

void Throw::Awake() {
    rb = gameObject()->GetComponent<engine::Rigidbody>();
}

void Throw::Init() {
    inited = true;
    live = 0;
}

void Throw::Tick() {
    if (!inited) return;
    live += engine::Time::deltaTime();
    if (live >= kLifetime) Recycle();
}

void Throw::Recycle() {
    if (!inited) return;
    inited = false;
    PushLater();
}

void ThrowHammer::Init() {
    // The lift is added without normalising: a level unit aim becomes about 1.02 long, so speed 30
    // launches at about 30.6.
    const engine::Vector3 dir = AimOf(*transform()) + engine::Vector3(0, 0.2f, 0);
    if (engine::Rigidbody* body = rb.Get()) {
        body->AddForce(dir * speed, engine::ForceMode::VelocityChange);
        body->AddTorque(transform()->right() * -5.0f, engine::ForceMode::VelocityChange);
    }
    Throw::Init();
}

void ThrowHammer::Hit(const engine::Collision& c) {
    if (!inited) return;
    // Health counts only on the struck object itself, while the carve below also searches its
    // ancestors. Nothing here ends the throw, so each new contact can hurt and carve again.
    if (HealthItem* h = OwnHealth(c.gameObject); h && !IsPlayerTagged(c.gameObject)) h->Hurt(damage);
    const engine::ContactPoint contact = c.GetContact(0);
    if (DynamicVoxelObj* voxel = BulletVoxelOf(c.gameObject))
        CarveImpact(*voxel, carve, glm::length(c.relativeVelocity), contact.point, contact.normal);
}

}  // namespace game
