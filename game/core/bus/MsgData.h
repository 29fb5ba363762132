#pragma once
// Subscriber records of the message bus, and the callback that a record lists.
//
//   auto cb = MsgCallback<>::Of(view, &ViewBase::Clear);                     // (target, method)
//   auto c = MsgCallback<int>::Of(view, &PlayerView::Update_DiamondInfo);
//
// A callback is the pair (target object, method): two callbacks built separately from the same
// pair are equal, which is what removal matches on. The record refers to its target without owning
// it; a target is either a scene object (engine::Object: GameObject or Component, watched through
// its weak handle) or a plain object deriving from LiveToken. A callback whose target no longer
// exists is never called and compares equal to nothing.

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"

namespace game {

/// Base of a plain (non-scene) object that subscribes to the bus. The token dies with the object,
/// so the bus can tell that the target is gone. A copy is a new target with its own token.
class LiveToken {
public:
    /// Weak view of this object's token; expires when the object is destroyed.
    std::weak_ptr<const void> Watch() const { return token; }

protected:
    LiveToken() : token(std::make_shared<char>(0)) {}
    LiveToken(const LiveToken&) : LiveToken() {}
    LiveToken& operator=(const LiveToken&) { return *this; }
    ~LiveToken() = default;

private:
    std::shared_ptr<char> token;
};

namespace bus_detail {

/// Tells whether a callback's target still exists, without owning it.
class TargetWatch {
public:
    template <class U>
    static TargetWatch Of(U* target) {
        static_assert(std::is_base_of_v<engine::Object, U> || std::is_base_of_v<LiveToken, U>,
                      "a bus target must be a scene object (engine::Object) or derive from game::LiveToken");
        TargetWatch w;
        if constexpr (std::is_base_of_v<engine::Object, U>) {
            w.object = engine::Ref<engine::Object>(static_cast<engine::Object*>(target));
        } else {
            w.token = static_cast<const LiveToken*>(target)->Watch();
            w.isToken = true;
        }
        return w;
    }
    /// True while the target exists.
    bool Alive() const { return isToken ? !token.expired() : object.Get() != nullptr; }

private:
    engine::Ref<engine::Object> object;
    std::weak_ptr<const void> token;
    bool isToken = false;
};

/// Identity of a member function, comparable across separately built callbacks.
class MethodId {
public:
    virtual ~MethodId() = default;
    virtual bool Equals(const MethodId& other) const = 0;
};

template <class PMF>
class MethodIdOf final : public MethodId {
public:
    explicit MethodIdOf(PMF m) : method(m) {}
    bool Equals(const MethodId& other) const override {
        const auto* o = dynamic_cast<const MethodIdOf*>(&other);
        return o != nullptr && o->method == method;
    }

private:
    PMF method;
};

}  // namespace bus_detail

/// One (target, method) pair and the call that runs it. `Args` is empty (a callback without
/// argument) or one type T (the method takes T or const T&).
template <class... Args>
class MsgCallback {
    static_assert(sizeof...(Args) <= 1, "a message carries no argument or exactly one");

public:
    /// Builds the callback of `method` on `target` (which must derive from the method's class).
    template <class U, class M, class... P>
    static MsgCallback Of(U* target, void (M::*method)(P...)) {
        static_assert(std::is_base_of_v<M, U>, "the method must belong to the target's class");
        static_assert(
            sizeof...(P) == sizeof...(Args) && (std::is_same_v<std::remove_cvref_t<P>, Args> && ...),
            "the method's argument must be the key's type");
        MsgCallback c;
        M* self = static_cast<M*>(target);
        c.target = static_cast<const void*>(self);
        c.method = std::make_shared<bus_detail::MethodIdOf<void (M::*)(P...)>>(method);
        c.watch = bus_detail::TargetWatch::Of(target);
        c.invoke = [self, method](const Args&... args) { (self->*method)(args...); };
        return c;
    }

    /// Calls the method; the caller has checked Alive().
    void Invoke(const Args&... args) const { invoke(args...); }
    /// True while the target exists.
    bool Alive() const { return watch.Alive(); }
    /// Same target and same method, and both targets still exist (a destroyed target equals nothing,
    /// so a new object at a reused address never matches the old one's callback).
    bool operator==(const MsgCallback& other) const {
        return target == other.target && method->Equals(*other.method) && Alive() && other.Alive();
    }

private:
    const void* target = nullptr;
    std::shared_ptr<const bus_detail::MethodId> method;
    bus_detail::TargetWatch watch;
    std::function<void(const Args&...)> invoke;
};

/// Empty base of the subscriber records; the bus stores records through it.
class IMsgData {
public:
    virtual ~IMsgData() = default;
};

/// Subscriber record of one key: MsgData<> for callbacks without argument, MsgData<T> for callbacks
/// taking a T. MsgData<bool>, MsgData<int> and MsgData<> are distinct record kinds.
template <class... Args>
class MsgData final : public IMsgData {
public:
    /// Callbacks in subscription order (may become empty; the record stays). Shared so that a send
    /// can take a cheap snapshot of the list.
    std::vector<std::shared_ptr<const MsgCallback<Args...>>> MsgEvents;
};

}  // namespace game
