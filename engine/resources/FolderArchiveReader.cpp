/*
 * Reads files from one plain folder by exact relative path. Exists and Read both go through
 * FileFor, which judges only the text of the path, and then test what is on disk: a regular file
 * that still lies inside the folder once links are followed.
 */
#include <system_error>

#include "engine/core/Log.h"
#include "engine/resources/ArchiveReader.h"
#include "engine/resources/ResourcePath.h"

namespace engine {

namespace fs = std::filesystem;

FolderArchiveReader::FolderArchiveReader(fs::path folder) : folder(std::move(folder)) {}

std::optional<fs::path> FolderArchiveReader::FileFor(std::string_view path) const {
    std::string problem = resources_detail::CheckRelativePath(path);
    if (!problem.empty()) {
        Debug::LogWarning("Raw file path \"" + std::string(path) + "\" is refused: " + problem);
        return std::nullopt;
    }
    // Joining with an absolute path would discard the folder, so a leading '/' has to be refused
    // before this point.
    return folder / fs::path(path);
}

bool FolderArchiveReader::Exists(std::string_view path) const {
    // A missing file stays quiet here, but a refused path has already been logged by FileFor.
    std::optional<fs::path> file = FileFor(path);
    std::error_code ec;
    return file && fs::is_regular_file(*file, ec) && resources_detail::IsInside(folder, *file);
}

std::optional<std::vector<uint8_t>> FolderArchiveReader::Read(std::string_view path) const {
    std::optional<fs::path> file = FileFor(path);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec) || !resources_detail::IsInside(folder, *file)) {
        Debug::LogWarning("Raw file \"" + std::string(path) + "\" not found in \"" + folder.string() + "\"");
        return std::nullopt;
    }
    auto bytes = resources_detail::ReadWholeFile(*file);
    if (!bytes) Debug::LogWarning("Raw file \"" + file->string() + "\" could not be read");
    return bytes;
}

}  // namespace engine
