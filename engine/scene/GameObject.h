#pragma once
// Game objects: named, tagged, layered holders of components, arranged in a hierarchy through
// their transforms. A scene owns its game objects; everyone else keeps a Ref<GameObject>.
//
//   GameObject* crate = GameObject::Create("Crate");
//   crate->transform()->SetPosition({0, 2, 0});
//   auto* body = crate->AddComponent<Rigidbody>();
//   Destroy(crate);                      // at the end of this frame

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    /// Creates an active object in the active scene (under `parent` when given).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const override { return objectName; }
    void SetName(std::string value) { objectName = std::move(value); }
    const std::string& tag() const { return objectTag; }
    void SetTag(std::string value) { objectTag = std::move(value); }
    bool CompareTag(std::string_view t) const { return objectTag == t; }
    /// Layer index 0..31 (see LayerMask for names).
    int layer() const { return objectLayer; }
    void SetLayer(int value);

    Transform* transform() const { return transformComponent; }
    Scene* scene() const { return owningScene; }

    bool activeSelf() const { return isActiveSelf; }
    bool activeInHierarchy() const { return isActiveInHierarchy; }
    /// Activating calls Awake (first time) and OnEnable down the hierarchy; deactivating calls
    /// OnDisable and ends the routines and timed calls of the objects that go inactive.
    void SetActive(bool value);

    /// Adds a component; it wakes at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(!std::is_same_v<T, Transform>, "every object already has a Transform");
        auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* raw = component.get();
        Attach(std::move(component), PhasesOf<T>());
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending) out.push_back(t);
        return out;
    }
    /// Self first, then up the parent chain; active objects only unless `includeInactive`.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (Transform* t = transform(); t; t = t->parent()) {
            GameObject* go = t->gameObject();
            if (!includeInactive && !go->activeInHierarchy()) continue;
            if (T* c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    /// Self first, then children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Visit(includeInactive, [&](GameObject& go) {
            for (T* c : go.GetComponents<T>())
                out.push_back(c);
            return true;
        });
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& AllComponents() const { return components; }

    // ---- look-up across the loaded scenes ----
    /// First active object with this name; a path "A/B/C" starts at a root named A.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    /// Every component of type T in the loaded scenes (active ones unless `includeInactive`).
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachLoaded([&](GameObject& go) {
            if (!includeInactive && !go.activeInHierarchy()) return;
            for (T* c : go.GetComponents<T>())
                if (includeInactive || c->enabled()) out.push_back(c);
        });
        return out;
    }
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    bool IsDestroyPending() const { return destroyPending; }

private:
    friend class Scene;
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend struct SceneInternals;
    friend void NotifyComponentActive(Component*, bool);
    explicit GameObject(std::string name);

    template <class T>
    static constexpr uint8_t PhasesOf() {
        uint8_t p = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
            p |= kPhaseFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) p |= kPhaseUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
            p |= kPhaseLateUpdate;
        return p;
    }
    void Attach(std::unique_ptr<Component> component, uint8_t phases);
    /// Depth-first walk from this object; `fn` returns false to stop.
    template <class Fn>
    bool Visit(bool includeInactive, Fn&& fn) const {
        auto* self = const_cast<GameObject*>(this);
        if (!includeInactive && !isActiveInHierarchy) return true;
        if (!fn(*self)) return false;
        for (Transform* child : transformComponent->children)
            if (!child->gameObject()->Visit(includeInactive, fn)) return false;
        return true;
    }
    static void ForEachLoaded(const std::function<void(GameObject&)>& fn);
    void RefreshActive(bool parentActive);
    void ParentChanged();
    bool underConstruction = false;  // built by a template: wakes once the template is done
    bool destroying = false;         // its destruction runs now (guards re-entry from OnDestroy)

    std::string objectName;
    std::string objectTag = "Untagged";
    int objectLayer = 0;
    bool isActiveSelf = true;
    bool isActiveInHierarchy = false;
    bool destroyPending = false;
    Transform* transformComponent = nullptr;
    Scene* owningScene = nullptr;
    size_t sceneIndex = 0;
    std::vector<std::unique_ptr<Component>> components;
};

/// Destroys an object or a component at the end of the frame (after `delay` seconds of game time).
void Destroy(Object* object, float delay = 0.0f);
/// Destroys at once. Only for the few places that need it; never from inside the object's own calls.
void DestroyImmediate(Object* object);
/// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
