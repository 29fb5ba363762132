#pragma once
// Internal state of the frame loop, shared by the scene sources. Not part of the interface.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace engine {

struct Clock {
    double time = 0;          // scaled, at the start of the frame
    double unscaledTime = 0;  // real, at the start of the frame
    double fixedTime = 0;     // scaled time consumed by fixed steps
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

struct RoutineState {
    uint32_t id = 0;
    Ref<Component> owner;
    std::string name;
    Routine::Handle handle;
    bool running = false;    // inside resume()
    bool stopped = false;    // ended or stopped; the frame is destroyed once not running
    uint64_t waitFrame = 0;  // frame in which the current wait began
};

struct TimedCall {
    Ref<Component> owner;
    MethodKey key;
    std::function<void()> fn;
    double due = 0;
    float interval = -1;  // < 0: once
    bool cancelled = false;
};

struct PendingDestroy {
    uint32_t slot;
    uint32_t generation;
    double due;  // game time
};

struct Runtime::Impl {
    Clock clock;
    int constructionDepth = 0;             // > 0 while a template builds
    std::vector<GameObject*> constructed;  // objects created while building, to wake afterwards
    // FixedUpdate, Update and LateUpdate call lists in the order components joined them. A component
    // that leaves one leaves a null behind (the lists may be being run); the holes are swept at the
    // end of a frame once they make up a quarter of a list, so leaving and joining are O(1) amortised.
    std::vector<Component*> phaseLists[3];
    size_t phaseHoles[3] = {0, 0, 0};
    std::vector<Ref<Component>> pendingStart;
    std::vector<std::unique_ptr<RoutineState>> routines;
    uint32_t nextRoutineId = 1;
    std::vector<TimedCall> timedCalls;
    std::vector<PendingDestroy> destroyQueue;
    std::string pendingSceneLoad;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads;
    std::vector<int> asyncFramesLeft;
    std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoadedListeners;
    int nextListenerId = 1;

    // Frame-loop helpers (Runtime.cpp / Routine.cpp).
    void Register(Component* c);
    void Unregister(Component* c);
    void ListPhase(Component* c, int slot);
    void UnlistPhase(Component* c, int slot);
    void CompactPhaseLists();
    void RunStarts();
    void RunPhase(int phase);
    void ResumeRoutines(bool fixedStep);
    void RunTimedCalls();
    RoutineHandle Start(Component* owner, Routine routine, std::string_view name);
    void Stop(RoutineState& r);
    void StopRoutinesOf(const Component* owner);
    void CancelTimedOf(const Component* owner);
    void DestroyRoutineFrames();
};

/// The one place that reaches into the private state of objects, components and scenes.
struct SceneInternals {
    static void RetireComponent(Component* c);
    static void DestroyObject(GameObject* go);
    static void DestroyComponent(Component* c);
    static void MarkDestroyPending(Object* object);
    static void KeepAcrossLoads(GameObject* object, Scene& persistent);
    static void FinishConstruction(GameObject* object);
};

/// The current runtime's internals; aborts with a clear message when no runtime exists.
Runtime::Impl& CurrentImpl();
/// Activates or deactivates the component's engine calls as its object's state changes.
void NotifyComponentActive(Component* c, bool active);
/// Runs the destruction of an object or component now (OnDisable/OnDestroy, then delete).
void DestroyNow(Object* object);
/// Destroys every object of `scene` now, including what their OnDestroy calls create.
void DestroyAllObjects(Scene& scene);

}  // namespace engine
