#pragma once
// Builds a generated figure in the scene from its rig: an object per part, placed at its joint
// under its parent part's object, holding the part's voxel model so that a rotation of the part's
// object turns the model about the joint. Templates of the player, weapons, vehicles and bosses
// are made from these.
//
//   engine::GameObject* tank = content::BuildRig("Tank", parentTransform);
//   tank->transform()->Find("Hull/Turret")->SetLocalRotation(engine::Euler(0, yaw, 0));
//
//   content::RigBuildOptions boss;
//   boss.carvable = true;                                    // each body a DynamicVoxelObj
//   boss.colliders = true;
//   boss.configure = [](game::VoxelObjBase& body, const content::RigPart& part) { ... };
//   content::BuildRig("BossGolem", nullptr, boss);
//
// Objects: the rig's root (named after the rig) at the rig's origin; under it one object per part,
// named after the part, nested as the rig nests them ("Torso/Head"), each at its joint with no
// rotation; under each part an object "Model" that stands the file's z-up model upright and holds
// the voxel object (VoxelObjBase, or DynamicVoxelObj when carvable) with its model source. Part
// objects hold nothing else, so animation clips may move them freely.
//
// A missing or broken rig is logged and gives the root alone (an empty figure, never a crash); a
// missing model is logged by its source when it loads, and that part stays empty.

#include <functional>
#include <string_view>

#include "content/models/Rig.h"
#include "engine/scene/GameObject.h"

namespace game {
class VoxelObjBase;
class VoxelManager;
}  // namespace game

namespace content {

/// Name of the object under each part that holds its voxel model.
inline constexpr const char* kRigModelObject = "Model";

struct RigBuildOptions {
    bool carvable = false;   ///< DynamicVoxelObj parts that weapons can carve (bosses)
    bool colliders = false;  ///< give each part a mesh collider (the manager's standard kind)
    float scale = 1.0f;      ///< multiplies the rig's cell size (a smaller or larger copy)
    /// Manager whose settings the parts take; null: VoxelManager::Instance(). Without one, parts
    /// are placed but hold no voxel object (logged once per build).
    game::VoxelManager* manager = nullptr;
    /// Called for each part's voxel object before it wakes, to set the game's own settings.
    std::function<void(game::VoxelObjBase&, const RigPart&)> configure;
};

/// The rig read from the resource "Rigs/<name>"; nothing (logged) when missing or broken.
std::optional<Rig> LoadRig(std::string_view name);

/// Builds `rig` under `parent` (null: the scene's root). Returns the rig's root object.
engine::GameObject* BuildRig(const Rig& rig, engine::Transform* parent, const RigBuildOptions& options = {});
/// LoadRig, then BuildRig; a rig that cannot be read gives an empty root named `name`.
engine::GameObject* BuildRig(std::string_view name, engine::Transform* parent,
                             const RigBuildOptions& options = {});

}  // namespace content
