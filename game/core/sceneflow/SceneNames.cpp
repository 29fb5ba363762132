/*
 * Translates between mode indices and scene names through one table that serves both directions.
 */
#include "game/core/sceneflow/SceneNames.h"

namespace game {
namespace {
// Slot 0 is null and must not be read as a name; both functions start at 1.
constexpr const char* kByIndex[] = {nullptr, "Monkey", "Burst", "FlyCar", "KnifeAndSword", "City"};
constexpr int kCount = int(sizeof kByIndex / sizeof kByIndex[0]);
}  // namespace

std::optional<std::string> ModeSceneOfIndex(int index) {
    if (index < 1 || index >= kCount) return std::nullopt;
    return std::string(kByIndex[index]);
}

int IndexOfModeScene(const std::string& scene) {
    for (int i = 1; i < kCount; ++i)
        if (scene == kByIndex[i]) return i;
    return 0;
}

}  // namespace game
