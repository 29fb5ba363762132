#pragma once
// The settings assets voxel objects point to, with their enumerations and the two fragmenter records.
// The values here are what a newly created asset holds; the game's objects use values from scene and
// asset data. Assets are shared by many objects, so they are held by shared pointer.
//
//   auto mesh = std::make_shared<game::MeshSettingsObj>();
//   mesh->emptyAction = game::EmptyAction::Deactive;
//   object.meshSettings = mesh;

#include <cstdint>
#include <memory>
#include <string>

namespace game {

/// What happens to a voxel object whose last cell is gone.
enum class EmptyAction { Destroy = 0, Deactive = 1, None = 2 };
/// One meshing job, or three in parallel.
enum class MeshCalculationType { Simple = 0, Parallel3 = 1 };
/// What happens to parts that lose their connection to the anchored side.
enum class IsolationMode { None = 0, Remove = 1, Fragment = 2 };
/// The side an isolated voxel object is anchored to.
enum class IsolationOrigin { XPos = 0, XNeg = 1, YPos = 2, YNeg = 3, ZPos = 4, ZNeg = 5, None = 6 };
/// What becomes of carved cells.
enum class DestructionMode { Remove = 0, SingleFragment = 1, SphereBasedFragments = 2, VoxelFragment = 3 };
/// Collider a quick set-up creates.
enum class ColliderType { None = 0, Standard = 1, Convex = 2 };

/// Mesh-collider cooking flags handed to the physics service when threaded baking is on (0 = none).
using MeshCookingOptions = uint32_t;

/// Meshing and collider settings of a voxel object.
struct MeshSettingsObj {
    EmptyAction emptyAction = EmptyAction::Destroy;
    bool useThreadedCollisionBaking = true;  ///< bake mesh colliders on a worker job
    MeshCookingOptions cookingOptions = 0;
    bool freezeRbWhileBaking = true;  ///< keep the rigid body kinematic until the first threaded bake ends
    MeshCalculationType mesherType = MeshCalculationType::Simple;
    bool meshConstructionJob = true;  ///< write mesh buffers on a worker job, not the main thread
};

/// Isolation (loose part) settings.
struct IsoSettings {
    IsolationMode isolationMode = IsolationMode::Fragment;
    bool runIsolationOnStart = true;
    std::string isolationFragmentPrefab;  ///< object template name cloned per loose part (Fragment mode)
    int minVoxelCount = 0;  ///< loose parts with at most this many solid cells are dropped; 0 keeps all
};

/// Sphere-based fragmenter settings (embedded in DynSettings or sent with a request).
struct SphereFragmenterData {
    int minSphereRadius = 5;
    int maxSphereRadius = 10;
    float fragmentCover = 0.5f;
};

/// Per-cell fragmenter settings.
struct VoxelFragmenterData {
    float cover = 0.5f;
};

/// Destruction settings.
struct DynSettings {
    DestructionMode destructionMode = DestructionMode::SphereBasedFragments;
    std::string fragmentPrefab;  ///< pooled template name for grid fragments
    std::string voxelPrefab;     ///< template name cloned for each single-cell fragment
    SphereFragmenterData defaultSphereSettings;
    VoxelFragmenterData defaultVoxelSettings;
};

using MeshSettingsRef = std::shared_ptr<MeshSettingsObj>;
using IsoSettingsRef = std::shared_ptr<IsoSettings>;
using DynSettingsRef = std::shared_ptr<DynSettings>;

}  // namespace game
