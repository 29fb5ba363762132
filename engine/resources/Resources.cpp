/*
 * Finds asset files by path and keeps one shared object per type and path. Byte and text loads
 * check the path, resolve it under the root and read the file on each call; typed loads go through
 * LoadAny, which looks in the cache and then runs the registered loader. The settings, loaders and
 * cache sit in one State behind a mutex that is not recursive, so it is released before files are
 * resolved or a loader runs; code holding it must not call Root() or another locking method.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/resources/ResourcePath.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The order in which extensions are tried; the documented contract of Resources::Resolve.
constexpr std::array<std::string_view, 8> kExtensionOrder = {".json", ".txt", ".bytes", ".vox",
                                                             ".wav",  ".ogg", ".png",   ".bin"};

struct LoaderEntry {
    std::string typeName;
    std::function<std::shared_ptr<void>(std::string_view)> load;
};

struct State {
    std::mutex mutex;
    fs::path root;
    std::unique_ptr<IArchiveReader> rawFiles;
    // True while a reader given to SetRawFiles is installed; SetRoot then leaves rawFiles alone
    // instead of pointing it at the new root.
    bool customRawFiles = false;
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // Keyed by type and by the path text as asked for, so "Sounds/Bgm1" and "Sounds/Bgm1.wav" are
    // two entries even when both lead to the same file.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;

    State() {
        const char* env = std::getenv("RUBBLE_ASSETS");
        // A variable that is set but empty counts as unset.
        root = env != nullptr && env[0] != '\0' ? fs::path(env) : fs::path("assets");
        rawFiles = std::make_unique<FolderArchiveReader>(root / "raw");
    }
};

State& GetState() {
    // Built on the first call, which is when the environment is read; changing the variable later
    // has no effect, only SetRoot does.
    static State state;
    return state;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

/// "Name.<ext>" with exactly one extension, found by listing the folder.
std::optional<fs::path> FindAnyExtension(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    std::vector<fs::path> matches;
    // A folder that is missing or cannot be listed sets ec and ends the loop, leaving whatever
    // matched so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        // For the name "Bgm1", "Bgm10.mp3" fails because the character after the name is '0' and
        // not '.', and "Bgm1." fails because nothing follows the dot.
        if (file.size() <= name.size() + 1 || file.compare(0, name.size(), name) != 0 ||
            file[name.size()] != '.') {
            continue;
        }
        if (file.find('.', name.size() + 1) != std::string::npos) continue;
        if (IsFile(it->path())) matches.push_back(it->path());
    }
    if (matches.empty()) return std::nullopt;
    // Directory listing order is unspecified, so the smallest path is taken to make the choice
    // repeatable.
    return *std::min_element(matches.begin(), matches.end());
}

std::optional<fs::path> ResolveUnder(const fs::path& root, std::string_view path) {
    const fs::path base = root / fs::path(path);
    std::optional<fs::path> found;
    if (IsFile(base)) {
        found = base;
    } else {
        for (std::string_view ext : kExtensionOrder) {
            fs::path candidate = base;
            // Appending keeps dots that belong to the name: "Dir/v1.2" is tried as
            // "Dir/v1.2.json", where replace_extension would give "Dir/v1.json".
            candidate += ext;
            if (IsFile(candidate)) {
                found = candidate;
                break;
            }
        }
        if (!found) found = FindAnyExtension(base.parent_path(), base.filename().string());
    }
    // A link inside the assets folder must not lead the game outside it.
    if (found && !resources_detail::IsInside(root, *found)) return std::nullopt;
    return found;
}

/// Resolves with the warnings that the loading calls give.
std::optional<fs::path> ResolveOrWarn(std::string_view path) {
    std::string problem = resources_detail::CheckRelativePath(path);
    if (!problem.empty()) {
        Debug::LogWarning("Resource path \"" + std::string(path) + "\" is refused: " + problem);
        return std::nullopt;
    }
    // Works on a copy of the root, so the search and the warning agree even if SetRoot runs in
    // between.
    fs::path root = Resources::Root();
    std::optional<fs::path> file = ResolveUnder(root, path);
    if (!file)
        Debug::LogWarning("Resource \"" + std::string(path) + "\" not found in \"" + root.string() + "\"");
    return file;
}

}  // namespace

void Resources::SetRoot(fs::path root) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
    s.cache.clear();
    if (!s.customRawFiles) s.rawFiles = std::make_unique<FolderArchiveReader>(s.root / "raw");
}

fs::path Resources::Root() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.root;
}

std::optional<fs::path> Resources::Resolve(std::string_view path) {
    if (!resources_detail::CheckRelativePath(path).empty()) return std::nullopt;
    return ResolveUnder(Root(), path);
}

bool Resources::Exists(std::string_view path) {
    return Resolve(path).has_value();
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
    std::optional<fs::path> file = ResolveOrWarn(path);
    if (!file) return std::nullopt;
    auto bytes = resources_detail::ReadWholeFile(*file);
    if (!bytes) Debug::LogWarning("Resource file \"" + file->string() + "\" could not be read");
    return bytes;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto bytes = LoadBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

IArchiveReader& Resources::RawFiles() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // The lock covers only the pointer lookup; the caller uses the reader after it is released.
    return *s.rawFiles;
}

fs::path Resources::RawFolder() {
    return Root() / "raw";
}

void Resources::SetRawFiles(std::unique_ptr<IArchiveReader> reader) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Must come before the next line, whose move empties reader; tested afterwards, an installed
    // reader would look like none and the next SetRoot would replace it.
    s.customRawFiles = reader != nullptr;
    s.rawFiles = reader ? std::move(reader) : std::make_unique<FolderArchiveReader>(s.root / "raw");
}

void Resources::RegisterAny(std::type_index type, std::string_view typeName, AnyLoader loader) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.loaders[type] = LoaderEntry{std::string(typeName), std::move(loader)};
    // Objects made by the previous loader of this type are not what the new one would make.
    std::erase_if(s.cache, [type](const auto& entry) { return entry.first.first == type; });
}

bool Resources::IsRegisteredAny(std::type_index type) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.loaders.count(type) != 0;
}

std::shared_ptr<void> Resources::LoadAny(std::type_index type, std::string_view path) {
    State& s = GetState();
    // Holds a copy of the loader, so a Register or ResetLoaders call made while it runs cannot
    // destroy the function in use.
    LoaderEntry entry;
    {
        std::lock_guard lock(s.mutex);
        auto cached = s.cache.find({type, std::string(path)});
        // A hit needs no loader lookup and returns the very object that earlier callers hold.
        if (cached != s.cache.end()) return cached->second;
        auto it = s.loaders.find(type);
        if (it == s.loaders.end()) {
            Debug::LogWarning("Resource \"" + std::string(path) +
                              "\": no loader is registered for its type (" + type.name() + ")");
            return nullptr;
        }
        entry = it->second;
    }
    // The loader runs unlocked: it may read files or load other resources itself.
    std::shared_ptr<void> object = entry.load(path);
    if (object == nullptr) {
        Debug::LogWarning("Resource \"" + std::string(path) + "\" could not be loaded as " + entry.typeName);
        return nullptr;
    }
    std::lock_guard lock(s.mutex);
    // If a nested or concurrent load got there first, every caller still shares one object.
    auto [it, inserted] = s.cache.try_emplace({type, std::string(path)}, std::move(object));
    return it->second;
}

void Resources::ClearCache() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

void Resources::ResetLoaders() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.loaders.clear();
}

}  // namespace engine
