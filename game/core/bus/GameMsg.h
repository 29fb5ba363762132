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
//
// Cost of a send: the key's record is found through an index on the key's hash (worked out at
// compile time for the Msg constants), its kind is checked with one comparison, and the list is
// walked in place; a copy is made only when a callback changes the list during the send.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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
    static void Send(std::string_view key) { SendTo<>(MsgKeyHash(key), key); }
    /// Calls every callback of the key that takes a T, with `value`.
    template <class T>
    static void Send(std::string_view key, const std::type_identity_t<T>& value) {
        SendTo<T>(MsgKeyHash(key), key, value);
    }
    static void Send(MsgKey<> key) { SendTo<>(key.hash, key.key); }
    template <class T>
    static void Send(MsgKey<T> key, const std::type_identity_t<T>& value) {
        SendTo<T>(key.hash, key.key, value);
    }

    /// Forgets every key and every subscription. Records a send is walking stay alive until the
    /// outermost send ends.
    static void Clear();

    /// Key string -> the key's record (an MsgData<> or MsgData<T>).
    std::map<std::string, std::unique_ptr<IMsgData>, std::less<>> MsgDict;

    // ---- the same operations with a prepared callback ----
    template <class... Args>
    static void RegisterCallback(std::string_view key, const MsgCallback<Args...>& callback);
    template <class... Args>
    static void RemoveCallback(std::string_view key, const MsgCallback<Args...>& callback);

private:
    /// One entry of the index: a key's hash and its record (null: an empty entry).
    struct IndexSlot {
        uint64_t hash = 0;
        IMsgData* record = nullptr;
    };

    void InitData() { MsgDict.clear(); }
    static void WarnMissing(std::string_view key);
    /// The key's record, or null (after a warning when `warn`).
    static IMsgData* Find(uint64_t hash, std::string_view key, bool warn);
    /// The key's record of kind Args, made when the key has none; null when the key holds another kind.
    template <class... Args>
    static MsgData<Args...>* FindOrMake(std::string_view key);
    void IndexInsert(uint64_t hash, IMsgData* record);
    template <class... Args>
    static void SendTo(uint64_t hash, std::string_view key, const Args&... args);

    // Open addressing on the key hash; the records themselves are owned by MsgDict.
    std::vector<IndexSlot> index;
    size_t indexed = 0;
    int sendDepth = 0;                             // sends running now (a callback may send)
    std::vector<std::unique_ptr<IMsgData>> dying;  // cleared while a send walked them
};

template <class... Args>
MsgData<Args...>* GameMsg::FindOrMake(std::string_view key) {
    const uint64_t hash = MsgKeyHash(key);
    if (IMsgData* found = Find(hash, key, false))
        return found->Kind() == MsgData<Args...>::KindOf() ? static_cast<MsgData<Args...>*>(found) : nullptr;
    GameMsg& self = Instance();
    auto record = std::make_unique<MsgData<Args...>>(std::string(key));
    MsgData<Args...>* raw = record.get();
    self.MsgDict.emplace(std::string(key), std::move(record));
    self.IndexInsert(hash, raw);
    return raw;
}

template <class... Args>
void GameMsg::RegisterCallback(std::string_view key, const MsgCallback<Args...>& callback) {
    // A record of another kind keeps its subscribers; the callback is dropped.
    if (MsgData<Args...>* record = FindOrMake<Args...>(key)) record->Add(callback);
}

template <class... Args>
void GameMsg::RemoveCallback(std::string_view key, const MsgCallback<Args...>& callback) {
    IMsgData* found = Find(MsgKeyHash(key), key, true);
    if (found == nullptr || found->Kind() != MsgData<Args...>::KindOf()) return;
    static_cast<MsgData<Args...>*>(found)->RemoveLast(callback);
}

template <class... Args>
void GameMsg::SendTo(uint64_t hash, std::string_view key, const Args&... args) {
    IMsgData* found = Find(hash, key, true);
    if (found == nullptr || found->Kind() != MsgData<Args...>::KindOf()) return;
    GameMsg& self = Instance();
    ++self.sendDepth;
    static_cast<MsgData<Args...>*>(found)->Send(args...);
    // Records cleared during the send lived on for it; the outermost send lets them go.
    if (--self.sendDepth == 0 && !self.dying.empty()) self.dying.clear();
}

}  // namespace game
