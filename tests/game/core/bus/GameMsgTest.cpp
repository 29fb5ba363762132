// The message bus: registration kinds, removal by (target, method), snapshots during a send,
// warnings and silences, Clear, targets that are gone; and the singleton it stands on.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/bus/GameMsg.h"

namespace {

using game::GameMsg;
namespace Msg = game::Msg;

// A plain subscriber that writes down what it received.
struct Listener : game::LiveToken {
    explicit Listener(std::string n = "") : name(std::move(n)) {}
    void OnPing() { log.push_back(name + ":ping"); }
    void OnOther() { log.push_back(name + ":other"); }
    void OnBool(bool b) { log.push_back(name + (b ? ":true" : ":false")); }
    void OnInt(int v) { log.push_back(name + ":" + std::to_string(v)); }
    void OnText(const std::string& s) { log.push_back(name + ":" + s); }
    std::string name;
    inline static std::vector<std::string> log;
};

class GameMsgTest : public testing::Test {
protected:
    void SetUp() override {
        GameMsg::Clear();
        Listener::log.clear();
    }
    void TearDown() override { GameMsg::Clear(); }
    static size_t Subscribers(std::string_view key) {
        auto& dict = GameMsg::Instance().MsgDict;
        auto it = dict.find(key);
        if (it == dict.end()) return 0;
        if (auto* r = dynamic_cast<game::MsgData<>*>(it->second.get())) return r->MsgEvents.size();
        return 0;
    }
    engine::LogCapture log;
};

TEST_F(GameMsgTest, SendToANeverRegisteredKeyWarnsOnceWithTheKey) {
    GameMsg::Send("Nobody_Listens");
    EXPECT_EQ(log.Count("GameMsg Warning:<Nobody_Listens> not exist"), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
}

TEST_F(GameMsgTest, RemoveOnAMissingKeyWarnsRegisterNeverDoes) {
    Listener a("a");
    GameMsg::Remove(Msg::GAME_RESET, &a, &Listener::OnPing);
    EXPECT_EQ(log.Count("GameMsg Warning:<Game_Reset> not exist"), 1u);
    log.Clear();
    GameMsg::Register(Msg::GAME_RESET, &a, &Listener::OnPing);
    GameMsg::Register<bool>("Game_Paused", &a, &Listener::OnBool);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameMsgTest, SendCallsSubscribersInOrderWithTheValue) {
    Listener a("a"), b("b");
    GameMsg::Register(Msg::UPDATE_DIAMONDINFO, &a, &Listener::OnInt);
    GameMsg::Register(Msg::UPDATE_DIAMONDINFO, &b, &Listener::OnInt);
    GameMsg::Register(Msg::GAME_MESSAGE, &a, &Listener::OnText);
    GameMsg::Send(Msg::UPDATE_DIAMONDINFO, 7);
    GameMsg::Send<int>("Update_DiamondInfo", 8);  // the string form reaches the same record
    GameMsg::Send(Msg::GAME_MESSAGE, "已清除所有对象");
    EXPECT_EQ(Listener::log, (std::vector<std::string>{"a:7", "b:7", "a:8", "b:8", "a:已清除所有对象"}));
}

TEST_F(GameMsgTest, EmptiedKeyStaysAndIsSilent) {
    Listener a("a");
    GameMsg::Register(Msg::GAME_RESET, &a, &Listener::OnPing);
    GameMsg::Remove(Msg::GAME_RESET, &a, &Listener::OnPing);
    GameMsg::Send(Msg::GAME_RESET);
    GameMsg::Remove(Msg::GAME_RESET, &a, &Listener::OnPing);  // nothing left to remove: silent too
    EXPECT_TRUE(Listener::log.empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(GameMsg::Instance().MsgDict.count("Game_Reset"), 1u);
}

TEST_F(GameMsgTest, MismatchedKindsAreIgnoredWithoutAMessage) {
    Listener a("a"), b("b");
    GameMsg::Register<bool>("Update_FireBtn", &a, &Listener::OnBool);
    GameMsg::Register<int>("Update_FireBtn", &b, &Listener::OnInt);  // other kind: dropped
    GameMsg::Register("Update_FireBtn", &b, &Listener::OnPing);      // no argument: dropped
    GameMsg::Send<int>("Update_FireBtn", 3);                         // reaches nobody
    GameMsg::Send("Update_FireBtn");                                 // reaches nobody
    GameMsg::Remove<bool>("Update_FireBtn", &b, &Listener::OnBool);  // b never subscribed: no-op
    GameMsg::Remove<int>("Update_FireBtn", &a, &Listener::OnInt);    // other kind: ignored
    GameMsg::Send(Msg::UPDATE_FIREBTN, true);
    EXPECT_EQ(Listener::log, std::vector<std::string>{"a:true"});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameMsgTest, TwiceRegisteredHandlerRunsTwiceAndNeedsTwoRemovals) {
    Listener a("a");
    GameMsg::Register(Msg::GAME_RESET, &a, &Listener::OnPing);
    GameMsg::Register(Msg::GAME_RESET, &a, &Listener::OnPing);
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_EQ(Listener::log.size(), 2u);
    GameMsg::Remove(Msg::GAME_RESET, &a, &Listener::OnPing);
    Listener::log.clear();
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_EQ(Listener::log.size(), 1u);
    GameMsg::Remove(Msg::GAME_RESET, &a, &Listener::OnPing);
    Listener::log.clear();
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_TRUE(Listener::log.empty());
}

TEST_F(GameMsgTest, RemovalMatchesTargetAndMethodAndTakesTheLastMatch) {
    Listener a("a"), b("b");
    GameMsg::Register(Msg::GAME_RESET, &a, &Listener::OnPing);
    GameMsg::Register(Msg::GAME_RESET, &b, &Listener::OnPing);
    GameMsg::Register(Msg::GAME_RESET, &a, &Listener::OnOther);
    GameMsg::Register(Msg::GAME_RESET, &a, &Listener::OnPing);
    GameMsg::Remove(Msg::GAME_RESET, &a, &Listener::OnPing);  // the fourth entry, not the first
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_EQ(Listener::log, (std::vector<std::string>{"a:ping", "b:ping", "a:other"}));
}

TEST_F(GameMsgTest, PreparedCallbacksCompareByPairNotByIdentity) {
    Listener a("a"), b("b");
    const auto one = game::MsgCallback<int>::Of(&a, &Listener::OnInt);
    const auto two = game::MsgCallback<int>::Of(&a, &Listener::OnInt);
    EXPECT_TRUE(one == two);
    EXPECT_FALSE(one == game::MsgCallback<int>::Of(&b, &Listener::OnInt));
    GameMsg::RegisterCallback<int>("Update_DestroyInfo", one);
    GameMsg::RemoveCallback<int>("Update_DestroyInfo", two);
    GameMsg::Send(Msg::UPDATE_DESTROYINFO, 1);
    EXPECT_TRUE(Listener::log.empty());
}

// Changes a callback makes to the list count from the next send.
struct Mutator : game::LiveToken {
    Listener* other = nullptr;
    void AddOther() { GameMsg::Register(Msg::GAME_RESET, other, &Listener::OnPing); }
    void DropOther() { GameMsg::Remove(Msg::GAME_RESET, other, &Listener::OnPing); }
    void ClearAll() { GameMsg::Clear(); }
};

TEST_F(GameMsgTest, SendCallsTheListAsItWasWhenTheSendBegan) {
    Listener late("late");
    Mutator m;
    m.other = &late;
    GameMsg::Register(Msg::GAME_RESET, &m, &Mutator::AddOther);
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_TRUE(Listener::log.empty());  // added during the send: not called in it
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_EQ(Listener::log, std::vector<std::string>{"late:ping"});

    GameMsg::Clear();
    Listener::log.clear();
    GameMsg::Register(Msg::GAME_RESET, &m, &Mutator::DropOther);
    GameMsg::Register(Msg::GAME_RESET, &late, &Listener::OnPing);
    GameMsg::Send(Msg::GAME_RESET);  // removed during the send: still called in it
    EXPECT_EQ(Listener::log, std::vector<std::string>{"late:ping"});
    Listener::log.clear();
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_TRUE(Listener::log.empty());
}

TEST_F(GameMsgTest, ClearInsideASendFinishesTheSnapshotSafely) {
    Listener after("after");
    Mutator m;
    GameMsg::Register(Msg::GAME_RESET, &m, &Mutator::ClearAll);
    GameMsg::Register(Msg::GAME_RESET, &after, &Listener::OnPing);
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_EQ(Listener::log, std::vector<std::string>{"after:ping"});
    EXPECT_TRUE(GameMsg::Instance().MsgDict.empty());
}

TEST_F(GameMsgTest, ClearForgetsKeysAndTheNextRegisterStartsAfresh) {
    Listener a("a");
    GameMsg::Register<bool>("Some_Key", &a, &Listener::OnBool);
    GameMsg::Clear();
    GameMsg::Send<bool>("Some_Key", true);
    EXPECT_EQ(log.Count("GameMsg Warning:<Some_Key> not exist"), 1u);
    GameMsg::Register<int>("Some_Key", &a, &Listener::OnInt);  // a new record, of the new kind
    GameMsg::Send<int>("Some_Key", 5);
    EXPECT_EQ(Listener::log, std::vector<std::string>{"a:5"});
}

TEST_F(GameMsgTest, PlainTargetThatIsGoneIsSkippedAndDropped) {
    Listener stays("stays");
    auto gone = std::make_unique<Listener>("gone");
    GameMsg::Register(Msg::GAME_RESET, gone.get(), &Listener::OnPing);
    GameMsg::Register(Msg::GAME_RESET, &stays, &Listener::OnPing);
    gone.reset();
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_EQ(Listener::log, std::vector<std::string>{"stays:ping"});
    EXPECT_EQ(Subscribers("Game_Reset"), 1u);
}

class Subscriber : public engine::Component {
public:
    void OnEnable() override { GameMsg::Register(Msg::UPDATE_GAMEINFO, this, &Subscriber::Refresh); }
    void Refresh() { ++calls; }
    inline static int calls = 0;
};

TEST_F(GameMsgTest, DestroyedSceneTargetIsNeverCalled) {
    engine::Runtime runtime;
    Subscriber::calls = 0;
    auto* a = engine::GameObject::Create("ViewA")->AddComponent<Subscriber>();
    auto* b = engine::GameObject::Create("ViewB")->AddComponent<Subscriber>();
    GameMsg::Send(Msg::UPDATE_GAMEINFO);
    EXPECT_EQ(Subscriber::calls, 2);
    engine::DestroyImmediate(a->gameObject());  // left subscribed, as a scene change would leave it
    GameMsg::Send(Msg::UPDATE_GAMEINFO);
    EXPECT_EQ(Subscriber::calls, 3);
    EXPECT_EQ(Subscribers("Update_GameInfo"), 1u);
    GameMsg::Remove(Msg::UPDATE_GAMEINFO, b, &Subscriber::Refresh);
    EXPECT_EQ(Subscribers("Update_GameInfo"), 0u);
}

TEST(MsgTable, FortyEightDistinctKeys) {
    const std::vector<std::string_view> keys = {Msg::GAME_RESET,
                                                Msg::GAME_PAUSED,
                                                Msg::GAME_MESSAGE,
                                                Msg::GAME_LOADED,
                                                Msg::GAME_HOLDER,
                                                Msg::UPDATE_GAMEINFO,
                                                Msg::UPDATE_HEALTHINFO,
                                                Msg::UPDATE_VEHICLEHEALTHINFO,
                                                Msg::UPDATE_WEAPONINFO,
                                                Msg::UPDATE_GRAVITYINFO,
                                                Msg::UPDATE_AMMOINFO,
                                                Msg::UPDATE_DESTROYINFO,
                                                Msg::UPDATE_DIAMONDINFO,
                                                Msg::UPDATE_OFFVEHICLE,
                                                Msg::UPDATE_FIREBTN,
                                                Msg::UPDATE_CARPANELSTATE,
                                                Msg::UPDATE_PLANEPANELSTATE,
                                                Msg::UPDATE_BOTTOMBARSTATE,
                                                Msg::UPDATE_BOTTOMBARBGSTATE,
                                                Msg::UPDATE_VEHICLEBOTTOMBARSTATE,
                                                Msg::UPDATE_VEHICLEBOTTOMBARINFO,
                                                Msg::UPDATE_WEAPONSELECTIONSTATUS,
                                                Msg::UPDATE_SANDBOXITEMVIEWINFOBYMENU,
                                                Msg::UPDATE_SANDBOXITEMVIEWINFOBYMAINMENU,
                                                Msg::UPDATE_SANDBOXITEMVIEWINFOBYVIDEOPOINT,
                                                Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION,
                                                Msg::UPDATE_JOINENEMYBTNSTATE,
                                                Msg::UPDATE_JOINALLIESBTNSTATE,
                                                Msg::UPDATE_SANDBOXSELECT,
                                                Msg::UPDATE_GRAVITYMOVE,
                                                Msg::UPDATE_GETVEHICLE,
                                                Msg::UPDATE_TNTEXPLOSION,
                                                Msg::SANDBOX_PLACEITEM,
                                                Msg::SANDBOX_FIGHTSTATE,
                                                Msg::SANDBOX_CLEARITEM,
                                                Msg::SANDBOX_SETDEATH,
                                                Msg::SANDBOX_TNTEXPLOSION,
                                                Msg::CITY_STARTHEHICOPTERINIT,
                                                Msg::BURST_BOSSCREATE,
                                                Msg::BURST_BOSSDESTROY,
                                                Msg::FLYCAR_BOSSCREATE,
                                                Msg::FLYCAR_BOSSDESTROY,
                                                Msg::PORTAL_START,
                                                Msg::PORTAL_End,
                                                Msg::GUIDE_INIT,
                                                Msg::GUIDE_NEXTSTEP,
                                                Msg::GUIDE_COMPLETED,
                                                Msg::PLAYER_HURT};
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), 48u);
}

struct Counted : game::Singleton<Counted>, game::IInitable {
    Counted() { ++constructed; }
    void Init() override {
        ++inits;
        sameInstanceInInit = &Instance() == this;  // Init may read Instance
    }
    inline static int constructed = 0, inits = 0;
    inline static bool sameInstanceInInit = false;
};

TEST(Singleton, CreatedOnceAtFirstReadAndInitialisedOnce) {
    EXPECT_EQ(Counted::constructed, 0);
    Counted& first = Counted::Instance();
    Counted& second = Counted::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_EQ(Counted::inits, 1);
    EXPECT_TRUE(Counted::sameInstanceInInit);
}

}  // namespace
