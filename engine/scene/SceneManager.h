#pragma once
// Scene loading by name. Scenes are C++ builder functions registered once at start-up; loading
// one replaces the active scene at the end of the frame (persistent objects stay).
//
//   SceneManager::RegisterScene("City", BuildCity);
//   SceneManager::LoadScene("City");                  // takes effect at the end of this frame
//   auto op = SceneManager::LoadSceneAsync("City");   // progress climbs to 0.9 and waits there
//   op->allowSceneActivation = false;                 // ... until this is set back to true

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Scene;

/// A background scene load. Shared between the loader and whoever watches it.
struct AsyncOperation {
    /// 0..0.9 while loading; stays at 0.9 while activation is held back; 1 when done.
    float progress = 0.0f;
    bool isDone = false;
    /// When false, the load stops at 0.9 and the old scene stays until this turns true.
    bool allowSceneActivation = true;
    std::string sceneName;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    /// Registers (or replaces) the builder of a scene name. Process-wide.
    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);
    /// Replaces the active scene at the end of the frame. An unknown name logs an error.
    static void LoadScene(std::string_view name);
    /// Loads over several frames (at least `SetAsyncLoadFrames`, default 3) and activates when
    /// allowed. Returns null for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static void SetAsyncLoadFrames(int frames);
    static Scene& GetActiveScene();
    /// Called after each scene is built and active. Returns an id for removal.
    static int AddSceneLoadedListener(std::function<void(Scene&)> listener);
    static void RemoveSceneLoadedListener(int id);
};

}  // namespace engine
