#pragma once
// The raw-file folder: files the game reads by their exact path inside it (".vox" models), through
// an archive reader so that a packed archive can replace the plain folder without touching callers.
//
//   engine::IArchiveReader& raw = engine::Resources::RawFiles();
//   if (raw.Exists("Buildings/house1.vox")) {
//       std::optional<std::vector<uint8_t>> bytes = raw.Read("Buildings/house1.vox");
//   }
//
// Paths are relative, '/'-separated and include the extension. A path that would leave the archive
// ("..", absolute) is refused with a warning and reads as missing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class IArchiveReader {
public:
    virtual ~IArchiveReader() = default;
    /// True when the archive holds a file at `path`. Quiet for a missing file.
    virtual bool Exists(std::string_view path) const = 0;
    /// All bytes of the file at `path`; nothing (with a warning) when missing or unreadable.
    virtual std::optional<std::vector<uint8_t>> Read(std::string_view path) const = 0;
    /// Where the files come from, for logs.
    virtual std::string Location() const = 0;
};

/// An archive reader over a plain folder. Reads the disk on every call (no caching): the files are
/// read once per load anyway. Safe to call from any thread.
class FolderArchiveReader final : public IArchiveReader {
public:
    explicit FolderArchiveReader(std::filesystem::path folder);

    bool Exists(std::string_view path) const override;
    std::optional<std::vector<uint8_t>> Read(std::string_view path) const override;
    std::string Location() const override { return folder.string(); }

    /// The file for `path` inside the folder, or nothing (with a warning) for a refused path.
    std::optional<std::filesystem::path> FileFor(std::string_view path) const;

private:
    std::filesystem::path folder;
};

}  // namespace engine
