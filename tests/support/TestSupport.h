#pragma once
// Helpers shared by the test programs.

#include <filesystem>
#include <string>

namespace testing_support {

/// A fresh empty folder under the system temp folder, removed with everything in it on destruction.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "rubble-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

/// The generated assets folder of the build (RUBBLE_ASSETS), or empty when unknown.
std::filesystem::path AssetsDir();

}  // namespace testing_support
