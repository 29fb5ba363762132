#pragma once
// The registry through which a lower module reaches an optional partner above it (the player, the
// loading screen, the task manager, a guide, the analytics hook...). The lower module declares a
// small interface; the upper component implements it and registers itself when it wakes; every
// caller looks the partner up when it needs it, and "absent" is a null result.
//
//   // in the lower module:
//   class IAnalyticsPartner { public: virtual void Report(const AnalyticsReport& r) = 0;
//                             protected: ~IAnalyticsPartner() = default; };
//   // the upper component:
//   void DataEmbeddingPointMgr::Awake() { Partners::Register<IAnalyticsPartner>(*this); }
//   // any caller:
//   if (IAnalyticsPartner* a = Partners::Find<IAnalyticsPartner>()) a->Report(r);
//
// The registry holds an engine::Ref to the partner's scene object and resolves it on every Find, so
// a partner is absent as soon as its object is gone: destroyed, or unloaded with its scene. Nothing
// has to unregister on the way out. A partner that registers in OnEnable unregisters in OnDisable.
//
// One partner per interface: a later registration replaces a live earlier one (the last one wins,
// with a warning naming both), as a new scene's manager takes over from the old scene's. An
// interface with no partner answers null, so every call site tests it first. Main thread only.

#include <string_view>
#include <type_traits>

#include "engine/scene/Object.h"

namespace game {

namespace partners_detail {

/// One interface's registration: the partner's scene object and the interface pointer taken from it.
struct Slot {
    engine::Ref<engine::Object> owner;
    void* partner = nullptr;  // the interface pointer, valid while `owner` resolves
    std::string_view interfaceName;
};

/// The readable name of I, taken from the compiler's signature of this function ("game::IPlayerPartner").
template <class I>
constexpr std::string_view InterfaceName() {
    std::string_view s = __PRETTY_FUNCTION__;
    const size_t at = s.find("I = ");
    if (at == std::string_view::npos) return s;
    s.remove_prefix(at + 4);
    return s.substr(0, s.find_first_of(";]"));
}

/// Adds a slot to the list that Clear empties.
void Enlist(Slot& slot);
/// Stores `partner` in `slot`; warns when it replaces another live partner.
void Store(Slot& slot, engine::Object& owner, void* partner);

template <class I>
Slot& SlotOf() {
    static Slot slot{{}, nullptr, InterfaceName<I>()};
    static const bool enlisted = (Enlist(slot), true);
    (void)enlisted;
    return slot;
}

}  // namespace partners_detail

class Partners {
public:
    /// Makes `partner` the partner of interface I until its object is gone, it unregisters, or a
    /// later registration of I replaces it. Registering the registered partner again changes nothing.
    template <class I, class T>
    static void Register(T& partner) {
        static_assert(std::is_base_of_v<engine::Object, T>,
                      "a partner is a scene object (engine::Object), so that its lifetime follows its scene");
        static_assert(std::is_base_of_v<I, T>, "the partner must implement the interface it registers for");
        partners_detail::Store(partners_detail::SlotOf<I>(), partner,
                               static_cast<void*>(static_cast<I*>(&partner)));
    }

    /// Takes `partner` out of interface I, if it is the one registered (a replaced partner leaves its
    /// successor alone).
    template <class I, class T>
    static void Unregister(T& partner) {
        partners_detail::Slot& slot = partners_detail::SlotOf<I>();
        if (slot.owner.Get() == static_cast<engine::Object*>(&partner)) {
            slot.owner.Reset();
            slot.partner = nullptr;
        }
    }

    /// The live partner of interface I, or null.
    template <class I>
    static I* Find() {
        partners_detail::Slot& slot = partners_detail::SlotOf<I>();
        if (slot.partner == nullptr) return nullptr;
        if (slot.owner.Get() == nullptr) {
            slot.partner = nullptr;  // gone with its object
            return nullptr;
        }
        return static_cast<I*>(slot.partner);
    }

    /// Forgets every registration (tests that share a process).
    static void Clear();
};

}  // namespace game
