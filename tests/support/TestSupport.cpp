/*
 * Gives tests a scratch folder that lives as long as its object, and the assets path from the
 * environment.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <random>
#include <system_error>

namespace testing_support {

TempDir::TempDir(const std::string& prefix) {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path = base / (prefix + "-" + std::to_string(rd()));
        std::error_code ec;
        // Returns false for a folder that already exists, so only a newly created one ends the
        // loop.
        if (std::filesystem::create_directories(path, ec)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::filesystem::path AssetsDir() {
    const char* dir = std::getenv("RUBBLE_ASSETS");
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

}  // namespace testing_support
