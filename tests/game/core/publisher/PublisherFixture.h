#pragma once
// A run with a temporary settings store and a temporary assets folder holding the files a test
// writes (the publisher settings, the text table), and a recording stand-in for the host service.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/store/SettingsStore.h"
#include "game/core/publisher/PublisherHost.h"
#include "tests/support/TestSupport.h"

namespace publishertest {

/// Records every call; answers CallString with `answers[method]`.
class RecordingHost final : public game::PublisherHost {
public:
    void Call(std::string_view method) override { calls.push_back(std::string(method)); }
    void Call(std::string_view method, int argument) override {
        calls.push_back(std::string(method) + " " + std::to_string(argument));
    }
    std::string CallString(std::string_view method) override {
        calls.push_back(std::string(method));
        for (const auto& [m, a] : answers)
            if (m == method) return a;
        return {};
    }
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> answers;
};

class ServiceFixture : public testing::Test {
protected:
    ServiceFixture()
        : store(engine::OpenSettingsStore(data.Path())),
          use(*store),
          previousRoot(engine::Resources::Root()) {
        engine::Resources::SetRoot(assets.Path());
        runtime.emplace();
    }
    ~ServiceFixture() override {
        runtime.reset();
        engine::Resources::SetRoot(previousRoot);
    }
    /// Writes `text` as the asset file `rel` (a path with its extension).
    void WriteAsset(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((assets.Path() / rel).parent_path());
        std::ofstream(assets.Path() / rel, std::ios::binary) << text;
    }

    testing_support::TempDir data{"rubble-data"};
    testing_support::TempDir assets{"rubble-assets"};
    std::unique_ptr<engine::SettingsStore> store;
    engine::ScopedSettings use;
    std::filesystem::path previousRoot;
    std::optional<engine::Runtime> runtime;
};

}  // namespace publishertest
