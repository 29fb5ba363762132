/*
 * Keeps a registry of template functions by path and builds object trees from them. Build creates
 * the root, runs the registered function on it while new objects stay asleep, and wakes the active
 * ones when the outermost build ends. Both instantiate calls go through Build and differ only in
 * whether they set a pose.
 */
#include "engine/scene/Prefabs.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RuntimeImpl.h"

namespace engine {
namespace {

std::map<std::string, Prefabs::Factory, std::less<>>& Registry() {
    static std::map<std::string, Prefabs::Factory, std::less<>> registry;
    return registry;
}

GameObject* Build(std::string_view path, Transform* parent, const Vector3* position,
                  const Quaternion* rotation) {
    auto it = Registry().find(path);
    if (it == Registry().end()) {
        Debug::LogError("Object template '" + std::string(path) + "' does not exist");
        return nullptr;
    }
    auto& impl = CurrentImpl();
    ++impl.constructionDepth;
    GameObject* root = GameObject::Create(Prefabs::CloneName(path), parent);
    if (position) root->transform()->SetPosition(*position);
    if (rotation) root->transform()->SetRotation(*rotation);
    // Held as a handle because the template or an Awake may destroy the root; the result is then
    // null.
    Ref<GameObject> rootRef(root);
    it->second(*root);
    // A nested build leaves its objects in the shared list, still asleep, for the outermost one to
    // wake.
    if (--impl.constructionDepth > 0) return rootRef.Get();

    // Wake everything the template built, now that the whole hierarchy exists. The list is taken
    // first: an Awake that instantiates another template starts a list of its own.
    std::vector<GameObject*> built;
    built.swap(impl.constructed);
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    // All flags are cleared before the first wake, so a component that an Awake adds to another
    // active object of this build is notified at once.
    for (auto& r : refs)
        if (GameObject* go = r.Get()) SceneInternals::FinishConstruction(go);
    for (auto& r : refs) {
        GameObject* go = r.Get();
        // Inactive objects are woken later by RefreshActive, when they become active.
        if (!go || !go->activeInHierarchy()) continue;
        for (size_t i = 0; i < go->AllComponents().size(); ++i)
            NotifyComponentActive(go->AllComponents()[i].get(), true);
    }
    return rootRef.Get();
}

}  // namespace

void Prefabs::Register(std::string path, Factory factory) {
    Registry()[std::move(path)] = std::move(factory);
}

bool Prefabs::Exists(std::string_view path) {
    return Registry().count(path) > 0;
}

GameObject* Prefabs::Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent) {
    return Build(path, parent, &position, &rotation);
}

GameObject* Prefabs::InstantiateUnder(std::string_view path, Transform* parent) {
    return Build(path, parent, nullptr, nullptr);
}

std::string Prefabs::CloneName(std::string_view path) {
    const size_t slash = path.rfind('/');
    // "props/Crate" yields "Crate(Clone)"; a path without a slash is used whole.
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(last) + "(Clone)";
}

}  // namespace engine
