#pragma once
// Checks and file helpers shared by Resources and the folder archive reader.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::resources_detail {

/// Empty when `path` is a relative path of plain segments ("Sounds/Bgm1"); otherwise why it is
/// refused (empty, absolute, a "." or ".." segment, an empty segment, a backslash or a NUL).
std::string CheckRelativePath(std::string_view path);

/// True when `file` (after following links) lies inside `root` (after following links).
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& file);

/// The whole file, or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& file);

}  // namespace engine::resources_detail
