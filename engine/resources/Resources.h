#pragma once
// Resources by path: the game names an asset by its path under the assets folder without the
// extension ("Sounds/Bgm1", "My/lang", "SandboxData/SandboxItemDataContainer").
//
//   engine::Resources::SetRoot(assetsDir);                        // app start-up (tests: RUBBLE_ASSETS)
//   std::optional<std::string> lang = engine::Resources::LoadText("My/lang");
//   if (!lang) { ... }                                            // missing: a warning was logged
//
//   // A service registers how to make its type from a path, once:
//   engine::Resources::Register<AudioClip>("AudioClip", [](std::string_view path) {
//       auto bytes = engine::Resources::LoadBytes(path);
//       return bytes ? DecodeWav(*bytes) : nullptr;
//   });
//   std::shared_ptr<AudioClip> clip = engine::Resources::Load<AudioClip>("Sounds/Bgm1");   // cached
//
// Extension resolution: "Dir/Name" names the file "Dir/Name" itself if it exists, else the first of
// Name.json, Name.txt, Name.bytes, Name.vox, Name.wav, Name.ogg, Name.png, Name.bin, else the
// alphabetically first other "Name.<ext>" (one extension, no further dots). Only regular files match.
// A path that is absolute, holds "..", "." or empty segments, or leads (through links) outside the
// root is refused with a warning and reads as missing.
//
// Everything is keyed by path; SetRoot and ClearCache invalidate cached objects (holders keep their
// shared_ptr). Main thread; the plain file reads (Exists, LoadText, LoadBytes) may be used from jobs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/resources/ArchiveReader.h"

namespace engine {

class Resources {
public:
    /// Sets the assets folder. Default: $RUBBLE_ASSETS when set, else "./assets". Drops the cache and
    /// points the raw-file reader at `<root>/raw` unless one was installed with SetRawFiles.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    /// The file a resource path names (see extension resolution above), or nothing. Quiet.
    static std::optional<std::filesystem::path> Resolve(std::string_view path);
    /// True when Resolve finds a file.
    static bool Exists(std::string_view path);
    /// The file's bytes as text; nothing with a warning when missing, refused or unreadable.
    static std::optional<std::string> LoadText(std::string_view path);
    /// The file's bytes; nothing with a warning when missing, refused or unreadable.
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);

    /// The raw-file folder (".vox" models by exact path): a FolderArchiveReader over `<root>/raw`
    /// unless another reader was installed. The reference is valid until the next SetRoot or
    /// SetRawFiles: take it where it is used, do not keep it.
    static IArchiveReader& RawFiles();
    /// Location of the plain raw-file folder, `<root>/raw` (design-time reads bypass the reader).
    static std::filesystem::path RawFolder();
    /// Installs a reader for the raw files (e.g. a packed archive); nullptr returns to the folder.
    static void SetRawFiles(std::unique_ptr<IArchiveReader> reader);

    /// Loader of one resource type: builds the object for a path, or returns null when it cannot.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(std::string_view path)>;

    /// Registers (or replaces) the loader of `T`; `typeName` appears in warnings.
    template <class T>
    static void Register(std::string_view typeName, Loader<T> loader) {
        RegisterAny(typeid(T), typeName, [loader = std::move(loader)](std::string_view path) {
            return std::shared_ptr<void>(loader(path));
        });
    }
    /// The cached `T` for `path`, loading it on first use. Null with a warning when no loader is
    /// registered for `T` or the loader fails (failures are not cached: a later call tries again).
    /// Every caller gets the same object, so a change to it is seen by later loads.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadAny(typeid(T), path));
    }
    /// True when a loader for `T` is registered.
    template <class T>
    static bool IsRegistered() {
        return IsRegisteredAny(typeid(T));
    }
    /// Forgets every cached object (loaders stay).
    static void ClearCache();
    /// Forgets every loader and cached object (tests).
    static void ResetLoaders();

private:
    using AnyLoader = std::function<std::shared_ptr<void>(std::string_view)>;
    static void RegisterAny(std::type_index type, std::string_view typeName, AnyLoader loader);
    static std::shared_ptr<void> LoadAny(std::type_index type, std::string_view path);
    static bool IsRegisteredAny(std::type_index type);
};

}  // namespace engine
