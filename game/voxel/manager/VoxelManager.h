#pragma once
// The scene-wide voxel manager: default settings for new voxel objects and the cache of parsed models.
// One per run: the first one registers itself and survives scene loads; later copies destroy their
// own scene object. Only the manager's own object is kept: one placed under a parent is moved to
// the root (keeping its world pose, with a warning), and the rest of that hierarchy stays in its scene.
//
//   if (game::VoxelManager* vm = game::VoxelManager::Instance()) {
//       std::optional<game::VoxelData> grid = vm->LoadAndCacheVoxFile("Buildings/house1", 0);
//       if (grid) obj->AssignVoxelData(std::move(*grid), false);
//   }
//
// The cache holds managed copies only: every load hands out buffers of its own, so carving a grid can
// never change the cache or another grid loaded from it.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/data/VoxelSettings.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace game {

class VoxelManager : public engine::Component {
public:
    /// Cache key: (model path as given, model index).
    using CacheKey = std::pair<std::string, int>;

    std::string standardMaterial;  ///< material name given to meshes made by QuickSetup
    ColliderType standardCollider = ColliderType::Standard;
    MeshSettingsRef standardMeshSettings = std::make_shared<MeshSettingsObj>();
    IsoSettingsRef standardIsolationSettings = std::make_shared<IsoSettings>();
    DynSettingsRef standardDynamicSettings = std::make_shared<DynSettings>();
    engine::Ref<engine::Transform> fragmentParent;                    ///< default parent of fragments
    std::unique_ptr<std::map<CacheKey, CachedVoxelData>> voxelCache;  ///< created on first use
    bool archiveReaderReady = false;

    /// The registered manager; logs "There is no Voxel Manager in the scene!" and returns null when none.
    static VoxelManager* Instance();

    /// Makes the raw-file archive reader ready on first call; later calls do nothing.
    void LoadArchiveReader();
    /// A grid of model `modelIndex` of `modelpath` (inside the raw-file folder, no ".vox"): copied from
    /// the cache on a hit; on a miss parsed through the archive path of VoxelParser (the one parse of
    /// a model, shared with the model sources) and cached. Nothing (cache unchanged) when parsing fails.
    std::optional<VoxelData> LoadAndCacheVoxFile(const std::string& modelpath, int modelIndex);
    /// Number of cached models.
    size_t CachedModelCount() const { return voxelCache ? voxelCache->size() : 0; }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
