// The game executable: parses the command line, opens the player's settings, and runs frames in
// a window or headless.

#include <cstdlib>
#include <filesystem>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/store/SettingsStore.h"

namespace {

bool WantsWindow(const app::Options& options) {
    if (options.headless) return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

int Run(const app::Options& options) {
    engine::Random::InitState(options.seed);
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options.dataDir);
    auto store = engine::OpenSettingsStore(dataDir);
    engine::ScopedSettings settings(*store);

    engine::Runtime runtime;
    if (!options.scene.empty()) {
        if (!engine::SceneManager::HasScene(options.scene)) {
            engine::Debug::LogError("No scene named '" + options.scene + "'");
            return 2;
        }
        engine::SceneManager::LoadScene(options.scene);
    }
    if (WantsWindow(options))
        engine::Debug::Log("No window yet in this build: running headless with a fixed frame time");

    for (int frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
        runtime.Step(runtime.Def().fixedFrameTime);
        if (runtime.QuitRequested()) break;
        if (options.frames == 0 && frame >= 60 * 60 * 10) break;  // a headless run never spins forever
    }
    runtime.Quit();
    store->Save();
    engine::Debug::Log("Ran " + std::to_string(engine::Time::frameCount()) + " frames");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;
    return Run(options);
}
