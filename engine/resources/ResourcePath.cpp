/*
 * Path checks and whole-file reading for the resource code. CheckRelativePath looks only at the
 * text of a path, while IsInside follows links on disk, so callers use both: the first before
 * joining a path to its root, the second once a file has been found.
 */
#include "engine/resources/ResourcePath.h"

#include <fstream>
#include <system_error>

namespace engine::resources_detail {

namespace fs = std::filesystem;

std::string CheckRelativePath(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.front() == '/') return "absolute paths are not allowed";
    if (path.find('\\') != std::string_view::npos) return "backslashes are not allowed";
    if (path.find('\0') != std::string_view::npos) return "NUL characters are not allowed";
    size_t start = 0;
    // The <= lets a trailing slash yield one last empty segment: for "Sounds/" start reaches 7,
    // the path's size, and the path is refused, while "Sounds/Bgm1" leaves the loop with start at
    // 12.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return "empty path segments are not allowed";
        if (segment == "..") return "it leaves the assets folder";
        if (segment == ".") return "\".\" segments are not allowed";
        start = end + 1;
    }
    return {};
}

bool IsInside(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    fs::path realFile = fs::canonical(file, ec);
    if (ec) return false;
    auto r = realRoot.begin();
    auto f = realFile.begin();
    // Compares whole path elements, so "/a/assets2/x" is not inside "/a/assets" although the text
    // begins the same.
    for (; r != realRoot.end(); ++r, ++f) {
        if (f == realFile.end() || *r != *f) return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and comes back as an empty vector, which is distinct from the
    // nullopt of a failure.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

}  // namespace engine::resources_detail
