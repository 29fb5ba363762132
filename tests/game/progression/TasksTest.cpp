// Tasks: the record's progress rule, the draw from a seeded pool (names never repeat), progress and
// claims reaching the panel's rows and the side bar, double claims, the side bar's slide on real
// time, the city guide's step, and the shipped pool.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/publisher/Constant.h"
#include "game/core/publisher/PublisherHost.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/progression/tasks/TaskBar.h"
#include "game/progression/tasks/TaskMgr.h"
#include "game/progression/tasks/TaskView.h"
#include "game/progression/tasks/TaskWidgets.h"
#include "tests/game/core/data/FailingStore.h"
#include "tests/game/progression/ProgressionTestSupport.h"

namespace {

using game::Task;
using game::TaskItem;
using game::TaskMgr;
using game::TaskName;
using game::TaskState;

// AddProgress sums the amounts, clamps the sum at the target and switches the state to Completed
// there. There is no floor on the other side, so a task can stand below zero and must earn that
// back first.
TEST(Task, ProgressCompletesAtTheTargetAndNeverGoesBack) {
    struct Case {
        const char* name;
        std::vector<int> amounts;
        int progress;
        TaskState state;
    };
    // Traced for a target of 5: {2, 2} stops at 4 and stays Incomplete; {3, 9} would reach 12 and
    // is cut to 5; {-10} stays at -10.
    const std::vector<Case> cases = {
        {"short of the target", {2, 2}, 4, TaskState::Incomplete},
        {"exactly the target", {5}, 5, TaskState::Completed},
        {"past the target is clamped", {3, 9}, 5, TaskState::Completed},
        {"spending goes below zero", {-10}, -10, TaskState::Incomplete},
        {"completed ignores later amounts", {5, -3, 7}, 5, TaskState::Completed},
    };
    for (const Case& c : cases) {
        // The last two arguments are the reward (20) and the target (5). The 100 in the
        // description is plain text and takes no part in the arithmetic.
        Task t(TaskName::钻石搜刮者, "获得100颗钻石", 20, 5);
        for (int a : c.amounts)
            t.AddProgress(a);
        EXPECT_EQ(t.progress, c.progress) << c.name;
        EXPECT_EQ(t.state, c.state) << c.name;
    }
}

TEST(TaskPool, EntriesThatCannotBeReadAreLeftOut) {
    // Two of the seven entries are usable, the first and the last. The others fail on an unknown
    // name, a missing description, a fractional reward, a target of 0 and an entry that is no
    // object. A reward of 0 is accepted, as the last entry shows.
    const std::string json = R"({"tasks": [
        {"name": "追击", "description": "消灭5个敌人", "reward": 20, "target": 5},
        {"name": "不存在", "description": "x", "reward": 1, "target": 1},
        {"name": "漂移", "reward": 1, "target": 1},
        {"name": "艺术", "description": "x", "reward": 1.5, "target": 1},
        {"name": "无敌", "description": "x", "reward": 1, "target": 0},
        "not an object",
        {"name": "拆迁者", "description": "破坏500个方块", "reward": 0, "target": 500}]})";
    // The capture has to exist before the pool is parsed, because the messages are written during
    // parsing.
    engine::LogCapture log;
    const std::vector<Task> pool = game::TaskPool::FromJson(json, "test");
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool[0].name, TaskName::追击);
    EXPECT_EQ(pool[1].name, TaskName::拆迁者);
    // One message per rejected entry: seven entries less the two that were kept.
    EXPECT_EQ(log.Count("left out"), 5u);
    // A top level that is an array has no "tasks" to read. That gives an empty pool and an error,
    // not a throw.
    EXPECT_TRUE(game::TaskPool::FromJson("[1, 2]", "test").empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no tasks"));
}

// Scene set-up and lookups for the tests that need the manager together with its panel and side
// bar. Tests call Start first, since screens and mgr hold nothing usable before it.
class TaskFixture : public progressiontest::ProgressionFixture {
protected:
    /// A manager over `pool`, the panel and the side bar built as a scene builds them; one frame
    /// runs, so the tasks are drawn and the bar has measured itself.
    void Start(std::vector<Task> pool, int maxTasks = 3) {
        screens = game::BuildTaskScreens(canvas);
        mgr = engine::GameObject::Create("TaskMgr")->AddComponent<TaskMgr>();
        // The pool and the number of places are set after the component is added but before the
        // frame runs, because the draw in that frame reads them.
        mgr->allTasks = std::move(pool);
        mgr->maxTasks = maxTasks;
        Frame();
    }
    // Finds a row by the task it shows, not by position, since the draw shuffles the order.
    // Children without a TaskItem are skipped, and null means that no row shows the name. The row
    // belongs to the scene, so the pointer dies with the panel.
    TaskItem* Row(TaskName name) {
        engine::Transform* list = screens.view->taskListContainer.Get();
        for (int i = 0; i < list->childCount(); ++i)
            if (auto* item = list->GetChild(i)->gameObject()->GetComponent<TaskItem>();
                item && item->taskName == name)
                return item;
        return nullptr;
    }
    // Reads the object's own flag and not its parents', so parts of a row can count as shown while
    // the panel around them is closed. Null counts as not shown.
    static bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }
    template <class C>
    static bool Shown(const engine::Ref<C>& c) {
        return c.Get() && c.Get()->gameObject()->activeSelf();
    }
    // Needed beside the template, which asks its target for a gameObject(). For a reference to a
    // GameObject both overloads match equally well, and C++ then prefers the one that is not a
    // template.
    static bool Shown(const engine::Ref<engine::GameObject>& go) {
        return go.Get() && go.Get()->activeSelf();
    }
    // An unset reference reads as "?", which keeps it apart from a text that is present but empty.
    static std::string TextOf(const engine::Ref<engine::ui::Text>& t) {
        return t.Get() ? t.Get()->text() : "?";
    }
    // Reports progress through the partner registry and not through mgr, so the manager's
    // registration is exercised too. The ASSERT leaves this helper alone; the calling test carries
    // on after it.
    void Progress(TaskName name, int amount) {
        game::ITaskPartner* tasks = game::Partners::Find<game::ITaskPartner>();
        ASSERT_NE(tasks, nullptr);
        tasks->UpdateTaskProgress(name, amount);
    }
    game::TaskBar& Bar() { return *screens.bar; }

    // Both members are overwritten by the next Start, which destroys nothing. A test that calls
    // Start in a loop has to destroy the old panel, bar and manager itself.
    game::TaskScreens screens;
    TaskMgr* mgr = nullptr;
};

// Five distinct names, so a draw of up to five places can be filled. The last two numbers of an
// entry are its reward and its target.
std::vector<Task> FivePool() {
    return {Task(TaskName::追击, "消灭5个敌人", 20, 5), Task(TaskName::钻石搜刮者, "获得100颗钻石", 30, 100),
            Task(TaskName::汽车报废师, "摧毁3辆汽车", 20, 3), Task(TaskName::无敌, "摧毁1个首领", 50, 1),
            Task(TaskName::拆迁者, "破坏500个方块", 30, 500)};
}

// GenerateNewTasks is called directly, with no screens built and no frame run, so this covers the
// draw by itself.
TEST_F(TaskFixture, TheDrawTakesFreshCopiesOfDistinctNamesFromThePool) {
    struct Case {
        const char* name;
        std::vector<Task> pool;
        int maxTasks;
        size_t expected;
    };
    // Four entries but two names: 追击 appears three times with different rewards and targets, so
    // whichever variant is drawn can be told apart.
    std::vector<Task> repeats = {
        Task(TaskName::追击, "消灭5个敌人", 20, 5), Task(TaskName::追击, "消灭5个敌人", 40, 10),
        Task(TaskName::无敌, "摧毁1个首领", 50, 1), Task(TaskName::追击, "消灭5个敌人", 60, 15)};
    const std::vector<Case> cases = {
        {"a pool of five, three drawn", FivePool(), 3, 3},
        // Two names for three places: two tasks, never a second task of a name (it could never
        // progress, and "all done" would never come).
        {"two names for three places", repeats, 3, 2},
        {"an empty pool", {}, 3, 0},
        {"more places than names", FivePool(), 8, 5},
    };
    for (const Case& c : cases) {
        // Several seeds per case, because a draw that repeats a name might do so for some shuffles
        // and not for others.
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            engine::Random::InitState(seed);
            TaskMgr& m = *engine::GameObject::Create("TaskMgr")->AddComponent<TaskMgr>();
            m.allTasks = c.pool;
            // Changes the manager's own copy of the pool; c.pool stays as written and serves as
            // the reference below.
            if (!m.allTasks.empty()) m.allTasks[0].progress = 3;  // a used entry: copies start afresh
            m.maxTasks = c.maxTasks;
            m.GenerateNewTasks();
            ASSERT_EQ(m.activeTasks.size(), c.expected) << c.name << " seed " << seed;
            std::set<TaskName> names;
            for (const Task& t : m.activeTasks) {
                EXPECT_TRUE(names.insert(t.name).second) << c.name << " seed " << seed;
                EXPECT_EQ(t.progress, 0) << c.name;
                EXPECT_EQ(t.state, TaskState::Incomplete) << c.name;
                // Name, reward and target must come from one and the same entry. A 追击 task with
                // reward 20 and target 10 would fail, although both numbers occur in the pool.
                EXPECT_TRUE(std::any_of(c.pool.begin(), c.pool.end(), [&](const Task& p) {
                    return p.name == t.name && p.reward == t.reward && p.target == t.target;
                })) << c.name;
            }
            engine::DestroyImmediate(m.gameObject());
        }
    }
}

TEST_F(TaskFixture, TheSameSeedDrawsTheSameTasksAndOthersDrawOthers) {
    const auto draw = [&](uint64_t seed) {
        // Seeding comes before the manager is created, so the generator is in the same state at
        // the start of each draw.
        engine::Random::InitState(seed);
        TaskMgr& m = *engine::GameObject::Create("TaskMgr")->AddComponent<TaskMgr>();
        m.allTasks = FivePool();
        m.GenerateNewTasks();
        std::vector<TaskName> names;
        for (const Task& t : m.activeTasks)
            names.push_back(t.name);
        engine::DestroyImmediate(m.gameObject());
        return names;
    };
    EXPECT_EQ(draw(3), draw(3));
    // The set holds whole vectors, so the same names in another order count as a different draw.
    std::set<std::vector<TaskName>> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed)
        seen.insert(draw(seed));
    EXPECT_GT(seen.size(), 3u);  // a shuffle, not a fixed pick
}

TEST_F(TaskFixture, ProgressReachesTheRowsAndTheSideBar) {
    Start({Task(TaskName::追击, "消灭5个敌人", 20, 5)}, 1);
    // The row is looked up once and used again after the progress calls, so the test also relies
    // on a refresh updating existing rows in place. Rebuilding them would leave this pointer
    // dangling.
    TaskItem* row = Row(TaskName::追击);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TextOf(row->taskNameText), "临时任务：追击");
    EXPECT_EQ(TextOf(row->taskDescText), "任务目标：消灭5个敌人");
    EXPECT_EQ(TextOf(row->rewardText), "20");
    EXPECT_EQ(TextOf(row->progressText), "0/5");
    EXPECT_FLOAT_EQ(row->progressBar.Get()->maxValue, 5.0f);
    // The side bar shows the bare name and description, while the panel's row puts a prefix before
    // both.
    EXPECT_EQ(TextOf(Bar().siderTaskName), "追击");
    EXPECT_EQ(TextOf(Bar().siderTaskDesc), "消灭5个敌人");
    EXPECT_EQ(TextOf(Bar().siderRewardText), "x20");

    Progress(TaskName::追击, 3);
    Progress(TaskName::无敌, 1);  // not drawn: ignored
    EXPECT_EQ(TextOf(row->progressText), "3/5");
    EXPECT_FLOAT_EQ(row->progressBar.Get()->value(), 3.0f);
    EXPECT_TRUE(Shown(row->inProgressObj));
    EXPECT_FALSE(Shown(row->claimButton));
    EXPECT_FALSE(Shown(Bar().exclamationMark));

    // 3 + 2 reaches the target of 5. The progress display gives way to the two claim buttons, and
    // the side bar puts up its mark.
    Progress(TaskName::追击, 2);  // 5 of 5
    EXPECT_FALSE(Shown(row->inProgressObj));
    EXPECT_FALSE(Shown(row->progressBar));
    EXPECT_FALSE(Shown(row->progressText));
    EXPECT_TRUE(Shown(row->claimButton));
    EXPECT_TRUE(Shown(row->doubleClaimButton));
    EXPECT_FALSE(Shown(row->completedObj));
    EXPECT_TRUE(Shown(Bar().exclamationMark));
    EXPECT_EQ(TextOf(Bar().siderTaskDesc), "任务已完成，等待领取");
}

TEST_F(TaskFixture, TextsFollowTheLanguage) {
    // Set before Start, so the rows and the bar get their first texts in English. The task still
    // carries its Chinese description, which serves as the key for the lookup.
    game::LocalizationManager::GetInstance().setLang("en");
    Start({Task(TaskName::追击, "消灭5个敌人", 20, 5)}, 1);
    TaskItem* row = Row(TaskName::追击);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TextOf(row->taskNameText), "Task: Pursuit");
    EXPECT_EQ(TextOf(row->taskDescText), "Goal: Defeat 5 enemies");
    EXPECT_EQ(TextOf(Bar().siderTaskName), "Pursuit");
    EXPECT_EQ(TextOf(Bar().toggleButtonText), "Hide");
}

TEST_F(TaskFixture, ClaimsPayOnceAndTheBarMovesOnToTheNextPendingTask) {
    struct Case {
        const char* name;
        bool isDouble;
        int paid;
    };
    for (const Case& c : {Case{"a normal claim", false, 20}, Case{"a double claim", true, 40}}) {
        // The balance is reset because the first round leaves 20 diamonds behind, and the checks
        // below compare the whole balance with one payment.
        store->SetInt("DiamondNum", 0);
        Start({Task(TaskName::追击, "消灭5个敌人", 20, 5),
               Task(TaskName::钻石搜刮者, "获得100颗钻石", 30, 100)},
              2);
        Progress(TaskName::追击, 5);
        TaskItem* row = Row(TaskName::追击);
        ASSERT_NE(row, nullptr);
        engine::ui::Button* press = (c.isDouble ? row->doubleClaimButton : row->claimButton).Get();
        press->onClick.Invoke();  // the video succeeds at once without a publisher service
        EXPECT_EQ(game::DataMgr::DiamondNum(), c.paid) << c.name;
        // The payment goes through the game manager, which feeds the diamond task.
        const Task* hunter = mgr->FindActive(TaskName::钻石搜刮者);
        ASSERT_NE(hunter, nullptr);
        // The diamond task has a target of 100, so the 20 or 40 paid stays below the clamp and
        // shows up unchanged as progress.
        EXPECT_EQ(hunter->progress, c.paid) << c.name;
        EXPECT_EQ(mgr->FindActive(TaskName::追击)->state, TaskState::Rewarded) << c.name;
        EXPECT_TRUE(Shown(row->completedObj)) << c.name;
        EXPECT_FALSE(Shown(row->claimButton)) << c.name;
        EXPECT_FALSE(Shown(row->doubleClaimButton)) << c.name;
        EXPECT_FALSE(Shown(Bar().exclamationMark)) << c.name;
        EXPECT_EQ(TextOf(Bar().siderTaskName), "钻石搜刮者") << c.name;
        // The buttons are hidden and their listeners gone: a second press pays nothing.
        press->onClick.Invoke();
        // Goes past the hidden buttons: the manager itself must refuse a task that is already
        // Rewarded.
        mgr->ClaimReward(TaskName::追击, true);
        EXPECT_EQ(game::DataMgr::DiamondNum(), c.paid) << c.name;
        // Start builds a new set in the next round, so the old panel, bar and manager must be gone
        // by then.
        engine::DestroyImmediate(screens.panel);
        engine::DestroyImmediate(screens.bar->gameObject());
        engine::DestroyImmediate(mgr->gameObject());
    }
}

TEST_F(TaskFixture, AClaimOfAnUnfinishedTaskPaysNothingAndSpendingLowersTheDiamondTask) {
    Start({Task(TaskName::追击, "消灭5个敌人", 20, 5), Task(TaskName::钻石搜刮者, "获得100颗钻石", 30, 100)},
          2);
    // Writing to the store directly bypasses the game manager, so these 50 diamonds don't count as
    // progress. That is why the spending below leaves the task at -10 and not at 40.
    store->SetInt("DiamondNum", 50);
    mgr->ClaimReward(TaskName::追击, false);
    EXPECT_EQ(game::DataMgr::DiamondNum(), 50);
    EXPECT_EQ(mgr->FindActive(TaskName::追击)->state, TaskState::Incomplete);
    game::GameMgr::Game_DiamondNum(-10);
    EXPECT_EQ(mgr->FindActive(TaskName::钻石搜刮者)->progress, -10);
}

// A balance the store refuses (a full disk) would lose the reward if the task were marked claimed:
// it stays claimable, and the next press pays once the store takes writes again.
TEST_F(TaskFixture, ARewardTheStoreRefusesLeavesTheTaskClaimable) {
    testing_store::FailingStore failing;
    // Declared after the store it points to, so it is destroyed first and the settings never refer
    // to a store that is gone.
    engine::ScopedSettings use(failing);
    Start({Task(TaskName::追击, "消灭5个敌人", 20, 5)}, 1);
    Progress(TaskName::追击, 5);
    TaskItem* row = Row(TaskName::追击);
    // Refusals begin after the set-up and the progress, and for this key alone, so the claim is
    // the step that meets the failure.
    failing.failing.insert("DiamondNum");
    engine::LogCapture log;
    row->claimButton.Get()->onClick.Invoke();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the task stays claimable"));
    EXPECT_EQ(game::DataMgr::DiamondNum(), 0);
    EXPECT_EQ(mgr->FindActive(TaskName::追击)->state, TaskState::Completed);
    EXPECT_TRUE(Shown(row->claimButton));
    EXPECT_FALSE(Shown(row->completedObj));
    failing.failing.clear();
    // The same button is pressed again: its listener must survive the refused claim. The balance
    // of 20 shows that the failed attempt was not paid later on top.
    row->claimButton.Get()->onClick.Invoke();
    EXPECT_EQ(game::DataMgr::DiamondNum(), 20);
    EXPECT_TRUE(Shown(row->completedObj));
}

/// A publisher service that records what it is asked and reports nothing back.
class SilentHost final : public game::PublisherHost {
public:
    // Both overloads keep just the method name; the number passed to the second is dropped.
    void Call(std::string_view method) override { calls.emplace_back(method); }
    void Call(std::string_view method, int) override { calls.emplace_back(method); }
    std::string CallString(std::string_view) override { return "none"; }
    std::vector<std::string> calls;
};

// A double claim pays only when its video completes: one that never does changes nothing, and the
// task can still be claimed (once) afterwards.
TEST_F(TaskFixture, ADoubleClaimWaitsForItsVideo) {
    Start({Task(TaskName::追击, "消灭5个敌人", 20, 5)}, 1);
    Progress(TaskName::追击, 5);
    SilentHost host;
    game::Constant& publisher = game::Constant::Instance();
    // With test mode off and a host attached, the double claim has to ask for a video and wait,
    // where the earlier test was paid at once.
    publisher.isTest = false;
    publisher.host = &host;
    TaskItem* row = Row(TaskName::追击);
    row->doubleClaimButton.Get()->onClick.Invoke();
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "openVideo"), 1);
    EXPECT_EQ(game::DataMgr::DiamondNum(), 0);
    EXPECT_TRUE(Shown(row->claimButton));
    row->claimButton.Get()->onClick.Invoke();  // the player gives up on the video
    EXPECT_EQ(game::DataMgr::DiamondNum(), 20);
    // Runs the reward callback left waiting by the double claim. Without a check of the task's
    // state it would add 40 to the 20 already paid.
    publisher.RunRewardEvent();  // the video's success arrives late: the task was already paid
    EXPECT_EQ(game::DataMgr::DiamondNum(), 20);
    EXPECT_TRUE(Shown(row->completedObj));
    // The publisher object is shared by the whole process while the host is local to this test, so
    // it must be detached before the host goes out of scope.
    publisher.host = nullptr;
    publisher.isTest = true;
}

TEST_F(TaskFixture, WhenEveryTaskIsClaimedTheBarSaysAllDone) {
    Start({Task(TaskName::追击, "消灭5个敌人", 20, 5), Task(TaskName::无敌, "摧毁1个首领", 50, 1)}, 2);
    for (TaskName name : {TaskName::追击, TaskName::无敌}) {
        // The amount 5 fits both tasks: it meets the target of 追击 exactly and is clamped to 1 for
        // 无敌.
        Progress(name, 5);
        Row(name)->claimButton.Get()->onClick.Invoke();
    }
    EXPECT_EQ(TextOf(Bar().siderTaskName), "无任务");
    EXPECT_EQ(TextOf(Bar().siderTaskDesc), "所有任务已完成");
    EXPECT_EQ(TextOf(Bar().siderRewardText), "");
    EXPECT_FALSE(Shown(Bar().exclamationMark));
}

TEST_F(TaskFixture, ARowTemplateWithoutItsComponentStopsTheRefresh) {
    // The builder adds nothing, so a row made from this template has no TaskItem.
    engine::Prefabs::Register("Test/BareRow", [](engine::GameObject&) {});
    Start({Task(TaskName::追击, "消灭5个敌人", 20, 5)}, 1);
    // Switched after Start, so the first row still came from the regular template. With that row
    // destroyed below, the refresh has to build a new one from the bare template.
    screens.view->taskPrefab = "Test/BareRow";
    engine::Transform* list = screens.view->taskListContainer.Get();
    engine::DestroyImmediate(list->GetChild(0)->gameObject());
    engine::LogCapture log;
    mgr->UpdateUI();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TaskPrefab 缺少 TaskItem 组件！"));
}

TEST_F(TaskFixture, ThePanelOpensAndCloses) {
    Start(FivePool());
    EXPECT_FALSE(Shown(screens.panel));
    // The button sits on the bar's own object. Pressing it covers the wiring from the bar to the
    // panel as well as the opening itself.
    Bar().taskBarRect.Get()->gameObject()->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(Shown(screens.panel));
    screens.view->OpenOrCloseTaskPanel(false);
    EXPECT_FALSE(Shown(screens.panel));
}

// The side bar slides on real time: it also moves while the game clock is stopped.
TEST_F(TaskFixture, TheSideBarSlidesOnRealTimeAndASecondToggleTurnsBackFromWhereItIs) {
    Start(FivePool());
    // Scaled time now stands still, so any movement below must come from unscaled time. The
    // fixture's destructor sets the scale back to 1.
    engine::Time::SetTimeScale(0.0f);
    game::TaskBar& bar = Bar();
    engine::ui::RectTransform* rect = bar.taskBarRect.Get();
    const float expanded = bar.expandedWidth, collapsed = bar.collapsedWidth;
    ASSERT_GT(expanded, collapsed);
    EXPECT_FLOAT_EQ(rect->rect().width, expanded);
    // Anchor and pivot at x = 0 hold the left edge in place, so a change of width moves the right
    // edge alone.
    EXPECT_FLOAT_EQ(rect->anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(rect->pivot().x, 0.0f);
    // The parent of the name text is the block that is hidden and shown as a whole.
    engine::GameObject* titleBlock = bar.siderTaskName.Get()->transform()->parent()->gameObject();
    EXPECT_EQ(TextOf(bar.toggleButtonText), "收起");

    bar.ToggleExpandCollapse();  // collapse: the texts go at once
    EXPECT_FALSE(titleBlock->activeSelf());
    EXPECT_EQ(TextOf(bar.toggleButtonText), "任务");
    for (int i = 0; i < 5; ++i)
        Frame(0.1f);
    EXPECT_FLOAT_EQ(rect->rect().width, collapsed);

    bar.ToggleExpandCollapse();  // expand, then turn back half-way
    Frame(0.1f);
    Frame(0.1f);
    // After two frames of 0.1 s the slide is still under way. This width is the reference for the
    // turn back.
    const float between = rect->rect().width;
    EXPECT_GT(between, collapsed);
    EXPECT_LT(between, expanded);
    EXPECT_FALSE(titleBlock->activeSelf());  // the texts come back only when the bar is out
    bar.ToggleExpandCollapse();
    // A short frame, so the bar is caught between its starting point and the collapsed width. A
    // slide that began again from the full width would still be wider than `between` here.
    Frame(0.05f);
    EXPECT_LT(rect->rect().width, between);  // from where it was, towards the collapsed width
    EXPECT_GT(rect->rect().width, collapsed);
    for (int i = 0; i < 6; ++i)
        Frame(0.1f);
    EXPECT_FLOAT_EQ(rect->rect().width, collapsed);
    EXPECT_FALSE(titleBlock->activeSelf());

    bar.ToggleExpandCollapse();
    for (int i = 0; i < 6; ++i)
        Frame(0.1f);
    EXPECT_FLOAT_EQ(rect->rect().width, expanded);
    EXPECT_TRUE(titleBlock->activeSelf());
}

// A guide whose position the test sets and which counts how often it is moved on. It registers
// itself in Awake, so the side bar can find it through the partner registry.
class FakeGuide final : public engine::Component, public game::IGuidePartner {
public:
    void Awake() override { game::Partners::Register<game::IGuidePartner>(*this); }
    bool IsGuiding() const override { return guiding; }
    int GroupIndex() const override { return group; }
    int StepIndex() const override { return step; }
    void NextStep() override { ++advanced; }
    bool guiding = true;
    int group = 2, step = 26, advanced = 0;
};

TEST_F(TaskFixture, OpeningTheBarMovesTheCityGuideOnOnlyWhereItWaitsForIt) {
    struct Case {
        const char* name;
        bool guiding;
        int group, step;
        bool group3Done;
        int advanced;
    };
    // Each case after the first changes one value of the matching state (guiding, group 2, step
    // 26, group not done), so a failure points at the condition that was missed.
    const std::vector<Case> cases = {
        {"waiting for the task bar", true, 2, 26, false, 1},
        {"another step", true, 2, 25, false, 0},
        {"another group", true, 1, 26, false, 0},
        {"not guiding", false, 2, 26, false, 0},
        {"the group already done", true, 2, 26, true, 0},
    };
    Start(FivePool());
    for (const Case& c : cases) {
        auto* guide = engine::GameObject::Create("Guide")->AddComponent<FakeGuide>();
        guide->guiding = c.guiding;
        guide->group = c.group;
        guide->step = c.step;
        // Written for each case, as the flag is kept in the game's data and would otherwise carry
        // over from the case before.
        game::DataMgr::SetCityGuidedGroup3(c.group3Done);
        Bar().OpenTaskView();
        EXPECT_EQ(guide->advanced, c.advanced) << c.name;
        // Removed at once, so the next case finds its own guide and the check after the loop runs
        // with none.
        engine::DestroyImmediate(guide->gameObject());
    }
    // No guide in the scene: the panel still opens.
    screens.view->OpenOrCloseTaskPanel(false);
    Bar().OpenTaskView();
    EXPECT_TRUE(Shown(screens.panel));
}

TEST_F(TaskFixture, TheShippedPoolIsReadableAndEveryTextIsInBothLanguages) {
    engine::LogCapture log;
    // Loaded while the capture is active, so an entry that was rejected shows up as a "left out"
    // message.
    const std::vector<Task> pool = game::TaskPool::Load();
    EXPECT_FALSE(log.Contains("left out"));
    std::set<TaskName> names;
    for (const Task& t : pool)
        names.insert(t.name);
    EXPECT_GE(names.size(), 3u);  // enough names for a full draw
    auto& loc = game::LocalizationManager::GetInstance();
    for (const std::string lang : {"zh", "en"}) {
        loc.setLang(lang);
        // A task's description is itself the lookup key, so a changed wording in the pool needs a
        // matching entry in both languages.
        for (const Task& t : pool) {
            EXPECT_TRUE(loc.GetValue(t.description)) << t.description << " in " << lang;
            EXPECT_TRUE(loc.GetValue(game::TaskNameText(t.name)))
                << game::TaskNameText(t.name) << " in " << lang;
        }
        // The fixed texts of the panel and the bar. {0} is where the value goes: "临时任务：{0}" with
        // 追击 gives the "临时任务：追击" seen in a row.
        for (const char* key : {"临时任务：{0}", "任务目标：{0}", "无任务", "所有任务已完成",
                                "任务已完成，等待领取", "任务", "收起", "领取", "双倍领取", "已完成"})
            EXPECT_TRUE(loc.GetValue(key)) << key << " in " << lang;
    }
}

}  // namespace
