#pragma once
// The start-up component: fixes the frame rate and the render resolution and says which
// distribution platform the build serves. One per run; later copies destroy their object.
//
//   InitMgr::display.screenSize = [&] { return window->DrawableSize(); };   // the app, at start-up
//   go->AddComponent<InitMgr>();                                          // the start-up scene
//
// The display seams are installed by the app; without them InitMgr only decides what it would set.

#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/game/GameMode.h"

namespace game {

class InitMgr final : public engine::Component {
public:
    /// What InitMgr asks of the display; an empty seam is skipped.
    struct Display {
        std::function<void(int framesPerSecond)> setTargetFrameRate;
        std::function<engine::Vector2Int()> screenSize;
        std::function<void(int width, int height, bool fullscreen)> setResolution;
    };
    static inline Display display;

    /// The first InitMgr of the run, or null.
    static InitMgr* Instance();

    /// The platform the build serves (scene data; Other unless set).
    CurrentPlatform currentPlatform = CurrentPlatform::Other;

    static constexpr int kTargetFrameRate = 300;
    static constexpr int kRenderHeight = 720;

    void Awake() override;

    /// The render resolution for a screen of `screen` pixels: 720 high and ceil(720 / height × width)
    /// wide for screens at least 720 high; none (keep the screen's) for smaller ones.
    static std::optional<engine::Vector2Int> RenderResolutionFor(engine::Vector2Int screen);
};

}  // namespace game
