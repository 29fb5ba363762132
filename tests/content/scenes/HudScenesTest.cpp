// The in-game HUD and the menu's shop screens as a player meets them, without a window: each state
// (on foot, driving, flying, down with and without a free revive, the store, skins, pets, the Monkey
// panels) comes up without an unheard HUD message or a missing view, and none of their texts is
// cut off, on a PC window and a wide phone, in both languages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/boot/Content.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/hud/DeadView.h"
#include "game/hud/HUDView.h"
#include "game/hud/PlayerView.h"
#include "game/ui/menus/MonkeyView.h"
#include "game/ui/menus/StoreViews.h"

namespace {

using engine::GameObject;

struct HudRun {
    HudRun(const char* scene, engine::Vector2Int screen, const char* lang)
        : device(engine::CreateNullRenderDevice(screen)) {
        game::GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
        content::LaunchOptions launch;
        launch.headless = true;
        content::RegisterContent(launch);
        game::LocalizationManager::GetInstance().setLang(lang);
        runtime.AddSystem(std::make_unique<engine::RenderSystem>(*device));
        engine::SceneManager::LoadScene(scene);
        runtime.StepFrames(45);  // the stage is set on frame 5; a death rolls over in 0.5 s
    }
    ~HudRun() {
        game::LocalizationManager::Reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
    }
    engine::LogCapture log;
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    std::unique_ptr<engine::RenderDevice> device;
    engine::Runtime runtime;
};

/// The texts shown under the component `T`'s object, when it is up.
template <class T>
std::vector<engine::ui::Text*> ShownTexts() {
    T* view = GameObject::FindObjectOfType<T>(true);
    if (!view || !view->gameObject()->activeInHierarchy()) return {};
    return view->gameObject()->template GetComponentsInChildren<engine::ui::Text>();
}

TEST(HudScenes, EveryStateComesUpHeardAndUncut) {
    const struct {
        const char* scene;
        const char* shown;  ///< the screen this state puts up
    } cases[] = {
        {"HudTest", "PlayerView"},   {"HudTestCar", "VehicleView"},   {"HudTestJet", "VehicleView"},
        {"HudTestDead", "DeadView"}, {"HudTestDeadPaid", "DeadView"}, {"HudTestStore", "StoreView"},
        {"HudTestSkin", "SkinView"}, {"HudTestPet", "PetView"},       {"Monkey", "MonkeyView"},
    };
    for (engine::Vector2Int screen : {engine::Vector2Int{1280, 720}, engine::Vector2Int{2278, 804}})
        for (const char* lang : {"zh", "en"})
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(screen.x) + "x" +
                             std::to_string(screen.y) + " " + lang);
                HudRun run(c.scene, screen, lang);
                EXPECT_FALSE(run.log.Contains("未找到"));
                for (const char* key : {"Update_AmmoInfo", "Update_WeaponInfo", "Update_HealthInfo",
                                        "Update_WeaponSelectionStatus", "Update_TNTExplosion"})
                    EXPECT_FALSE(run.log.Contains(std::string("<") + key + "> not exist")) << key;
                std::vector<engine::ui::Text*> texts;
                for (auto list : {ShownTexts<game::PlayerView>(), ShownTexts<game::VehicleView>(),
                                  ShownTexts<game::HUDView>(), ShownTexts<game::DeadView>(),
                                  ShownTexts<game::StoreView>(), ShownTexts<game::SkinView>(),
                                  ShownTexts<game::PetView>(), ShownTexts<game::MonkeyView>()})
                    texts.insert(texts.end(), list.begin(), list.end());
                GameObject* shown = GameObject::Find(c.shown);
                bool found = false;
                for (engine::ui::Text* t : texts) {
                    found = found || (shown && t->transform()->IsChildOf(shown->transform()));
                    const engine::Rect r = t->gameObject()->GetComponent<engine::ui::RectTransform>()->rect();
                    EXPECT_LE(t->preferredHeight(), r.height + 0.5f)
                        << t->gameObject()->name() << ": \"" << t->text() << "\"";
                }
                EXPECT_TRUE(found) << c.shown << " is not up";
            }
}

}  // namespace
