/*
 * Creates game objects, links them into the transform hierarchy and keeps their effective active
 * state in step with it; searches by name and tag and requests for destruction also start here.
 * Create hands a new object to a scene, then runs RefreshActive, which SetActive and ParentChanged
 * also use to notify components down the tree. Destroy queues a handle that is resolved at the end
 * of a frame, while DestroyImmediate acts before it returns.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/scene/RuntimeImpl.h"
#include "engine/scene/Scene.h"

namespace engine {

// The Transform goes straight into the list instead of through Attach, so its owner is set here.
// The destructor relies on it being the first entry.
GameObject::GameObject(std::string name) : objectName(std::move(name)) {
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->owner = this;
    transform->awoken = true;
    transformComponent = transform.get();
    components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children are owned by the scene too and die first (DestroyNow works bottom-up); a stray
    // child still attached here is released to the root level rather than left dangling.
    for (Transform* child : transformComponent->children) {
        child->parentTransform = nullptr;
        child->Touch();  // its world pose is now its local one
    }
    transformComponent->children.clear();
    // Unlink while the Transform still exists: the parent's child list holds a plain pointer to
    // it.
    transformComponent->DetachFromParent();
    // Components go in reverse order of addition; the Transform (first) goes last.
    while (components.size() > 1)
        components.pop_back();
    components.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        std::fprintf(stderr, "GameObject::Create(%s) with no Runtime: create an engine::Runtime first\n",
                     name.c_str());
        std::abort();
    }
    auto& impl = runtime->Internals();
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    Scene& scene = parent ? *parent->gameObject()->scene() : runtime->ActiveScene();
    scene.Adopt(std::move(object));
    // Inside a template build the object is recorded and its components stay asleep; Build in
    // Prefabs.cpp wakes them once the outermost template has finished.
    if (impl.constructionDepth > 0) {
        raw->underConstruction = true;
        impl.constructed.push_back(raw);
    }
    if (parent) {
        raw->transformComponent->parentTransform = parent;
        parent->children.push_back(raw->transformComponent);
        raw->objectLayer = parent->gameObject()->layer();
    }
    // The effective flag starts false, so an active parent, or none, turns it true here. Just the
    // Transform is attached by now; components added later are woken by Attach.
    raw->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
    return raw;
}

void GameObject::SetLayer(int value) {
    if (value < 0 || value > 31) {
        Debug::LogWarning("Layer index out of range: " + std::to_string(value), objectName);
        return;
    }
    if (objectLayer == value) return;
    objectLayer = value;
    transformComponent->NotifyListeners();  // colliders filter by layer
}

// The raw pointer is taken first, as the move leaves `component` null. If the object is inactive
// or under construction, RefreshActive or Build notifies the component later.
void GameObject::Attach(std::unique_ptr<Component> component, uint8_t phases) {
    Component* c = component.get();
    c->owner = this;
    c->phases = phases;
    components.push_back(std::move(component));
    if (isActiveInHierarchy && !underConstruction) NotifyComponentActive(c, true);
}

// Changes the object's own flag only. Under an inactive parent the effective state is false before
// and after, so RefreshActive has nothing to notify until the parent wakes.
void GameObject::SetActive(bool value) {
    if (isActiveSelf == value) return;
    isActiveSelf = value;
    Transform* parent = transformComponent->parent();
    RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void GameObject::ParentChanged() {
    Transform* parent = transformComponent->parent();
    if (parent && parent->gameObject()->owningScene != owningScene)
        owningScene->MoveTo(this, *parent->gameObject()->owningScene);
    RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = isActiveSelf && parentActive;
    if (now != isActiveInHierarchy) {
        isActiveInHierarchy = now;
        if (!underConstruction) {
            if (!now) {
                auto& impl = CurrentImpl();
                for (auto& c : components) {
                    impl.StopRoutinesOf(c.get());
                    impl.CancelTimedOf(c.get());
                }
            }
            // Index loop: a call may add components to this object.
            for (size_t i = 0; i < components.size(); ++i) {
                if (now != isActiveInHierarchy) break;  // a callback flipped the state again
                // A component awaiting destruction is no longer woken, yet it still gets the call
                // for going inactive.
                if (!components[i]->destroyPending || !now) NotifyComponentActive(components[i].get(), now);
            }
        }
    }
    // Children follow: copy, since a callback may re-parent.
    const std::vector<Transform*> kids = transformComponent->children;
    // Passes the current flag, not `now`, because a callback above may have changed it.
    for (Transform* child : kids)
        child->gameObject()->RefreshActive(isActiveInHierarchy);
}

void GameObject::ForEachLoaded(const std::function<void(GameObject&)>& fn) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return;
    runtime->ActiveScene().ForEach(fn);
    runtime->PersistentScene().ForEach(fn);
}

namespace {

// Roots of the active scene come before persistent ones, so a search that stops at its first match
// prefers the active scene.
std::vector<GameObject*> LoadedRoots() {
    std::vector<GameObject*> roots;
    Runtime* runtime = Runtime::Current();
    if (!runtime) return roots;
    roots = runtime->ActiveScene().GetRootGameObjects();
    auto kept = runtime->PersistentScene().GetRootGameObjects();
    roots.insert(roots.end(), kept.begin(), kept.end());
    return roots;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        // For "A/B/C" the root must be named A, and its Transform looks up "B/C". If that finds
        // nothing or an inactive object, the next root named A is tried.
        for (GameObject* root : LoadedRoots()) {
            if (root->name() != rootName) continue;
            Transform* t = root->transform()->Find(nameOrPath.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    // Depth first from the roots in creation order, so the answer does not depend on storage order.
    GameObject* found = nullptr;
    for (GameObject* root : LoadedRoots()) {
        root->Visit(false, [&](GameObject& go) {
            if (go.name() == nameOrPath) found = &go;
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* root : LoadedRoots())
        root->Visit(false, [&](GameObject& go) {
            if (go.CompareTag(tag)) out.push_back(&go);
            return true;
        });
    return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

void Destroy(Object* object, float delay) {
    if (!object) return;
    auto& impl = CurrentImpl();
    // Stores slot and generation, not the pointer: if the object dies earlier, the entry resolves
    // to null and is passed over. At time 10 a delay of 2.5 falls due at 12.5; a negative delay
    // counts as 0.
    impl.destroyQueue.push_back(
        PendingDestroy{object->Slot(), object->Generation(), impl.clock.time + std::max(0.0f, delay)});
    // Undelayed requests set the flag at once, so GetComponent already skips such a component
    // before the frame ends.
    if (delay <= 0.0f) SceneInternals::MarkDestroyPending(object);
}

void DestroyImmediate(Object* object) {
    if (object) DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Runtime* runtime = Runtime::Current();
    if (object->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only keeps root objects: '" + object->name() + "' has a parent");
        return;
    }
    SceneInternals::KeepAcrossLoads(object, runtime->PersistentScene());
}

}  // namespace engine
