#include "game/voxel/manager/VoxelManager.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/voxel/manager/VoxelParser.h"

namespace game {

namespace {

engine::Ref<VoxelManager>& Registered() {
    static engine::Ref<VoxelManager> instance;
    return instance;
}

}  // namespace

VoxelManager* VoxelManager::Instance() {
    VoxelManager* vm = Registered().Get();
    if (!vm) engine::Debug::LogError("There is no Voxel Manager in the scene!");
    return vm;
}

void VoxelManager::Awake() {
    archiveReaderReady = false;
    if (Registered().Get() && Registered().Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Registered() = this;
    // Persistence applies to root objects. Keeping the whole hierarchy of a manager placed under a
    // parent would carry the rest of that scene into every later one: only its own object is kept.
    if (transform()->parent()) {
        engine::Debug::LogWarning("VoxelManager: '" + gameObject()->name() + "' is under '" +
                                  transform()->parent()->gameObject()->name() +
                                  "'; moved to the root so that only it is kept across scene loads");
        transform()->SetParent(nullptr, /*worldPositionStays=*/true);
    }
    engine::DontDestroyOnLoad(gameObject());
}

void VoxelManager::OnDestroy() {
    if (Registered().Get() == this) Registered().Reset();
}

void VoxelManager::LoadArchiveReader() {
    if (archiveReaderReady) return;
    archiveReaderReady = true;
    // The raw-file reader is created on first use by the resource service; taking it here makes sure
    // it exists before the first archive read.
    (void)engine::Resources::RawFiles();
}

std::optional<VoxelData> VoxelManager::LoadAndCacheVoxFile(const std::string& modelpath, int modelIndex) {
    if (!voxelCache) voxelCache = std::make_unique<std::map<CacheKey, CachedVoxelData>>();
    CacheKey key{modelpath, modelIndex};
    if (auto hit = voxelCache->find(key); hit != voxelCache->end()) return VoxelData(hit->second.GetCopy());

    std::optional<VoxelData> data = VoxelParser(modelpath, modelIndex, false).ParseToVoxelData();
    if (!data || !data->IsCreated()) return std::nullopt;
    voxelCache->emplace(std::move(key), data->ToCachedVoxelData().GetCopy());
    return data;
}

}  // namespace game
