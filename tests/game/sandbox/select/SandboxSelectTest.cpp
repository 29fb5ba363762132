// The item cells: which items are locked in which mode, the price a cell shows, the three unlock flows
// (video, destroy-score points, diamonds; an exact balance buys, a short one changes nothing), a
// "once" item that asks again, and a main-menu purchase that is stored and holds after a restart.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "tests/game/core/data/FailingStore.h"
#include "tests/support/TestSupport.h"

namespace {

using game::DataMgr;
using game::GameMgr;
using game::GameMode;
using game::GameMsg;
using game::MenuSandboxSelect;
using game::SandboxItemData;
using game::SandboxSelect;
using game::SandboxType;

// Collects the notices shown to the player. It lives in the scene, so each Launch needs a new one.
class Messages final : public engine::Component {
public:
    std::vector<std::string> lines;
    void Awake() override { GameMsg::Register(game::Msg::GAME_MESSAGE, this, &Messages::Add); }
    void Add(std::string m) { lines.push_back(std::move(m)); }
};

/// Records the choices cells apply.
class FakeManager final : public engine::Component, public game::ISandboxSelectPartner {
public:
    std::vector<std::pair<std::string, int>> applied;
    // Cells reach their manager through this registry, so the fake receives their choices without
    // a real SandboxMgr in the scene.
    void Awake() override { game::Partners::Register<game::ISandboxSelectPartner>(*this); }
    void Update_Selected(SandboxSelect* s, int count) override {
        // A null cell is recorded under an empty name, so it would show up in a comparison instead
        // of crashing the test.
        applied.emplace_back(s ? s->gameObject()->name() : "", count);
    }
    void Update_SelectedByMainMenu(MenuSandboxSelect*, int) override {}
};

// Runs the cells against a store on disk that can be closed and reopened within one test. The
// temporary folder is the part that survives a Launch; store, runtime and cached resources are
// replaced.
class SandboxSelectTest : public testing::Test {
protected:
    SandboxSelectTest() {
        GameMsg::Clear();
        game::Partners::Clear();
        engine::Resources::ClearCache();
        Launch();
    }
    ~SandboxSelectTest() override {
        runtime.reset();
        GameMsg::Clear();
        game::Partners::Clear();
        engine::Resources::ClearCache();
        // Mode and score are static and the tests change them, so they are put back for whatever
        // test runs next in this process.
        GameMgr::mode = GameMode::City;
        GameMgr::DestroyScore = 0;
    }

    /// A run of the game on the data folder: a new store, a new runtime, the catalogue read again.
    void Launch() {
        // The scene goes before the store it uses, and the old store is closed before the folder
        // is opened again. What the new run knows must therefore have been written to disk.
        // Component pointers taken before a Launch are dead after it.
        runtime.reset();
        store.reset();
        engine::Resources::ClearCache();
        store = engine::OpenSettingsStore(dir.Path());
        use.emplace(*store);
        runtime.emplace();
        messages = engine::GameObject::Create("Messages")->AddComponent<Messages>();
    }

    // The record is set directly and Init is not called, so the flags under test come from the
    // test and not from the catalogue.
    SandboxSelect* Cell(const SandboxItemData& data) {
        auto* cell = engine::GameObject::Create("Cell")->AddComponent<SandboxSelect>();
        cell->sandboxItemData = data;
        return cell;
    }

    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store;
    std::optional<engine::ScopedSettings> use;
    std::optional<engine::Runtime> runtime;
    Messages* messages = nullptr;
};

// `purchase` locks an item behind destroy-score points and `diamond` behind diamonds. Prices keep
// their defaults, so a test that buys must set them itself.
SandboxItemData Flags(bool reward, bool once, bool purchase, bool diamond) {
    SandboxItemData d;
    d.reward = reward;
    d.once = once;
    d.purchase = purchase;
    d.diamond = diamond;
    return d;
}

TEST_F(SandboxSelectTest, LocksFollowTheFlagsThatApplyInTheMode) {
    struct Case {
        const char* what;
        GameMode mode;
        SandboxItemData data;
        bool unlocked;
    };
    // The two prices exclude each other by mode: points lock an item in Burst and not in City,
    // diamonds lock it in City, FlyCar and GardenWar and not in Burst.
    const Case cases[] = {
        {"no flag", GameMode::City, Flags(false, false, false, false), true},
        {"video", GameMode::City, Flags(true, false, false, false), false},
        {"once", GameMode::Burst, Flags(false, true, false, false), false},
        {"points in Burst", GameMode::Burst, Flags(false, false, true, false), false},
        {"points outside Burst are free", GameMode::City, Flags(false, false, true, false), true},
        {"diamonds outside Burst", GameMode::FlyCar, Flags(false, false, false, true), false},
        {"diamonds in GardenWar", GameMode::GardenWar, Flags(false, false, false, true), false},
        {"diamonds in Burst are free", GameMode::Burst, Flags(false, false, false, true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the cell is asked, since the same flags give a different answer in another
        // mode.
        GameMgr::mode = c.mode;
        EXPECT_EQ(Cell(c.data)->unlocked(), c.unlocked);
    }
}

TEST_F(SandboxSelectTest, AShownPriceWinsOverTheVideo) {
    GameMgr::mode = GameMode::City;
    // Both a video and a diamond price are set, which is the conflict this test is about.
    SandboxItemData d = Flags(true, false, false, true);
    d.diamondPrice = 12;
    SandboxSelect* cell = Cell(d);
    cell->priceIcon = engine::GameObject::Create("Price")->AddComponent<engine::ui::Image>();
    cell->priceText = engine::GameObject::Create("PriceText")->AddComponent<engine::ui::Text>();
    cell->video = engine::GameObject::Create("Video");
    // Update_Info settles the conflict in the cell's own record: it clears `reward`, then shows
    // the price and hides the video marker.
    cell->Update_Info();
    EXPECT_FALSE(cell->sandboxItemData.reward);  // sold, not given for a video
    EXPECT_FALSE(cell->video->activeSelf());
    EXPECT_TRUE(cell->priceIcon->gameObject()->activeSelf());
    EXPECT_EQ(cell->priceText->text(), "12");

    // In Burst the diamond price does not apply: no price, and the video marker shows.
    GameMgr::mode = GameMode::Burst;
    // A second cell is needed because the first has lost its `reward` flag for good. It borrows
    // the first one's widgets, which now stand at price on and video off, so both have to be
    // switched over for the checks to pass.
    SandboxSelect* video = Cell(Flags(true, false, false, true));
    video->priceIcon = cell->priceIcon;
    video->video = cell->video;
    video->Update_Info();
    EXPECT_TRUE(video->sandboxItemData.reward);
    EXPECT_TRUE(video->video->activeSelf());
    EXPECT_FALSE(video->priceIcon->gameObject()->activeSelf());
}

TEST_F(SandboxSelectTest, PurchasesPayExactBalancesAndRefuseShortOnes) {
    struct Case {
        const char* what;
        bool points;  // else diamonds
        // The price is per piece and the cost is price times count: 500 * 2 = 1000 is refused at a
        // balance of 999, while 10 * 3 = 30 is met exactly by 30 and leaves 0.
        int price, count, balance;
        bool once;
        bool bought;
        const char* refusal;
    };
    const Case cases[] = {
        {"points, exact", true, 500, 1, 500, false, true, nullptr},
        {"points, short", true, 500, 2, 999, false, false, "当前积分不足"},
        {"diamonds, exact for three", false, 10, 3, 30, false, true, nullptr},
        {"diamonds, one short", false, 10, 1, 9, false, false, "紫钻不足"},
        {"diamonds, once", false, 7, 1, 7, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each currency is tried in a mode where its lock applies: points in Burst, diamonds in
        // City.
        GameMgr::mode = c.points ? GameMode::Burst : GameMode::City;
        auto* mgr = engine::GameObject::Create("Mgr")->AddComponent<FakeManager>();
        SandboxItemData d = Flags(false, c.once, c.points, !c.points);
        // Both prices get the same figure; the method called below decides which balance pays.
        d.purchasePrice = d.diamondPrice = c.price;
        SandboxSelect* cell = Cell(d);
        if (c.points)
            GameMgr::DestroyScore = c.balance;
        else
            ASSERT_TRUE(DataMgr::SetDiamondNum(c.balance));
        // Cleared once the balance is set, so the list holds what the purchase itself says.
        messages->lines.clear();

        if (c.points)
            cell->BuyWithPoints(c.count);
        else
            cell->BuyWithDiamonds(c.count);

        // Points are a static of the running game, while diamonds are read back from the settings
        // store.
        const int left = c.points ? GameMgr::DestroyScore : DataMgr::DiamondNum();
        // The flag is the lock: a purchase opens the item by clearing it, and a `once` item keeps
        // it set.
        const bool stillLocked = c.points ? cell->sandboxItemData.purchase : cell->sandboxItemData.diamond;
        if (c.bought) {
            EXPECT_EQ(left, c.balance - c.price * c.count);
            EXPECT_EQ(mgr->applied, (std::vector<std::pair<std::string, int>>{{"Cell", c.count}}));
            EXPECT_EQ(stillLocked, c.once);  // a once item asks again at the next pick
            EXPECT_TRUE(messages->lines.empty());
        } else {
            // A refusal must leave balance, lock and selection alone, with the notice as its
            // single effect.
            EXPECT_EQ(left, c.balance);
            EXPECT_TRUE(mgr->applied.empty());
            EXPECT_TRUE(stillLocked);
            EXPECT_EQ(messages->lines, std::vector<std::string>{c.refusal});
        }
        // Removes this case's manager at once, so the next case does not start with two of them
        // for the same interface.
        engine::DestroyImmediate(mgr->gameObject());
    }
}

TEST_F(SandboxSelectTest, AVideoItemIsGivenOnceTheVideoIsWatched) {
    GameMgr::mode = GameMode::City;
    auto* mgr = engine::GameObject::Create("Mgr")->AddComponent<FakeManager>();
    SandboxSelect* cell = Cell(Flags(true, false, false, false));
    // Selected on a locked video item runs the video first; success then applies the item with a
    // count of 1 and clears `reward`, so later picks are free.
    cell->Selected();  // no video service on a desktop build: the video counts as watched at once
    EXPECT_EQ(mgr->applied, (std::vector<std::pair<std::string, int>>{{"Cell", 1}}));
    EXPECT_FALSE(cell->sandboxItemData.reward);
    EXPECT_TRUE(cell->unlocked());

    SandboxSelect* free = Cell(Flags(false, false, false, false));
    // Renamed because Cell() gives all its objects the same name, and the record of applied
    // choices tells them apart by name.
    free->gameObject()->SetName("Free");
    free->Selected();
    EXPECT_EQ(mgr->applied.back(), (std::pair<std::string, int>{"Free", 1}));
}

TEST_F(SandboxSelectTest, ACellOfAnUnknownKindKeepsItsDefaultRecord) {
    SandboxSelect* cell = Cell(SandboxItemData{});
    cell->type = SandboxType(9);
    // Must exist before Init, since it is Init that logs the message looked for.
    engine::LogCapture capture;
    cell->Init();
    EXPECT_TRUE(capture.Contains("数据赋值异常"));
    // The failed lookup leaves the record at its defaults, without partly filled fields.
    EXPECT_EQ(cell->sandboxItemData, SandboxItemData{});
}

TEST_F(SandboxSelectTest, AMainMenuPurchaseIsStoredAndHoldsAfterARestart) {
    // The shipped catalogue sells the portal gun on the main menu for diamonds.
    auto menuCell = [] {
        // A lambda, because the same cell has to be built again after the restart. Init fills its
        // record from the catalogue by type and weapon and then takes the stored purchases into
        // account.
        auto* cell =
            engine::GameObject::Create("MenuSandboxSelect_PortalGun")->AddComponent<MenuSandboxSelect>();
        cell->type = SandboxType::Weapon;
        cell->weapon = game::Weapons::PortalGun;
        cell->Init();
        return cell;
    };
    MenuSandboxSelect* cell = menuCell();
    ASSERT_TRUE(cell->GetSandboxSelect()) << "the shipped catalogue has a PortalGun record";
    // Taken from the catalogue so that a new price does not break the test. It must be above zero,
    // or the exact balance set below would prove nothing.
    const int price = cell->sandboxItemData.menuPrice;
    ASSERT_GT(price, 0);
    ASSERT_FALSE(cell->unlocked());
    ASSERT_TRUE(DataMgr::SetDiamondNum(price));
    cell->BuyWithDiamonds(1);
    EXPECT_EQ(DataMgr::DiamondNum(), 0);  // an exact balance buys
    EXPECT_TRUE(cell->unlocked());

    Launch();  // the game is closed and started again
    // The new cell starts from the catalogue's locked record, so its unlocked state can come from
    // nothing but the stored purchase.
    EXPECT_TRUE(menuCell()->unlocked());
    // A game scene's manager unlocks the in-game copy of the same item as well.
    auto* mgr = engine::GameObject::Create("SandboxMgr")->AddComponent<game::SandboxMgr>();
    // The in-game cell has a different object name from the menu cell and did not take part in the
    // purchase; the unlock still has to reach it.
    auto* inGame = engine::GameObject::Create("SandboxSelect_PortalGun")->AddComponent<SandboxSelect>();
    inGame->type = SandboxType::Weapon;
    inGame->weapon = game::Weapons::PortalGun;
    runtime->StepFrames(1);  // the manager's first frame fills its cells (no start-up manager here)
    // The menu cell built just before is in the same scene, but the manager collects in-game
    // cells, hence one entry and not two.
    ASSERT_EQ(mgr->selectItems.size(), 1u);
    EXPECT_EQ(inGame->sandboxItemData.prefabName, "PortalGun");
    EXPECT_TRUE(inGame->unlocked());

    // A short balance on the menu buys nothing and stores nothing.
    Launch();
    auto* sword = engine::GameObject::Create("MenuSandboxSelect_Sword")->AddComponent<MenuSandboxSelect>();
    sword->type = SandboxType::Weapon;
    sword->weapon = game::Weapons::Sword_2;
    sword->Init();
    ASSERT_FALSE(sword->unlocked());
    // One diamond less than the price, the largest balance that must still be refused.
    ASSERT_TRUE(DataMgr::SetDiamondNum(sword->sandboxItemData.menuPrice - 1));
    sword->BuyWithDiamonds(1);
    EXPECT_FALSE(sword->unlocked());
    EXPECT_EQ(DataMgr::DiamondNum(), sword->sandboxItemData.menuPrice - 1);
    // The entry is the one bought two launches ago: a refused purchase neither adds to the list
    // nor disturbs it.
    EXPECT_EQ(DataMgr::GetSelectedData().data.size(), 1u);  // only the portal gun
}

TEST_F(SandboxSelectTest, APaymentTheStoreRefusesBuysNothing) {
    // As on a full disk: the balance cannot be written, so nothing is paid and nothing is given.
    runtime.reset();
    // Declared before useFailing so that it outlives it. The fixture's first runtime is closed
    // above, so the new one runs on this store from the start.
    testing_store::FailingStore failing;
    engine::ScopedSettings useFailing(failing);
    runtime.emplace();
    auto* mgr = engine::GameObject::Create("Mgr")->AddComponent<FakeManager>();
    // The balance is written while the store still accepts it; from the next line on, writes under
    // this key fail. With 50 in hand and a price of 10, the refusal cannot be put down to a short
    // balance.
    ASSERT_TRUE(DataMgr::SetDiamondNum(50));
    failing.failing.insert("DiamondNum");

    GameMgr::mode = GameMode::City;
    SandboxItemData d = Flags(false, false, false, true);
    d.diamondPrice = 10;
    SandboxSelect* cell = Cell(d);
    cell->BuyWithDiamonds(1);
    EXPECT_TRUE(mgr->applied.empty());
    // The lock is still there, so the player can try again once the store accepts writes.
    EXPECT_TRUE(cell->sandboxItemData.diamond);
    EXPECT_EQ(DataMgr::DiamondNum(), 50);

    auto* menu = engine::GameObject::Create("MenuSandboxSelect_PortalGun")->AddComponent<MenuSandboxSelect>();
    menu->type = SandboxType::Weapon;
    menu->weapon = game::Weapons::PortalGun;
    menu->Init();
    ASSERT_FALSE(menu->unlocked());
    menu->BuyWithDiamonds(1);
    EXPECT_FALSE(menu->unlocked());
    // Only the balance key fails, so the unlock list could have been written. Its being empty
    // shows that a failed payment stops the purchase before anything is recorded.
    EXPECT_TRUE(DataMgr::GetSelectedData().data.empty());
    // The runtime belongs to the fixture and would outlive the local store, so it is closed here
    // while that store still exists.
    runtime.reset();
}

}  // namespace
