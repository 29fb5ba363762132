// The faction battle: the line-up at the faction points, replacement while a side is short, the end
// at 50 (reward, clear-up, no replacement after it), the score tags, reset versus cancel, again, the
// first-time guide's stored key, and scene data the battle refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/bus/MsgData.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/modes/garden/ClanBattleManager.h"
#include "game/modes/garden/GardenWarManager.h"
#include "game/modes/garden/SandboxBattleView.h"
#include "game/modes/garden/SelectBattleSandBoxItem.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/sandbox/units/SandboxItem.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::ClanBattleManager;
using game::CurrentFaction;
using game::SandboxBattleView;
using game::SandboxItem;
using game::SandboxType;

// Our own side's choices and the two pools.
const std::vector<std::string> kChoices = {"Test/AllyA", "Test/AllyB", "Test/EnemyA", "Test/EnemyB"};
// These names are kept apart from kChoices, so a unit's template tells where it came from:
// "Test/AllyPool" can only be a pool draw, "Test/AllyA" only a choice. The enemy pool mixes two
// unit types, so a drawn enemy side may be spread over two lists.
const std::vector<std::string> kAlliesPool = {"Test/AllyPool"};
const std::vector<std::string> kEnemyPool = {"Test/EnemyPool", "Test/PaperPool"};

// The battle reaches the sandbox through the partner registry, so this one component answers for
// both interfaces. LiveUnits hands out the lists by reference: whatever the battle places there is
// what the tests count.
class FakeSandbox final : public engine::Component,
                          public game::ISandboxUnitsOwner,
                          public game::ISandboxPartner {
public:
    game::SandboxUnitLists lists;
    game::SandboxItemDataContainer catalogue = game::SandboxItemDataContainer::FromJson("{}", "test");
    // Counts the calls that switch fighting on, so a test can tell one start from two. Switching
    // off does not lower it, so Fighting() stays true for the rest of this object's life; Fresh()
    // gives the next case a new one.
    int fightStarts = 0;

    // Registered once per interface, because a partner is looked up by its interface type. Fresh()
    // clears the registry before it creates a new sandbox, so the entries always belong to the
    // current scene.
    void Awake() override {
        game::Partners::Register<game::ISandboxUnitsOwner>(*this);
        game::Partners::Register<game::ISandboxPartner>(*this);
    }
    game::SandboxUnitLists& LiveUnits() override { return lists; }
    const game::SandboxItemDataContainer& SandboxCatalogue() const override { return catalogue; }
    bool Fighting() const override { return fightStarts > 0; }
    // No unit is handed an opponent here, which leaves the deaths to the tests: they recycle a
    // chosen victim or report the player's death.
    game::HealthItem* FindTarget(const SandboxItem&) override { return nullptr; }
    void RemoveItem(SandboxItem& item) override { lists.Remove(item); }
    void SetFighting(bool on) override { fightStarts += on ? 1 : 0; }
};

// The template a unit was taken from ("Test/AllyA" for "AllyA(Clone)").
std::string TemplateOf(const SandboxItem* u) {
    // Templates are registered under "Test/", which the object's name lacks, so the prefix is put
    // back: "EnemyPool(Clone)" is cut at index 9 and becomes "Test/EnemyPool". A name with no
    // "(Clone)" in it is kept whole. The unit must be live, as the pointer is not checked.
    std::string name = u->gameObject()->name();
    if (auto at = name.find("(Clone)"); at != std::string::npos) name.resize(at);
    return "Test/" + name;
}

// An entry whose unit is gone reads null but may still take up a place in the list, so the live
// ones are counted instead of trusting size().
int Live(const std::vector<engine::Ref<SandboxItem>>& list) {
    return int(std::count_if(list.begin(), list.end(), [](const auto& u) { return u.Get() != nullptr; }));
}

// One scene with a fake sandbox and, after Build(), a battle with its view. Tests that go through
// a table of cases call Fresh() and Build() for each case. The LiveToken base lets the fixture
// itself listen on the message bus.
struct ClanBattle : ::testing::Test, game::LiveToken {
    // Declared ahead of the scoped settings, which are constructed from it. Members are destroyed
    // in reverse order, so the scope ends while the store still exists.
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings scoped{*store};
    std::unique_ptr<engine::Runtime> runtime;
    FakeSandbox* sandbox = nullptr;
    ClanBattleManager* battle = nullptr;
    SandboxBattleView* view = nullptr;
    std::vector<game::SandboxSelect*> cells;
    std::vector<std::string> messages;

    ClanBattle() { Fresh(); }
    // The scene goes first, while the bus and the partner registry are still filled, so components
    // being torn down find them as they were. Both are global and are emptied afterwards, or the
    // next test would inherit this one's listeners and partners.
    ~ClanBattle() override {
        runtime.reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
    }

    /// An empty scene with only the fake sandbox (the next case of a table starts here).
    void Fresh() {
        // Same order as in the destructor: scene, bus, partners. The settings store and the
        // collected messages are not touched here, so a test that depends on either must clear it
        // itself.
        runtime.reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
        cells.clear();
        // These pointed into the scene just destroyed. Build() sets them again; until then a null
        // is easier to notice than a dangling pointer. The sandbox pointer is replaced further
        // down.
        battle = nullptr;
        view = nullptr;
        runtime = std::make_unique<engine::Runtime>();
        // Seeded for each scene, so the random picks repeat from run to run and a case does not
        // depend on how many numbers the previous one drew.
        engine::Random::InitState(7);
        // The type is captured by value because the returned builder is kept by the prefab
        // registry and runs long after this call has ended.
        auto unit = [](SandboxType type) {
            return [type](GameObject& root) { root.AddComponent<SandboxItem>()->type = type; };
        };
        for (const char* a : {"Test/AllyA", "Test/AllyB", "Test/AllyPool"})
            engine::Prefabs::Register(a, unit(SandboxType::Allies));
        for (const char* e : {"Test/EnemyA", "Test/EnemyB", "Test/EnemyPool"})
            engine::Prefabs::Register(e, unit(SandboxType::Enemy));
        engine::Prefabs::Register("Test/PaperPool", unit(SandboxType::Paper));
        sandbox = GameObject::Create("Sandbox")->AddComponent<FakeSandbox>();
        // Has to follow the Clear() above, which drops the listener of the previous scene.
        game::GameMsg::Register(game::Msg::GAME_MESSAGE, this, &ClanBattle::Heard);
    }
    void Heard(std::string text) { messages.push_back(std::move(text)); }

    engine::ui::Text* Text(GameObject* parent, const char* name) {
        return GameObject::Create(name, parent->transform())->AddComponent<engine::ui::Text>();
    }
    GameObject* Panel(const char* name) { return GameObject::Create(name); }

    /// A battle scene with `slots` slots (each choosing kChoices[i] for the allied side, or the
    /// enemy templates for the enemy side) and `points` faction points a side.
    void Build(int slots = 4, int points = 10, bool withView = true) {
        GameObject* go = GameObject::Create("ClanBattleManager");
        // The manager stays inactive while its pools, points and slots are filled in, and is
        // switched on at the end of Build(). Activated earlier, it could start up with empty
        // lists.
        go->SetActive(false);
        battle = go->AddComponent<ClanBattleManager>();
        battle->alliesPool = kAlliesPool;
        battle->enemyPool = kEnemyPool;
        for (int i = 0; i < points; ++i) {
            GameObject* a = GameObject::Create("AlliesPoint" + std::to_string(i));
            // The x coordinate tells the point and z tells the side: allied point 3 stands at (3,
            // 0, -20), enemy point 3 at (3, 0, 20). Later checks use z alone to see which side a
            // unit was placed on.
            a->transform()->SetPosition({float(i), 0, -20});
            battle->alliesFactionPoints.emplace_back(a->transform());
            GameObject* e = GameObject::Create("EnemyPoint" + std::to_string(i));
            e->transform()->SetPosition({float(i), 0, 20});
            battle->enemyFactionPoints.emplace_back(e->transform());
        }
        for (int i = 0; i < slots; ++i) {
            GameObject* s = GameObject::Create("Slot" + std::to_string(i));
            battle->selectSandboxsItems.emplace_back(s->AddComponent<game::SelectBattleSandBoxItem>());
            // Cells and slots are created in pairs, so cells[i] is the one JoinAndChoose() puts
            // into slot i.
            auto* cell = GameObject::Create("Cell" + std::to_string(i))->AddComponent<game::SandboxSelect>();
            cell->displayOnly = true;
            cells.push_back(cell);
        }
        if (withView) {
            GameObject* v = GameObject::Create("SandboxBattleView");
            view = v->AddComponent<SandboxBattleView>();
            view->selectSandboxItemPanel = Panel("SelectPanel");
            view->gameOverPanel = Panel("GameOverPanel");
            view->guidePanel1 = Panel("Guide1");
            view->guidePanel2 = Panel("Guide2");
            GameObject* score = Panel("FightScore");
            view->fightScore = score;
            view->alliesScoreText = Text(score, "AlliesScore");
            view->enemyScoreText = Text(score, "EnemyScore");
            view->alliesScoreTagText = Text(score, "AlliesTag");
            view->enemyScoreTagText = Text(score, "EnemyTag");
            // A marker that is neither of the two tags, so the tag test can see that a call with
            // no side leaves the text alone.
            view->alliesScoreTagText.Get()->SetText("-");
            view->enemyScoreTagText.Get()->SetText("-");
            view->gameOverInfoText = Text(view->gameOverPanel.Get(), "Info");
        }
        go->SetActive(true);
        // One frame runs before a test looks at the scene; the guide test, for instance, reads its
        // panels straight after Build().
        runtime->Step(1.0f / 60);
    }

    /// Joins `side` and fills every slot with the side's choices in order.
    void JoinAndChoose(CurrentFaction side) {
        battle->Join(side);
        // A chosen cell goes into the slot pressed last, so each slot is pressed before its cell
        // is handed over. Two templates alternate: four allied slots receive AllyA, AllyB, AllyA,
        // AllyB, and the enemy side starts at index 2 of kChoices, giving EnemyA, EnemyB and so
        // on.
        for (size_t i = 0; i < battle->selectSandboxsItems.size(); ++i) {
            cells[i]->prefab = side == CurrentFaction::Allies ? kChoices[i % 2] : kChoices[2 + i % 2];
            battle->SelectSlot(*battle->selectSandboxsItems[i].Get());
            battle->UpdateSelectSandBoxItem(*cells[i]);
        }
    }
    // Starts through the view's button instead of calling Fight() directly, so the panels change
    // as they do in play; this needs a scene built with the view. The assertion ends only this
    // helper when it fails, and the calling test carries on.
    void StartOn(CurrentFaction side) {
        JoinAndChoose(side);
        view->OnClick_Fight();
        ASSERT_TRUE(battle->isFighting);
    }
    std::vector<engine::Ref<SandboxItem>>& Allies() { return sandbox->lists.AllieItems; }
    // Paper people fight for the enemy but are kept in a list of their own, so both lists make up
    // the side.
    int EnemySide() { return Live(sandbox->lists.EnemyItems) + Live(sandbox->lists.paperItems); }
    bool PanelShown(const engine::Ref<GameObject>& p) { return p.Get()->activeSelf(); }
    /// Takes a unit out of its list without scoring (as if it had never been there).
    void Drop(SandboxItem* u) { sandbox->lists.Remove(*u); }
};

// With four slots and ten points, own units 0 to 3 must match the slots in order and units 4 to 9
// may be any of the chosen templates. The other ten come from the opposing pool. Both sides are
// played, since own and other swap lists and points.
TEST_F(ClanBattle, FourSlotsLineUpTheChoicesSixCopiesOfThemAndTenFromTheOtherPool) {
    struct Case {
        CurrentFaction side;
        bool ownAllies;
    };
    for (const Case c : {Case{CurrentFaction::Allies, true}, Case{CurrentFaction::Enemy, false}}) {
        SCOPED_TRACE(c.ownAllies ? "allied side" : "enemy side");
        Build();
        StartOn(c.side);
        std::vector<SandboxItem*> own, other;
        auto& ownPoints = c.ownAllies ? battle->alliesFactionPoints : battle->enemyFactionPoints;
        auto& otherPoints = c.ownAllies ? battle->enemyFactionPoints : battle->alliesFactionPoints;
        std::set<std::string> chosen;
        for (int i = 0; i < 4; ++i)
            chosen.insert(cells[size_t(i)]->prefab);
        auto collect = [](const std::vector<engine::Ref<SandboxItem>>& list, std::vector<SandboxItem*>& out) {
            for (auto& u : list)
                if (u.Get()) out.push_back(u.Get());
        };
        // The allied list is our own side or the opponent's depending on the case; the enemy and
        // paper lists together always form the reverse.
        collect(sandbox->lists.AllieItems, c.ownAllies ? own : other);
        collect(sandbox->lists.EnemyItems, c.ownAllies ? other : own);
        collect(sandbox->lists.paperItems, c.ownAllies ? other : own);
        ASSERT_EQ(own.size(), 10u);
        ASSERT_EQ(other.size(), 10u);
        // Units keep the placing order in their lists; pool paper people sit in their own list, so
        // the other side is checked by position.
        for (int i = 0; i < 10; ++i) {
            SandboxItem* u = own[size_t(i)];
            EXPECT_EQ(u->transform()->position(), ownPoints[size_t(i)].Get()->position())
                << "own point " << i;
            if (i < 4)
                EXPECT_EQ(TemplateOf(u), cells[size_t(i)]->prefab) << "chosen unit " << i;
            else
                EXPECT_TRUE(chosen.count(TemplateOf(u))) << "copy " << i << " is " << TemplateOf(u);
            EXPECT_TRUE(u->inited);
        }
        const auto& pool = c.ownAllies ? kEnemyPool : kAlliesPool;
        // The set compares x alone, so two units on the same point fall together into one entry.
        // Ten entries from ten units therefore mean ten different points; z is checked for each
        // unit separately.
        std::set<Vector3, bool (*)(const Vector3&, const Vector3&)> spots(
            [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
        for (SandboxItem* u : other) {
            EXPECT_NE(std::find(pool.begin(), pool.end(), TemplateOf(u)), pool.end()) << TemplateOf(u);
            spots.insert(u->transform()->position());
            EXPECT_EQ(u->transform()->position().z, otherPoints[0].Get()->position().z);
        }
        EXPECT_EQ(spots.size(), 10u) << "one unit at each of the other side's points";
        EXPECT_EQ(sandbox->fightStarts, 1);
        EXPECT_FALSE(PanelShown(view->selectSandboxItemPanel));
        EXPECT_TRUE(PanelShown(view->fightScore));
        Fresh();
    }
}

TEST_F(ClanBattle, ASecondFightWhileFightingLinesUpNoOneMore) {
    Build();
    StartOn(CurrentFaction::Allies);
    // Both ways in are tried, the manager's own call and the view's button. Ten a side afterwards
    // shows that neither placed a second line-up on top of the first.
    battle->Fight();
    view->OnClick_Fight();
    EXPECT_EQ(Live(Allies()), 10);
    EXPECT_EQ(EnemySide(), 10);
}

TEST_F(ClanBattle, ACellChosenFromThePausingItemBoxResumesTheGameWithThePanelOpen) {
    Build();
    battle->Join(CurrentFaction::Allies);
    game::GameMgr::Game_Paused(game::View::BoxView);  // the add button opens the box
    battle->SelectSlot(*battle->selectSandboxsItems[0].Get());
    cells[0]->prefab = kChoices[0];
    battle->UpdateSelectSandBoxItem(*cells[0]);
    // The checks come after the whole sequence of slot, cell and panel, so they prove that the
    // game has resumed by the end, not which of the calls resumed it.
    battle->ShowSelectPanel();
    EXPECT_EQ(game::GameMgr::state, game::GameState::Gaming);
    EXPECT_TRUE(PanelShown(view->selectSandboxItemPanel));
    EXPECT_TRUE(battle->selectSandboxsItems[0].Get()->Filled());
}

TEST_F(ClanBattle, OnlyTheTwoSidesCanBeJoinedAndNotMidBattle) {
    Build();
    // JoinSide takes a plain number, so values that name no side can reach it. Each must leave the
    // faction at None and the selection panel closed.
    for (int side : {0, 3, -1}) {
        battle->JoinSide(side);
        EXPECT_EQ(battle->currentFaction, CurrentFaction::None) << side;
        EXPECT_FALSE(PanelShown(view->selectSandboxItemPanel)) << side;
    }
    StartOn(CurrentFaction::Allies);
    battle->JoinSide(2);
    EXPECT_EQ(battle->currentFaction, CurrentFaction::Allies);
    // The remembered side must survive the refusal too: Again() rejoins it, and a changed value
    // would send the player to the other side after the battle.
    EXPECT_EQ(battle->tempFaction, CurrentFaction::Allies);
}

TEST_F(ClanBattle, FightWithAnEmptySlotOnlySaysSo) {
    Build();
    battle->Join(CurrentFaction::Allies);
    battle->SelectSlot(*battle->selectSandboxsItems[0].Get());
    cells[0]->prefab = kChoices[0];
    battle->UpdateSelectSandBoxItem(*cells[0]);
    EXPECT_FALSE(battle->CanFight());
    view->OnClick_Fight();
    EXPECT_FALSE(battle->isFighting);
    EXPECT_EQ(Live(Allies()), 0);
    // Exactly one message also shows that joining and filling a slot announce nothing; the single
    // line comes from the refused fight with one slot of four filled.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "战斗盟友/怪物未选满，请继续选择!");
}

// A side is refilled by comparing its live count with ten. Ten allies less one is nine, so a copy
// comes and makes ten again; eleven less one is ten, so nobody comes. The expected counts are thus
// ten in all three rows, for different reasons.
TEST_F(ClanBattle, ALostUnitIsReplacedOnlyWhileItsSideIsShortOfTen) {
    struct Case {
        const char* name;
        bool allyDies;   // else an enemy
        bool extraAlly;  // the allied side has an eleventh unit
        int allies, enemies;
        const char* scorer;
    };
    const Case cases[] = {
        {"an ally of ours dies: a copy of a choice", true, false, 10, 10, "enemy"},
        {"an enemy dies: one from the enemy pool", false, false, 10, 10, "allies"},
        {"an ally dies while ten remain: none", true, true, 10, 10, "enemy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        StartOn(CurrentFaction::Allies);
        if (c.extraAlly) {
            // Put straight into the lists without the battle's placing, which is how the side gets
            // an eleventh unit. Built without a template, it needs its type set by hand before it
            // is added.
            SandboxItem* extra = GameObject::Create("AllyPool(Clone)")->AddComponent<SandboxItem>();
            extra->type = SandboxType::Allies;
            sandbox->lists.Add(*extra);
        }
        // The enemy pool draws at random between an enemy and a paper template, so all ten may be
        // paper people and the enemy list empty. The victim is then taken from the paper list.
        SandboxItem* victim = c.allyDies                          ? Allies()[0].Get()
                              : sandbox->lists.EnemyItems.empty() ? sandbox->lists.paperItems[0].Get()
                                                                  : sandbox->lists.EnemyItems[0].Get();
        // The death, its score and any replacement are all complete when this returns; the counts
        // below are read without running a frame.
        victim->Recycle();
        EXPECT_EQ(Live(Allies()), c.allies);
        EXPECT_EQ(EnemySide(), c.enemies);
        // A sum of 1 rules out points for both sides, which is what lets the next check name the
        // scorer from the allied score alone.
        EXPECT_EQ(battle->alliesScore + battle->enemyScore, 1);
        EXPECT_EQ(std::string(battle->alliesScore == 1 ? "allies" : "enemy"), c.scorer);
        if (!c.extraAlly) {
            // A replacement is added at the end of its list, so the last ally is the new one. An
            // enemy's replacement may be in either of two lists and is checked by count only.
            SandboxItem* fresh = c.allyDies ? Allies().back().Get() : nullptr;
            if (fresh) {
                EXPECT_TRUE(TemplateOf(fresh) == kChoices[0] || TemplateOf(fresh) == kChoices[1])
                    << TemplateOf(fresh);
                EXPECT_EQ(fresh->transform()->position().z, -20.0f);
            }
        }
        Fresh();
    }
}

TEST_F(ClanBattle, PlayerDeathScoresForTheOtherSideAndBringsAnAllyWhenShort) {
    Build();
    StartOn(CurrentFaction::Allies);
    // Despite its name, this call reports the player's death: it gives the other side a point and
    // leaves the joined side as it is.
    battle->SwitchPlayerSide();  // ten allies stand: no one new
    EXPECT_EQ(battle->enemyScore, 1);
    EXPECT_EQ(view->enemyScoreText.Get()->text(), "1");
    EXPECT_EQ(Live(Allies()), 10);
    Drop(Allies()[0].Get());
    // Nine allies stand after the drop, so this death does two things: the enemy score goes from 1
    // to 2 and one ally arrives to make ten.
    battle->SwitchPlayerSide();
    EXPECT_EQ(battle->enemyScore, 2);
    EXPECT_EQ(Live(Allies()), 10);
    EXPECT_EQ(battle->currentFaction, CurrentFaction::Allies) << "the player stays on the joined side";
}

TEST_F(ClanBattle, TheFiftiethPointEndsTheBattleAtOnce) {
    struct Case {
        const char* name;
        CurrentFaction side;
        bool enemyDies;  // the fiftieth point is the allies'
        bool win;
        const char* info;
    };
    const Case cases[] = {
        {"allies win on the allied side", CurrentFaction::Allies, true, true,
         "你所在的阵营胜利\n\n奖励：50钻石"},
        {"enemies win on the allied side", CurrentFaction::Allies, false, false, "你所在的阵营失败"},
        {"enemies win on the enemy side", CurrentFaction::Enemy, false, true,
         "你所在的阵营胜利\n\n奖励：50钻石"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        StartOn(c.side);
        // Both sides stand one point short, so a single death ends the battle and the choice of
        // victim decides the winner: an enemy's death makes it 50 to 49 for the allies, an ally's
        // death the reverse.
        battle->alliesScore = 49;
        battle->enemyScore = 49;
        // The balance may already hold the reward of an earlier case, so the difference is
        // compared and not the total.
        const int diamonds = game::DataMgr::DiamondNum();
        // Fresh() keeps the messages, so the reward line of an earlier winning case would
        // otherwise be counted again.
        messages.clear();
        SandboxItem* victim = c.enemyDies
                                  ? (sandbox->lists.EnemyItems.empty() ? sandbox->lists.paperItems[0].Get()
                                                                       : sandbox->lists.EnemyItems[0].Get())
                                  : Allies()[0].Get();
        victim->Recycle();
        EXPECT_FALSE(battle->isFighting);
        EXPECT_EQ(battle->currentFaction, CurrentFaction::None);
        EXPECT_EQ(battle->tempFaction, c.side) << "the joined side is remembered for again";
        EXPECT_EQ(battle->alliesScore + battle->enemyScore, 0);
        EXPECT_EQ(Live(Allies()) + EnemySide(), 0) << "every unit cleared, none replaced";
        EXPECT_TRUE(PanelShown(view->gameOverPanel));
        EXPECT_FALSE(PanelShown(view->fightScore));
        EXPECT_EQ(view->alliesScoreText.Get()->text(), "0");
        EXPECT_EQ(view->gameOverInfoText.Get()->text(), c.info);
        EXPECT_EQ(game::DataMgr::DiamondNum() - diamonds, c.win ? 50 : 0);
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "获得紫钻+50"), c.win ? 1 : 0);
        battle->SwitchPlayerSide();  // a death after the end scores nothing
        EXPECT_EQ(battle->alliesScore + battle->enemyScore, 0);
        Fresh();
    }
}

TEST_F(ClanBattle, ScoreTagsNameOurSideAndTheirs) {
    Build();
    struct Case {
        CurrentFaction side;
        const char *allies, *enemy;
    };
    // The rows run in order on one view, and the order matters: the first None finds the "-"
    // markers and must keep them, the last None must keep the tags set by the row before it.
    const Case cases[] = {{CurrentFaction::None, "-", "-"},
                          {CurrentFaction::Allies, "我方", "敌方"},
                          {CurrentFaction::Enemy, "敌方", "我方"},
                          {CurrentFaction::None, "敌方", "我方"}};
    for (const Case& c : cases) {
        view->UpdateFactionScoreTag(c.side);
        EXPECT_EQ(view->alliesScoreTagText.Get()->text(), c.allies);
        EXPECT_EQ(view->enemyScoreTagText.Get()->text(), c.enemy);
    }
}

TEST_F(ClanBattle, ResetKeepsTheJoinedSideCancelForgetsItBothEmptyTheSlots) {
    struct Case {
        const char* name;
        bool reset;  // else cancel
        CurrentFaction after;
        bool panelOpen;
    };
    // Both buttons empty the slots and keep the remembered side. They differ in the current side
    // and the panel: reset leaves the player joined with the selection open, cancel leaves no side
    // and closes it.
    const Case cases[] = {{"reset", true, CurrentFaction::Enemy, true},
                          {"cancel", false, CurrentFaction::None, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        JoinAndChoose(CurrentFaction::Enemy);
        ASSERT_TRUE(battle->CanFight());
        ASSERT_TRUE(PanelShown(view->selectSandboxItemPanel));
        if (c.reset)
            view->OnClick_Reset();
        else
            view->OnClick_Cancel();
        EXPECT_EQ(battle->currentFaction, c.after);
        EXPECT_EQ(battle->tempFaction, CurrentFaction::Enemy);
        EXPECT_EQ(PanelShown(view->selectSandboxItemPanel), c.panelOpen);
        for (auto& slot : battle->selectSandboxsItems)
            EXPECT_FALSE(slot.Get()->Filled());
        // With no slot selected, a chosen cell must be ignored. A selection left over from before
        // the reset would quietly fill the last pressed slot.
        EXPECT_FALSE(battle->currentSelectedItem.Get());
        // A cell chosen now has no slot to go into until one is pressed.
        battle->UpdateSelectSandBoxItem(*cells[0]);
        EXPECT_FALSE(battle->selectSandboxsItems[0].Get()->Filled());
        Fresh();
    }
}

TEST_F(ClanBattle, AgainRejoinsTheLastSideWithEmptySlotsAndDoesNothingWithoutOne) {
    Build();
    battle->Again();
    EXPECT_EQ(battle->currentFaction, CurrentFaction::None);
    EXPECT_FALSE(PanelShown(view->selectSandboxItemPanel));
    StartOn(CurrentFaction::Allies);
    // A short way to the end of a battle: at 49, one player death brings the enemy's fiftieth
    // point and opens the game-over panel.
    battle->enemyScore = 49;
    battle->SwitchPlayerSide();
    ASSERT_TRUE(PanelShown(view->gameOverPanel));
    battle->Again();
    EXPECT_FALSE(PanelShown(view->gameOverPanel));
    EXPECT_TRUE(PanelShown(view->selectSandboxItemPanel));
    EXPECT_EQ(battle->currentFaction, CurrentFaction::Allies);
    // The side is kept but its slots are empty, so the units have to be chosen again before the
    // next fight.
    EXPECT_FALSE(battle->CanFight());
}

TEST_F(ClanBattle, GuideShowsUntilItsOkIsPressedOnceAndIsStoredUnderGardenWar) {
    struct Case {
        const char* name;
        bool stored;
        int value;
        bool shows;
    };
    // The guide is hidden by the stored value 1 alone. No value, 0 or an unknown number such as 7
    // all show it.
    const Case cases[] = {{"never stored", false, 0, true},
                          {"stored 0", true, 0, true},
                          {"confirmed", true, 1, false},
                          {"an unknown value", true, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives Fresh(), so the previous case's value has to be removed. The new one
        // is written before Build(), because the panels are read as soon as it returns.
        store->DeleteAll();
        if (c.stored) store->SetInt("GardenWar", c.value);
        Build();
        EXPECT_EQ(PanelShown(view->guidePanel1), c.shows);
        EXPECT_FALSE(PanelShown(view->guidePanel2));
        Fresh();
    }
    store->DeleteAll();
    Build();
    view->OnClick_GuideNext();
    EXPECT_FALSE(PanelShown(view->guidePanel1));
    EXPECT_TRUE(PanelShown(view->guidePanel2));
    EXPECT_EQ(store->GetInt("GardenWar", 0), 0) << "stored only on OK";
    view->OnClick_GuideOK();
    EXPECT_FALSE(PanelShown(view->guidePanel2));
    EXPECT_EQ(store->GetInt("GardenWar", 0), 1);
}

TEST_F(ClanBattle, SceneDataThatCannotLineUpTenIsRefusedWithALogLine) {
    struct Case {
        const char* name;
        int slots, points;
    };
    // Each row breaks one limit of a ten-unit line-up: nine points cannot hold ten units, and
    // eleven chosen units do not fit into ten places.
    for (const Case& c : {Case{"nine faction points", 4, 9}, Case{"eleven slots", 11, 10}}) {
        SCOPED_TRACE(c.name);
        // Opened before Build(), so the error is caught whether it is logged at start-up or at the
        // fight. A new capture per case keeps the second from passing on the first one's line.
        engine::LogCapture log;
        Build(c.slots, c.points);
        // All slots are filled, so an incomplete selection cannot be what stops the fight.
        JoinAndChoose(CurrentFaction::Allies);
        view->OnClick_Fight();
        EXPECT_FALSE(battle->isFighting);
        EXPECT_EQ(Live(Allies()), 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the battle cannot start"));
        EXPECT_TRUE(PanelShown(view->selectSandboxItemPanel)) << "the selection stays open";
        Fresh();
    }
}

TEST_F(ClanBattle, AddWithoutASideLogsTheStateError) {
    Build();
    engine::LogCapture log;
    view->OnClick_Add();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "状态异常"));
}

TEST_F(ClanBattle, GardenWarManagerIsOnePerSceneAndSpawnsFightingUnitsOrLogsWhyNot) {
    auto* first = GameObject::Create("GardenWarManager")->AddComponent<game::GardenWarManager>();
    // Held by a Ref because this object is expected to disappear: the Ref then reads null, where a
    // plain pointer would dangle. The frame that follows gives the removal time to happen.
    const engine::Ref<game::GardenWarManager> second(
        GameObject::Create("GardenWarManager2")->AddComponent<game::GardenWarManager>());
    runtime->Step(1.0f / 60);
    EXPECT_EQ(game::GardenWarManager::Instance(), first);
    EXPECT_FALSE(second.Get()) << "the second removes itself";

    engine::LogCapture log;
    // No spawn point or templates are set yet, so the call must return null and log the reason.
    EXPECT_EQ(first->SpawnEnemy(), nullptr);
    EXPECT_TRUE(log.Contains("nothing to spawn"));
    GameObject* at = GameObject::Create("AlliesSpawnPoint");
    at->transform()->SetPosition({3, 0, -30});
    first->alliesSpawnPoint = at->transform();
    // The pool holds one template, so the random draw cannot change the result. The spawned unit
    // must also enter the sandbox's allied list, initialised and ready to fight.
    first->alliesObjs = kAlliesPool;
    GameObject* ally = first->SpawnAllies();
    ASSERT_TRUE(ally);
    EXPECT_EQ(ally->transform()->position(), Vector3(3, 0, -30));
    EXPECT_EQ(Live(Allies()), 1);
    EXPECT_TRUE(ally->GetComponent<SandboxItem>()->inited);
}

}  // namespace
