// The item box, the main-menu box and the item detail: tab switching, the pause the box holds (also
// while the detail is open over it), the content height after a frame, the buy count and its slider,
// the price per mode and the buy action set by message.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNode.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/game/GameModeMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "game/ui/framework/GameUI.h"

namespace {

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Slider;
using engine::ui::Text;
using engine::ui::Toggle;
using game::BoxView;
using game::GameMgr;
using game::GameMode;
using game::GameMsg;
using game::SandboxItemData;
using game::SandboxItemView;
using game::SandboxSelect;
using game::SandboxType;

// Gives the tests one short call for a UI child: the object is created under the parent's
// transform and already carries a RectTransform, which the fixture fetches with GetComponent
// instead of adding one.
GameObject* Ui(const std::string& name, GameObject* parent) {
    return engine::ui::CreateUiObject(name, parent->transform());
}
template <class T>
T* Add(const std::string& name, GameObject* parent) {
    return Ui(name, parent)->AddComponent<T>();
}

// Records the argument of each GAME_PAUSED message in order, so a test can compare the whole
// sequence. That catches a message sent twice as well as one not sent, which a look at the game
// state alone would miss.
class PauseLog final : public engine::Component {
public:
    std::vector<bool> paused;
    void Awake() override { GameMsg::Register(game::Msg::GAME_PAUSED, this, &PauseLog::Paused); }
    void Paused(bool p) { paused.push_back(p); }
};

// Stands in for the battle: it registers itself as the partner in Awake and counts the calls that
// ask for the selection panel. Only one test creates it, so the box closes without a battle
// partner everywhere else.
class FakeBattle final : public engine::Component, public game::ISandboxBattlePartner {
public:
    int panels = 0;
    void Awake() override { game::Partners::Register<game::ISandboxBattlePartner>(*this); }
    void UpdateSelectSandBoxItem(SandboxSelect&) override {}
    void ShowSelectPanel() override { ++panels; }
};

// Builds both views by hand under one canvas with a fresh runtime for each test. The order
// matters: shared state is cleared first, then the runtime starts, the tree is wired while its
// root is inactive, and only then is the root activated and one frame run, so the views start with
// their references in place.
class BoxViewsTest : public testing::Test {
protected:
    BoxViewsTest() {
        // The bus, the partners, the localization and the mode are static and outlive a test. They
        // are reset before any component exists, because PauseLog registers on the bus as it
        // awakes and a later Clear would drop it.
        GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
        GameMgr::mode = GameMode::City;
        GameMgr::state = game::GameState::Gaming;
        runtime.emplace();
        // The log sits on its own object outside the inactive root, so it is already listening
        // when the views are activated. A pause message sent during set-up would therefore show up
        // in the sequences compared below.
        pauses = GameObject::Create("Pauses")->AddComponent<PauseLog>();
        root = GameObject::Create("GameCanvas");
        root->AddComponent<engine::ui::Canvas>();
        root->SetActive(false);

        box = Add<BoxView>("BoxView", root);
        GameObject* b = box->gameObject();
        box->closeBtn = Add<Button>("Close", b);
        box->destroyScore = Add<Text>("Score", b);
        box->diamondNum = Add<Text>("Diamonds", b);
        GameObject* content = Ui("Content", b);
        box->viewContent = content->GetComponent<engine::ui::RectTransform>();
        // The two arrays run in parallel: the same index pairs a toggle with its panel, and it
        // also fixes the panel's height. Weapons are at index 5, hence six cells and 1200;
        // ammunition is at index 6, hence 1400. Reordering one array alone would pair tabs with
        // the wrong panels.
        engine::Ref<Toggle>* toggles[] = {&box->togglePapers,   &box->toggleEnemys,    &box->toggleAllies,
                                          &box->toggleVehicles, &box->toggleBuildings, &box->toggleWeapons,
                                          &box->toggleAmmos};
        engine::Ref<GameObject>* panels[] = {&box->papersPanel,   &box->enemysPanel,    &box->alliesPanel,
                                             &box->vehiclesPanel, &box->buildingsPanel, &box->weaponsPanel,
                                             &box->ammosPanel};
        for (size_t i = 0; i < 7; ++i) {
            *toggles[i] = Add<Toggle>("Tab" + std::to_string(i), b);
            GameObject* panel = Ui("Panel" + std::to_string(i), content);
            // Each panel lays out (i + 1) cells of 200 in a column, so its height tells it apart.
            auto* column = panel->AddComponent<engine::ui::VerticalLayoutGroup>();
            (void)column;
            // The fitter turns the column's preferred height into the panel's real height. The
            // box's content height is checked against that sum.
            panel->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit =
                engine::ui::FitMode::PreferredSize;
            for (size_t c = 0; c <= i; ++c) {
                auto* cell = Ui("Cell", panel)->AddComponent<engine::ui::LayoutElement>();
                cell->sizes.preferredHeight = 200;
                cell->sizes.preferredWidth = 200;
            }
            *panels[i] = panel;
        }
        box->defaultViewContent = box->papersPanel->GetComponent<engine::ui::RectTransform>();

        view = Add<SandboxItemView>("SandboxItemView", root);
        GameObject* v = view->gameObject();
        view->sandboxItemPanel = Ui("Panel", v);
        view->closeBtn = Add<Button>("Close", v);
        view->sandboxItemNameText = Add<Text>("Name", v);
        view->sandboxItemAttackText = Add<Text>("Attack", v);
        view->sandboxItemDefenseText = Add<Text>("Defense", v);
        view->sandboxItemTypeText = Add<Text>("Type", v);
        view->sandboxItemAttackSlider = Add<Slider>("AttackBar", v);
        view->sandboxItemDefenseSlider = Add<Slider>("DefenseBar", v);
        view->sandboxItemPriceObj = Ui("PriceObj", v);
        // The icon and the price text are children of the price object, so hiding that object
        // hides both.
        view->sandboxItemPriceIcon = Add<engine::ui::Image>("PriceIcon", view->sandboxItemPriceObj.Get());
        view->sandboxItemPriceText = Add<Text>("Price", view->sandboxItemPriceObj.Get());
        view->sandboxItemBuyPanelObj = Ui("BuyPanel", v);
        view->sandboxItemBuyCountObj = Ui("CountRow", v);
        view->sandboxItemBuyCountText = Add<Text>("Count", v);
        view->sandboxItemBuySliderObj = Ui("SliderRow", v);
        view->sandboxItemBuySlider = Add<Slider>("CountSlider", view->sandboxItemBuySliderObj.Get());
        view->addBuyCountBtn = Add<Button>("Add", v);
        view->reduceBuyCountBtn = Add<Button>("Reduce", v);
        view->sandboxItemBuyBtn = Add<Button>("Buy", v);
        view->sandboxItemBuyBtnText = Add<Text>("BuyText", v);
        view->sandboxItemBuyBtnVideoObj = Ui("Badge", v);

        modeMgr = root->AddComponent<game::GameModeMgr>();
        modeMgr->mode = GameMode::City;
        ui = root->AddComponent<game::GameUI>();
        // The UI must know both views before the root is activated: the tests open them through
        // Game_Paused and the cells, not by activating their objects.
        ui->views = {box, view};
        root->SetActive(true);
        runtime->StepFrames(1);
    }
    // The runtime goes first, so the components are torn down while the bus and the partners still
    // hold their entries. The statics are then put back for whichever test runs next in this
    // process, including the mode, which the price test changes.
    ~BoxViewsTest() override {
        runtime.reset();
        GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
        GameMgr::mode = GameMode::City;
        GameMgr::DestroyScore = 0;
    }

    static bool Shown(const engine::Component* c) { return c->gameObject()->activeSelf(); }
    static bool Shown(const engine::Ref<GameObject>& go) { return go->activeSelf(); }
    // Each call adds one more cell to the papers panel. The object belongs to the runtime, so the
    // returned pointer is good only until the fixture resets it.
    SandboxSelect* Cell(SandboxType type, const SandboxItemData& data) {
        auto* cell = Add<SandboxSelect>("Cell", box->papersPanel.Get());
        cell->type = type;
        cell->sandboxItemData = data;
        return cell;
    }

    // Declaration order matters here: the settings scope refers to the store and must be built
    // after it and destroyed before it. The runtime is optional so that the constructor can clear
    // the statics before it starts.
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    std::optional<engine::Runtime> runtime;
    // These pointers own nothing; the objects live in the runtime and are gone once it is reset.
    PauseLog* pauses = nullptr;
    GameObject* root = nullptr;
    BoxView* box = nullptr;
    SandboxItemView* view = nullptr;
    game::GameModeMgr* modeMgr = nullptr;
    game::GameUI* ui = nullptr;
};

TEST_F(BoxViewsTest, ATabShowsItsPanelAloneAndTheContentFitsItAfterAFrame) {
    GameMgr::Game_Paused(game::View::BoxView);
    // The content comes out 180 taller than the open panel, so the papers tab with its single cell
    // gives 380.
    runtime->StepFrames(2);
    EXPECT_FLOAT_EQ(box->lastContentHeight, 200 + 180);  // the first panel, laid out on the first frame

    box->toggleWeapons->SetIsOn(true);  // as a tap does
    EXPECT_EQ(box->CurrentTab(), int(BoxView::kWeapons));
    // Goes through all tabs, so a panel left open from the earlier tab fails as surely as a
    // weapons panel that stays hidden.
    for (const game::BoxTab& tab : box->Tabs())
        EXPECT_EQ(Shown(tab.panel), tab.panel == box->weaponsPanel) << tab.panel->name();
    EXPECT_FALSE(box->togglePapers->isOn());
    runtime->StepFrames(1);
    EXPECT_FLOAT_EQ(box->lastContentHeight, 6 * 200 + 180);

    // The same switch made from code instead of through a toggle must give the same result: seven
    // cells and 1580.
    box->SelectTab(BoxView::kAmmos);
    runtime->StepFrames(1);
    EXPECT_EQ(box->CurrentTab(), int(BoxView::kAmmos));
    EXPECT_FLOAT_EQ(box->lastContentHeight, 7 * 200 + 180);

    // Each of these two calls selects a tab and also hides the papers or the allies toggle.
    // Calling them in turn shows that the second brings back the toggle the first one hid.
    box->ShowAlliesView();
    EXPECT_EQ(box->CurrentTab(), int(BoxView::kAllies));
    EXPECT_FALSE(Shown(box->togglePapers.Get()));
    box->ShowEnemyView();
    EXPECT_EQ(box->CurrentTab(), int(BoxView::kEnemys));
    EXPECT_TRUE(Shown(box->togglePapers.Get()));
    EXPECT_FALSE(Shown(box->toggleAllies.Get()));
}

TEST_F(BoxViewsTest, TheGameStaysPausedWhileTheBoxIsOpenEvenWhenTheDetailCloses) {
    // One call both opens the box and pauses the game; the view passed in is the one that gets
    // shown.
    GameMgr::Game_Paused(game::View::BoxView);
    EXPECT_TRUE(Shown(box));
    EXPECT_TRUE(GameMgr::CompareState(game::GameState::Paused));

    SandboxItemData d;
    d.diamond = true;
    d.diamondPrice = 10;
    SandboxSelect* cell = Cell(SandboxType::Enemy, d);
    cell->LookInfo();
    EXPECT_TRUE(Shown(view));
    view->closeBtn->onClick.Invoke();
    EXPECT_FALSE(Shown(view));
    EXPECT_TRUE(GameMgr::CompareState(game::GameState::Paused));  // the box is still up
    // Still a single entry: neither opening the detail over the box nor closing it again sent a
    // pause message.
    EXPECT_EQ(pauses->paused, std::vector<bool>{true});

    box->closeBtn->onClick.Invoke();
    EXPECT_FALSE(Shown(box));
    EXPECT_TRUE(GameMgr::CompareState(game::GameState::Gaming));
    EXPECT_EQ(pauses->paused, (std::vector<bool>{true, false}));

    // Without the box under it, closing the detail resumes the game.
    cell->LookInfo();
    view->Close();
    EXPECT_TRUE(GameMgr::CompareState(game::GameState::Gaming));
    // The last false comes from closing the detail by itself. Opening it sent no true, so the
    // messages do not come in pairs and a listener must accept a repeated false.
    EXPECT_EQ(pauses->paused, (std::vector<bool>{true, false, false}));

    // In the faction battle, closing the box goes back to the battle's selection panel.
    auto* battle = GameObject::Create("Battle")->AddComponent<FakeBattle>();
    GameMgr::Game_Paused(game::View::BoxView);
    box->closeBtn->onClick.Invoke();
    EXPECT_EQ(battle->panels, 1);
    engine::DestroyImmediate(battle->gameObject());
}

// Checks the three ways to the count: set directly, by a slider value and by the buttons. The text
// must follow the clamped number, so a request for 150 reads 99.
TEST_F(BoxViewsTest, TheBuyCountStaysWithinOneToNinetyNineAndRoundsHalfToEven) {
    const std::pair<int, int> counts[] = {{150, 99}, {0, 1}, {-3, 1}, {42, 42}};
    for (auto [set, shown] : counts) {
        view->SetBuyCount(set);
        EXPECT_EQ(view->BuyCount(), shown) << set;
        EXPECT_EQ(view->sandboxItemBuyCountText->text(), "购买数量：" + std::to_string(shown));
    }
    // Ties go to the even neighbour: 2.5 gives 2 while 3.5 gives 4. Rounding halves up would turn
    // 2.5 into 3 and 98.5 into 99, so those rows tell the two rules apart.
    const std::pair<float, int> rounding[] = {{2.5f, 2}, {3.5f, 4}, {2.4f, 2}, {2.6f, 3}, {98.5f, 98}};
    for (auto [v, n] : rounding) {
        view->OnSliderValueChanged(v);
        EXPECT_EQ(view->BuyCount(), n) << v;
    }
    // The buttons step the slider, which sets the count.
    view->sandboxItemBuySlider->SetValue(99);
    view->addBuyCountBtn->onClick.Invoke();
    // A step up at the limit has no effect, and it is not remembered either: the next step down
    // lands on 98 at once.
    EXPECT_EQ(view->BuyCount(), 99);
    view->reduceBuyCountBtn->onClick.Invoke();
    EXPECT_EQ(view->BuyCount(), 98);
}

// Both prices are set in every case, 500 and 10, so charging by the wrong one shows at a count of
// three: 1500 against 30.
TEST_F(BoxViewsTest, ThePriceFollowsTheCountInTheModesThatCharge) {
    struct Case {
        GameMode mode;
        bool purchase, diamond;
        const char* priceAtThree;
    };
    const Case cases[] = {
        {GameMode::Burst, true, false, "1500"},  // points
        {GameMode::City, false, true, "30"},     // diamonds
        {GameMode::FlyCar, false, true, "30"},   // diamonds are charged for every unit here too
        {GameMode::Burst, false, true, "free"},  // no price in Burst: the text is left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        GameMgr::mode = c.mode;
        SandboxItemData d;
        d.purchase = c.purchase;
        d.diamond = c.diamond;
        d.purchasePrice = 500;
        d.diamondPrice = 10;
        view->UpdateViewInfoByMenu(*Cell(SandboxType::Ammo, d));
        // A marker written after the view has been filled in. If it survives the change of count,
        // the view left the price alone; otherwise the new total has replaced it.
        view->sandboxItemPriceText->SetText("free");
        view->SetBuyCount(3);
        EXPECT_EQ(view->sandboxItemPriceText->text(), c.priceAtThree);
    }
}

TEST_F(BoxViewsTest, TheDetailShowsTheItemAndOnlyTheLastBuyActionRuns) {
    SandboxItemData d;
    d.itemName = "小恶魔";
    d.atkDamage = 20;
    d.health = 100;
    d.reward = true;
    view->UpdateViewInfoByMenu(*Cell(SandboxType::Enemy, d));
    EXPECT_EQ(view->sandboxItemNameText->text(), "小恶魔");
    // The numbers are scaled for display: 20 times 10000 for attack and 100 times 1000 for
    // defence. The bars work from the raw values, and both stand at one half here.
    EXPECT_EQ(view->sandboxItemAttackText->text(), "200000");
    EXPECT_EQ(view->sandboxItemDefenseText->text(), "100000");
    EXPECT_EQ(view->sandboxItemTypeText->text(), "敌人");
    EXPECT_FLOAT_EQ(view->sandboxItemAttackSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(view->sandboxItemDefenseSlider->value(), 0.5f);
    EXPECT_EQ(view->sandboxItemBuyBtnText->text(), "立即获取");
    EXPECT_TRUE(Shown(view->sandboxItemBuyBtnVideoObj));
    EXPECT_FALSE(Shown(view->sandboxItemBuyCountObj));   // a video item has no count
    EXPECT_FALSE(Shown(view->sandboxItemBuySliderObj));  // only ammunition has a slider

    std::vector<int> ran;
    // Each message replaces the action on the button. If they piled up, one press would record 1
    // and 2. The actions refer to the local list, so the button must not be pressed after this
    // test body ends.
    GameMsg::Send(game::Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, game::Action([&] { ran.push_back(1); }));
    GameMsg::Send(game::Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, game::Action([&] { ran.push_back(2); }));
    view->sandboxItemBuyBtn->onClick.Invoke();
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(BoxViewsTest, AnInGameDiamondPurchaseFromTheDetailPaysAndCloses) {
    GameMgr::Game_Paused(game::View::BoxView);
    // Exactly the price of three units at 10 each, so a balance of 0 at the end shows that the
    // count was multiplied in and charged once.
    ASSERT_TRUE(game::DataMgr::SetDiamondNum(30));
    SandboxItemData d;
    d.diamond = true;
    d.diamondPrice = 10;
    SandboxSelect* cell = Cell(SandboxType::Ammo, d);
    cell->bulletType = game::WeaponBulletType::重型弹药;
    cell->Selected();  // locked: the detail opens with the diamond purchase on its button
    ASSERT_TRUE(Shown(view));
    EXPECT_TRUE(Shown(view->sandboxItemBuySliderObj));
    view->SetBuyCount(3);
    view->sandboxItemBuyBtn->onClick.Invoke();
    EXPECT_EQ(game::DataMgr::DiamondNum(), 0);
    EXPECT_FALSE(Shown(view));
    EXPECT_TRUE(Shown(box));
    // Buying closes only the detail. The box beneath is still open and keeps holding the pause, as
    // it does when the detail is closed by its button.
    EXPECT_TRUE(GameMgr::CompareState(game::GameState::Paused));
}

}  // namespace
