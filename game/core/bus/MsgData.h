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

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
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

/// Base of the subscriber records; the bus stores records through it. Each record knows its key and
/// its kind (the argument list), so that a send checks the kind with one comparison.
class IMsgData {
public:
    virtual ~IMsgData() = default;
    /// The key string the record belongs to.
    const std::string& Key() const { return key; }
    /// Identity of the record kind: the same for every record of one argument list.
    const void* Kind() const { return kind; }

protected:
    IMsgData(std::string k, const void* kindId) : key(std::move(k)), kind(kindId) {}

private:
    std::string key;
    const void* kind;
};

namespace bus_detail {
/// One object per argument list, whose address names the record kind.
template <class... Args>
struct KindTag {
    static constexpr char tag = 0;
};
}  // namespace bus_detail

/// Subscriber record of one key: MsgData<> for callbacks without argument, MsgData<T> for callbacks
/// taking a T. MsgData<bool>, MsgData<int> and MsgData<> are distinct record kinds.
///
/// A send walks the list in place. A change made while a send walks the list (a callback that
/// subscribes or unsubscribes) goes to a copy that becomes the list, and the walked one is kept until
/// its send ends: the send calls the list as it was when it began, and only then does anything copy.
template <class... Args>
class MsgData final : public IMsgData {
public:
    using Callback = MsgCallback<Args...>;

    explicit MsgData(std::string key) : IMsgData(std::move(key), &bus_detail::KindTag<Args...>::tag) {}

    /// The record kind of this argument list (compare with Kind()).
    static const void* KindOf() { return &bus_detail::KindTag<Args...>::tag; }

    /// Callbacks in subscription order (may become empty; the record stays).
    const std::vector<Callback>& MsgEvents() const { return list->items; }

    /// Appends `cb` (after dropping callbacks whose target is gone).
    void Add(const Callback& cb) {
        std::vector<Callback>& items = Writable();
        std::erase_if(items, [](const Callback& c) { return !c.Alive(); });
        items.push_back(cb);
    }
    /// Takes out the last callback equal to `cb`, if any (after dropping those whose target is gone).
    void RemoveLast(const Callback& cb) {
        std::vector<Callback>& items = Writable();
        std::erase_if(items, [](const Callback& c) { return !c.Alive(); });
        auto last = std::find_if(items.rbegin(), items.rend(), [&](const Callback& c) { return c == cb; });
        if (last != items.rend()) items.erase(std::next(last).base());
    }

    /// Calls every callback of the list as it is now whose target still exists, in order. Callbacks
    /// whose target is gone are dropped afterwards, unless another send still walks the list.
    void Send(const Args&... args) {
        List* walked = list.get();
        if (walked->items.empty()) return;
        ++walked->readers;
        bool sawGone = false;
        for (const Callback& cb : walked->items) {
            if (cb.Alive())
                cb.Invoke(args...);
            else
                sawGone = true;
        }
        --walked->readers;
        if (walked != list.get()) {
            // Replaced during the send: free it once no send walks it any more.
            if (walked->readers == 0)
                std::erase_if(retired,
                              [walked](const std::unique_ptr<List>& l) { return l.get() == walked; });
        } else if (sawGone && walked->readers == 0) {
            std::erase_if(walked->items, [](const Callback& c) { return !c.Alive(); });
        }
    }

private:
    struct List {
        std::vector<Callback> items;
        int readers = 0;  // sends walking this list now
    };

    // The list to change: the current one, or a copy of it when a send walks it.
    std::vector<Callback>& Writable() {
        if (list->readers > 0) {
            auto copy = std::make_unique<List>();
            copy->items = list->items;
            retired.push_back(std::move(list));
            list = std::move(copy);
        }
        return list->items;
    }

    std::unique_ptr<List> list = std::make_unique<List>();
    std::vector<std::unique_ptr<List>> retired;  // replaced while walked; freed when their sends end
};

}  // namespace game
