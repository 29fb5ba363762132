/*
 * Casts a beam each frame, draws it, and deals damage whenever the weapon is not cooling down.
 * Update stores the result of the cast in last, and Attack works from that stored hit, so the cast
 * has to come before the attack. Show and Hide switch the line and the hit marker along with the
 * weapon.
 */
#include "game/player/weapons/kinds/WeaponLaseEye.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/components/Effects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/health/HealthItem.h"
#include "game/player/projectiles/Hits.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace game {

void WeaponLaseEye::Start() {
    if (!railItem) railItem = GlobalTool::PlayerTransform();
}

void WeaponLaseEye::Show() {
    if (engine::LineRenderer* l = line.Get()) l->SetEnabled(true);
    // The marker stays off until Update has found a hit to place it at.
    if (engine::GameObject* m = hitObj.Get()) m->SetActive(false);
    Weapon::Show();
}

void WeaponLaseEye::Hide() {
    if (engine::GameObject* m = hitObj.Get()) m->SetActive(false);
    if (engine::LineRenderer* l = line.Get()) l->SetEnabled(false);
    Weapon::Hide();
}

WeaponLaseEye::Hit WeaponLaseEye::CastRay(const engine::Vector3& origin, const engine::Vector3& dir,
                                          float range) const {
    engine::RaycastHit h;
    if (!engine::Physics::Raycast(origin, dir, h, range, layerMask) || !h.collider) return {};
    return {true, h.point, h.collider->gameObject()};
}

std::vector<engine::GameObject*> WeaponLaseEye::Around(const engine::Vector3& point, float radius) const {
    std::vector<engine::GameObject*> out;
    // Uses the damage mask, not the beam's: a beam stopped by a collider on layer 0 still hurts
    // objects on layers 6, 10, 12 and 16 around that point.
    for (engine::Collider* c : engine::Physics::OverlapSphere(point, radius, layerMask_Damage))
        out.push_back(c->gameObject());
    return out;
}

void WeaponLaseEye::Update() {
    Weapon::Update();
    const engine::Vector3 from = transform()->position();
    engine::Vector3 dir = engine::Vec3::forward;
    if (engine::Transform* target = railItem.Get()) {
        const engine::Vector3 to = target->position() - from;
        // Normalizing a near-zero vector would divide by almost nothing, so a target at the
        // weapon's own position leaves the forward direction in place.
        if (glm::length(to) > 1e-5f) dir = glm::normalize(to);
    }
    last = CastRay(from, dir, atkRange);
    // Without a hit the line is drawn to its full range, so the beam stays visible against empty
    // space.
    const engine::Vector3 end = last.hit ? last.point : from + dir * atkRange;
    if (engine::LineRenderer* l = line.Get()) l->SetPositions({from, end});
    if (engine::GameObject* m = hitObj.Get()) {
        m->SetActive(last.hit);
        if (last.hit) m->transform()->SetPosition(last.point);
    }
    if (!attacking) Attack();
}

void WeaponLaseEye::Attack() {
    Weapon::Attack();
    // The base attack has already run, so a beam that hits nothing uses up its turn as well.
    if (!last.hit || !last.object) return;
    if (IsPlayerTagged(last.object)) {
        if (HealthItem* h = HealthOf(last.object)) h->Hurt(atkDamage);
        return;
    }
    for (engine::GameObject* go : Around(last.point, kSplash)) {
        // Health and voxels are looked up separately, since an object may have one without the
        // other.
        if (HealthItem* h = HealthOf(go)) h->Hurt(atkDamage);
        if (DynamicVoxelObj* voxel = VoxelOf(go))
            voxel->AddDestruction(
                std::make_shared<DestructionData>(DestructionType::Sphere, last.point, last.point, kSplash));
    }
}

}  // namespace game
