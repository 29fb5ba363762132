/*
 * Takes a component through waking, enabling and disabling, and gives it phase switches, routines
 * and timed calls. NotifyComponentActive does the transitions: it pairs OnEnable with OnDisable
 * through enableNotified and registers or unregisters the component with the runtime alongside.
 * Routines and timed calls are held by the runtime, not the component, so the methods here find
 * their own by comparing the owner.
 */
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RuntimeImpl.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return owner ? owner->transform() : nullptr;
}

const std::string& Component::name() const {
    // A static empty string, so the returned reference stays valid for a component without an
    // object.
    static const std::string none;
    return owner ? owner->name() : none;
}

bool Component::isActiveAndEnabled() const {
    return isEnabled && awoken && owner && owner->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (isEnabled == value) return;
    isEnabled = value;
    // Before Awake, or on an inactive object, only the flag changes; NotifyComponentActive reads
    // it when the object comes alive.
    if (!owner || !owner->activeInHierarchy() || !awoken) return;
    NotifyComponentActive(this, value);
}

void Component::SetPhaseEnabled(uint8_t phaseBits, bool on) {
    const uint8_t before = phasesOff;
    phaseBits &= kAllPhases;
    phasesOff =
        on ? static_cast<uint8_t>(phasesOff & ~phaseBits) : static_cast<uint8_t>(phasesOff | phaseBits);
    // The call lists hold a component only between OnEnable and OnDisable.
    const uint8_t changed = static_cast<uint8_t>((before ^ phasesOff) & phases);
    if (!changed || !enableNotified) return;
    auto& impl = CurrentImpl();
    for (int slot = 0; slot < 3; ++slot) {
        if (!(changed & (1u << slot))) continue;
        if (on)
            impl.ListPhase(this, slot);
        else
            impl.UnlistPhase(this, slot);
    }
}

RoutineHandle Component::StartRoutine(Routine routine, std::string_view routineName) {
    return CurrentImpl().Start(this, std::move(routine), routineName);
}

void Component::StopRoutine(RoutineHandle handle) {
    // The owner test makes a handle from another component do nothing.
    for (auto& r : CurrentImpl().routines)
        if (r->id == handle.id && r->owner.Get() == this) CurrentImpl().Stop(*r);
}

void Component::StopRoutine(std::string_view routineName) {
    for (auto& r : CurrentImpl().routines)
        if (!r->stopped && r->owner.Get() == this && r->name == routineName) CurrentImpl().Stop(*r);
}

void Component::StopAllRoutines() {
    CurrentImpl().StopRoutinesOf(this);
}

void Component::ScheduleInvoke(const MethodKey& key, std::function<void()> fn, float delay, float interval) {
    auto& impl = CurrentImpl();
    if (!owner || !owner->activeInHierarchy()) {
        Debug::LogWarning("Timed call ignored: object '" + name() + "' is inactive", name());
        return;
    }
    // The due time is absolute: a delay of 3 asked for at time 12 is stored as 15.
    impl.timedCalls.push_back(
        TimedCall{Ref<Component>(this), key, std::move(fn), impl.clock.time + delay, interval, false});
}

void Component::CancelInvokeKey(const MethodKey& key) {
    // Entries are marked, not erased, so positions in the list hold during a cancel; IsInvokingKey
    // has to skip the marked ones.
    for (auto& t : CurrentImpl().timedCalls)
        if (t.owner.Get() == this && t.key == key) t.cancelled = true;
}

void Component::CancelInvoke() {
    CurrentImpl().CancelTimedOf(this);
}

bool Component::IsInvokingKey(const MethodKey& key) const {
    for (const auto& t : CurrentImpl().timedCalls)
        if (!t.cancelled && t.owner.Get() == this && t.key == key) return true;
    return false;
}

void NotifyComponentActive(Component* c, bool active) {
    auto& impl = CurrentImpl();
    if (active) {
        if (!c->awoken) {
            // Set before the call so that SetEnabled works inside Awake. A disabled component is
            // woken too, but goes no further.
            c->awoken = true;
            c->Awake();
            // Awake may have deactivated the object or disabled the component.
            if (!c->owner->activeInHierarchy()) return;
        }
        if (c->isEnabled && !c->enableNotified) {
            // Set before OnEnable, so a SetEnabled(false) made inside it still runs OnDisable, and
            // a repeated activation does not enable twice.
            c->enableNotified = true;
            impl.Register(c);
            c->OnEnable();
            // Start is only queued here; once started is set, enabling again runs OnEnable alone.
            if (!c->started) impl.pendingStart.emplace_back(c);
        }
    } else if (c->enableNotified) {
        c->enableNotified = false;
        impl.Unregister(c);
        c->OnDisable();
    }
}

}  // namespace engine
