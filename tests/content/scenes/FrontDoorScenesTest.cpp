// The front door's screens as built by their scenes, on the phone's and the desktop's screens in
// both languages: every text fits its box (none is clipped), whatever mode the mode screen shows,
// whatever the settings say, and on the splash, the loading screen and a mode's scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/boot/Content.h"
#include "engine/core/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sceneflow/LoadScene.h"
#include "game/core/sceneflow/MainMgr.h"
#include "game/progression/tasks/TaskBar.h"
#include "game/progression/tasks/TaskMgr.h"
#include "game/progression/tasks/TaskView.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/menus/MenuViews.h"

namespace {

using engine::GameObject;
using engine::ui::Text;

struct Screen {
    int width, height;
};
constexpr Screen kScreens[] = {{1280, 720}, {2278, 804}};
constexpr const char* kLanguages[] = {"zh", "en"};

struct MenuRun {
    MenuRun(Screen s, const char* lang) : device(engine::CreateNullRenderDevice({s.width, s.height})) {
        game::LocalizationManager::Reset();
        // The menu's random task must not depend on what earlier tests drew.
        engine::Random::InitState(1);
        content::LaunchOptions launch;
        launch.headless = true;
        content::RegisterContent(launch);
        runtime.AddSystem(std::make_unique<engine::RenderSystem>(*device));
        game::LocalizationManager::GetInstance().setLang(lang);
    }
    ~MenuRun() { game::LocalizationManager::Reset(); }
    void Open(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        runtime.StepFrames(3);
    }
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    std::unique_ptr<engine::RenderDevice> device;
    engine::Runtime runtime;
};

/// Every shown text under `root` whose lines do not fit its box, as "path: text".
std::vector<std::string> Clipped(GameObject* root) {
    std::vector<std::string> out;
    for (Text* t : GameObject::FindObjectsOfType<Text>()) {
        GameObject* go = t->gameObject();
        bool under = false;
        for (engine::Transform* p = go->transform(); p; p = p->parent())
            under = under || p->gameObject() == root;
        if (!under || t->text().empty()) continue;
        const engine::Rect r = go->GetComponent<engine::ui::RectTransform>()->rect();
        if (t->preferredHeight() > r.height + 0.5f)
            out.push_back(go->name() + ": " + t->text() + " (needs " + std::to_string(t->preferredHeight()) +
                          " in " + std::to_string(r.width) + "x" + std::to_string(r.height) + ")");
    }
    return out;
}

TEST(FrontDoorScenes, NoTextOfTheMenuIsClippedOnEitherScreenInEitherLanguage) {
    for (Screen s : kScreens)
        for (const char* lang : kLanguages) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " " + lang);
            MenuRun run(s, lang);
            run.Open("Main");
            GameObject* canvas = GameObject::Find("MenuCanvas");
            ASSERT_NE(canvas, nullptr);
            EXPECT_EQ(Clipped(canvas), std::vector<std::string>{}) << "main view";
            // The random draw shows three tasks: every task of the pool must fit its row in the
            // panel and the side bar, in progress and waiting to be claimed.
            game::TaskMgr* tasks = game::TaskMgr::Instance();
            ASSERT_NE(tasks, nullptr);
            ASSERT_FALSE(tasks->allTasks.empty());
            auto* bar = GameObject::FindObjectOfType<game::TaskBar>();
            ASSERT_NE(bar, nullptr);
            for (game::TaskState state : {game::TaskState::Incomplete, game::TaskState::Completed}) {
                tasks->activeTasks = tasks->allTasks;
                for (game::Task& task : tasks->activeTasks)
                    task.state = state;
                tasks->UpdateUI();
                run.runtime.StepFrames(1);
                EXPECT_EQ(Clipped(canvas), std::vector<std::string>{}) << "every task in the panel";
                for (const game::Task& task : tasks->activeTasks) {
                    bar->UpdateSider(&task, false);
                    run.runtime.StepFrames(1);
                    EXPECT_EQ(Clipped(canvas), std::vector<std::string>{}) << "side bar";
                }
            }
            tasks->GenerateNewTasks();
            game::MainMgr::Instance()->Main_Mode();
            auto* mode = GameObject::FindObjectOfType<game::ModeView>();
            ASSERT_NE(mode, nullptr);
            for (int index = 1; index <= 6; ++index) {
                mode->ModeSelected(index);
                run.runtime.StepFrames(1);
                EXPECT_EQ(Clipped(canvas), std::vector<std::string>{}) << "mode " << index;
            }
            game::MainMgr::Instance()->Main_Setting();
            for (bool on : {true, false}) {
                game::DataMgr::SetSound(on);
                game::DataMgr::SetMusic(on);
                game::GameUI::ShowView(game::View::SettingView);
                run.runtime.StepFrames(1);
                EXPECT_EQ(Clipped(canvas), std::vector<std::string>{}) << "settings " << on;
            }
        }
}

TEST(FrontDoorScenes, NoTextOfTheSplashTheLoadingScreenOrAModeIsClipped) {
    for (Screen s : kScreens)
        for (const char* lang : kLanguages) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " " + lang);
            MenuRun run(s, lang);
            run.Open("Burst");  // a mode started directly, with the loading screen made by the menu
            EXPECT_EQ(Clipped(GameObject::Find("GameCanvas")), std::vector<std::string>{});
            run.Open("Main");
            game::LoadScene* screen = game::LoadScene::Instance();
            ASSERT_NE(screen, nullptr);
            screen->loadMask.Get()->SetActive(true);
            screen->cityLoadMask.Get()->SetActive(true);
            for (size_t i = 0; i < screen->tips.tips.size() + screen->tips.usedTips.size(); ++i) {
                screen->ShowNextTip(screen->tipText.Get());
                screen->ShowNextTip(screen->cityTipText.Get());
                run.runtime.StepFrames(1);
                EXPECT_EQ(Clipped(screen->gameObject()), std::vector<std::string>{});
            }
            // A channel that shows the health notice, with a long rights holder's name.
            game::Constant& constant = game::Constant::Instance();
            constant.isTest = false;
            constant.sChannel = "huawei";
            constant.ruanZhu = "瓦砾互动娱乐有限公司";
            run.Open("health");
            GameObject* notice = GameObject::Find("HealthCanvas/Health");
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(Clipped(GameObject::Find("HealthCanvas")), std::vector<std::string>{});
        }
}

TEST(FrontDoorScenes, EscClosesTheMenusTopDialogAndAModeSceneStartsAsIfChosen) {
    MenuRun run(kScreens[0], "zh");
    run.Open("Main");
    auto* main = GameObject::FindObjectOfType<game::MainView>();
    auto* settings = GameObject::FindObjectOfType<game::SettingView>(true);
    ASSERT_TRUE(main && settings);
    game::MainMgr::Instance()->Main_Setting();
    engine::ui::EventSystem::current()->Back();  // Esc
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    EXPECT_TRUE(main->gameObject()->activeSelf());

    // Started by name, a mode's scene is set up as if chosen on the mode screen, and its game runs.
    for (const auto& [scene, index] : {std::pair{"FlyCar", 3}, {"City", 5}, {"Monkey", 1}}) {
        game::DataMgr::GameModeSelected = 0;
        run.Open(scene);
        EXPECT_EQ(game::DataMgr::GameModeSelected, index) << scene;
        EXPECT_TRUE(game::GameMgr::CompareState(game::GameState::Gaming)) << scene;
        EXPECT_EQ(game::GameModeName(game::GameMgr::mode), scene);
        // Esc opens the settings over the game and closes them again.
        engine::ui::EventSystem::current()->Back();
        EXPECT_TRUE(game::GameMgr::CompareState(game::GameState::Paused)) << scene;
        engine::ui::EventSystem::current()->Back();
        EXPECT_TRUE(game::GameMgr::CompareState(game::GameState::Gaming)) << scene;
    }
}

}  // namespace
