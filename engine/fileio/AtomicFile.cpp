/*
 * Writes a file through a temporary sibling that replaces the target by rename, so readers see
 * either the old content or the complete new one. Write fills a buffer that Flush drains to the
 * descriptor, and Commit flushes, syncs, closes and renames. The first error is kept and turns
 * later steps into no-ops, so callers may check only Commit's result. Without a successful Commit,
 * the destructor removes the temporary. Devices and pipes are written directly, which an empty
 * `temporary` marks.
 */
#include "engine/fileio/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr size_t kBufferBytes = size_t(1) << 16;

/// A name in the target's folder that no other writer (thread or process) uses at the same time.
fs::path TemporaryName(const fs::path& target, unsigned attempt) {
    // The counter separates writers within the process and the pid separates processes. Staying in
    // the target's folder keeps the rename on one filesystem, which rename requires.
    static std::atomic<unsigned> counter{0};
    const unsigned n = counter.fetch_add(1) + attempt;
    return target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                                   "-" + std::to_string(n));
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target_) : target(std::move(target_)) {
    buffer.reserve(kBufferBytes);
    std::error_code ec;
    // Renaming over a symlink would replace the link itself, so the file it points to becomes the
    // target.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            Fail("it is a folder", 0);
            return;
        }
        if (!S_ISREG(st.st_mode)) {  // a device or a pipe: nothing to rename over, write it in place
            fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) Fail("", errno);
            return;
        }
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(target, attempt);
        // O_EXCL makes creation fail if the name exists, such as a leftover from an earlier
        // process with the same pid; only that error is worth another name.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) {
        // Saved first, because clearing the path could change errno.
        const int e = errno;
        temporary.clear();
        Fail("", e);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed) Abandon();
}

void AtomicFileWriter::Fail(std::string_view what, int errnoValue) {
    // Keeps the first failure, which is the cause; later ones tend to be consequences.
    if (!error.empty()) return;
    error = "cannot write " + target.string() + ": ";
    if (!what.empty()) error += what;
    if (!what.empty() && errnoValue != 0) error += ": ";
    if (errnoValue != 0) error += std::strerror(errnoValue);
}

// May be called repeatedly: both members are reset once released. Bytes already sent to a device
// are not undone.
void AtomicFileWriter::Abandon() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
}

bool AtomicFileWriter::Flush() {
    size_t done = 0;
    while (error.empty() && done < buffer.size()) {
        // write may accept only part of the data, so the loop resumes at `done`; a signal
        // interruption simply retries.
        const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail("", n < 0 ? errno : ENOSPC);  // a write of nothing means there is no room
            break;
        }
        done += size_t(n);
    }
    // Emptied on failure too, since the stored error stops any further output.
    buffer.clear();
    return error.empty();
}

bool AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
    if (!error.empty() || committed) return false;
    while (!bytes.empty()) {
        // The buffer is never full here, so each pass takes at least one byte. With 65000 bytes
        // held and 1000 coming in, 536 fill it to 65536 and trigger a flush, and the other 464
        // stay buffered.
        const size_t take = std::min(bytes.size(), kBufferBytes - buffer.size());
        buffer.insert(buffer.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(take));
        bytes = bytes.subspan(take);
        if (buffer.size() == kBufferBytes && !Flush()) return false;
    }
    return true;
}

bool AtomicFileWriter::Write(std::string_view text) {
    return Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

WriteResult AtomicFileWriter::Commit() {
    if (committed) return {error};
    if (error.empty()) Flush();
    // The data reaches the disk before the name does, so that a crash never leaves a renamed but
    // empty file. A device written in place may not support fsync; that is no failure.
    if (error.empty() && !temporary.empty() && ::fsync(fd) != 0) Fail("", errno);
    if (fd >= 0) {
        const int closed = ::close(fd);
        // Reset before the result is checked, so that Abandon cannot close the same descriptor
        // twice.
        fd = -1;
        // Some filesystems report a delayed write error only at close, so this must come before
        // the rename.
        if (closed != 0 && error.empty()) Fail("", errno);
    }
    if (error.empty() && !temporary.empty()) {
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            Fail("", errno);
        } else {
            temporary.clear();
        }
    }
    // Leaves the old target untouched; a repeated Commit then returns the same error.
    if (!error.empty()) Abandon();
    committed = error.empty();
    return {error};
}

WriteResult WriteFileAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
    AtomicFileWriter out(path);
    // The result can be ignored because Commit reports the stored error.
    out.Write(bytes);
    return out.Commit();
}

WriteResult WriteFileAtomically(const fs::path& path, std::string_view text) {
    AtomicFileWriter out(path);
    out.Write(text);
    return out.Commit();
}

// By default SIGXFSZ ends the process when a write passes the file size limit; once ignored, write
// fails with EFBIG and Flush records it. The setting is process-wide.
void IgnoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace engine
