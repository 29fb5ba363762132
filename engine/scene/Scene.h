#pragma once
// A scene owns its game objects. One scene is active at a time; a second, persistent scene holds
// the objects kept across loads (DontDestroyOnLoad).

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : sceneName(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return sceneName; }
    /// Objects without a parent, in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t ObjectCount() const { return objects.size(); }
    /// Every object of the scene, in no particular order.
    void ForEach(const std::function<void(GameObject&)>& fn) const;

private:
    friend class GameObject;
    friend class Runtime;
    friend struct SceneInternals;
    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void MoveTo(GameObject* object, Scene& other);

    std::string sceneName;
    std::vector<std::unique_ptr<GameObject>> objects;
};

}  // namespace engine
