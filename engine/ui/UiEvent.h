#pragma once
// A list of listeners that a widget calls when something happens to it (a click, a new value).
//
//   ListenerId id = button->onClick.AddListener([] { Open(); });
//   button->onClick.RemoveListener(id);        // or RemoveAllListeners()
//
// Listeners run in the order they were added. A listener may add or remove listeners (its own
// included) while the event runs: the call sees the list as it was when Invoke began, except that
// a listener removed during the call is skipped.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

using ListenerId = uint32_t;

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    UiEvent() = default;
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    /// Adds a listener; the id removes it again. Never returns 0.
    ListenerId AddListener(Listener fn) {
        const ListenerId id = nextId++;
        listeners->push_back({id, std::move(fn)});
        return id;
    }
    /// False when no listener has this id (already removed, or never added).
    bool RemoveListener(ListenerId id) {
        for (auto it = listeners->begin(); it != listeners->end(); ++it)
            if (it->id == id) {
                listeners->erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { listeners->clear(); }
    size_t ListenerCount() const { return listeners->size(); }

    void Invoke(Args... args) {
        // Copy first: a listener may change the list, or destroy the widget that owns this event
        // (the shared list outlives it until the call ends).
        const std::shared_ptr<std::vector<Entry>> live = listeners;
        const std::vector<Entry> snapshot = *live;
        for (const Entry& e : snapshot) {
            if (!Contains(*live, e.id)) continue;
            e.fn(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    static bool Contains(const std::vector<Entry>& list, ListenerId id) {
        for (const Entry& e : list)
            if (e.id == id) return true;
        return false;
    }
    std::shared_ptr<std::vector<Entry>> listeners = std::make_shared<std::vector<Entry>>();
    ListenerId nextId = 1;
};

}  // namespace engine::ui
