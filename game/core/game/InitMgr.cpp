/*
 * Applies the frame rate and render resolution at start-up and keeps the first component alive
 * across scenes.
 */
#include "game/core/game/InitMgr.h"

#include <cstdint>

#include "engine/scene/GameObject.h"

namespace game {
namespace {

engine::Ref<InitMgr> gInstance;

}  // namespace

InitMgr* InitMgr::Instance() {
    return gInstance.Get();
}

void InitMgr::Awake() {
    // Comes before the duplicate check, so a later copy sets the frame rate again but never
    // reaches the resolution.
    if (display.setTargetFrameRate) display.setTargetFrameRate(kTargetFrameRate);
    if (gInstance.Get() != nullptr) {
        engine::Destroy(gameObject());
        return;
    }
    gInstance = this;
    engine::DontDestroyOnLoad(gameObject());
    if (!display.screenSize || !display.setResolution) return;
    if (auto size = RenderResolutionFor(display.screenSize())) display.setResolution(size->x, size->y, true);
}

std::optional<engine::Vector2Int> InitMgr::RenderResolutionFor(engine::Vector2Int screen) {
    // The height test also keeps the division below from dividing by zero.
    if (screen.y < kRenderHeight || screen.x <= 0) return std::nullopt;
    // Integer ceiling: the float form can land a hair above a whole width (1600.0000001 -> 1601).
    const int64_t scaled = static_cast<int64_t>(kRenderHeight) * screen.x;
    // Adding height - 1 rounds up: 1366x768 gives (983520 + 767) / 768 = 1281, where plain
    // division gives 1280.
    const int width = static_cast<int>((scaled + screen.y - 1) / screen.y);
    return engine::Vector2Int{width, kRenderHeight};
}

}  // namespace game
