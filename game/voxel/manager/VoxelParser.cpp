/*
 * Turns one model of a `.vox` file into a voxel grid. Three readers fetch and decode the bytes,
 * from the archive, the plain folder or the application resources, and ToGrid takes any of their
 * results through model selection to the grid builder. An empty optional from any step passes
 * straight through to the caller.
 */
#include "game/voxel/manager/VoxelParser.h"

#include "engine/core/Log.h"
#include "engine/resources/ArchiveReader.h"
#include "engine/resources/Resources.h"
#include "engine/vox/VoxReader.h"
#include "game/voxel/manager/VoxelManager.h"

#include <filesystem>
#include <system_error>

namespace game {

VoxelParser::VoxelParser(const std::string& modelPath, int modelIndex, bool editorMode_)
    : path(modelPath + ".vox"), index(modelIndex), editorMode(editorMode_) {}

// Leaves `path` empty, so the result is meant for ResourceToVoxelData, which does not consult
// `editorMode`.
VoxelParser VoxelParser::ForResource(bool editorMode, const std::string& resourceName, int modelIndex) {
    VoxelParser parser;
    parser.name = resourceName;
    parser.index = modelIndex;
    parser.editorMode = editorMode;
    return parser;
}

std::optional<VoxelData> VoxelParser::ParseToVoxelData() const {
    return ToGrid(editorMode ? ReadVoxUsingIO() : ReadVoxUsingArchive());
}

std::optional<VoxelData> VoxelParser::ResourceToVoxelData() const {
    return ToGrid(ReadVoxUsingResources());
}

std::optional<VoxelData> VoxelParser::ToGrid(const std::optional<engine::VoxFile>& file) const {
    std::optional<engine::VoxModel> model = GetModelFromVoxFile(file);
    if (!model) return std::nullopt;
    // A cell outside the model's size is logged by the grid builder and abandons the load.
    return VoxelData::FromModel(*model);
}

std::optional<engine::VoxFile> VoxelParser::ReadVoxUsingResources() const {
    // The name is used as given: no ".vox" is appended here, unlike `path`.
    const std::string resource = "Voxels/" + name;
    std::optional<std::vector<uint8_t>> bytes = engine::Resources::LoadBytes(resource);
    if (!bytes) return std::nullopt;
    return engine::ReadVox(*bytes, resource).file;
}

std::optional<engine::VoxFile> VoxelParser::ReadVoxUsingArchive() const {
    VoxelManager* manager = VoxelManager::Instance();
    if (!manager) return std::nullopt;
    // Must come before the first read from the archive, which is why this route needs a registered
    // manager.
    manager->LoadArchiveReader();
    engine::IArchiveReader& raw = engine::Resources::RawFiles();
    // A missing file and a failed read both end up empty and share the error below.
    std::optional<std::vector<uint8_t>> bytes = raw.Exists(path) ? raw.Read(path) : std::nullopt;
    if (!bytes) {
        engine::Debug::LogError("The file " + path + " does not exist!");
        return std::nullopt;
    }
    return engine::ReadVox(*bytes, path).file;
}

std::optional<engine::VoxFile> VoxelParser::ReadVoxUsingIO() const {
    // The folder reader refuses paths that would leave the raw-file folder ("..", absolute).
    engine::FolderArchiveReader folder(engine::Resources::RawFolder());
    std::optional<std::filesystem::path> file = folder.FileFor(path);
    // With an error code, a file system failure makes the check return false instead of throwing.
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        engine::Debug::LogError("Invalid Path, file does not exist");
        return std::nullopt;
    }
    return engine::ReadVoxFile(*file).file;
}

std::optional<engine::VoxModel> VoxelParser::GetModelFromVoxFile(
    const std::optional<engine::VoxFile>& file) const {
    if (!file) return std::nullopt;
    // For a file of 2 models, 0 and 1 pass while -1 and 2 are refused; a file without models
    // refuses every index.
    if (index < 0 || size_t(index) >= file->models.size()) {
        engine::Debug::LogError(
            "Invalid modelIndex, your index is too high and is not present in the vox file!");
        return std::nullopt;
    }
    // Returned as a copy, so the model outlives the decoded file, which is a temporary in the
    // callers.
    return file->models[size_t(index)];
}

}  // namespace game
