#include "game/voxel/sources/VoxDataProvider.h"

#include "engine/core/Log.h"
#include "engine/resources/ArchiveReader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/vox/VoxReader.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/manager/VoxelParser.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

namespace game {

namespace {

bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

/// Hands `grid` (possibly nothing) to the voxel object; nothing is reported there as a missing grid.
void Assign(VoxelObjBase& target, std::optional<VoxelData> grid, bool editorMode) {
    std::unique_ptr<VoxelData> owned = grid ? std::make_unique<VoxelData>(std::move(*grid)) : nullptr;
    target.AssignVoxelData(owned, editorMode);
}

}  // namespace

// ---- VoxDataProvider ----

void VoxDataProvider::Start() {
    FindTarget();
    Load(false);
}

void VoxDataProvider::FindTarget() {
    targetObj = gameObject()->GetComponent<VoxelObjBase>();
}

void VoxDataProvider::Load(bool editorMode) {
    FindTarget();
    if (!Target()) {
        engine::Debug::LogWarning("No voxel object found to load the model into!", name());
        return;
    }
    if (editorMode) Target()->Clear();
}

void VoxDataProvider::Clear() {
    FindTarget();
    if (VoxelObjBase* target = Target()) target->Clear();
}

void VoxDataProvider::ResetVoxelObject() {
    Clear();
    Load(false);
}

// ---- VoxFileDataProvider ----

void VoxFileDataProvider::Load(bool editorMode) {
    VoxDataProvider::Load(editorMode);
    VoxelObjBase* target = Target();
    if (!target) return;
    if (IsBlank(modelPath)) {
        engine::Debug::LogWarning("Model path is empty!", name());
        return;
    }
    if (modelIndex < 0) {
        engine::Debug::LogWarning("Model index can not be smaller than zero!", name());
        return;
    }
    if (!editorMode && useModelCaching) {
        // Passed on even when it is nothing: the object then reports the missing grid and goes invalid.
        VoxelManager* manager = VoxelManager::Instance();
        Assign(*target, manager ? manager->LoadAndCacheVoxFile(modelPath, modelIndex) : std::nullopt, false);
        return;
    }
    std::optional<VoxelData> grid = VoxelParser(modelPath, modelIndex, editorMode).ParseToVoxelData();
    if (grid) Assign(*target, std::move(grid), editorMode);
}

engine::Routine VoxFileDataProvider::LoadFileUsingWebRequest() {
    // There is no network here: the "request" reads the raw-file location through the archive
    // reader, and its answer is taken on the next frame, as a download's would be.
    const std::string path = modelPath + ".vox";
    std::optional<std::vector<uint8_t>> bytes;
    if (!IsBlank(modelPath)) {
        engine::IArchiveReader& raw = engine::Resources::RawFiles();
        if (raw.Exists(path)) bytes = raw.Read(path);
    }
    co_await engine::NextFrame{};
    std::optional<VoxelData> grid;
    if (bytes && !bytes->empty()) {
        engine::VoxReadResult read = engine::ReadVox(*bytes, path);
        if (read.file && modelIndex >= 0 && size_t(modelIndex) < read.file->models.size())
            grid = VoxelData::FromModel(read.file->models[size_t(modelIndex)]);
    }
    FindTarget();
    if (!grid || !Target()) {
        engine::Debug::LogError("Error reading vox file", name());
        co_return;
    }
    Assign(*Target(), std::move(grid), false);
}

// ---- VoxelObject ----

void VoxelObject::Load(bool editorMode) {
    VoxDataProvider::Load(editorMode);
    VoxelObjBase* target = Target();
    if (!target) return;
    if (IsBlank(modelName)) {
        engine::Debug::LogWarning("Model name is empty!", name());
        return;
    }
    if (modelIndex < 0) {
        engine::Debug::LogWarning("Model index can not be smaller than zero!", name());
        return;
    }
    Assign(*target, VoxelParser::ForResource(false, modelName, modelIndex).ResourceToVoxelData(), editorMode);
}

// ---- VoxCubeDataProvider ----

void VoxCubeDataProvider::Load(bool editorMode) {
    VoxDataProvider::Load(editorMode);
    VoxelObjBase* target = Target();
    if (!target) return;
    if (cubeSize < 1 || cubeSize > engine::kVoxMaxModelSide) {
        // A negative size would overflow the cell count; beyond a model's largest side the grid
        // would not fit the meshers' limits either.
        engine::Debug::LogWarning("Cube size must be between 1 and 256, not " + std::to_string(cubeSize),
                                  name());
        return;
    }
    const size_t count = size_t(cubeSize) * size_t(cubeSize) * size_t(cubeSize);
    std::vector<Voxel> cells(count, Voxel(0, 1));
    const engine::Color palette[] = {cubeColor};
    Assign(*target, VoxelData(cells, palette, {cubeSize, cubeSize, cubeSize}), editorMode);
}

}  // namespace game
