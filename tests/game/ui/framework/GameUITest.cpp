// The view registry: Init order and duplicates, show/hide by value, the not-found line, reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/core/bus/GameMsg.h"
#include "game/ui/framework/GameUI.h"

namespace {

using game::GameMsg;
using game::GameUI;
using game::View;
namespace Msg = game::Msg;

// Checks a view registry end to end on a live runtime and the real message bus. Test views append
// tagged lines to this shared list, so a test can compare the whole sequence of events rather than
// a count. The fixture makes a fresh registry, tests fill its views list by hand, and Init has to
// run before ShowView or HideView can find a view. The list and the bus both outlive a single
// test, so the fixture empties them before each one.
std::vector<std::string> gEvents;

// A view as the override contract describes it, writing down what happens to it.
class TestView : public game::ViewBase {
public:
    // Subscribes with the same message, object and method that Clear later passes to Remove; a
    // change to one has to be made in the other.
    void Register() override {
        GameMsg::Register(Msg::UPDATE_GAMEINFO, this, &TestView::Update_GameInfo);
        ViewBase::Register();
    }
    // The line is written before anything is removed, so a repeated Clear is still recorded even
    // though its Remove finds nothing left. The reset test relies on this to see both passes.
    void Clear() override {
        gEvents.push_back(Tag() + ":clear");
        GameMsg::Remove(Msg::UPDATE_GAMEINFO, this, &TestView::Update_GameInfo);
        ViewBase::Clear();
    }
    // Activates first and calls done second, so the callback already sees the view visible. An
    // empty done is allowed.
    void Show(Action done) override {
        gameObject()->SetActive(true);
        if (done) done();
    }
    void Hide(Action done) override {
        gameObject()->SetActive(false);
        if (done) done();
    }
    void Init() override {
        gEvents.push_back(Tag() + ":init");
        ViewBase::Init();
    }
    void Update_GameInfo() { gEvents.push_back(Tag() + ":info"); }
    std::string Tag() const { return gameObject()->name(); }
};

class GameUITest : public testing::Test {
protected:
    // The runtime is a member, so it already exists here and Create has somewhere to put the
    // object. The bus is cleared before the registry component is added, or its own subscriptions
    // could be wiped.
    void SetUp() override {
        GameMsg::Clear();
        gEvents.clear();
        ui = engine::GameObject::Create("GameUI")->AddComponent<GameUI>();
    }
    // Runs before the fixture's members are destroyed, so the bus holds no handlers by the time
    // the runtime takes the views down.
    void TearDown() override { GameMsg::Clear(); }
    // Adds the view to the list only; nothing reaches viewDict until Init. The object stays
    // active, which lets tests see whether Init hid it.
    TestView* AddView(const std::string& name, View type) {
        auto* v = engine::GameObject::Create(name)->AddComponent<TestView>();
        v->type = type;
        ui->views.push_back(v);
        return v;
    }
    engine::Runtime runtime;
    GameUI* ui = nullptr;
};

TEST_F(GameUITest, InitHidesAndRegistersEachViewInOrder) {
    TestView* player = AddView("Player", View::PlayerView);
    TestView* hud = AddView("HUD", View::HUDView);
    ASSERT_TRUE(player->gameObject()->activeSelf());  // the scene data left it visible
    ui->Init();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Player:init", "HUD:init"}));
    EXPECT_FALSE(player->gameObject()->activeSelf());
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    // Both views are inactive by now, yet the message still arrives: being hidden does not
    // unsubscribe a view. HUD subscribed last, so its line is the last one.
    GameMsg::Send(Msg::UPDATE_GAMEINFO);
    EXPECT_EQ(gEvents.back(), "HUD:info");
}

TEST_F(GameUITest, OnlyTheFirstViewOfATypeIsRegistered) {
    TestView* first = AddView("First", View::BoxView);
    TestView* second = AddView("Second", View::BoxView);
    ui->Init();
    // The duplicate is skipped altogether: it gets no Init, is not hidden and takes no place in
    // the registry.
    EXPECT_EQ(gEvents, std::vector<std::string>{"First:init"});
    EXPECT_TRUE(second->gameObject()->activeSelf());  // untouched: as the scene data left it
    GameUI::ShowView(View::BoxView);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(ui->viewDict.size(), 1u);
}

TEST_F(GameUITest, ShowAndHideRunTheCallbackAfterwards) {
    TestView* dead = AddView("Dead", View::DeadView);
    ui->Init();
    bool visibleInCallback = false;
    // The callback samples the view's state instead of just noting that it ran, so true proves the
    // view was shown first.
    GameUI::ShowView(View::DeadView, [&] { visibleInCallback = dead->gameObject()->activeSelf(); });
    EXPECT_TRUE(visibleInCallback);
    int hidden = 0;
    GameUI::HideView(View::DeadView, [&] { ++hidden; });
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(dead->gameObject()->activeSelf());
}

TEST_F(GameUITest, MissingViewLogsOneLineAndSkipsTheCallback) {
    AddView("Player", View::PlayerView);
    ui->Init();
    // Capture starts after Init, so the count of two below covers just the two failed lookups, one
    // line each.
    engine::LogCapture log;
    bool ran = false;
    GameUI::ShowView(View::LoadView, [&] { ran = true; });
    GameUI::HideView(View::MenuBoxView, [&] { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "未找到LoadView视图!!!");
    EXPECT_EQ(log.Lines()[1].text, "未找到MenuBoxView视图!!!");
}

TEST_F(GameUITest, ResetClearsViewsEmptiesTheRegistryAndSilencesHandlers) {
    AddView("Player", View::PlayerView);
    AddView("HUD", View::HUDView);
    ui->Init();
    // Drops the two init lines so that the comparison below holds only what the reset caused.
    gEvents.clear();
    engine::LogCapture log;
    GameMsg::Send(Msg::GAME_RESET);
    // Each view's own Clear first (they subscribed before the registry), then the registry's pass.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Player:clear", "HUD:clear", "Player:clear", "HUD:clear"}));
    EXPECT_TRUE(ui->viewDict.empty());
    EXPECT_TRUE(log.Lines().empty());  // the second removals are silent
    gEvents.clear();
    GameMsg::Send(Msg::UPDATE_GAMEINFO);
    // A second reset adds no clear lines, which shows that the registry has left the bus as well
    // as its views.
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_TRUE(gEvents.empty());
    GameUI::ShowView(View::PlayerView);
    EXPECT_TRUE(log.Contains("未找到PlayerView视图!!!"));
}

TEST_F(GameUITest, HideAllViewHidesRegisteredAndUnregisteredEntries) {
    // Both entries share a type, so Init would register only A. Hiding B too shows that
    // HideAllView walks the views list and not viewDict.
    TestView* a = AddView("A", View::StoreView);
    TestView* b = AddView("B", View::StoreView);
    ui->HideAllView();  // before Init: nothing is registered, every entry still hides
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(GameUITest, RegistryIsTheNewestAndNullOnceGone) {
    EXPECT_EQ(GameUI::Instance(), ui);
    auto* other = engine::GameObject::Create("GameUI2")->AddComponent<GameUI>();
    EXPECT_EQ(GameUI::Instance(), other);
    engine::DestroyImmediate(other->gameObject());
    // The older registry is still alive, but Instance does not fall back to it.
    EXPECT_EQ(GameUI::Instance(), nullptr);
    engine::LogCapture log;
    GameUI::ShowView(View::MainView);
    EXPECT_TRUE(log.Contains("未找到MainView视图!!!"));
}

TEST_F(GameUITest, BaseShowAndHideOnlyRunTheCallback) {
    auto* plain = engine::GameObject::Create("Plain")->AddComponent<game::ViewBase>();
    int calls = 0;
    plain->Show([&] { ++calls; });
    plain->Hide([&] { ++calls; });
    plain->Show(nullptr);
    EXPECT_EQ(calls, 2);
    // Hide ran and the object is still active: the base leaves visibility to the views that
    // override it.
    EXPECT_TRUE(plain->gameObject()->activeSelf());
    EXPECT_EQ(plain->type, View::MainView);
}

TEST_F(GameUITest, ViewsLeftSubscribedByASceneChangeAreNeverCalledAfterwards) {
    // Leaving the main menu through the loading screen sends no GAME_RESET: the views and the
    // registry are destroyed with their scene while still on the bus.
    AddView("Main", View::MainView);
    AddView("Store", View::StoreView);
    ui->Init();
    // The next scene is empty, so no new registry can take the old one's place and the null check
    // below is meaningful.
    engine::SceneManager::RegisterScene("GameUITestNext", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("GameUITestNext");
    runtime.StepFrames(1);
    ASSERT_EQ(GameUI::Instance(), nullptr);
    gEvents.clear();
    GameMsg::Send(Msg::UPDATE_GAMEINFO);
    GameMsg::Send(Msg::GAME_RESET);
    EXPECT_TRUE(gEvents.empty());
    // The message keeps its entry in the dictionary, since at() would throw without one; only its
    // list of handlers has to be empty.
    auto& dict = GameMsg::Instance().MsgDict;
    EXPECT_TRUE(dynamic_cast<game::MsgData<>*>(dict.at("Game_Reset").get())->MsgEvents().empty());
}

TEST(ViewName, NamesAndOutOfRangeValues) {
    EXPECT_EQ(game::ViewName(View::LoadView), "LoadView");
    EXPECT_EQ(game::ViewName(View::MenuBoxView), "MenuBoxView");
    // A value with no name comes back as its number, so a log line still tells which view was
    // asked for.
    EXPECT_EQ(game::ViewName(static_cast<View>(99)), "99");
}

}  // namespace
