/*
 * Components that react to the voxel object on their own game object: one pushes spawned
 * fragments, one lets small pieces resist carving, one leaves a particle effect on destruction.
 * Awake finds the target and Start hooks into its events or destroy callback, so Awake has to run
 * first. The hooks hold an engine::Ref and do nothing once the component is gone.
 */
#include "game/voxel/objects/VoxModifiers.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Effects.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "game/voxel/objects/VoxelObjBase.h"

namespace game {

namespace {
// Unit vector of `d`, or zero when it is too short to have a direction.
engine::Vector3 Direction(const engine::Vector3& d) {
    // The threshold avoids dividing by a length near zero; callers then multiply zero by their
    // force and push nothing.
    const float length = engine::Magnitude(d);
    return length > 1e-5f ? d / length : engine::Vec3::zero;
}
}  // namespace

// ---- VoxModification ----

void VoxModification::Awake() {
    targetObj = gameObject()->GetComponent<VoxelObjBase>();
}

// Null for a missing target and also for a voxel object that cannot be carved, so callers must
// check it.
DynamicVoxelObj* VoxModification::dyn_targetObj() const {
    return dynamic_cast<DynamicVoxelObj*>(targetObj.Get());
}

// ---- Mod_DestructionForce ----

void Mod_DestructionForce::Start() {
    cachedFragments.clear();
    DynamicVoxelObj* target = dyn_targetObj();
    if (target == nullptr) {
        engine::Debug::LogWarning("No dynamicVoxelobject found!", name());
        return;
    }
    engine::Ref<Mod_DestructionForce> self(this);
    target->onFragmentSpawned.Add([self](engine::GameObject* fragment) {
        if (Mod_DestructionForce* mod = self.Get()) mod->OnFragmentSpawned(fragment);
    });
}

void Mod_DestructionForce::OnFragmentSpawned(engine::GameObject* fragment) {
    DynamicVoxelObj* target = dyn_targetObj();
    if (fragment == nullptr || target == nullptr) return;
    engine::Rigidbody* body = fragment->GetComponent<engine::Rigidbody>();
    if (body == nullptr) return;
    // Only the direction counts, not the distance: a piece at (3,0,0) with the carve at (1,0,0)
    // and force 5 gets (5,0,0), or (-5,0,0) when inverted.
    engine::Vector3 d = fragment->transform()->position() - target->lastDestructionPoint;
    if (inverseDirection) d = -d;
    cachedFragments.emplace_back(body, Direction(d) * destructionForce);
}

void Mod_DestructionForce::FixedUpdate() {
    // Runs backwards because erasing entry i shifts only the entries after it, which were already
    // visited.
    for (int i = static_cast<int>(cachedFragments.size()) - 1; i >= 0; --i) {
        engine::Rigidbody* body = cachedFragments[size_t(i)].first.Get();
        if (body == nullptr) {  // the piece is gone: nothing left to push
            cachedFragments.erase(cachedFragments.begin() + i);
            continue;
        }
        if (body->isKinematic()) continue;  // frozen until its first collider bake: a later step
        body->AddForce(cachedFragments[size_t(i)].second, engine::ForceMode::VelocityChange);
        cachedFragments.erase(cachedFragments.begin() + i);
    }
}

// ---- Mod_SmallFragment ----

void Mod_SmallFragment::Start() {
    DynamicVoxelObj* target = dyn_targetObj();
    if (target == nullptr) return;
    // Decided once, with a strict comparison: for a threshold of 100, 99 solid cells count as
    // small and 100 do not. Later carving does not update it.
    isSmallFragment = target->GetActiveVoxelObjCount() < thresholdVoxelCount;
    engine::Ref<Mod_SmallFragment> self(this);
    target->onVoxelDestruction.Add([self](DynamicVoxelObj*, VoxDestructionEventArgs& args) {
        if (Mod_SmallFragment* mod = self.Get()) mod->OnVoxelDestruction(args);
    });
}

void Mod_SmallFragment::OnVoxelDestruction(VoxDestructionEventArgs& args) {
    if (!isSmallFragment) return;
    // With 0.3, a draw of 0.5 blocks the carve and 0.2 lets it pass. The flag is only ever set, so
    // another handler's refusal stands, and the push below happens either way.
    if (engine::Random::Value() > destructionPercentage) args.BlockDestruction = true;
    engine::Rigidbody* body = gameObject()->GetComponent<engine::Rigidbody>();
    if (body == nullptr || !args.DestructionDate) return;
    const engine::Vector3 away = transform()->position() - args.DestructionDate->start;
    body->AddForce(Direction(away) * destructionForce, engine::ForceMode::VelocityChange);
}

// ---- Mod_DestroyParticleEffect ----

void Mod_DestroyParticleEffect::Start() {
    VoxelObjBase* target = targetObj.Get();
    if (target == nullptr) return;
    // The object has one destroy callback: chain ours after whatever is there.
    engine::Ref<Mod_DestroyParticleEffect> self(this);
    auto previous = std::move(target->onVoxelDestroy);
    target->onVoxelDestroy = [previous, self] {
        if (previous) previous();
        if (Mod_DestroyParticleEffect* mod = self.Get()) mod->OnTargetDestroyed();
    };
}

void Mod_DestroyParticleEffect::OnTargetDestroyed() {
    engine::GameObject* clone =
        engine::Prefabs::Instantiate(particleEffect, transform()->position(), transform()->rotation());
    if (clone == nullptr) return;  // unknown template, logged by the registry
    // Scheduled before the colour checks, so the effect is removed after destroyTime even when it
    // is not tinted.
    engine::Destroy(clone, destroyTime);
    if (!setParticleColor) return;
    VoxelObjBase* target = targetObj.Get();
    engine::ParticleSystem* particles = clone->GetComponentInChildren<engine::ParticleSystem>();
    if (target != nullptr && particles != nullptr) particles->SetStartColor(target->GetColorFromVoxelData());
}

}  // namespace game
