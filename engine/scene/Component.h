#pragma once
// Components: the behaviour attached to game objects. Override the calls you need; the engine
// calls them on the main thread in this order: Awake and OnEnable when the component comes alive
// on an active object, Start before its first update, FixedUpdate at each 0.02 s physics step,
// Update once per frame, then resumed routines and timed calls, LateUpdate, and OnDisable /
// OnDestroy when it goes. Only the per-frame calls a class overrides cost anything: the engine
// looks at which ones the class declares when the component is added, and a component that has
// nothing to do switches them off (SetPhaseEnabled) until it has.
//
//   class Spinner : public engine::Component {
//   public:
//       void Update() override { transform()->Rotate({0, 90 * engine::Time::deltaTime(), 0}); }
//   };
//   go->AddComponent<Spinner>();

#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
struct Collision;  // defined by the physics service
class Collider;    // defined by the physics service

/// Which per-frame calls a component class takes part in.
enum PhaseBits : uint8_t { kPhaseFixedUpdate = 1, kPhaseUpdate = 2, kPhaseLateUpdate = 4, kAllPhases = 7 };

/// Identifies a parameterless member function for timed calls (Invoke / CancelInvoke).
struct MethodKey {
    const std::type_info* type = nullptr;
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const MethodKey& o) const {
        return type && o.type && *type == *o.type && std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
    }
    template <class T>
    static MethodKey Of(void (T::*method)()) {
        static_assert(sizeof(method) <= sizeof(bytes));
        MethodKey k;
        k.type = &typeid(T);
        std::memcpy(k.bytes, &method, sizeof(method));
        return k;
    }
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    const std::string& name() const override;

    /// A disabled component gets no per-frame calls; enabling and disabling call OnEnable/OnDisable.
    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    /// Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const;

    /// Switches per-frame calls (one or more PhaseBits) on or off at run time; all are on when the
    /// component is added. A phase switched off leaves the frame's call list, so an idle component
    /// costs nothing per frame, and its other calls (OnEnable, collisions, routines, timed calls) go
    /// on. O(1), and safe from any engine call, the running phase included: a phase switched off is
    /// not called again, this frame either; one switched on joins from the next pass of that phase.
    /// The switch is kept across disabling and deactivation. Phases the class does not override stay
    /// off whatever the switch says.
    void SetPhaseEnabled(uint8_t phaseBits, bool on);
    /// Whether the class overrides `phase` and its switch is on.
    bool PhaseEnabled(PhaseBits phase) const { return (phases & ~phasesOff & phase) != 0; }

    // ---- engine calls (called by the engine only) ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    // ---- routines ----
    /// Starts `routine` (runs it to its first wait at once). Refused with a warning, returning a null
    /// handle, when the object is inactive.
    RoutineHandle StartRoutine(Routine routine, std::string_view routineName = {});
    void StopRoutine(RoutineHandle handle);
    /// Stops every running routine of this component started under `routineName`.
    void StopRoutine(std::string_view routineName);
    void StopAllRoutines();

    // ---- timed calls on game time ----
    /// Calls `method` once after `delay` seconds of game time.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        ScheduleInvoke(
            MethodKey::Of(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, -1.0f);
    }
    /// Calls `method` after `delay` and then every `interval` seconds of game time.
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float interval) {
        ScheduleInvoke(
            MethodKey::Of(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, interval);
    }
    /// Cancels every pending call of `method` on this component.
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKey(MethodKey::Of(method));
    }
    /// Cancels every pending timed call of this component.
    void CancelInvoke();
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKey(MethodKey::Of(method));
    }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Runtime;
    friend struct SceneInternals;
    friend void NotifyComponentActive(Component*, bool);
    void ScheduleInvoke(const MethodKey& key, std::function<void()> fn, float delay, float interval);
    void CancelInvokeKey(const MethodKey& key);
    bool IsInvokingKey(const MethodKey& key) const;

    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enableNotified = false;  // OnEnable has run and OnDisable has not
    bool destroyPending = false;
    bool retired = false;              // OnDestroy has run (or is running)
    uint8_t phases = 0;                // the per-frame calls the class overrides
    uint8_t phasesOff = 0;             // of those, the ones switched off at run time
    int phaseIndex[3] = {-1, -1, -1};  // position in the runtime's call lists, -1 when not listed
};

}  // namespace engine
