/*
 * Holds the shared steps from a contact to its effects: finding the health, unit or voxel object
 * behind a struck object, turning impact speed into a carve request, and reducing area damage with
 * distance. Sounds and hit markers look up a registered partner at each call. PooledItem splits
 * the return to the pool in two, so a callback only sets a flag and the next Update does the push.
 */
#include "game/player/projectiles/Hits.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace game {

void PlayCombatSound(std::string_view sound) {
    if (ICombatSounds* s = Partners::Find<ICombatSounds>()) {
        s->Play(sound);
        return;
    }
    SoundMgr::Instance().PlayOneShot(sound);
}

void PlayCombatSound(std::string_view sound, const engine::Vector3& point, float volume, float range) {
    if (ICombatSounds* s = Partners::Find<ICombatSounds>()) {
        s->PlayAt(sound, point, volume, range);
        return;
    }
    SoundMgr::Instance().PlayOneShot(sound, point, volume, range);
}

void ReportHit() {
    if (IHitMarker* marker = Partners::Find<IHitMarker>()) marker->ShowHit();
}

IUnitTarget* UnitOf(const engine::GameObject* go) {
    if (!go) return nullptr;
    // IUnitTarget is not a component type, so each component is cross-cast to it; the first that
    // implements it wins.
    for (const auto& c : go->AllComponents())
        if (auto* unit = dynamic_cast<IUnitTarget*>(c.get())) return unit;
    return nullptr;
}

HealthItem* OwnHealth(const engine::GameObject* go) {
    return go ? go->GetComponent<HealthItem>() : nullptr;
}

HealthItem* HealthOf(const engine::GameObject* go) {
    const engine::Transform* t = go ? go->transform() : nullptr;
    // Levels 0, 1 and 2 are the object, its parent and its grandparent; health placed higher up is
    // not found.
    for (int level = 0; level < 3 && t; ++level, t = t->parent())
        if (HealthItem* h = t->gameObject()->GetComponent<HealthItem>()) return h;
    return nullptr;
}

DynamicVoxelObj* VoxelOf(const engine::GameObject* go) {
    for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (auto* v = t->gameObject()->GetComponent<DynamicVoxelObj>()) return v;
    return nullptr;
}

DynamicVoxelObj* BulletVoxelOf(const engine::GameObject* go) {
    if (!go) return nullptr;
    const engine::Transform* parent = go->transform()->parent();
    // The search starts at the parent, so a voxel piece nested under another voxel object yields
    // the ancestor, and its own component counts only when no ancestor has one.
    if (DynamicVoxelObj* v = parent ? VoxelOf(parent->gameObject()) : nullptr) return v;
    return go->GetComponent<DynamicVoxelObj>();
}

bool IsPlayerTagged(const engine::GameObject* go) {
    return go && go->CompareTag("Player");
}

std::optional<float> CarveRadius(const CarveSettings& s, float speed, float cellSize) {
    if (speed < s.minCollisionRelative) return std::nullopt;
    // With both options on, speed 30, radius 10 and cell size 0.5 give 30 x 0.1 x 10 = 30, then 30
    // / 0.5 = 60. At speed 10 the relative scaling leaves the radius unchanged.
    float r = s.useRelativeVelocity ? speed * 0.1f * s.destructionRadius : s.destructionRadius;
    // A zero cell size is a broken object (its own checks log it); carve in world units then.
    if (s.useObjScale && cellSize > 0) r /= cellSize;
    return r;
}

std::shared_ptr<DestructionData> ImpactDestruction(DestructionType type, const engine::Vector3& point,
                                                   const engine::Vector3& normal, float radius) {
    return std::make_shared<DestructionData>(type, point, point - radius * normal, radius);
}

std::shared_ptr<DestructionData> DownwardDestruction(DestructionType type, const engine::Vector3& centre,
                                                     const engine::Vector3& up, float radius) {
    return std::make_shared<DestructionData>(type, centre, centre - up * radius, radius);
}

bool CarveImpact(DynamicVoxelObj& voxel, const CarveSettings& s, float speed, const engine::Vector3& point,
                 const engine::Vector3& normal) {
    std::optional<float> r = CarveRadius(s, speed, voxel.GetSingleVoxelSize());
    if (!r) return false;
    return voxel.AddDestruction(ImpactDestruction(s.destructionType, point, normal, *r));
}

engine::Vector3 AimOf(const engine::Transform& self) {
    return Player::Instance() ? Player::LookDir() : self.forward();
}

int AreaDamage(float damage, float distance, float radius) {
    // For damage 100 and radius 12, 5 m still gives 100, just beyond it the result drops to 58,
    // and 6 m gives 50. The cap at 1 makes the damage 0 from the radius outwards instead of
    // negative.
    const float factor = distance <= 5 ? 0.0f : distance / radius;
    return int(damage * (1 - std::min(factor, 1.0f)));
}

void PooledItem::Update() {
    if (pushPending) {
        // Cleared before the push, so the request is spent once; returning here also skips Tick
        // for an object that has just gone back.
        pushPending = false;
        PoolMgr::Instance().Push(gameObject());
        return;
    }
    Tick();
}

}  // namespace game
