#pragma once
// The frame's interface service: once per frame (after LateUpdate) it updates every canvas, uploads
// the glyphs the texts baked, and draws the canvases in the renderer's overlay pass.
//
//   runtime.GetOrAddSystem<UiSystem>();               // a Canvas adds it itself when it wakes
//   UiSystem::SetScreenSizeOverride({2278, 804});      // headless runs without a device
//
// The screen size is the current render device's, unless an override is set (tests, or runs
// without a device); with neither it is 1280x720.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Runtime.h"

namespace engine {
class RenderDevice;
}

namespace engine::ui {

class Canvas;
class TextEngine;

class UiSystem : public ISystem {
public:
    UiSystem();
    ~UiSystem() override;

    void LateUpdate() override;
    std::string_view Name() const override { return "ui"; }

    /// The UiSystem of the current runtime, created on first use; null without a runtime.
    static UiSystem* Get();

    /// Pixels of the screen the overlay canvases cover.
    static Vector2Int ScreenSize();
    /// {0, 0} clears it.
    static void SetScreenSizeOverride(Vector2Int size);

    /// The text engine texts lay out with: the installed one (TextEngine::Current), else one this
    /// system makes on the current render device (layout only without a device) and keeps while it
    /// lives. Null without a runtime.
    static TextEngine* Text();

    /// Canvases register themselves while enabled.
    static void Register(Canvas* canvas);
    static void Unregister(Canvas* canvas);
    static std::vector<Canvas*> Canvases();

    /// Draws every canvas (lower sorting order first) with `device`.
    static void DrawAll(RenderDevice& device);
    /// Overlay batches submitted by the last DrawAll (every canvas together).
    static int LastDrawCalls();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
    std::unique_ptr<TextEngine> ownText;
    bool passAdded = false;
};

}  // namespace engine::ui
