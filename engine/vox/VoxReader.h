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
// checked against the bytes that hold it, and the model list (which a scene graph can make far longer
// than the file, by placing one model from many transforms) is counted before it is built and refused
// beyond kVoxMaxListedModels entries or kVoxMaxListedCells cells. A fault in the file's structure
// gives no file and one error line naming the file. A bad model (a side outside 1..256, a cell of
// colour index 0, a scene node pointing at a node or model the file lacks) spoils only itself: the
// file loads, the bad model stands in empty (VoxModel::Usable() is false) and one warning line names
// it.

#include "engine/vox/VoxFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Outcome of a read: a file, or no file and the reason.
struct VoxReadResult {
    std::optional<VoxFile> file;
    std::string error;  ///< "Vox file NAME: what is wrong" when file is empty
    /// One "Vox file NAME: ..." line per bad model or dangling scene node left out of a read file.
    std::vector<std::string> warnings;
};

/// Largest model side the format allows.
inline constexpr int kVoxMaxModelSide = 256;
/// Largest file ReadVoxFile loads (a full 256^3 model takes 64 MiB).
inline constexpr uintmax_t kVoxMaxFileBytes = uintmax_t(512) << 20;
/// Most entries a model list may have (placed copies of the stored models), far above what any
/// editor's scene holds.
inline constexpr size_t kVoxMaxListedModels = size_t(1) << 16;
/// Most cells the model list may hold in all, a model placed n times counting n times: as many as a
/// file of kVoxMaxFileBytes could store without placing any model twice.
inline constexpr uint64_t kVoxMaxListedCells = kVoxMaxFileBytes / 4;

/// Decodes a whole file from memory without logging (the fuzzer and tests use it directly).
VoxReadResult DecodeVox(std::span<const uint8_t> bytes, std::string_view fileName);
/// DecodeVox, logging the error line on failure and each warning line.
VoxReadResult ReadVox(std::span<const uint8_t> bytes, std::string_view fileName);
/// Reads and decodes a file from disk; a missing or unreadable file is an error like any other.
VoxReadResult ReadVoxFile(const std::filesystem::path& path);

}  // namespace engine
