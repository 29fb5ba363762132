#pragma once
// Files written whole or not at all. The bytes go to a temporary file beside the target; every write,
// the flush to disk and the close are checked, and only then is the temporary renamed over the
// target. A failure (a full disk, a file-size limit, a missing folder) leaves the target as it was
// (absent, or its old contents) and no temporary behind, and says why.
//
//   engine::AtomicFileWriter out("mesh.obj");
//   out.Write("v 0 0 0\n");                      // buffered; a failure is kept, later writes do nothing
//   if (engine::WriteResult r = out.Commit(); !r) Log(r.error);   // "cannot write mesh.obj: No space ..."
//
//   if (auto r = engine::WriteFileAtomically("shot.png", bytes); !r) ...
//
// A target that exists and is not a regular file (a device such as /dev/null or /dev/full, a pipe)
// cannot be replaced: it is written in place, with every write checked all the same. A symbolic link
// is followed, so the file it points at is replaced and the link kept.
//
// Processes should ignore SIGXFSZ (the app and the tools do), so that a write beyond a file-size
// limit fails here with "File too large" instead of killing the process without a word.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Outcome of a write: true when the file is in place; otherwise `error` says what failed.
struct WriteResult {
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

class AtomicFileWriter {
public:
    /// Opens the temporary file beside `target` (a failure shows in Error() and Commit()).
    explicit AtomicFileWriter(std::filesystem::path target);
    /// Without a successful Commit the temporary file is removed and the target left untouched.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Appends bytes; false once any write has failed (later ones are then skipped).
    bool Write(std::span<const uint8_t> bytes);
    bool Write(std::string_view text);
    /// Writes what is buffered, flushes it to the disk, closes and renames into place.
    WriteResult Commit();
    /// The first failure so far, or empty.
    const std::string& Error() const { return error; }
    const std::filesystem::path& Target() const { return target; }

private:
    bool Flush();
    void Fail(std::string_view what, int errnoValue);
    void Abandon();

    std::filesystem::path target;
    std::filesystem::path temporary;  ///< empty when writing in place
    int fd = -1;
    bool committed = false;
    std::string error;
    std::vector<uint8_t> buffer;
};

/// Writes `bytes` to `path` whole or not at all.
WriteResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

/// Makes the process ignore SIGXFSZ, so that writes past a file-size limit fail with an error the
/// program reports instead of ending it. Call once at start-up.
void IgnoreFileSizeSignal();

}  // namespace engine
