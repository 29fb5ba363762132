#include "content/boot/Content.h"

#include "engine/scene/SceneManager.h"

namespace content {
namespace {

LaunchOptions gLaunch;

}  // namespace

void RegisterContent(const LaunchOptions& options) {
    gLaunch = options;
    // An empty scene is always there, so a run without content still has somewhere to be.
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
}

const LaunchOptions& Launch() {
    return gLaunch;
}

std::string FirstScene() {
    return "Empty";
}

}  // namespace content
