#pragma once
// Small components that add effects to a voxel object on the same scene object:
//  - Mod_DestructionForce pushes every fragment the object spawns away from the last carve point;
//  - Mod_SmallFragment makes a small piece hard to carve (it refuses some requests) and knocks it away
//    from every request;
//  - Mod_DestroyParticleEffect plays a particle template where the object is destroyed.
//
//   auto* push = building->AddComponent<game::Mod_DestructionForce>();
//   push->destructionForce = 6;      // metres per second given to each fragment
//
// Main thread only.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class VoxelObjBase;
class DynamicVoxelObj;
struct VoxDestructionEventArgs;

/// Base of the modifiers: the voxel object on the same scene object, found when the modifier wakes.
class VoxModification : public engine::Component {
public:
    engine::Ref<VoxelObjBase> targetObj;
    /// `targetObj` when it is a carvable object, else null.
    DynamicVoxelObj* dyn_targetObj() const;
    /// Looks up the voxel object (the only override point of the modifiers' base).
    void Awake() override;
};

class Mod_DestructionForce : public VoxModification {
public:
    bool inverseDirection = false;   ///< push towards the carve point instead of away
    float destructionForce = 10.0f;  ///< velocity change given to each fragment
    /// Fragments waiting for their push (a body stays kinematic until its first collider bake).
    std::vector<std::pair<engine::Ref<engine::Rigidbody>, engine::Vector3>> cachedFragments;

    void Start() override;
    /// Pushes every cached fragment whose body is no longer kinematic.
    void FixedUpdate() override;
    /// Caches the push of one spawned fragment (if it has a rigid body).
    void OnFragmentSpawned(engine::GameObject* fragment);
};

class Mod_SmallFragment : public VoxModification {
public:
    int thresholdVoxelCount = 10;        ///< below this many solid cells the object is small
    float destructionPercentage = 0.5f;  ///< share of requests a small object lets through
    float destructionForce = 10.0f;      ///< velocity change away from each request
    bool isSmallFragment = false;

    void Start() override;
    void OnVoxelDestruction(VoxDestructionEventArgs& args);
};

class Mod_DestroyParticleEffect : public VoxModification {
public:
    std::string particleEffect;     ///< object template played where the object is destroyed
    float destroyTime = 2.0f;       ///< the effect's clone is destroyed after this many seconds
    bool setParticleColor = false;  ///< start colour = a random palette colour of the object

    void Start() override;
    void OnTargetDestroyed();
};

}  // namespace game
