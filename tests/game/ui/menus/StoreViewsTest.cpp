// The main menu's store, pet and skin screens (the balance they show, standing in for the main view,
// the content sized to its panel, a purchase from the store kept after a restart), the Monkey mode's
// panels, and the picture components: taps through a cut-out's clear pixels and the slideshow.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/core/sceneflow/MainMgr.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/menus/ImageEffects.h"
#include "game/ui/menus/MenuViews.h"
#include "game/ui/menus/MonkeyView.h"
#include "game/ui/menus/StoreViews.h"

namespace {

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::Toggle;

// Runs the menu's shop screens, the Monkey panels and two picture components on canvases built in
// code. Shop screens are opened through their own open handler and closed by button or Esc, and
// the results are read from active flags, texts and DataMgr. A balance reaches a screen in two
// ways, as the stored number and as an increment sent over the bus, and the text counts towards it
// over several frames, so tests step time before reading it. The picture tests fix the screen size
// so that tap points fall on known pixels.
GameObject* Ui(const std::string& name, GameObject* parent) {
    return engine::ui::CreateUiObject(name, parent->transform());
}
// A null component counts as hidden, so a missing view fails an EXPECT_TRUE instead of crashing
// the test.
bool Shown(engine::Component* c) {
    return c && c->gameObject()->activeSelf();
}
// An empty or destroyed reference also reads as hidden, so an EXPECT_FALSE alone does not prove
// that the object exists.
bool Shown(const engine::Ref<GameObject>& go) {
    return go.Get() && go.Get()->activeSelf();
}

class StoreViewsTest : public testing::Test {
protected:
    // Shared state is cleared before the runtime starts, and the memory settings store is already
    // in use because members are initialised before this body runs.
    StoreViewsTest() {
        game::GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
        runtime.emplace();
        root = GameObject::Create("MenuCanvas");
        root->AddComponent<engine::ui::Canvas>();
        // The canvas stays off until the controls and ui->views are filled in, so code that runs
        // on activation finds them. The frame stepped afterwards leaves the main view showing.
        root->SetActive(false);
        main = Ui("MainView", root)->AddComponent<game::MainView>();
        main->diamondNum = Ui("Diamonds", main->gameObject())->AddComponent<Text>();

        store = Ui("StoreView", root)->AddComponent<game::StoreView>();
        store->closeBtn = Ui("Close", store->gameObject())->AddComponent<Button>();
        store->toggleWeapons = Ui("Weapons", store->gameObject())->AddComponent<Toggle>();
        store->toggleVehicle = Ui("Vehicles", store->gameObject())->AddComponent<Toggle>();
        store->diamondNum = Ui("Diamonds", store->gameObject())->AddComponent<Text>();
        // CreateUiObject already gives the object a RectTransform, so it is fetched here and not
        // added.
        store->viewContent = Ui("Content", store->gameObject())->GetComponent<RectTransform>();

        pet = Ui("PetView", root)->AddComponent<game::PetView>();
        Showcase(*pet);
        skin = Ui("SkinView", root)->AddComponent<game::SkinView>();
        Showcase(*skin);

        root->AddComponent<game::MainMgr>();
        ui = root->AddComponent<game::GameUI>();
        ui->views = {main, store, pet, skin};
        root->SetActive(true);
        runtime->StepFrames(1);
    }
    // The runtime is ended first, while the bus the views subscribed to still stands, and only
    // then is the shared state cleared.
    ~StoreViewsTest() override {
        runtime.reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
    }
    // Wires the parts that the pet and skin screens have in common. The 420 high panel is what the
    // sizing test later expects to see as 600, and the models are a separate object outside the
    // canvas, so hiding the screen alone would not hide them.
    void Showcase(game::ShowcaseView& v) {
        v.closeBtn = Ui("Close", v.gameObject())->AddComponent<Button>();
        v.diamondNum = Ui("Diamonds", v.gameObject())->AddComponent<Text>();
        v.viewContent = Ui("Content", v.gameObject())->GetComponent<RectTransform>();
        GameObject* panel = Ui("Panel", v.gameObject());
        panel->GetComponent<RectTransform>()->SetSizeDelta({600, 420});
        v.view = panel->GetComponent<RectTransform>();
        v.playerModels = GameObject::Create("Models " + v.gameObject()->name());
    }
    // A missing text gives a readable mismatch in place of a crash.
    std::string Diamonds(const engine::Ref<Text>& t) { return t.Get() ? t.Get()->text() : "<none>"; }

    // The trailing underscore keeps this apart from the store view below. It has to be declared
    // before settings, which refers to it, and so also outlives the runtime.
    std::unique_ptr<engine::SettingsStore> store_ = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store_};
    std::optional<engine::Runtime> runtime;
    GameObject* root = nullptr;
    game::MainView* main = nullptr;
    game::StoreView* store = nullptr;
    game::PetView* pet = nullptr;
    game::SkinView* skin = nullptr;
    game::GameUI* ui = nullptr;
};

TEST_F(StoreViewsTest, PetAndSkinScreensStandInForTheMainView) {
    // The list is typed by the common base because pet and skin are pointers to different classes.
    for (game::ShowcaseView* v : std::initializer_list<game::ShowcaseView*>{pet, skin}) {
        // In the second round this also proves that closing the first screen brought the main view
        // back.
        ASSERT_TRUE(Shown(main));
        v->OnClick_OpenBtn();
        EXPECT_TRUE(Shown(v)) << v->gameObject()->name();
        EXPECT_TRUE(Shown(v->playerModels));
        EXPECT_FALSE(Shown(main));
        v->closeBtn.Get()->onClick.Invoke();
        EXPECT_FALSE(Shown(v));
        EXPECT_FALSE(Shown(v->playerModels));
        EXPECT_TRUE(Shown(main)) << v->gameObject()->name();
    }
}

TEST_F(StoreViewsTest, EscClosesTheOpenShopScreen) {
    store->OnClick_OpenBtn();
    EXPECT_TRUE(game::MenuBack::CloseTopDialog());
    EXPECT_FALSE(Shown(store));
    skin->OnClick_OpenBtn();
    EXPECT_TRUE(game::MenuBack::CloseTopDialog());
    EXPECT_FALSE(Shown(skin));
    EXPECT_TRUE(Shown(main));
    EXPECT_FALSE(game::MenuBack::CloseTopDialog());  // only the main view is up
}

TEST_F(StoreViewsTest, EachScreenShowsTheBalanceAndCountsUpAnIncrement) {
    game::DataMgr::SetDiamondNum(40);
    store->OnClick_OpenBtn();
    runtime->StepSeconds(0.1f);
    EXPECT_EQ(Diamonds(store->diamondNum), "40");
    game::GameMsg::Send(game::Msg::UPDATE_DIAMONDINFO, 10);  // a reward about to be stored
    // Counting up from 40 to 50 takes a moment, and 0.6 s is enough for it to finish.
    runtime->StepSeconds(0.6f);
    EXPECT_EQ(Diamonds(store->diamondNum), "50");
    store->closeBtn.Get()->onClick.Invoke();
    EXPECT_FALSE(Shown(store));
    pet->OnClick_OpenBtn();
    runtime->StepSeconds(0.1f);
    // The message moved only the number on screen. Nothing was stored, so a screen opened
    // afterwards starts from 40 again.
    EXPECT_EQ(Diamonds(pet->diamondNum), "40");
}

TEST_F(StoreViewsTest, TheContentIsSizedToItsPanelAtOnce) {
    // Registered: the pet and skin content already fit their panel (420 + 180).
    EXPECT_EQ(pet->viewContent.Get()->sizeDelta().y, 600);
    RectTransform* panel = Ui("WeaponsPanel", store->gameObject())->GetComponent<RectTransform>();
    panel->SetSizeDelta({500, 1000});
    // The width and scroll position are set to odd values on purpose. ViewInit has to keep the
    // width of 700 rather than take the panel's 500, move the content back to the top, and make
    // the height 1000 + 180 = 1180.
    store->viewContent.Get()->SetSizeDelta({700, 10});
    store->viewContent.Get()->SetAnchoredPosition({30, -200});
    store->ViewInit(panel);
    EXPECT_EQ(store->viewContent.Get()->sizeDelta().x, 700);
    EXPECT_EQ(store->viewContent.Get()->sizeDelta().y, 1180);
    EXPECT_EQ(store->viewContent.Get()->anchoredPosition().y, 0);
    store->ViewInit(nullptr);  // no panel: nothing changes
    EXPECT_EQ(store->viewContent.Get()->sizeDelta().y, 1180);
}

TEST_F(StoreViewsTest, TheResetTakesOnlyTheStoresOwnListeners) {
    int tabs = 0;
    // Stands for a listener that belongs to someone else, which a reset that removed every
    // listener would take away too.
    store->toggleWeapons.Get()->onValueChanged.AddListener([&](bool) { ++tabs; });
    game::GameMsg::Send(game::Msg::GAME_RESET);
    // The toggle is off so far, so this is a real change and the listener runs exactly once.
    store->toggleWeapons.Get()->SetIsOn(true);
    EXPECT_EQ(tabs, 1);
    // Activated directly, because the reset has emptied the view registry and ShowView would no
    // longer find the store.
    store->gameObject()->SetActive(true);
    store->closeBtn.Get()->onClick.Invoke();
    EXPECT_TRUE(Shown(store)) << "the close button no longer answers after the reset";
}

TEST_F(StoreViewsTest, AStorePurchaseIsPaidAndKept) {
    game::DataMgr::SetDiamondNum(25);
    store->OnClick_OpenBtn();
    auto* cell = Ui("Cell", store->viewContent.Get()->gameObject())->AddComponent<game::MenuSandboxSelect>();
    cell->type = game::SandboxType::Weapon;
    cell->weapon = game::Weapons::Stinger;  // 10 diamonds on the menu
    // Init comes after type and weapon are set, since the stored unlock it looks up depends on
    // them.
    cell->Init();
    ASSERT_FALSE(cell->unlocked());
    cell->BuyWithDiamonds(1);
    // The price is taken at once, 25 - 10 = 15, while the number on screen needs the 0.6 s below
    // to count down to it.
    EXPECT_EQ(game::DataMgr::DiamondNum(), 15);
    runtime->StepSeconds(0.6f);
    EXPECT_EQ(Diamonds(store->diamondNum), "15");
    // After a restart the stored unlock holds.
    const game::SandboxSelectedData stored = game::DataMgr::GetSelectedData();
    bool kept = false;
    for (const auto& s : stored.data)
        kept = kept || (s.name == cell->StoredName() && s.unlocked);
    EXPECT_TRUE(kept);
    auto* again =
        Ui("Again", store->viewContent.Get()->gameObject())->AddComponent<game::MenuSandboxSelect>();
    again->type = game::SandboxType::Weapon;
    again->weapon = game::Weapons::Stinger;
    // This second cell was never bought, so it can be unlocked only by what its Init finds in the
    // stored data.
    again->Init();
    EXPECT_TRUE(again->unlocked());
}

TEST(MonkeyViewTest, TheOpeningPanelGoesOnConfirmAndTheEndPanelComesWithTheCage) {
    // This test has no fixture, so it clears the bus itself.
    game::GameMsg::Clear();
    engine::Runtime runtime;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->SetActive(false);
    auto* view = canvas->AddComponent<game::MonkeyView>();
    view->firstPanel = Ui("First", canvas);
    view->overPanel = Ui("Over", canvas);
    view->confirmBtn = Ui("Confirm", view->firstPanel.Get())->AddComponent<Button>();
    view->homeBtn = Ui("Home", view->overPanel.Get())->AddComponent<Button>();
    // The view sits on the canvas, so activating it runs the view's start-up with all four fields
    // assigned. The checks follow without a frame, so the panels must already be set by then.
    canvas->SetActive(true);
    EXPECT_EQ(game::MonkeyView::Instance(), view);
    EXPECT_TRUE(Shown(view->firstPanel));
    EXPECT_FALSE(Shown(view->overPanel));
    view->confirmBtn.Get()->onClick.Invoke();
    EXPECT_FALSE(Shown(view->firstPanel));
    game::MonkeyView::Instance()->UpdateGameOverState(true);
    EXPECT_TRUE(Shown(view->overPanel));
    engine::DestroyImmediate(canvas);
    // Destroying the view clears Instance, so later code gets null and not a dangling pointer.
    EXPECT_EQ(game::MonkeyView::Instance(), nullptr);
}

class PictureTest : public testing::Test {
protected:
    PictureTest() {
        // The override is static and would carry over into other tests, so the destructor puts it
        // back to {0, 0}.
        engine::ui::UiSystem::SetScreenSizeOverride({1280, 720});
        runtime.emplace();
        root = GameObject::Create("Canvas");
        root->AddComponent<engine::ui::Canvas>();
        // Real pointer input is switched off; tests ask for raycasts at points of their own
        // choosing.
        GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>()->readInput = false;
    }
    ~PictureTest() override {
        runtime.reset();
        engine::ui::UiSystem::SetScreenSizeOverride({0, 0});
    }
    // Anchors and pivot all sit in the bottom-left corner, so position and size read directly as
    // screen pixels: a panel at {100, 100} sized {400, 200} covers x 100 to 500 and y 100 to 300.
    // Panels added later lie on top of earlier ones.
    Image* Panel(const std::string& name, engine::Vector2 at, engine::Vector2 size) {
        GameObject* go = Ui(name, root);
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);  // from the screen's bottom-left corner
        return go->AddComponent<Image>();
    }
    std::optional<engine::Runtime> runtime;
    GameObject* root = nullptr;
};

TEST_F(PictureTest, ATapOnACutOutsClearPixelsReachesWhatIsBehind) {
    auto alpha = std::make_shared<engine::ui::SpriteAlpha>();
    alpha->width = 2;
    alpha->height = 1;
    alpha->alpha = {255, 20};  // the right half nearly clear (alpha 0.08)
    auto sprite = std::make_shared<engine::ui::Sprite>();
    sprite->width = 2;
    sprite->height = 1;
    sprite->alpha = alpha;
    Panel("Back", {0, 0}, {1280, 720});
    Image* frame = Panel("Frame", {100, 100}, {400, 200});
    frame->SetSprite(sprite);
    frame->gameObject()->AddComponent<game::ImageHollowOut>()->image = frame;
    // One frame lets the layout settle before any point is tested.
    runtime->StepFrames(1);
    // Hits come front to back, so the first one is what a tap would reach.
    auto top = [](engine::Vector2 p) {
        std::vector<engine::ui::RaycastResult> hits;
        engine::ui::EventSystem::RaycastAll(p, hits);
        return hits.empty() ? std::string("nothing") : hits.front().gameObject->name();
    };
    // The frame is 400 wide for 2 sprite pixels, so each covers 200. A tap at x 150 is 50 in, on
    // the solid left pixel; x 450 is 350 in, on the nearly clear right one, and falls through to
    // Back.
    EXPECT_EQ(top({150, 200}), "Frame");
    EXPECT_EQ(top({450, 200}), "Back");
}

TEST_F(PictureTest, TheSlideshowZoomsThenCrossFadesToTheNextAndRoundAgain) {
    Image* a = Panel("A", {0, 0}, {100, 100});
    Image* b = Panel("B", {0, 0}, {100, 100});
    Image* c = Panel("C", {0, 0}, {100, 100});
    auto* show = root->AddComponent<game::ImageSwitching>();
    show->images = {a, b, c};
    runtime->StepSeconds(4);
    // Halfway through the first picture's 8 s the zoom is well under way and the index has not
    // moved yet.
    EXPECT_GT(a->transform()->localScale().x, 1.05f);
    EXPECT_EQ(show->currIndex, 0);
    // After 8 s the second fades in behind the first.
    runtime->StepSeconds(4.5f);
    EXPECT_EQ(show->currIndex, 1);
    // Sibling 0 is drawn first, so the new picture lies behind the one that is fading out.
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
    runtime->StepSeconds(1.2f);
    // At 4 + 4.5 + 1.2 = 9.7 s the cross-fade is over: the first picture is fully clear and back
    // at its normal size, ready for its next turn.
    EXPECT_FLOAT_EQ(a->color().a, 0);
    EXPECT_FLOAT_EQ(b->color().a, 1);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1);
    // On past the last picture back to the first, on real time even with the game clock stopped.
    engine::Time::SetTimeScale(0);
    // Two steps of 8.2 s allow for two more changes, taking the index from 1 to 2 and then round
    // to 0.
    for (int i = 0; i < 2; ++i)
        runtime->StepSeconds(8.2f);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(show->currIndex, 0);
    // The cycle ends with the component.
    engine::DestroyImmediate(show);
    // The values are taken after the component is destroyed, whatever point the fade had reached.
    // A further 20 s would span more than two changes if the cycle were still running, so exact
    // equality shows that nothing touches the pictures any more.
    const float alphas[] = {a->color().a, b->color().a, c->color().a};
    const float scale = a->transform()->localScale().x;
    runtime->StepSeconds(20);
    EXPECT_EQ(a->color().a, alphas[0]);
    EXPECT_EQ(b->color().a, alphas[1]);
    EXPECT_EQ(c->color().a, alphas[2]);
    EXPECT_EQ(a->transform()->localScale().x, scale);
}

}  // namespace
