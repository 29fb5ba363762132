// A send on the message bus against the plain form it replaced (tests/game/core/bus/PlainBus.h: a
// dictionary look-up by string, a dynamic_cast and a copy of the subscriber list on every send), in
// the same run. Every one of the game's 48 keys holds a record, as in a game scene; the sends go to
// one key with 1, 8 or 64 subscribers, plain objects or scene components. Prints the speed-up of the
// bus over the plain form as the ratio of median times.
//
//   build/<dir>/bench/bus/bench_bus [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/bus/GameMsg.h"
#include "tests/game/core/bus/PlainBus.h"

namespace {

using game::GameMsg;
using game::MsgCallback;
namespace Msg = game::Msg;

struct PlainTarget : game::LiveToken {
    void OnDiamonds(int v) { sum += v; }
    void OnOther() {}
    int64_t sum = 0;
};

class ComponentTarget final : public engine::Component {
public:
    void OnDiamonds(int v) { sum += v; }
    int64_t sum = 0;
};

// Records for the other keys of the game, so that the look-up searches a full dictionary.
const std::vector<std::string_view>& OtherKeys() {
    static const std::vector<std::string_view> keys = {Msg::GAME_RESET,
                                                       Msg::GAME_LOADED,
                                                       Msg::GAME_HOLDER,
                                                       Msg::UPDATE_GAMEINFO,
                                                       Msg::UPDATE_OFFVEHICLE,
                                                       Msg::UPDATE_SANDBOXITEMVIEWINFOBYMENU,
                                                       Msg::UPDATE_SANDBOXITEMVIEWINFOBYMAINMENU,
                                                       Msg::UPDATE_SANDBOXITEMVIEWINFOBYVIDEOPOINT,
                                                       Msg::UPDATE_SANDBOXSELECT,
                                                       Msg::SANDBOX_CLEARITEM,
                                                       Msg::SANDBOX_SETDEATH,
                                                       Msg::SANDBOX_TNTEXPLOSION,
                                                       Msg::CITY_STARTHEHICOPTERINIT,
                                                       Msg::BURST_BOSSCREATE,
                                                       Msg::BURST_BOSSDESTROY,
                                                       Msg::FLYCAR_BOSSCREATE,
                                                       Msg::FLYCAR_BOSSDESTROY,
                                                       Msg::PORTAL_End,
                                                       Msg::GUIDE_INIT,
                                                       Msg::GUIDE_NEXTSTEP,
                                                       Msg::GUIDE_COMPLETED,
                                                       Msg::PLAYER_HURT};
    return keys;
}

// The subscribers of one case: `n` plain objects, or `n` components of a scene.
struct Subscribers {
    Subscribers(int n, bool components) {
        if (components) runtime = std::make_unique<engine::Runtime>();
        for (int i = 0; i < n; ++i) {
            if (components) {
                auto* c = engine::GameObject::Create("View")->AddComponent<ComponentTarget>();
                callbacks.push_back(MsgCallback<int>::Of(c, &ComponentTarget::OnDiamonds));
            } else {
                plain.push_back(std::make_unique<PlainTarget>());
                callbacks.push_back(MsgCallback<int>::Of(plain.back().get(), &PlainTarget::OnDiamonds));
            }
        }
    }
    std::unique_ptr<engine::Runtime> runtime;
    std::vector<std::unique_ptr<PlainTarget>> plain;
    std::vector<MsgCallback<int>> callbacks;
    PlainTarget other;
};

void SendFast(benchmark::State& state, int n, bool components) {
    Subscribers subs(n, components);
    GameMsg::Clear();
    for (std::string_view key : OtherKeys())
        GameMsg::RegisterCallback<>(key, MsgCallback<>::Of(&subs.other, &PlainTarget::OnOther));
    for (const auto& cb : subs.callbacks)
        GameMsg::RegisterCallback<int>(Msg::UPDATE_DIAMONDINFO, cb);
    int v = 0;
    for (auto _ : state)
        GameMsg::Send(Msg::UPDATE_DIAMONDINFO, ++v);
    state.SetItemsProcessed(state.iterations());
    GameMsg::Clear();
}

void SendReference(benchmark::State& state, int n, bool components) {
    Subscribers subs(n, components);
    bus_reference::PlainBus bus;
    for (std::string_view key : OtherKeys())
        bus.Register<>(key, MsgCallback<>::Of(&subs.other, &PlainTarget::OnOther));
    for (const auto& cb : subs.callbacks)
        bus.Register<int>(Msg::UPDATE_DIAMONDINFO, cb);
    int v = 0;
    for (auto _ : state)
        bus.Send<int>(Msg::UPDATE_DIAMONDINFO, ++v);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    for (bool components : {false, true})
        for (int n : {1, 8, 64}) {
            const std::string name = std::string(components ? "components/" : "plain/") + std::to_string(n);
            benchmark::RegisterBenchmark(("send/reference/" + name).c_str(), SendReference, n, components)
                ->Unit(benchmark::kNanosecond)
                ->MinTime(0.2);
            benchmark::RegisterBenchmark(("send/fast/" + name).c_str(), SendFast, n, components)
                ->Unit(benchmark::kNanosecond)
                ->MinTime(0.2);
        }
    return bench::RunWithPairedRatios(argc, argv, "speed-up of the bus's send over the plain one");
}
