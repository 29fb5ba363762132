#pragma once
// How the loading screen starts a background scene load. The game uses the scene manager; tests
// put in a loader whose progress they drive.
//
//   struct FakeLoader : ISceneLoader { ... };
//   loadScene->loader = std::make_shared<FakeLoader>();

#include <memory>
#include <string>

#include "engine/scene/SceneManager.h"

namespace game {

class ISceneLoader {
public:
    virtual ~ISceneLoader() = default;
    /// A background load of `scene`, or null when there is no such scene.
    virtual std::shared_ptr<engine::AsyncOperation> LoadAsync(const std::string& scene) = 0;
};

/// The scene manager's background load.
class EngineSceneLoader final : public ISceneLoader {
public:
    std::shared_ptr<engine::AsyncOperation> LoadAsync(const std::string& scene) override {
        return engine::SceneManager::LoadSceneAsync(scene);
    }
};

}  // namespace game
