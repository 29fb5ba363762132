#pragma once
// A headless interface to drive: a runtime, a screen of a chosen size, one overlay canvas and an
// event system fed by hand (or through an InputState).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;
using engine::ui::Image;  // not the render service's pixel record

inline void ExpectNear(const Rect& got, const Rect& want, const std::string& what = {}) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UiSystem::SetScreenSizeOverride({1280, 720});
        runtime = std::make_unique<Runtime>();
        root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        GameObject* es = GameObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        events->readInput = false;
    }
    void TearDown() override {
        Input::SetState(nullptr);
        runtime.reset();
        UiSystem::SetScreenSizeOverride({0, 0});
    }

    /// A panel of `size` with its bottom-left corner at `at` (screen pixels), under `parent`.
    template <class G = Image>
    G* Panel(const std::string& name, Vector2 at, Vector2 size, GameObject* parent = nullptr) {
        GameObject* go = CreateUiObject(name, (parent ? parent : root)->transform());
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        // Anchored to the parent's bottom-left corner: screen position minus the parent's corner.
        Vector3 corners[4];
        (parent ? parent : root)->GetComponent<RectTransform>()->GetWorldCorners(corners);
        rt->SetAnchoredPosition(at - Vector2{corners[0].x, corners[0].y});
        return go->AddComponent<G>();
    }

    /// One frame of the runtime (events, then the canvases' update).
    void Frame() { runtime->StepFrames(1); }

    std::unique_ptr<Runtime> runtime;
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace uitest
