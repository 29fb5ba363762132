/*
 * Maps scene names to builder functions and performs the switch between scenes. Load calls only
 * record a request; SwitchSceneIfDue later picks at most one target, tears the active scene down,
 * builds the new one and then tells the listeners. Builders and the async frame count are
 * process-wide, while requests and listeners belong to the current runtime.
 */
#include "engine/scene/SceneManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/scene/RuntimeImpl.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Created on first use, so registration during static initialisation works. The transparent
// comparator allows lookup by string_view.
std::map<std::string, SceneManager::Builder, std::less<>>& Builders() {
    static std::map<std::string, SceneManager::Builder, std::less<>> builders;
    return builders;
}

int gAsyncFrames = 3;

bool Known(std::string_view name) {
    if (Builders().count(name)) return true;
    Debug::LogError("Scene '" + std::string(name) +
                    "' cannot be loaded: no scene of that name is registered");
    return false;
}

}  // namespace

void SceneManager::RegisterScene(std::string name, Builder builder) {
    Builders()[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return Builders().count(name) > 0;
}

void SceneManager::LoadScene(std::string_view name) {
    if (!Known(name)) return;
    // A later request before the switch overwrites this one.
    CurrentImpl().pendingSceneLoad = std::string(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!Known(name)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = std::string(name);
    auto& impl = CurrentImpl();
    // asyncLoads and asyncFramesLeft are parallel vectors; entries must be added and erased at the
    // same index in both.
    impl.asyncLoads.push_back(op);
    impl.asyncFramesLeft.push_back(std::max(1, gAsyncFrames));
    return op;
}

void SceneManager::SetAsyncLoadFrames(int frames) {
    gAsyncFrames = std::max(1, frames);
}

Scene& SceneManager::GetActiveScene() {
    return Runtime::Current()->ActiveScene();
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    auto& impl = CurrentImpl();
    const int id = impl.nextListenerId++;
    impl.sceneLoadedListeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    auto& l = CurrentImpl().sceneLoadedListeners;
    l.erase(std::remove_if(l.begin(), l.end(), [&](const auto& p) { return p.first == id; }), l.end());
}

void Runtime::SwitchSceneIfDue() {
    Impl& im = *impl;
    // Taken out before any callback runs, so a LoadScene made by a builder or listener is kept for
    // the next switch.
    std::string target = std::move(im.pendingSceneLoad);
    im.pendingSceneLoad.clear();
    std::shared_ptr<AsyncOperation> finishing;
    const int total = std::max(1, gAsyncFrames);
    for (size_t i = 0; i < im.asyncLoads.size(); ++i) {
        auto& op = im.asyncLoads[i];
        int& left = im.asyncFramesLeft[i];
        if (left > 0) --left;
        // With 3 frames the progress goes 0.3, 0.6, 0.9 and then holds at 0.9 until the scene is
        // activated.
        op->progress = 0.9f * (1.0f - static_cast<float>(left) / static_cast<float>(total));
        // A direct LoadScene wins over async loads, and one async load finishes per switch; the
        // others stay queued.
        if (left == 0 && op->allowSceneActivation && !finishing && target.empty()) {
            finishing = op;
            target = op->sceneName;
        }
    }
    if (target.empty()) return;
    if (finishing) {
        for (size_t i = 0; i < im.asyncLoads.size(); ++i)
            if (im.asyncLoads[i] == finishing) {
                im.asyncLoads.erase(im.asyncLoads.begin() + static_cast<long>(i));
                im.asyncFramesLeft.erase(im.asyncFramesLeft.begin() + static_cast<long>(i));
                break;
            }
    }

    ForEachSystem([&](ISystem& s) { s.SceneUnloading(*activeScene); });
    DestroyAllObjects(*activeScene);
    im.CompactPhaseLists();
    im.DestroyRoutineFrames();
    activeScene = std::make_unique<Scene>(target);
    auto it = Builders().find(target);
    // A null builder leaves the new scene empty.
    if (it != Builders().end() && it->second) it->second(*activeScene);
    // Marked done only after the builder has run, so whoever sees isDone finds the scene built.
    if (finishing) {
        finishing->progress = 1.0f;
        finishing->isDone = true;
    }
    auto listeners = im.sceneLoadedListeners;  // a listener may add or remove listeners
    for (auto& [id, fn] : listeners)
        fn(*activeScene);
}

}  // namespace engine
