#pragma once
// The game's message bus: one process-wide dictionary from key string to subscriber record.
//
//   GameMsg::Register(Msg::UPDATE_DIAMONDINFO, this, &PlayerView::Update_DiamondInfo);
//   GameMsg::Send(Msg::UPDATE_DIAMONDINFO, 120);            // calls every subscriber, in order
//   GameMsg::Remove(Msg::UPDATE_DIAMONDINFO, this, &PlayerView::Update_DiamondInfo);
//
// The string forms (Register<T>("Key", ...)) act on the same records; a key holds one record kind,
// and a registration, removal or send of another kind is ignored without a message. A send calls
// the list as it was when the send began; subscriptions changed by a callback count from the next
// send. A callback whose target no longer exists is skipped and dropped. Main thread only.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/core/bus/Msg.h"
#include "game/core/bus/MsgData.h"
#include "game/core/bus/Singleton.h"

namespace game {

class GameMsg : public Singleton<GameMsg> {
public:
    GameMsg() { InitData(); }

    // ---- subscribe: append (target, method) to the key's list; creates the record when absent ----
    /// Callback without argument.
    template <class U, class M>
    static void Register(std::string_view key, U* target, void (M::*method)()) {
        RegisterCallback<>(key, MsgCallback<>::Of(target, method));
    }
    /// Callback taking a T (the method takes T or const T&).
    template <class T, class U, class M, class P>
    static void Register(std::string_view key, U* target, void (M::*method)(P)) {
        RegisterCallback<T>(key, MsgCallback<T>::Of(target, method));
    }
    template <class U, class M>
    static void Register(MsgKey<> key, U* target, void (M::*method)()) {
        RegisterCallback<>(key.key, MsgCallback<>::Of(target, method));
    }
    template <class T, class U, class M, class P>
    static void Register(MsgKey<T> key, U* target, void (M::*method)(P)) {
        RegisterCallback<T>(key.key, MsgCallback<T>::Of(target, method));
    }

    // ---- unsubscribe: take out the last equal (target, method) of the key's list ----
    template <class U, class M>
    static void Remove(std::string_view key, U* target, void (M::*method)()) {
        RemoveCallback<>(key, MsgCallback<>::Of(target, method));
    }
    template <class T, class U, class M, class P>
    static void Remove(std::string_view key, U* target, void (M::*method)(P)) {
        RemoveCallback<T>(key, MsgCallback<T>::Of(target, method));
    }
    template <class U, class M>
    static void Remove(MsgKey<> key, U* target, void (M::*method)()) {
        RemoveCallback<>(key.key, MsgCallback<>::Of(target, method));
    }
    template <class T, class U, class M, class P>
    static void Remove(MsgKey<T> key, U* target, void (M::*method)(P)) {
        RemoveCallback<T>(key.key, MsgCallback<T>::Of(target, method));
    }

    // ---- send ----
    /// Calls every callback without argument of the key. Warns when the key has no record.
    static void Send(std::string_view key) { SendTo<>(key); }
    /// Calls every callback of the key that takes a T, with `value`.
    template <class T>
    static void Send(std::string_view key, const std::type_identity_t<T>& value) {
        SendTo<T>(key, value);
    }
    static void Send(MsgKey<> key) { SendTo<>(key.key); }
    template <class T>
    static void Send(MsgKey<T> key, const std::type_identity_t<T>& value) {
        SendTo<T>(key.key, value);
    }

    /// Forgets every key and every subscription.
    static void Clear() { Instance().MsgDict.clear(); }

    /// Key string -> the key's record (an MsgData<> or MsgData<T>).
    std::map<std::string, std::unique_ptr<IMsgData>, std::less<>> MsgDict;

    // ---- the same operations with a prepared callback ----
    template <class... Args>
    static void RegisterCallback(std::string_view key, const MsgCallback<Args...>& callback);
    template <class... Args>
    static void RemoveCallback(std::string_view key, const MsgCallback<Args...>& callback);

private:
    void InitData() { MsgDict.clear(); }
    static void WarnMissing(std::string_view key);
    /// The key's record, or null (after a warning when `warn`).
    static IMsgData* Find(std::string_view key, bool warn);
    template <class... Args>
    static void DropGone(MsgData<Args...>& record) {
        std::erase_if(record.MsgEvents, [](const auto& cb) { return !cb->Alive(); });
    }
    template <class... Args>
    static void SendTo(std::string_view key, const Args&... args);
};

template <class... Args>
void GameMsg::RegisterCallback(std::string_view key, const MsgCallback<Args...>& callback) {
    auto& dict = Instance().MsgDict;
    auto it = dict.find(key);
    if (it == dict.end()) {
        auto record = std::make_unique<MsgData<Args...>>();
        record->MsgEvents.push_back(std::make_shared<const MsgCallback<Args...>>(callback));
        dict.emplace(std::string(key), std::move(record));
        return;
    }
    // A record of another kind keeps its subscribers; the callback is dropped.
    if (auto* record = dynamic_cast<MsgData<Args...>*>(it->second.get())) {
        DropGone(*record);
        record->MsgEvents.push_back(std::make_shared<const MsgCallback<Args...>>(callback));
    }
}

template <class... Args>
void GameMsg::RemoveCallback(std::string_view key, const MsgCallback<Args...>& callback) {
    auto* record = dynamic_cast<MsgData<Args...>*>(Find(key, true));
    if (record == nullptr) return;
    DropGone(*record);
    auto& list = record->MsgEvents;
    auto last = std::find_if(list.rbegin(), list.rend(), [&](const auto& cb) { return *cb == callback; });
    if (last != list.rend()) list.erase(std::next(last).base());
}

template <class... Args>
void GameMsg::SendTo(std::string_view key, const Args&... args) {
    auto* record = dynamic_cast<MsgData<Args...>*>(Find(key, true));
    if (record == nullptr) return;
    DropGone(*record);
    if (record->MsgEvents.empty()) return;
    // The snapshot keeps the callbacks alive even if a callback clears the bus meanwhile.
    const auto snapshot = record->MsgEvents;
    for (const auto& cb : snapshot)
        if (cb->Alive()) cb->Invoke(args...);
}

}  // namespace game
