// The item boxes as the scenes build them, on the phone's and the desktop's screens in both
// languages: one cell per catalogue record under its kind's tab, every tab's panel alone, and no text
// clipped on any cell or on the detail of any item, in a game scene and on the main menu.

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
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/game/GameMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/select/SandboxSelect.h"

namespace {

using engine::GameObject;
using engine::ui::Text;

struct Screen {
    int width, height;
};
constexpr Screen kScreens[] = {{1280, 720}, {2278, 804}};
constexpr const char* kLanguages[] = {"zh", "en"};

struct BoxRun {
    BoxRun(Screen s, const char* lang) : device(engine::CreateNullRenderDevice({s.width, s.height})) {
        game::LocalizationManager::Reset();
        engine::Random::InitState(1);
        content::LaunchOptions launch;
        launch.headless = true;
        content::RegisterContent(launch);
        runtime.AddSystem(std::make_unique<engine::RenderSystem>(*device));
        game::LocalizationManager::GetInstance().setLang(lang);
    }
    ~BoxRun() { game::LocalizationManager::Reset(); }
    void Open(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        runtime.StepFrames(8);  // the stage opens the box on the fifth frame
    }
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    std::unique_ptr<engine::RenderDevice> device;
    engine::Runtime runtime;
};

/// Every shown text under `root` whose lines do not fit its box, as "path: text".
std::vector<std::string> Clipped(const engine::Component* root) {
    std::vector<std::string> out;
    for (Text* t : GameObject::FindObjectsOfType<Text>()) {
        GameObject* go = t->gameObject();
        bool under = false;
        for (engine::Transform* p = go->transform(); p; p = p->parent())
            under = under || p->gameObject() == root->gameObject();
        if (!under || t->text().empty()) continue;
        const engine::Rect r = go->GetComponent<engine::ui::RectTransform>()->rect();
        if (t->preferredHeight() > r.height + 0.5f || (!t->wrap() && t->preferredWidth() > r.width + 0.5f))
            out.push_back(go->name() + ": " + t->text() + " (needs " + std::to_string(t->preferredWidth()) +
                          "x" + std::to_string(t->preferredHeight()) + " in " + std::to_string(r.width) +
                          "x" + std::to_string(r.height) + ")");
    }
    return out;
}

size_t CatalogueCount(game::SandboxType type) {
    const auto* list = game::SandboxItemDataContainer::Load()->ItemsOf(type);
    return list ? list->size() : 0;
}

/// Opens each tab of `box`, checks its cells and their texts, then each cell's detail.
template <class Box, class Cell>
void CheckEveryTab(BoxRun& run, Box& box, const std::vector<game::SandboxType>& kinds,
                   game::SandboxItemView& detail) {
    const std::vector<game::BoxTab> tabs = box.Tabs();
    ASSERT_EQ(tabs.size(), kinds.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(game::SandboxTypeName(kinds[i]));
        tabs[i].toggle->SetIsOn(true);
        run.runtime.StepFrames(2);
        EXPECT_EQ(box.CurrentTab(), int(i));
        std::vector<Cell*> cells = tabs[i].panel->template GetComponentsInChildren<Cell>(true);
        EXPECT_EQ(cells.size(), CatalogueCount(kinds[i])) << "one cell per record";
        EXPECT_EQ(Clipped(&box), std::vector<std::string>{});
        for (Cell* cell : cells) {
            cell->LookInfo();
            run.runtime.StepFrames(1);
            ASSERT_TRUE(detail.gameObject()->activeSelf());
            // The cell has its record, whether or not its tab was shown before.
            EXPECT_EQ(detail.sandboxItemNameText->text(), game::LocalizationManager::GetInstance()
                                                              .GetValue(cell->sandboxItemData.itemName)
                                                              .value_or("?"))
                << cell->gameObject()->name();
            EXPECT_NE(cell->sandboxItemData.itemName, game::SandboxItemData{}.itemName);
            EXPECT_EQ(Clipped(&detail), std::vector<std::string>{}) << cell->gameObject()->name();
            detail.Close();
        }
    }
}

TEST(SandboxScreens, EveryCellAndDetailFitsOnBothScreensInBothLanguages) {
    using T = game::SandboxType;
    for (Screen s : kScreens)
        for (const char* lang : kLanguages) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " " + lang);
            BoxRun run(s, lang);
            run.Open("BoxTest");
            auto* box = GameObject::FindObjectOfType<game::BoxView>(true);
            auto* detail = GameObject::FindObjectOfType<game::SandboxItemView>(true);
            ASSERT_TRUE(box && detail);
            EXPECT_TRUE(box->gameObject()->activeSelf());
            EXPECT_TRUE(game::GameMgr::CompareState(game::GameState::Paused));
            CheckEveryTab<game::BoxView, game::SandboxSelect>(
                run, *box, {T::Paper, T::Enemy, T::Allies, T::Vehicle, T::Building, T::Weapon, T::Ammo},
                *detail);

            run.Open("MenuBoxTest");
            auto* menuBox = GameObject::FindObjectOfType<game::MenuBoxView>(true);
            detail = GameObject::FindObjectOfType<game::SandboxItemView>(true);
            ASSERT_TRUE(menuBox && detail);
            EXPECT_TRUE(menuBox->gameObject()->activeSelf());
            CheckEveryTab<game::MenuBoxView, game::MenuSandboxSelect>(
                run, *menuBox, {T::Paper, T::Enemy, T::Allies, T::Vehicle, T::Weapon, T::Ammo}, *detail);
        }
}

TEST(SandboxScreens, ADetailOpenedOnACellOfAHiddenTabShowsItsItem) {
    // The menu's heavy ammunition sits on the ammunition tab, which is not shown when the box opens.
    for (const char* scene : {"MenuBoxTestDetail", "BoxTestDetail"}) {
        SCOPED_TRACE(scene);
        BoxRun run(kScreens[0], "zh");
        run.Open(scene);
        auto* detail = GameObject::FindObjectOfType<game::SandboxItemView>(true);
        ASSERT_NE(detail, nullptr);
        EXPECT_TRUE(detail->gameObject()->activeSelf());
        EXPECT_EQ(detail->sandboxItemNameText->text(), "重型弹药");
        EXPECT_TRUE(detail->sandboxItemBuySliderObj->activeSelf());  // ammunition is bought by the count
    }
}

}  // namespace
