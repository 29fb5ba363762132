#include "content/scenes/city/StreamedVoxFile.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/resources/ArchiveReader.h"
#include "engine/resources/Resources.h"
#include "engine/vox/VoxReader.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/manager/VoxelParser.h"
#include "game/voxel/objects/VoxelObjBase.h"

namespace content {
namespace {

// The steps of the voxel parser's archive load, without its look-up of the voxel manager (a scene
// object, main thread only): reading, decoding and building the grid touch nothing shared.
std::optional<game::VoxelData> ReadGrid(const engine::IArchiveReader& raw, const std::string& modelPath,
                                        int modelIndex) {
    const game::VoxelParser parser(modelPath, modelIndex, false);
    std::optional<std::vector<uint8_t>> bytes =
        raw.Exists(parser.path) ? raw.Read(parser.path) : std::nullopt;
    if (!bytes) {
        engine::Debug::LogError("The file " + parser.path + " does not exist!");
        return std::nullopt;
    }
    std::optional<engine::VoxModel> model =
        parser.GetModelFromVoxFile(engine::ReadVox(*bytes, parser.path).file);
    if (!model) return std::nullopt;
    return game::VoxelData::FromModel(*model);
}

}  // namespace

void StreamedVoxFile::Prepare() {
    if (reading.IsValid() || handedOver) return;
    if (modelPath.empty() || modelIndex < 0) return;  // Load reports it
    // The raw-file reader is made on first use: take it here, on the main thread.
    if (game::VoxelManager* manager = game::VoxelManager::Instance()) manager->LoadArchiveReader();
    const engine::IArchiveReader* raw = &engine::Resources::RawFiles();
    read = std::make_shared<std::optional<game::VoxelData>>();
    reading = engine::Jobs().Schedule(
        "CityModelRead",
        [raw, out = read, path = modelPath, index = modelIndex] { *out = ReadGrid(*raw, path, index); });
}

std::optional<game::VoxelData> StreamedVoxFile::TakeGrid() {
    if (reading.IsValid()) {
        reading.Complete();
        const bool failed = reading.Failed();
        reading.Reset();
        std::optional<game::VoxelData> grid = failed ? std::nullopt : std::move(*read);
        read.reset();
        if (failed) engine::Debug::LogError("City: the model " + modelPath + " could not be read", name());
        return grid;
    }
    const engine::IArchiveReader& raw = engine::Resources::RawFiles();
    if (game::VoxelManager* manager = game::VoxelManager::Instance()) manager->LoadArchiveReader();
    return ReadGrid(raw, modelPath, modelIndex);
}

void StreamedVoxFile::Load(bool editorMode) {
    VoxDataProvider::Load(editorMode);
    started = true;
    handedOver = false;
    if (paced && !woken && !editorMode) return;  // the streaming's Wake hands it over
    HandOver();
}

void StreamedVoxFile::Wake() {
    if (woken) return;
    woken = true;
    // Woken before the first frame (switched on and woken in one go): the first frame hands over.
    if (started && !handedOver) HandOver();
}

void StreamedVoxFile::HandOver() {
    game::VoxelObjBase* target = Target();
    if (!target) return;
    if (modelPath.find_first_not_of(" \t\r\n") == std::string::npos) {
        engine::Debug::LogWarning("Model path is empty!", name());
        return;
    }
    if (modelIndex < 0) {
        engine::Debug::LogWarning("Model index can not be smaller than zero!", name());
        return;
    }
    handedOver = true;
    std::optional<game::VoxelData> grid = TakeGrid();
    // Passed on even when it is nothing: the object then reports the missing grid and goes invalid.
    std::unique_ptr<game::VoxelData> owned =
        grid ? std::make_unique<game::VoxelData>(std::move(*grid)) : nullptr;
    target->AssignVoxelData(owned, false);
}

void StreamedVoxFile::OnDestroy() {
    // The job writes into `read`, which it shares: nothing dangles, but the read is not left running.
    reading.Complete();
    reading.Reset();
}

}  // namespace content
