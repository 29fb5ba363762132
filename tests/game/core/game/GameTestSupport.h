/*
 * Gives game manager tests a known starting state and two logs to check against. The fixture opens
 * a settings store in a temporary folder, clears the bus and the partners, resets the GameMgr
 * statics and then starts a run. Bus messages reach the recorder after Listen has been called,
 * which the fixture does not do itself. Views built by MakeViews write to a separate list, so the
 * order between a message and a view change is not recorded.
 */
#pragma once
// Shared set-up of the game manager tests: a run with a temporary settings store, a clean bus and
// partner registry, and a recorder of the messages that go out.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/ui/framework/GameUI.h"
#include "tests/game/core/partners/FakePartners.h"
#include "tests/support/TestSupport.h"

namespace gametest {

/// Writes down every message it hears as "Key" or "Key=value".
struct Recorder : game::LiveToken {
    std::vector<std::string> heard;
    // Amounts are kept apart from heard, so a test comparing heard does not see these two
    // messages.
    std::vector<int> destroyInfo, diamondInfo;

    void Listen() {
        namespace Msg = game::Msg;
        // These messages carry no argument, so one shared handler could not tell which of them
        // arrived; each key gets its own small listener instead.
        for (const auto& key : {Msg::GAME_RESET, Msg::GAME_LOADED, Msg::UPDATE_GAMEINFO,
                                Msg::SANDBOX_SETDEATH, Msg::SANDBOX_CLEARITEM, Msg::CITY_STARTHEHICOPTERINIT,
                                Msg::GUIDE_INIT, Msg::BURST_BOSSCREATE, Msg::FLYCAR_BOSSCREATE})
            game::GameMsg::RegisterCallback<>(key, MakeNamed(key.key));
        game::GameMsg::Register(Msg::GAME_PAUSED, this, &Recorder::OnPaused);
        game::GameMsg::Register(Msg::SANDBOX_FIGHTSTATE, this, &Recorder::OnFight);
        game::GameMsg::Register(Msg::GAME_MESSAGE, this, &Recorder::OnMessage);
        game::GameMsg::Register(Msg::UPDATE_DESTROYINFO, this, &Recorder::OnDestroy);
        game::GameMsg::Register(Msg::UPDATE_DIAMONDINFO, this, &Recorder::OnDiamond);
    }
    void OnPaused(bool b) { heard.push_back(std::string("Game_Paused=") + (b ? "true" : "false")); }
    void OnFight(bool b) { heard.push_back(std::string("Sandbox_FightState=") + (b ? "true" : "false")); }
    void OnMessage(const std::string& s) { heard.push_back("Game_Message=" + s); }
    void OnDestroy(int v) { destroyInfo.push_back(v); }
    void OnDiamond(int v) { diamondInfo.push_back(v); }

private:
    // One small listener object per key without argument, each naming its key.
    struct Named : game::LiveToken {
        Recorder* owner = nullptr;
        std::string key;
        void Heard() { owner->heard.push_back(key); }
    };
    game::MsgCallback<> MakeNamed(std::string_view key) {
        auto n = std::make_unique<Named>();
        n->owner = this;
        n->key = std::string(key);
        auto cb = game::MsgCallback<>::Of(n.get(), &Named::Heard);
        // The callback was made from the raw address, so the listener has to live as long as the
        // recorder. Growing the vector moves the pointers, not the listeners they own.
        named.push_back(std::move(n));
        return cb;
    }
    std::vector<std::unique_ptr<Named>> named;
};

/// A view that shows and hides its object and logs it to a shared list.
class LoggingView : public game::ViewBase {
public:
    void Show(Action done) override {
        gameObject()->SetActive(true);
        if (log) log->push_back("show " + game::ViewName(type));
        // The callback runs before Show returns, so a test sees the end of the transition without
        // stepping a frame.
        if (done) done();
    }
    void Hide(Action done) override {
        gameObject()->SetActive(false);
        if (log) log->push_back("hide " + game::ViewName(type));
        if (done) done();
    }
    // May stay null; the view then still switches its object but logs nothing.
    std::vector<std::string>* log = nullptr;
};

class GameFixture : public testing::Test {
protected:
    GameFixture() : store(engine::OpenSettingsStore(dir.Path())), use(*store) {
        game::GameMsg::Clear();
        game::Partners::Clear();
        game::GameMgr::state = game::GameState::None;
        game::GameMgr::mode = game::GameMode::City;
        game::GameMgr::EraseCount = 0;
        game::GameMgr::DestroyScore = 0;
        // Started last, so whatever wakes in the run finds the store in use and the statics
        // already reset.
        runtime.emplace();
    }
    ~GameFixture() override {
        runtime.reset();
        // The recorder is a member and still exists here, so its registrations are dropped before
        // it is destroyed.
        game::GameMsg::Clear();
        game::Partners::Clear();
    }

    /// A registry with one LoggingView per type, all logging into `events`.
    game::GameUI* MakeViews(std::initializer_list<game::View> types) {
        auto* ui = engine::GameObject::Create("GameUI")->AddComponent<game::GameUI>();
        for (game::View t : types) {
            auto* v = engine::GameObject::Create(game::ViewName(t))->AddComponent<LoggingView>();
            v->type = t;
            v->log = &events;
            ui->views.push_back(v);
        }
        return ui;
    }

    // Declaration order matters: the folder must exist before the store opens in it, and the store
    // before it is put in use. Destruction runs the other way round.
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store;
    engine::ScopedSettings use;
    std::optional<engine::Runtime> runtime;
    Recorder recorder;
    std::vector<std::string> events;
};

}  // namespace gametest
