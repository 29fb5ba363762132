/*
 * Draws tips from a self-refilling deck, averages the frame rate over short windows, and gives the
 * hold time per platform.
 */
#include "game/core/sceneflow/LoadingParts.h"

#include <cmath>

#include "engine/core/Random.h"

namespace game {

std::optional<std::string> TipDeck::Next() {
    if (tips.empty()) {
        // Refilled only on the draw after the last tip, so a deck with no tips stays empty and
        // yields none.
        tips.insert(tips.end(), usedTips.begin(), usedTips.end());
        usedTips.clear();
    }
    if (tips.empty()) return std::nullopt;
    const int i = engine::Random::Range(0, int(tips.size()));
    std::string tip = tips[size_t(i)];
    tips.erase(tips.begin() + i);
    usedTips.push_back(tip);
    return tip;
}

std::optional<int> FpsCounter::Tick(float dt) {
    ++frames;
    elapsed += dt;
    if (elapsed < kWindow) return std::nullopt;
    // For example, 13 frames in 0.21 s give 61.9, shown as 62.
    const int shown = int(std::ceil(float(frames) / elapsed));
    frames = 0;
    elapsed = 0;
    return shown;
}

float LoadTimeFor(LoadPlatform platform) {
    switch (platform) {
        case LoadPlatform::Android:
            return 4.8f;
        case LoadPlatform::Desktop:
            return 1.8f;
        case LoadPlatform::Other:
            break;
    }
    return 10.8f;
}

}  // namespace game
