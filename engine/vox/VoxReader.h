#pragma once
// Reads `.vox` files (the RIFF-style chunk format: MAIN with SIZE/XYZI model pairs, an optional RGBA
// palette and an optional scene graph of transform, group and shape nodes).
//
//   std::vector<uint8_t> bytes = LoadBytes("Buildings/House.vox");
//   engine::VoxReadResult r = engine::ReadVox(bytes, "Buildings/House.vox");
//   if (!r.file) return;                       // already logged: "Vox file Buildings/House.vox: ..."
//   for (const engine::VoxModel& m : r.file->models) ...
//
// Model list: in file order of the transform nodes whose child is a shape node, each contributing
// its shape node's model ids in order (a model referenced twice is listed twice). A file with models
// but no scene graph at all (older writers) lists its models in file order.
//
// Bad input never crashes and never allocates more than the input's size justifies: every count is
// checked against the bytes that hold it. Any fault gives no file and one error line naming the file.

#include "engine/vox/VoxFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// Outcome of a read: a file, or no file and the reason.
struct VoxReadResult {
    std::optional<VoxFile> file;
    std::string error;  ///< "Vox file NAME: what is wrong" when file is empty
};

/// Largest model side the format allows.
inline constexpr int kVoxMaxModelSide = 256;
/// Largest file ReadVoxFile loads (a full 256^3 model takes 64 MiB).
inline constexpr uintmax_t kVoxMaxFileBytes = uintmax_t(512) << 20;

/// Decodes a whole file from memory without logging (the fuzzer and tests use it directly).
VoxReadResult DecodeVox(std::span<const uint8_t> bytes, std::string_view fileName);
/// DecodeVox, logging the error line on failure.
VoxReadResult ReadVox(std::span<const uint8_t> bytes, std::string_view fileName);
/// Reads and decodes a file from disk; a missing or unreadable file is an error like any other.
VoxReadResult ReadVoxFile(const std::filesystem::path& path);

}  // namespace engine
