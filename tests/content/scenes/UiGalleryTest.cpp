// The gallery as a person meets it, without a window: taps on its controls, the language switch, a
// drag on the list and the hole mask that lets taps through only where it is open.

#include <gtest/gtest.h>

#include "content/boot/Content.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/localization/LocalizationManager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::EventSystem;
using engine::ui::RectTransform;

// Drives the UiGallery scene through the event system, the way a finger would, and reads the
// outcome from label texts, the list's position and the log. GalleryRun loads the scene on a null
// 1280 by 720 render device; Centre turns an object path into a screen point, Tap presses and
// releases there, and TextOf reads a label back. The language is shared state outside the run, so
// it is reset before the scene loads and again at the end, or a switch made in one test would
// reach the next. The device is declared before the runtime, so it outlives the render system
// built on it.
struct GalleryRun {
    GalleryRun() {
        game::LocalizationManager::Reset();
        content::LaunchOptions launch;
        launch.headless = true;
        content::RegisterContent(launch);
        runtime.AddSystem(std::make_unique<engine::RenderSystem>(*device));
        engine::SceneManager::LoadScene("UiGallery");
        runtime.StepFrames(3);
    }
    ~GalleryRun() { game::LocalizationManager::Reset(); }
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    std::unique_ptr<engine::RenderDevice> device = engine::CreateNullRenderDevice({1280, 720});
    engine::Runtime runtime;
};

// Takes the middle of the object's world rectangle: x 100 and width 40 give 120. A missing object
// is recorded as a failure and yields a point off the screen; EXPECT is used because ASSERT cannot
// return from a function that has a value to give.
Vector2 Centre(const char* path) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    if (!go) return {-1, -1};
    const engine::Rect r = go->GetComponent<RectTransform>()->WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Down and up land on the same point with the same pointer id, so no drag comes between them. The
// ASSERT leaves this helper alone; the calling test carries on.
void Tap(Vector2 at) {
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    es->PointerDown(0, at);
    es->PointerUp(0, at);
}

// A missing object or text yields a marker string, so the comparison fails with a readable message
// instead of crashing.
std::string TextOf(const char* path) {
    GameObject* go = GameObject::Find(path);
    auto* t = go ? go->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->text() : "<none>";
}

TEST(UiGallery, ControlsAnswerTapsAndTheLanguageSwitchesEveryText) {
    GalleryRun run;
    engine::LogCapture log;
    Tap(Centre("GalleryCanvas/Controls/Buttons/Start"));
    Tap(Centre("GalleryCanvas/Controls/Buttons/Locked"));  // not interactable: nothing happens
    EXPECT_TRUE(log.Contains("UiGallery: start"));
    // The count is over the shared prefix, so exactly one line proves that the locked button
    // logged nothing.
    EXPECT_EQ(log.Count("UiGallery:"), 1u);
    EXPECT_EQ(TextOf("GalleryCanvas/TopBar/Title"), "界面示例");
    Tap(Centre("GalleryCanvas/TopBar/Language"));
    // The labels are read one frame after the tap, once the new language has had a frame to reach
    // them.
    run.runtime.StepFrames(1);
    EXPECT_EQ(TextOf("GalleryCanvas/TopBar/Title"), "Interface gallery");
    EXPECT_EQ(TextOf("GalleryCanvas/Controls/Buttons/Start/Label"), "Start");
    // Esc (or the close button) is the game's "back": the gallery only logs it.
    Tap(Centre("GalleryCanvas/TopBar/Close"));
    EXPECT_TRUE(log.Contains("UiGallery: back"));
    EXPECT_LT(engine::ui::UiSystem::LastDrawCalls(), 20);
}

TEST(UiGallery, TheListScrollsAndTheHoleMaskPassesTapsOnlyThroughTheHole) {
    GalleryRun run;
    engine::LogCapture log;
    auto* content = GameObject::Find("GalleryCanvas/List/Viewport/Content")->GetComponent<RectTransform>();
    const float before = content->anchoredPosition().y;
    EventSystem* es = EventSystem::current();
    const Vector2 start = Centre("GalleryCanvas/List/Viewport");
    // The drag moves in five steps of 30, 150 in all, with a frame after each, and is released
    // where the last move ended. The list must follow by more than 100, which leaves room for a
    // part of the drag that does not scroll.
    es->PointerDown(1, start);
    for (int i = 1; i <= 5; ++i) {
        es->PointerMove(1, start + Vector2{0, 30.0f * float(i)});
        run.runtime.StepFrames(1);
    }
    es->PointerUp(1, start + Vector2{0, 150});
    EXPECT_GT(content->anchoredPosition().y, before + 100);
    EXPECT_FALSE(log.Contains("UiGallery: row"));  // a drag is not a tap on the row under it

    const Vector2 button = Centre("GalleryCanvas/Showcase/MaskStage/Target");
    Tap(button);
    EXPECT_TRUE(log.Contains("UiGallery: through the hole"));
    // Without this, the line from the tap through the hole would still be there and the last check
    // would fail.
    log.Clear();
    // The dark band around the hole takes the tap itself.
    const engine::Rect stage =
        GameObject::Find("GalleryCanvas/Showcase/MaskStage")->GetComponent<RectTransform>()->WorldRect();
    // A point 10 in from the stage's left edge at half its height, beside the hole.
    const Vector2 band{stage.x + 10, stage.y + stage.height / 2};
    Tap(band);
    std::vector<engine::ui::RaycastResult> hits;
    EventSystem::RaycastAll(band, hits);
    // Must hold before the first hit is read; it also tells a tap that was taken by the mask from
    // one that struck nothing.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), "Hole");
    EXPECT_FALSE(log.Contains("UiGallery: through the hole"));
}

}  // namespace
