#pragma once
// The frame loop. One Runtime exists per run (the app makes one; each test makes its own); it is
// the "current" one from construction to destruction and owns the scenes, the clocks, the
// routines and timed calls, and the engine systems (physics, audio, tweens, rendering) that hook
// into the frame.
//
//   engine::Runtime runtime;                 // headless, fixed frame time
//   runtime.StepFrames(600);                 // or runtime.Step(realSeconds) from a window loop
//
// Order inside one frame: pending Awake/Start; fixed steps (component FixedUpdate, then each
// system's FixedStep, then routines waiting for the step) as many as the frame's game time needs;
// Start for what came alive; Update; systems' Update; routines and timed calls; LateUpdate;
// systems' LateUpdate; destruction of what was destroyed; scene change; systems' EndFrame; render.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

/// An engine service stepped by the frame loop. All calls on the main thread.
class ISystem {
public:
    virtual ~ISystem() = default;
    /// A short name for logs and for checking the order of a run's systems.
    virtual std::string_view Name() const { return "system"; }
    /// One physics step of `dt` seconds of game time.
    virtual void FixedStep(float /*dt*/) {}
    /// Once per frame after the components' Update.
    virtual void Update() {}
    /// Once per frame after the components' LateUpdate.
    virtual void LateUpdate() {}
    /// After destruction and scene changes, before rendering.
    virtual void EndFrame() {}
    /// Draw the frame (only systems that render).
    virtual void Render() {}
    /// The active scene is about to be torn down (its objects still exist).
    virtual void SceneUnloading(Scene& /*scene*/) {}
};

struct RuntimeDef {
    /// Seconds per frame when stepping with StepFrames (headless runs): fixed so runs repeat.
    float fixedFrameTime = 1.0f / 60.0f;
    /// A frame never advances game time by more than this (avoids a spiral of physics steps).
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Name of the empty scene the run starts in.
    std::string initialScene = "Empty";
};

class Runtime {
public:
    explicit Runtime(RuntimeDef def = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The runtime of this run; null when none exists.
    static Runtime* Current();

    /// Runs one frame that took `realSeconds` of real time.
    void Step(float realSeconds);
    /// Runs `count` frames of the fixed frame time.
    void StepFrames(int count);
    /// Runs frames of the fixed frame time until `seconds` of real time have passed.
    void StepSeconds(float seconds);

    /// Adds a system; systems run in the order they were added. Returns it.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems.push_back(std::move(system));
        return raw;
    }
    /// The first system of type T, or null.
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    /// The system of type T, created (default-constructed) on first use. Runs that install their
    /// systems at start (the app) never get here; tests may rely on it.
    template <class T>
    T& GetOrAddSystem() {
        if (T* s = GetSystem<T>()) return *s;
        T* added = AddSystem(std::make_unique<T>());
        if (systemOrderFixed) WarnLateSystem(*added);
        return *added;
    }
    /// The names of the systems in the order they run.
    std::vector<std::string_view> SystemNames() const;
    /// Says that every system of the run is installed: one created on first use after this gets a
    /// warning line, since its place in the frame would depend on which component asked first.
    void FixSystemOrder() { systemOrderFixed = true; }

    Scene& ActiveScene() { return *activeScene; }
    Scene& PersistentScene() { return *persistentScene; }

    /// Asks the run to end; the app's loop checks QuitRequested(). Calls OnApplicationQuit.
    void Quit();
    bool QuitRequested() const { return quitRequested; }
    const RuntimeDef& Def() const { return def; }

    struct Impl;
    Impl& Internals() { return *impl; }

private:
    void RunFixedSteps();
    void EndOfFrame();
    void SwitchSceneIfDue();
    static void WarnLateSystem(const ISystem& system);
    /// By index: a system's call may create another system (first use), which joins this pass.
    template <class Fn>
    void ForEachSystem(Fn&& fn) {
        for (size_t i = 0; i < systems.size(); ++i)
            fn(*systems[i]);
    }

    RuntimeDef def;
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> persistentScene;
    std::vector<std::unique_ptr<ISystem>> systems;
    std::unique_ptr<Impl> impl;
    bool quitRequested = false;
    bool systemOrderFixed = false;
};

}  // namespace engine
