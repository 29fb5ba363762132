#pragma once
// The bus as it first stood, kept as the plain reference: a dictionary from key string to record, a
// dynamic_cast to the record's kind, a sweep of callbacks whose target is gone, and a copy of the
// subscriber list on every send. The bus tests check GameMsg against it on scripted sequences, and
// bench/bus measures GameMsg's send against it.
//
//   bus_reference::PlainBus bus;
//   bus.Register<int>("Update_DiamondInfo", game::MsgCallback<int>::Of(view, &View::Update_DiamondInfo));
//   bus.Send<int>("Update_DiamondInfo", 120);

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/bus/MsgData.h"

namespace bus_reference {

class PlainBus {
public:
    template <class... Args>
    void Register(std::string_view key, const game::MsgCallback<Args...>& callback) {
        auto it = dict.find(key);
        if (it == dict.end()) {
            auto record = std::make_unique<Record<Args...>>();
            record->events.push_back(std::make_shared<const game::MsgCallback<Args...>>(callback));
            dict.emplace(std::string(key), std::move(record));
            return;
        }
        if (auto* record = dynamic_cast<Record<Args...>*>(it->second.get())) {
            DropGone(*record);
            record->events.push_back(std::make_shared<const game::MsgCallback<Args...>>(callback));
        }
    }

    template <class... Args>
    void Remove(std::string_view key, const game::MsgCallback<Args...>& callback) {
        auto* record = dynamic_cast<Record<Args...>*>(Find(key));
        if (record == nullptr) return;
        DropGone(*record);
        auto& list = record->events;
        auto last = std::find_if(list.rbegin(), list.rend(), [&](const auto& cb) { return *cb == callback; });
        if (last != list.rend()) list.erase(std::next(last).base());
    }

    template <class... Args>
    void Send(std::string_view key, const Args&... args) {
        auto* record = dynamic_cast<Record<Args...>*>(Find(key));
        if (record == nullptr) return;
        DropGone(*record);
        if (record->events.empty()) return;
        // The snapshot keeps the callbacks alive even if a callback clears the bus meanwhile.
        const auto snapshot = record->events;
        for (const auto& cb : snapshot)
            if (cb->Alive()) cb->Invoke(args...);
    }

    void Clear() { dict.clear(); }

private:
    struct IRecord {
        virtual ~IRecord() = default;
    };
    template <class... Args>
    struct Record final : IRecord {
        std::vector<std::shared_ptr<const game::MsgCallback<Args...>>> events;
    };

    IRecord* Find(std::string_view key) {
        auto it = dict.find(key);
        if (it != dict.end()) return it->second.get();
        engine::Debug::LogWarning("GameMsg Warning:<" + std::string(key) + "> not exist");
        return nullptr;
    }
    template <class... Args>
    static void DropGone(Record<Args...>& record) {
        std::erase_if(record.events, [](const auto& cb) { return !cb->Alive(); });
    }

    std::map<std::string, std::unique_ptr<IRecord>, std::less<>> dict;
};

}  // namespace bus_reference
