/*
 * Keeps a scene's objects in an unordered vector, with each object storing its own position so
 * that removal needs no search. Adopt and Release are the two places that keep owner, index and
 * vector in step, and MoveTo is built from them.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

Scene::~Scene() = default;

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->owningScene = this;
    object->sceneIndex = objects.size();
    objects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    const size_t i = object->sceneIndex;
    std::unique_ptr<GameObject> out = std::move(objects[i]);
    // Fills the gap with the last object: releasing index 0 of three moves the object at index 2
    // there and updates its index.
    if (i + 1 != objects.size()) {
        objects[i] = std::move(objects.back());
        objects[i]->sceneIndex = i;
    }
    objects.pop_back();
    out->owningScene = nullptr;
    return out;
}

void Scene::MoveTo(GameObject* object, Scene& other) {
    // The whole subtree changes owner, keeping the hierarchy as it is.
    std::vector<GameObject*> subtree;
    object->Visit(true, [&](GameObject& go) {
        subtree.push_back(&go);
        return true;
    });
    // Collected beforehand; objects already owned by another scene stay where they are.
    for (GameObject* go : subtree)
        if (go->owningScene == this) other.Adopt(Release(go));
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects)
        if (!o->transform()->parent()) roots.push_back(o.get());
    // Release disturbs the vector's order, so it is restored from the instance ids.
    std::sort(roots.begin(), roots.end(),
              [](GameObject* a, GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return roots;
}

void Scene::ForEach(const std::function<void(GameObject&)>& fn) const {
    // A snapshot of handles: the callback may create or destroy objects.
    std::vector<Ref<GameObject>> snapshot;
    snapshot.reserve(objects.size());
    for (const auto& o : objects)
        snapshot.emplace_back(o.get());
    for (auto& ref : snapshot)
        if (GameObject* go = ref.Get()) fn(*go);
}

}  // namespace engine
