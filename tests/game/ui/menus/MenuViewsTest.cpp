// The main menu's views on the bus and their controls: the mode screen's choice and start, its
// quick-start toggles (and that opening it never loads by itself), the settings texts and close,
// Esc closing the top-most dialog, the video diamonds, and the in-game notice bar on real time.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/core/sceneflow/MainMgr.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/menus/MenuViews.h"
#include "game/ui/menus/UIBackgroundBlur.h"
#include "tests/game/core/partners/FakePartners.h"

namespace {

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Text;
using engine::ui::Toggle;

// Builds a small main menu in code, then presses its buttons and sends bus messages to check which
// views show, what they say and which scenes they ask for. The fixture wires the controls while
// the canvas is inactive, activates it and steps one frame, after which the main view is up. Scene
// loads end in a fake load screen that only records them, so the menu stays in place for the next
// step. The notice bar tests add one more view to that menu, while the background blur test runs
// on its own runtime with a null render device.
GameObject* Ui(const std::string& name, GameObject* parent) {
    return engine::ui::CreateUiObject(name, parent->transform());
}
Text* AddText(const std::string& name, GameObject* parent) {
    return Ui(name, parent)->AddComponent<Text>();
}
Button* AddButton(const std::string& name, GameObject* parent) {
    return Ui(name, parent)->AddComponent<Button>();
}

class MenuViewsTest : public testing::Test {
protected:
    // The bus, partners and localization are shared by the whole process, so they are cleared
    // before the runtime starts. The memory settings store is already in use at this point,
    // because members are initialised before the constructor body runs; what a test saves stays in
    // that store.
    MenuViewsTest() {
        game::GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
        game::DataMgr::GameModeSelected = 1;
        runtime.emplace();
        auto* screen = testing_partners::Add<testing_partners::FakeLoadScreen>("LoadScreen");
        // Writes each request as scene@seconds, so a load of Monkey over 1 second reads
        // "Monkey@1". The cast drops any fraction of the duration.
        screen->load = [this](const std::string& scene, float duration) {
            loads.push_back(scene + "@" + std::to_string(int(duration)));
        };
        root = engine::GameObject::Create("MenuCanvas");
        root->AddComponent<engine::ui::Canvas>();
        // Kept inactive until every control is assigned and ui->views is filled, so code that runs
        // on activation finds them in place. New views belong between here and SetActive(true).
        root->SetActive(false);
        main = Ui("MainView", root)->AddComponent<game::MainView>();
        main->diamondNum = AddText("DiamondNum", main->gameObject());
        main->startBtn = AddButton("StartBtn", main->gameObject());
        main->videoBtn = AddButton("VideoBtn", main->gameObject());

        mode = Ui("ModeView", root)->AddComponent<game::ModeView>();
        GameObject* m = mode->gameObject();
        // ModeSelected counts these entries from 1, so index 3 is 飞车. That is the one entry with a
        // description, and the sixth is the one with its last field filled, with the same name the
        // start button loads for it.
        mode->modeDesc = {{"猴子", nullptr, "", ""},         {"爆破", nullptr, "", ""},
                          {"飞车", nullptr, "飞车说明", ""}, {"刀剑", nullptr, "", ""},
                          {"城市", nullptr, "", ""},         {"花园", nullptr, "", "GardenWar"}};
        mode->modeToggle_1 = Ui("Toggle1", m)->AddComponent<Toggle>();
        mode->modeToggle_2 = Ui("Toggle2", m)->AddComponent<Toggle>();
        mode->modeToggle_3 = Ui("Toggle3", m)->AddComponent<Toggle>();
        mode->backBtn = AddButton("BackBtn", m);
        mode->startBtn = AddButton("StartBtn", m);
        mode->modeTitles = AddText("Title", m);
        mode->modeDescText = AddText("Desc", m);

        setting = Ui("SettingView", root)->AddComponent<game::SettingView>();
        GameObject* s = setting->gameObject();
        setting->closeBtn = AddButton("CloseBtn", s);
        setting->soundBtn = AddButton("SoundBtn", s);
        setting->musicBtn = AddButton("MusicBtn", s);
        setting->soundText = AddText("SoundText", s);
        setting->musicText = AddText("MusicText", s);

        mgr = root->AddComponent<game::MainMgr>();
        ui = root->AddComponent<game::GameUI>();
        ui->views = {main, mode, setting};
        root->SetActive(true);
        runtime->StepFrames(1);       // the menu's first frame: views initialised, the main view shown
        setting->sceneName = "Main";  // the test's scene stands for the main menu
    }
    // The runtime goes first, so the views are destroyed while the bus and partners they use are
    // still set up; the shared state is cleared after that.
    ~MenuViewsTest() override {
        runtime.reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
    }
    static bool Shown(engine::Component* view) { return view->gameObject()->activeSelf(); }

    // The order of these three matters: settings refers to the store, and members are destroyed in
    // reverse, so the store outlives both the settings scope and the runtime.
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    std::optional<engine::Runtime> runtime;
    std::vector<std::string> loads;
    GameObject* root = nullptr;
    game::MainView* main = nullptr;
    game::ModeView* mode = nullptr;
    game::SettingView* setting = nullptr;
    game::MainMgr* mgr = nullptr;
    game::GameUI* ui = nullptr;
};

TEST_F(MenuViewsTest, OpeningTheModeScreenNeverStartsALoadByItself) {
    // The remembered choice marks its toggle, whose own handler would load that mode at once.
    for (int remembered : {1, 2, 3}) {
        // The round before may have left a mark here. It is taken off without notifying, because
        // the toggle's handler loads a mode on any change, and the checks below then see only the
        // marks made by this opening.
        mode->modeToggle_1.Get()->SetIsOnWithoutNotify(false);
        mode->modeToggle_2.Get()->SetIsOnWithoutNotify(false);
        game::DataMgr::GameModeSelected = remembered;
        loads.clear();
        main->OnClick_StartBtn();
        EXPECT_TRUE(Shown(mode)) << remembered;
        EXPECT_FALSE(Shown(main)) << remembered;
        EXPECT_EQ(loads, std::vector<std::string>{}) << "remembered " << remembered;
        EXPECT_EQ(mode->modeToggle_1.Get()->isOn(), remembered == 1);
        EXPECT_EQ(mode->modeToggle_2.Get()->isOn(), remembered == 2);
        // Going back brings the main view up again, which the next round needs to start from.
        mode->OnClick_BackBtn();
        EXPECT_TRUE(Shown(main));
    }
}

TEST_F(MenuViewsTest, TheChosenModeShowsAndStartLoadsItsScene) {
    const struct {
        int index;
        const char* title;
        const char* load;
    } cases[] = {{1, "猴子", "Monkey@1"},        {2, "爆破", "Burst@1"}, {3, "飞车", "FlyCar@1"},
                 {4, "刀剑", "KnifeAndSword@1"}, {5, "城市", "City@1"},  {6, "花园", "GardenWar@1"}};
    for (const auto& c : cases) {
        // Start hides the mode screen without bringing the main view back, so each round has to
        // open the screen again.
        mgr->Main_Mode();
        loads.clear();
        mode->ModeSelected(c.index);
        EXPECT_EQ(game::DataMgr::GameModeSelected, c.index);
        EXPECT_EQ(mode->modeTitles.Get()->text(), c.title);
        // Goes through the button's event rather than calling a method, so the listener the view
        // attached is tested too.
        mode->startBtn.Get()->onClick.Invoke();
        EXPECT_EQ(loads, std::vector<std::string>{c.load});
        EXPECT_FALSE(Shown(mode));
        EXPECT_FALSE(Shown(main));
    }
    // The loop ended on mode 6, which has no description, so the text set by mode 3 must have been
    // overwritten with an empty one and not left standing.
    EXPECT_EQ(mode->modeDescText.Get()->text(), "");
    mode->ModeSelected(3);
    EXPECT_EQ(mode->modeDescText.Get()->text(), "飞车说明");
    // An index with no entry changes nothing.
    mode->ModeSelected(9);
    // There are six entries, so 9 is refused and the choice stays at 3 from the call before.
    EXPECT_EQ(game::DataMgr::GameModeSelected, 3);
}

TEST_F(MenuViewsTest, AQuickStartToggleLoadsItsModeOnEveryChange) {
    game::DataMgr::GameModeSelected = 4;  // no toggle marked on opening
    // The third step switches toggle 1 off again, and that loads as well. This is why Monkey@1 is
    // expected twice.
    for (auto [toggle, on] :
         {std::pair{mode->modeToggle_3, true}, {mode->modeToggle_1, true}, {mode->modeToggle_1, false}}) {
        mgr->Main_Mode();
        toggle.Get()->SetIsOn(on);
    }
    EXPECT_EQ(loads, (std::vector<std::string>{"FlyCar@1", "Monkey@1", "Monkey@1"}));
}

TEST_F(MenuViewsTest, SettingsShowTheSwitchesAndCloseBackToTheMainView) {
    main->OnClick_SettingBtn();
    EXPECT_TRUE(Shown(setting));
    EXPECT_FALSE(Shown(main));
    // Without a text table the texts read as their keys.
    EXPECT_EQ(setting->soundText.Get()->text(), "音效：开");
    EXPECT_EQ(setting->musicText.Get()->text(), "音乐：开");
    // In a fresh settings store both switches read as on, so the first press turns each one off.
    setting->soundBtn.Get()->onClick.Invoke();
    EXPECT_FALSE(game::DataMgr::Sound());
    EXPECT_EQ(setting->soundText.Get()->text(), "音效：关");
    setting->musicBtn.Get()->onClick.Invoke();
    EXPECT_EQ(setting->musicText.Get()->text(), "音乐：关");
    setting->closeBtn.Get()->onClick.Invoke();
    EXPECT_FALSE(Shown(setting));
    EXPECT_TRUE(Shown(main));
    // The privacy button leaves the menu with its main view, never with nothing on screen.
    main->OnClick_SettingBtn();
    setting->OnClick_YinsiBtn();
    EXPECT_FALSE(Shown(setting));
    EXPECT_TRUE(Shown(main));
}

TEST_F(MenuViewsTest, ClosingTheSettingsInAGameResumesIt) {
    // Any name other than the fixture's "Main" would do here: it makes the view act as it does
    // inside a game, where closing resumes play instead of returning to the main view.
    setting->sceneName = "Burst";
    // Pausing opens the view it is given, so the settings appear without going through the main
    // view.
    game::GameMgr::Game_Paused(game::View::SettingView);
    ASSERT_TRUE(Shown(setting));
    setting->closeBtn.Get()->onClick.Invoke();
    EXPECT_FALSE(Shown(setting));
    EXPECT_TRUE(game::GameMgr::CompareState(game::GameState::Gaming));
}

TEST_F(MenuViewsTest, EscClosesTheTopMostDialog) {
    // False means there was nothing to close: the main view does not count as a dialog.
    EXPECT_FALSE(game::MenuBack::CloseTopDialog()) << "only the main view is up";
    main->OnClick_SettingBtn();
    EXPECT_TRUE(game::MenuBack::CloseTopDialog());
    EXPECT_FALSE(Shown(setting));
    EXPECT_TRUE(Shown(main));
    main->OnClick_StartBtn();
    EXPECT_TRUE(game::MenuBack::CloseTopDialog());
    EXPECT_FALSE(Shown(mode));
    EXPECT_TRUE(Shown(main));
    // Leaving the mode screen this way must not start the remembered mode.
    EXPECT_EQ(loads, std::vector<std::string>{});
}

TEST_F(MenuViewsTest, TheVideoDiamondsAreStoredAndCountedUpOnScreen) {
    ASSERT_TRUE(game::DataMgr::SetDiamondNum(5));
    main->videoBtn.Get()->onClick.Invoke();  // no host: the video succeeds at once
    // The new total of 5 + 10 = 15 is stored at once, before any frame runs. Only the number on
    // screen takes time to count up, hence the second stepped before the text is read.
    EXPECT_EQ(game::DataMgr::DiamondNum(), 15);
    runtime->StepSeconds(1);
    EXPECT_EQ(main->diamondNum.Get()->text(), "15");
}

// The base constructor has already activated the menu and run its first frame, so this view comes
// too late for ui->views. Init and Show are therefore called by hand, after the bar and its text
// are assigned.
class MessageViewTest : public MenuViewsTest {
protected:
    MessageViewTest() {
        view = Ui("MessageView", root)->AddComponent<game::MessageView>();
        GameObject* bar = Ui("Bar", view->gameObject());
        view->messageBar = bar;
        view->message = AddText("Text", bar);
        view->Init();
        view->Show(nullptr);
    }
    game::MessageView* view = nullptr;
};

TEST_F(MessageViewTest, TheNoticeBarComesAndGoesOnRealTimeWithTheGameClockStopped) {
    // With the scale at 0 the game clock stands still, so any movement of the bar below has to
    // come from real time.
    engine::Time::SetTimeScale(0);
    GameObject* bar = view->messageBar.Get();
    game::GameMsg::Send(game::Msg::GAME_MESSAGE, std::string("当前钻石不足"));
    EXPECT_TRUE(bar->activeSelf());
    runtime->StepSeconds(1);
    // A second is enough for the bar to finish growing to full size.
    EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 1);
    // The same notice again changes nothing; it still leaves 2.35 s after it came.
    game::GameMsg::Send(game::Msg::GAME_MESSAGE, std::string("当前钻石不足"));
    EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 1);
    // This makes 1 + 1.5 = 2.5 s since the first notice, just past 2.35 s. Had the repeat
    // restarted the wait, only 1.5 s would have passed and the bar would still be up.
    runtime->StepSeconds(1.5f);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(view->message.Get()->text(), "");
    // The scale is set through a static call and is not held by the fixture, so the test puts it
    // back itself.
    engine::Time::SetTimeScale(1);
}

TEST_F(MessageViewTest, InEnglishTheBarShowsTheNoticeInEnglish) {
    game::LocalizationManager::GetInstance().setLang("en");
    game::GameMsg::Send(game::Msg::GAME_MESSAGE, std::string("当前钻石不足"));
    // No frame is stepped before this check: the text is translated and set while the message is
    // being sent.
    EXPECT_EQ(view->message.Get()->text(), "Not enough diamonds");
    game::GameMsg::Send(game::Msg::GAME_MESSAGE, std::string("获得步枪子弹*30"));
    // The second notice differs from the first, so it replaces it at once. The amount is carried
    // over, with *30 becoming x30.
    EXPECT_EQ(view->message.Get()->text(), "Got Rifle Rounds x30");
}

TEST(UIBackgroundBlurTest, EnablingMakesTheLayersCameraAndTextureAndDisablingRemovesBoth) {
    auto store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings use(*store);
    std::unique_ptr<engine::RenderDevice> device = engine::CreateNullRenderDevice({1280, 720});
    engine::Runtime runtime;
    // The render system holds on to the device, so the device is declared before the runtime and
    // is destroyed after it.
    runtime.AddSystem(std::make_unique<engine::RenderSystem>(*device));
    engine::LayerMask::SetLayerName(9, "UIBackground");
    GameObject* go = engine::GameObject::Create("Backdrop");
    // Inactive while the parts are added, so the blur component is enabled only once the RawImage
    // it feeds is on the same object.
    go->SetActive(false);
    auto* raw = go->AddComponent<engine::ui::RawImage>();
    auto* blur = go->AddComponent<game::UIBackgroundBlur>();
    go->SetActive(true);
    engine::Camera* cam = blur->blurCamera.Get();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject()->name(), "BlurCamera");
    EXPECT_EQ(cam->transform()->parent(), go->transform());
    // The camera draws only the named layer: number 9 gives the mask 1 << 9 = 512.
    EXPECT_EQ(cam->cullingMask, 1u << 9);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->orthographicSize, 5);
    // Zero alpha keeps the parts of the texture where the layer draws nothing transparent.
    EXPECT_EQ(cam->backgroundColor.a, 0);
    ASSERT_TRUE(blur->blurTexture);
    EXPECT_EQ(blur->blurTexture->name, "UIBackgroundBlurTex");
    EXPECT_EQ(blur->blurTexture->width(), 1024);
    // The picture travels from the camera into this texture, and the RawImage shows the texture's
    // colour. Both ends have to point at the same one.
    EXPECT_EQ(cam->targetTexture, blur->blurTexture);
    EXPECT_EQ(raw->texture, blur->blurTexture->ColorTexture());
    // A Ref reads as null once its object is destroyed, whereas the plain cam pointer must not be
    // used after the switch-off below.
    engine::Ref<engine::Camera> camRef = cam;
    go->SetActive(false);
    // A frame is stepped before the checks, so a removal that waits for the end of the frame is
    // covered too.
    runtime.StepFrames(1);
    EXPECT_EQ(camRef.Get(), nullptr);
    EXPECT_FALSE(blur->blurTexture);
    // Enabled again, it makes a fresh pair.
    go->SetActive(true);
    EXPECT_NE(blur->blurCamera.Get(), nullptr);
    EXPECT_TRUE(blur->blurTexture);
}

}  // namespace
