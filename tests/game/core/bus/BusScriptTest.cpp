// The bus against its plain reference (PlainBus.h) on scripted sequences: subscribers that, when
// called, subscribe or unsubscribe others, send again (also the same key), clear the bus or destroy
// another subscriber. Both must make the same calls in the same order and log the same lines, so the
// cheap send keeps every rule of the plain one: synchronous, subscription order, the list as it was
// when the send began, targets that are gone skipped, records of another kind ignored.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/bus/GameMsg.h"
#include "tests/game/core/bus/PlainBus.h"

namespace {

using game::GameMsg;
using game::MsgCallback;

// The bus in use, through the same calls as the reference.
struct LiveBus {
    LiveBus() { GameMsg::Clear(); }
    ~LiveBus() { GameMsg::Clear(); }
    template <class... A>
    void Register(std::string_view key, const MsgCallback<A...>& cb) {
        GameMsg::RegisterCallback<A...>(key, cb);
    }
    template <class... A>
    void Remove(std::string_view key, const MsgCallback<A...>& cb) {
        GameMsg::RemoveCallback<A...>(key, cb);
    }
    void Send(std::string_view key) { GameMsg::Send(key); }
    void Send(std::string_view key, int v) { GameMsg::Send<int>(key, v); }
    void Clear() { GameMsg::Clear(); }
};

struct ReferenceBus {
    template <class... A>
    void Register(std::string_view key, const MsgCallback<A...>& cb) {
        bus.Register<A...>(key, cb);
    }
    template <class... A>
    void Remove(std::string_view key, const MsgCallback<A...>& cb) {
        bus.Remove<A...>(key, cb);
    }
    void Send(std::string_view key) { bus.Send<>(key); }
    void Send(std::string_view key, int v) { bus.Send<int>(key, v); }
    void Clear() { bus.Clear(); }
    bus_reference::PlainBus bus;
};

enum class Op { Subscribe, Unsubscribe, Send, Clear, Destroy };

// One step: `who` subscribes to / unsubscribes from / sends on key `key` (0 "Ping" without argument,
// 1 "Count" with an int, 2 "Mixed", held by callbacks of either kind: an even `value` picks the kind
// without argument), or the bus is cleared, or subscriber `who` is destroyed.
struct Step {
    Op op;
    int who;
    int key;
    int value;
};

constexpr int kActors = 6;
constexpr const char* kKeys[] = {"Ping", "Count", "Mixed"};

template <class Bus>
class World {
public:
    struct Actor : game::LiveToken {
        World* world = nullptr;
        int id = 0;
        void Ping() { world->Heard(id, "ping"); }
        void Count(int v) { world->Heard(id, "count " + std::to_string(v)); }
        void MixedNone() { world->Heard(id, "mixed"); }
        void MixedInt(int v) { world->Heard(id, "mixed " + std::to_string(v)); }
    };

    World() {
        for (int i = 0; i < kActors; ++i) {
            actors.push_back(std::make_unique<Actor>());
            actors.back()->world = this;
            actors.back()->id = i;
        }
    }

    /// Runs the script; returns every call and log line in order.
    std::vector<std::string> Run(const std::vector<Step>& script, std::vector<std::deque<Step>> replies) {
        reactions = std::move(replies);
        engine::LogCapture log;
        for (const Step& s : script)
            Apply(s, -1);
        for (const engine::LogLine& line : log.Lines())
            heard.push_back("log: " + line.text);
        return heard;
    }

private:
    void Heard(int id, const std::string& what) {
        heard.push_back(std::to_string(id) + " " + what);
        if (reactions[id].empty()) return;
        const Step next = reactions[id].front();
        reactions[id].pop_front();
        Apply(next, id);
    }

    void Apply(const Step& s, int caller) {
        Actor* a = actors[s.who].get();
        const std::string_view key = kKeys[s.key];
        switch (s.op) {
            case Op::Subscribe:
            case Op::Unsubscribe:
                if (a == nullptr) return;
                if (s.key == 0) Change(s.op, key, MsgCallback<>::Of(a, &Actor::Ping));
                if (s.key == 1) Change(s.op, key, MsgCallback<int>::Of(a, &Actor::Count));
                if (s.key == 2 && s.value % 2 == 0)
                    Change(s.op, key, MsgCallback<>::Of(a, &Actor::MixedNone));
                if (s.key == 2 && s.value % 2 != 0)
                    Change(s.op, key, MsgCallback<int>::Of(a, &Actor::MixedInt));
                return;
            case Op::Send:
                if (s.key == 0 || (s.key == 2 && s.value % 2 == 0))
                    bus.Send(key);
                else
                    bus.Send(key, s.value);
                return;
            case Op::Clear:
                bus.Clear();
                return;
            case Op::Destroy:
                if (s.who != caller) actors[s.who].reset();  // never the one whose call is running
                return;
        }
    }

    template <class... A>
    void Change(Op op, std::string_view key, const MsgCallback<A...>& cb) {
        if (op == Op::Subscribe)
            bus.template Register<A...>(key, cb);
        else
            bus.template Remove<A...>(key, cb);
    }

    Bus bus;
    std::vector<std::unique_ptr<Actor>> actors;
    std::vector<std::deque<Step>> reactions;
    std::vector<std::string> heard;
};

Step RandomStep(std::mt19937& rng, bool reply) {
    // Top-level steps mostly build up subscriptions and send; replies change things mid-send.
    const uint32_t r = rng() % 100;
    Op op;
    if (reply)
        op = r < 25   ? Op::Subscribe
             : r < 50 ? Op::Unsubscribe
             : r < 80 ? Op::Send
             : r < 88 ? Op::Destroy
                      : Op::Clear;
    else
        op = r < 45   ? Op::Subscribe
             : r < 60 ? Op::Unsubscribe
             : r < 95 ? Op::Send
             : r < 98 ? Op::Destroy
                      : Op::Clear;
    return {op, static_cast<int>(rng() % kActors), static_cast<int>(rng() % 3), static_cast<int>(rng() % 7)};
}

TEST(BusScript, TheBusCallsAndLogsExactlyAsThePlainReference) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);  // the captures read the many warnings
    size_t calls = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        std::vector<Step> script;
        for (int i = 0; i < 40; ++i)
            script.push_back(RandomStep(rng, false));
        std::vector<std::deque<Step>> replies(kActors);
        for (auto& queue : replies)
            for (uint32_t n = rng() % 4; n > 0; --n)
                queue.push_back(RandomStep(rng, true));
        const auto live = World<LiveBus>().Run(script, replies);
        const auto reference = World<ReferenceBus>().Run(script, replies);
        ASSERT_EQ(live, reference) << "seed " << seed;
        calls += live.size();
    }
    engine::Debug::SetConsoleLevel(engine::LogLevel::Info);
    EXPECT_GT(calls, 3000u) << "the scripts hardly reach the subscribers";
}

}  // namespace
