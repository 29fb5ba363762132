// Destruction and the end of the frame: deferred destroys, then scene changes.

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/RuntimeImpl.h"
#include "engine/scene/Scene.h"

namespace engine {

void SceneInternals::RetireComponent(Component* c) {
    if (c->retired) return;
    c->retired = true;
    auto& impl = CurrentImpl();
    impl.StopRoutinesOf(c);
    impl.CancelTimedOf(c);
    NotifyComponentActive(c, false);
    if (c->awoken) c->OnDestroy();
}

void SceneInternals::DestroyObject(GameObject* go) {
    // An OnDestroy below may destroy this object again (directly or through another object's
    // OnDestroy): the first call finishes the job.
    if (go->destroying) return;
    // Callbacks first, top-down, while the whole subtree still exists; then delete bottom-up.
    std::vector<Ref<GameObject>> subtree;
    go->Visit(true, [&](GameObject& g) {
        subtree.emplace_back(&g);
        g.destroyPending = true;
        g.destroying = true;
        return true;
    });
    for (auto& ref : subtree) {
        GameObject* g = ref.Get();
        if (!g) continue;
        for (size_t i = 0; i < g->components.size(); ++i)
            RetireComponent(g->components[i].get());
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = it->Get();
        if (!g || !g->owningScene) continue;
        g->transformComponent->DetachFromParent();
        std::unique_ptr<GameObject> owned = g->owningScene->Release(g);
        owned.reset();
    }
}

void SceneInternals::DestroyComponent(Component* c) {
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogWarning("A Transform cannot be destroyed on its own; destroy its object", c->name());
        return;
    }
    GameObject* go = c->gameObject();
    if (c->retired) return;
    c->destroyPending = true;
    RetireComponent(c);
    auto& list = go->components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void SceneInternals::MarkDestroyPending(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) go->destroyPending = true;
    if (auto* c = dynamic_cast<Component*>(object)) c->destroyPending = true;
}

void SceneInternals::KeepAcrossLoads(GameObject* object, Scene& persistent) {
    if (object->scene() != &persistent) object->scene()->MoveTo(object, persistent);
}

void SceneInternals::FinishConstruction(GameObject* object) {
    object->underConstruction = false;
}

void DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        SceneInternals::DestroyObject(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        SceneInternals::DestroyComponent(c);
    }
}

void DestroyAllObjects(Scene& scene) {
    // Handles, not pointers: an OnDestroy may destroy (or create) other roots while this runs. What
    // OnDestroy creates is torn down in the next round.
    for (int round = 0; round < 16 && scene.ObjectCount() > 0; ++round) {
        std::vector<Ref<GameObject>> roots;
        for (GameObject* root : scene.GetRootGameObjects())
            roots.emplace_back(root);
        for (auto& ref : roots)
            if (GameObject* root = ref.Get()) DestroyNow(root);
    }
    if (scene.ObjectCount() > 0)
        Debug::LogWarning("Objects kept creating objects while their scene was torn down; dropped the rest",
                          scene.name());
}

void Runtime::EndOfFrame() {
    Impl& im = *impl;
    // Destroys requested by OnDestroy calls are served in the same frame, a bounded number of rounds.
    for (int round = 0; round < 8; ++round) {
        auto split =
            std::stable_partition(im.destroyQueue.begin(), im.destroyQueue.end(),
                                  [&](const PendingDestroy& d) { return d.due > im.clock.time + 1e-9; });
        std::vector<PendingDestroy> due(split, im.destroyQueue.end());
        im.destroyQueue.erase(split, im.destroyQueue.end());
        if (due.empty()) break;
        for (const PendingDestroy& d : due)
            if (Object* o = Object::Resolve(d.slot, d.generation)) DestroyNow(o);
    }
    im.CompactPhaseLists();
    im.DestroyRoutineFrames();
    SwitchSceneIfDue();
}

}  // namespace engine
