// The guide's dev scene as a person meets it, without a window: the Burst guide starts over the
// stand-in HUD, the highlighted button takes a tap through the hole and moves the guide on, the
// dark frame eats taps on the other buttons, and the end panel's button finishes it.

#include <gtest/gtest.h>

#include <string>

#include "content/boot/Content.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/tutorial/modeguide/GuideMgr.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::EventSystem;
using engine::ui::RectTransform;

struct GuideRun {
    explicit GuideRun(engine::Vector2Int screen = {1280, 720}, const char* lang = "zh")
        : device(engine::CreateNullRenderDevice(screen)) {
        game::LocalizationManager::Reset();
        content::LaunchOptions launch;
        launch.headless = true;
        content::RegisterContent(launch);
        game::LocalizationManager::GetInstance().setLang(lang);
        runtime.AddSystem(std::make_unique<engine::RenderSystem>(*device));
        engine::SceneManager::LoadScene("GuideTest");
        runtime.StepFrames(3);
    }
    ~GuideRun() { game::LocalizationManager::Reset(); }
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    std::unique_ptr<engine::RenderDevice> device;
    engine::Runtime runtime;
};

Vector2 Centre(const char* path) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    if (!go) return {-1, -1};
    const engine::Rect r = go->GetComponent<RectTransform>()->WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

void Tap(Vector2 at) {
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    es->PointerDown(0, at);
    es->PointerUp(0, at);
}

TEST(GuideTestScene, TheHighlightedButtonMovesTheGuideOnAndTheFrameEatsTheRest) {
    GuideRun run;
    game::GuideMgr* guide = game::GuideMgr::Instance();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(game::GuideMgr::Guided);
    EXPECT_EQ(guide->guideIndex, 0);
    // The box button lies under the dark frame: its tap stops there.
    Tap(Centre("GuideCanvas/PlayerView/BoxBtn"));
    EXPECT_EQ(guide->guideIndex, 0);
    const char* steps[] = {"GuideCanvas/PlayerView/WeaponItem", "GuideCanvas/PlayerView/MeleeWeaponItem",
                           "GuideCanvas/PlayerView/BoxBtn"};
    for (int i = 0; i < 3; ++i) {
        run.runtime.StepFrames(1);
        Tap(Centre(steps[i]));
        EXPECT_EQ(guide->guideIndex, i + 1) << steps[i];
    }
    run.runtime.StepFrames(1);
    EXPECT_TRUE(GameObject::Find("GuideCanvas/GuideEnd") != nullptr);
    Tap(Centre("GuideCanvas/GuideEnd/OkBtn"));
    EXPECT_FALSE(game::GuideMgr::Guided);
    EXPECT_EQ(run.store->GetInt("BurstGuided", 1), 0);
}

// The tip of every step and the end panel's text fit their boxes on a PC window and on a wide
// phone, in both languages.
TEST(GuideTestScene, NoTipIsClippedOnEitherScreenInEitherLanguage) {
    for (engine::Vector2Int screen : {engine::Vector2Int{1280, 720}, engine::Vector2Int{2278, 804}})
        for (const char* lang : {"zh", "en"}) {
            SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y) + " " + lang);
            GuideRun run(screen, lang);
            game::GuideMgr* guide = game::GuideMgr::Instance();
            ASSERT_NE(guide, nullptr);
            int looked = 0;  // a tip for each step, then the end panel's text
            for (size_t step = 0; step <= guide->parmes.size(); ++step) {
                guide->Show(int(step));
                run.runtime.StepFrames(1);
                for (const char* path :
                     {"GuideCanvas/GuideMask/GuideTips/Text", "GuideCanvas/GuideEnd/Text"}) {
                    GameObject* go = GameObject::Find(path);
                    if (go == nullptr) continue;  // not shown at this step
                    auto* text = go->GetComponent<engine::ui::Text>();
                    ASSERT_NE(text, nullptr) << path;
                    ++looked;
                    EXPECT_FALSE(text->text().empty()) << path << " step " << step;
                    const engine::Rect r = go->GetComponent<RectTransform>()->rect();
                    EXPECT_LE(text->preferredHeight(), r.height + 0.5f) << path << ": " << text->text();
                }
            }
            EXPECT_EQ(looked, int(guide->parmes.size()) + 1);
        }
}

}  // namespace
