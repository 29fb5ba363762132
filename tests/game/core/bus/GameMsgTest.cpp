// The message bus: registration kinds, removal by (target, method), snapshots during a send,
// warnings and silences, Clear, targets that are gone; and the singleton it stands on.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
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
    // One list shared by the listeners, so a test can read the order of calls across different
    // subscribers from a single vector. It outlives a test, which is why SetUp empties it.
    inline static std::vector<std::string> log;
};

// The bus is one process-wide object, so the fixture empties it on both sides of a test:
// subscriptions from another suite can't reach in, and none of these leak out. The log capture is
// a member and so already listens when SetUp runs; tests that expect an exact number of lines
// therefore rely on Clear logging nothing.
class GameMsgTest : public testing::Test {
protected:
    void SetUp() override {
        GameMsg::Clear();
        Listener::log.clear();
    }
    // The test body has returned by now, so its local listeners are already destroyed while their
    // callbacks may still sit in the bus. Clear has to drop such callbacks without calling them.
    void TearDown() override { GameMsg::Clear(); }
    // Counts the callbacks held for a key whose record takes no argument. A result of 0 has three
    // possible causes: the key is missing, its record carries an argument type so the cast fails,
    // or the list is empty. Use it with no-argument keys.
    static size_t Subscribers(std::string_view key) {
        auto& dict = GameMsg::Instance().MsgDict;
        auto it = dict.find(key);
        if (it == dict.end()) return 0;
        if (auto* r = dynamic_cast<game::MsgData<>*>(it->second.get())) return r->MsgEvents().size();
        return 0;
    }
    engine::LogCapture log;
};

TEST_F(GameMsgTest, SendToANeverRegisteredKeyWarnsOnceWithTheKey) {
    GameMsg::Send("Nobody_Listens");
    EXPECT_EQ(log.Count("GameMsg Warning:<Nobody_Listens> not exist"), 1u);
    // The count above matches one exact text; the total shows that no second line of another
    // wording was logged along with it.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
}

TEST_F(GameMsgTest, RemoveOnAMissingKeyWarnsRegisterNeverDoes) {
    Listener a("a");
    GameMsg::Remove(Msg::GAME_RESET, &a, &Listener::OnPing);
    EXPECT_EQ(log.Count("GameMsg Warning:<Game_Reset> not exist"), 1u);
    // Drops the warning that Remove has just caused, so the emptiness check at the end speaks for
    // the two registrations alone.
    log.Clear();
    GameMsg::Register(Msg::GAME_RESET, &a, &Listener::OnPing);
    // A plain string carries no argument type, so it has to be written out as <bool>. A Msg
    // constant has the type in its own type, which is why the line above needs none.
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
    // The key is declared with std::string, so the literal goes out as a std::string and matches
    // the record OnText was registered in. The non-ASCII text also shows that the bytes arrive
    // unchanged.
    GameMsg::Send(Msg::GAME_MESSAGE, "已清除所有对象");
    EXPECT_EQ(Listener::log, (std::vector<std::string>{"a:7", "b:7", "a:8", "b:8", "a:已清除所有对象"}));
}

// Removing the last subscriber leaves the record in the dictionary with an empty list. The later
// Send and Remove therefore still find the key and have no reason to warn, unlike with a key that
// was never registered.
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

// The first registration fixes the argument type of the key's record, here bool. Later calls with
// another type find the key but not a record of their kind, and end there without a call or a log
// line.
TEST_F(GameMsgTest, MismatchedKindsAreIgnoredWithoutAMessage) {
    Listener a("a"), b("b");
    GameMsg::Register<bool>("Update_FireBtn", &a, &Listener::OnBool);
    GameMsg::Register<int>("Update_FireBtn", &b, &Listener::OnInt);  // other kind: dropped
    GameMsg::Register("Update_FireBtn", &b, &Listener::OnPing);      // no argument: dropped
    GameMsg::Send<int>("Update_FireBtn", 3);                         // reaches nobody
    GameMsg::Send("Update_FireBtn");                                 // reaches nobody
    // This call has the right kind but a target that isn't in the list; the next one has the right
    // target but the wrong kind. They stop at different checks, and neither may take a's
    // subscription away.
    GameMsg::Remove<bool>("Update_FireBtn", &b, &Listener::OnBool);  // b never subscribed: no-op
    GameMsg::Remove<int>("Update_FireBtn", &a, &Listener::OnInt);    // other kind: ignored
    // The one send of the matching kind. Exactly one "a:true" shows that a survived both removals
    // and that neither of b's dropped registrations was stored after all.
    GameMsg::Send(Msg::UPDATE_FIREBTN, true);
    EXPECT_EQ(Listener::log, std::vector<std::string>{"a:true"});
    EXPECT_TRUE(log.Lines().empty());
}

// The subscriber list is no set: the same pair may stand in it twice, and one Remove takes out one
// entry. The three sends therefore make 2, 1 and 0 calls.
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
    // The list was a:ping, b:ping, a:other, a:ping. Taking the last match leaves the first three
    // in order; taking the first match would have given b:ping, a:other, a:ping, so the expected
    // order tells the two rules apart.
    EXPECT_EQ(Listener::log, (std::vector<std::string>{"a:ping", "b:ping", "a:other"}));
}

// Removal finds its entry by comparing callbacks, so two that were built separately from the same
// target and method must be equal. Otherwise a caller would have to keep the very object it
// registered with in order to unsubscribe.
TEST_F(GameMsgTest, PreparedCallbacksCompareByPairNotByIdentity) {
    Listener a("a"), b("b");
    const auto one = game::MsgCallback<int>::Of(&a, &Listener::OnInt);
    const auto two = game::MsgCallback<int>::Of(&a, &Listener::OnInt);
    EXPECT_TRUE(one == two);
    EXPECT_FALSE(one == game::MsgCallback<int>::Of(&b, &Listener::OnInt));
    GameMsg::RegisterCallback<int>("Update_DestroyInfo", one);
    GameMsg::RemoveCallback<int>("Update_DestroyInfo", two);
    GameMsg::Send(Msg::UPDATE_DESTROYINFO, 1);
    // Nothing was heard, so removing with "two" took out the entry that was registered with "one".
    EXPECT_TRUE(Listener::log.empty());
}

// Changes a callback makes to the list count from the next send.
struct Mutator : game::LiveToken {
    // Not owned. The test sets it before the first send and keeps the listener alive for as long
    // as the mutator may be called.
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
    // This send starts with the list m, late. The mutator runs first and adds late a second time,
    // making the list m, late, late, but the send still walks its own two entries, so late is
    // heard once and not twice.
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_EQ(Listener::log, std::vector<std::string>{"late:ping"});

    // The list now holds the adding mutator and two entries for late, which would spoil the counts
    // of the second half.
    GameMsg::Clear();
    Listener::log.clear();
    // The mutator has to be registered ahead of late: it then removes late while late's turn is
    // still to come, which is the case under test. In the opposite order late would have been
    // called before its removal, and the test would prove nothing.
    GameMsg::Register(Msg::GAME_RESET, &m, &Mutator::DropOther);
    GameMsg::Register(Msg::GAME_RESET, &late, &Listener::OnPing);
    GameMsg::Send(Msg::GAME_RESET);  // removed during the send: still called in it
    EXPECT_EQ(Listener::log, std::vector<std::string>{"late:ping"});
    Listener::log.clear();
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_TRUE(Listener::log.empty());
}

// The first callback throws away the record whose subscribers are being walked. The send must hold
// on to its own callbacks until it ends, or the step to the second subscriber would read freed
// memory. The empty dictionary at the end shows that Clear took effect at once and was not put
// off.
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
    // Without the Clear above, this int registration would meet the old bool record and be dropped
    // silently, and the send below would reach nobody.
    GameMsg::Register<int>("Some_Key", &a, &Listener::OnInt);  // a new record, of the new kind
    GameMsg::Send<int>("Some_Key", 5);
    EXPECT_EQ(Listener::log, std::vector<std::string>{"a:5"});
}

TEST_F(GameMsgTest, PlainTargetThatIsGoneIsSkippedAndDropped) {
    Listener stays("stays");
    auto gone = std::make_unique<Listener>("gone");
    GameMsg::Register(Msg::GAME_RESET, gone.get(), &Listener::OnPing);
    GameMsg::Register(Msg::GAME_RESET, &stays, &Listener::OnPing);
    // Ends the target without a Remove, so its callback stays behind in the list. It stands ahead
    // of "stays", so the send must step over it and go on.
    gone.reset();
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_EQ(Listener::log, std::vector<std::string>{"stays:ping"});
    // The silence of the gone target would also fit a callback that is skipped on each send. One
    // entry left in the list shows that it was taken out.
    EXPECT_EQ(Subscribers("Game_Reset"), 1u);
}

// A scene component that subscribes when enabled and has no matching unsubscribe, so destroying it
// leaves a dead target in the bus. The call count is static because it must stay readable after an
// instance is gone; the test sets it to zero first.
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
    // No frame has been stepped since the components were added, so the two calls also show that
    // AddComponent runs OnEnable at once.
    GameMsg::Send(Msg::UPDATE_GAMEINFO);
    EXPECT_EQ(Subscriber::calls, 2);
    engine::DestroyImmediate(a->gameObject());  // left subscribed, as a scene change would leave it
    GameMsg::Send(Msg::UPDATE_GAMEINFO);
    // Two calls from the first send and one from b make 3; a call to the destroyed component would
    // have made 4.
    EXPECT_EQ(Subscriber::calls, 3);
    EXPECT_EQ(Subscribers("Update_GameInfo"), 1u);
    GameMsg::Remove(Msg::UPDATE_GAMEINFO, b, &Subscriber::Refresh);
    EXPECT_EQ(Subscribers("Update_GameInfo"), 0u);
}

// Every key's string and argument type, as the game's screens and gameplay agree on them. Several
// strings are spelt unlike their constants ("UpdateViewInfoByVideoPoint", "City_StartHehicopterInit"),
// so a typo would otherwise pass silently: two sides would simply never meet.
struct KeyRow {
    std::string_view key;
    std::type_index arg;
    std::string_view text;
    std::type_index expected;
};

// The parameter pack is deduced from the key constant, so the row's key and arg come from the
// declaration, while text and expected come from the table. Keeping the two sources apart is what
// gives the comparison a meaning.
template <class... A>
KeyRow Row(game::MsgKey<A...> key, std::string_view text, std::type_index expected) {
    // The types are wrapped in a function pointer type because typeid needs one type and the pack
    // may be empty: no argument gives void (*)(), bool gives void (*)(bool). The wrapping also
    // keeps references apart, which a bare typeid would strip.
    return {key.key, typeid(void (*)(A...)), text, expected};
}

// Must wrap the types exactly as Row does, or no row would ever match.
template <class... A>
std::type_index Arg() {
    return typeid(void (*)(A...));
}

const std::vector<KeyRow>& KeyTable() {
    static const std::vector<KeyRow> rows = {
        Row(Msg::GAME_RESET, "Game_Reset", Arg<>()),
        Row(Msg::GAME_PAUSED, "Game_Paused", Arg<bool>()),
        Row(Msg::GAME_MESSAGE, "Game_Message", Arg<std::string>()),
        Row(Msg::GAME_LOADED, "Game_Loaded", Arg<>()),
        Row(Msg::GAME_HOLDER, "Game_Holder", Arg<>()),
        Row(Msg::UPDATE_GAMEINFO, "Update_GameInfo", Arg<>()),
        Row(Msg::UPDATE_HEALTHINFO, "Update_HealthInfo", Arg<game::HealthItemArg>()),
        Row(Msg::UPDATE_VEHICLEHEALTHINFO, "Update_VehicleHealthInfo", Arg<game::HealthItemArg>()),
        Row(Msg::UPDATE_WEAPONINFO, "Update_WeaponInfo", Arg<game::WeaponArg>()),
        Row(Msg::UPDATE_GRAVITYINFO, "Update_GravityInfo", Arg<game::SandboxSelectArg>()),
        Row(Msg::UPDATE_AMMOINFO, "Update_AmmoInfo", Arg<game::WeaponArg>()),
        Row(Msg::UPDATE_DESTROYINFO, "Update_DestroyInfo", Arg<int>()),
        Row(Msg::UPDATE_DIAMONDINFO, "Update_DiamondInfo", Arg<int>()),
        Row(Msg::UPDATE_OFFVEHICLE, "Update_OffVehicle", Arg<>()),
        Row(Msg::UPDATE_FIREBTN, "Update_FireBtn", Arg<bool>()),
        Row(Msg::UPDATE_CARPANELSTATE, "Update_CarPanelState", Arg<bool>()),
        Row(Msg::UPDATE_PLANEPANELSTATE, "Update_PlanePanelState", Arg<bool>()),
        Row(Msg::UPDATE_BOTTOMBARSTATE, "Update_BottomBarState", Arg<bool>()),
        Row(Msg::UPDATE_BOTTOMBARBGSTATE, "Update_BottomBarBGState", Arg<bool>()),
        Row(Msg::UPDATE_VEHICLEBOTTOMBARSTATE, "Update_VehicleBottomBarState", Arg<bool>()),
        Row(Msg::UPDATE_VEHICLEBOTTOMBARINFO, "Update_VehicleBottomBarInfo", Arg<std::string>()),
        Row(Msg::UPDATE_WEAPONSELECTIONSTATUS, "Update_WeaponSelectionStatus", Arg<game::WeaponArg>()),
        Row(Msg::UPDATE_SANDBOXITEMVIEWINFOBYMENU, "Update_SandboxItemViewInfoByMenu", Arg<>()),
        Row(Msg::UPDATE_SANDBOXITEMVIEWINFOBYMAINMENU, "Update_SandboxItemViewInfoByMainMenu", Arg<>()),
        Row(Msg::UPDATE_SANDBOXITEMVIEWINFOBYVIDEOPOINT, "UpdateViewInfoByVideoPoint", Arg<>()),
        Row(Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, "Update_SandboxItemBuyBtnAction", Arg<game::Action>()),
        Row(Msg::UPDATE_JOINENEMYBTNSTATE, "Update_JoinEnemyBtnState", Arg<bool>()),
        Row(Msg::UPDATE_JOINALLIESBTNSTATE, "Update_JoinAlliesBtnState", Arg<bool>()),
        Row(Msg::UPDATE_SANDBOXSELECT, "Update_SandboxSelect", Arg<>()),
        Row(Msg::UPDATE_GRAVITYMOVE, "Update_GravityMove", Arg<game::GravityMoveState>()),
        Row(Msg::UPDATE_GETVEHICLE, "Update_GetVehicle", Arg<game::VehicleArg>()),
        Row(Msg::UPDATE_TNTEXPLOSION, "Update_TNTExplosion", Arg<bool>()),
        Row(Msg::SANDBOX_PLACEITEM, "Sandbox_PlaceItem", Arg<engine::Vector3>()),
        Row(Msg::SANDBOX_FIGHTSTATE, "Sandbox_FightState", Arg<bool>()),
        Row(Msg::SANDBOX_CLEARITEM, "Sandbox_ClearItem", Arg<>()),
        Row(Msg::SANDBOX_SETDEATH, "Sandbox_SetDeath", Arg<>()),
        Row(Msg::SANDBOX_TNTEXPLOSION, "Sandbox_TNTExplosion", Arg<>()),
        Row(Msg::CITY_STARTHEHICOPTERINIT, "City_StartHehicopterInit", Arg<>()),
        Row(Msg::BURST_BOSSCREATE, "Burst_BossCreate", Arg<>()),
        Row(Msg::BURST_BOSSDESTROY, "Burst_BossDestroy", Arg<>()),
        Row(Msg::FLYCAR_BOSSCREATE, "FlyCar_BossCreate", Arg<>()),
        Row(Msg::FLYCAR_BOSSDESTROY, "FlyCar_BossDestroy", Arg<>()),
        Row(Msg::PORTAL_START, "Portal_Start", Arg<game::PortalItemArg>()),
        Row(Msg::PORTAL_End, "Portal_End", Arg<>()),
        Row(Msg::GUIDE_INIT, "Guide_Init", Arg<>()),
        Row(Msg::GUIDE_NEXTSTEP, "Guide_NextStep", Arg<>()),
        Row(Msg::GUIDE_COMPLETED, "Guide_Completed", Arg<>()),
        Row(Msg::PLAYER_HURT, "Player_Hurt", Arg<>()),
    };
    return rows;
}

TEST(MsgTable, EveryKeyHasItsStringAndArgumentType) {
    std::set<std::string_view> distinct;
    for (const KeyRow& r : KeyTable()) {
        EXPECT_EQ(r.key, r.text);
        EXPECT_TRUE(r.arg == r.expected) << r.text << " carries another argument type";
        // insert reports false when the string is already in the set. Two constants with the same
        // string would share one record in the bus, so their subscribers would hear each other's
        // sends or be dropped for their type.
        EXPECT_TRUE(distinct.insert(r.key).second) << r.key << " is used twice";
    }
    // Adding or removing a key means changing this number as well as the table.
    EXPECT_EQ(distinct.size(), 48u);
}

// A key added to Msg.h but not to the table above would go unpinned: the header's declarations and
// the table name the same strings.
TEST(MsgTable, TheTableCoversEveryKeyTheHeaderDeclares) {
    // Reads the header's source text while the test runs, so the source tree must be present at
    // the path that was compiled in.
    std::ifstream in(std::string(RUBBLE_SOURCE_DIR) + "/game/core/bus/Msg.h");
    ASSERT_TRUE(in) << "game/core/bus/Msg.h not found under " << RUBBLE_SOURCE_DIR;
    // The header is matched line by line, so a key's declaration has to stand on one line, and its
    // argument type may not contain a '>'. The captured group is the text between the quotes.
    static const std::regex declaration(R"(inline\s+constexpr\s+MsgKey<[^>]*>\s+\w+\s*\{\s*"([^"]*)\"\s*\})");
    std::set<std::string> declared;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // The match points into the line, which the next getline overwrites, so the key is copied
        // out here.
        if (std::regex_search(line, m, declaration)) declared.insert(m[1].str());
    }
    std::set<std::string> pinned;
    for (const KeyRow& r : KeyTable())
        pinned.insert(std::string(r.text));
    // Comparing whole sets catches both directions: a declared key without a row, and a row whose
    // string the header no longer declares.
    EXPECT_EQ(declared, pinned);
}

struct Counted : game::Singleton<Counted>, game::IInitable {
    Counted() { ++constructed; }
    void Init() override {
        ++inits;
        // Reading Instance from within Init must give the object under construction's end, not
        // start a second creation, which would run Init again.
        sameInstanceInInit = &Instance() == this;  // Init may read Instance
    }
    inline static int constructed = 0, inits = 0;
    inline static bool sameInstanceInInit = false;
};

TEST(Singleton, CreatedOnceAtFirstReadAndInitialisedOnce) {
    // Holds only as long as nothing reads Counted::Instance before this point; the counters are
    // static so that they can be read without creating the object.
    EXPECT_EQ(Counted::constructed, 0);
    Counted& first = Counted::Instance();
    Counted& second = Counted::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_EQ(Counted::inits, 1);
    EXPECT_TRUE(Counted::sameInstanceInInit);
}

}  // namespace
