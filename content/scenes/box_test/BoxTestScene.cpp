/*
 * Registers two scenes that share one build: the arena, a city-mode game set on it and a box
 * stage, with Finish called last.
 */
#include "content/scenes/box_test/BoxTestScene.h"

#include <string>

#include "content/scenes/arena/ArenaScene.h"
#include "content/scenes/boxes/SandboxScreens.h"
#include "content/scenes/common/GameScene.h"
#include "engine/scene/SceneManager.h"

namespace content {
namespace {

void Build(const std::string& detailCell) {
    BuildArenaWorld();
    GameSceneOptions options;
    options.mode = game::GameMode::City;
    options.playerPosition = {0, 0, -45};
    GameScene set = BuildGameScene(options);
    AddBoxStage({false, detailCell});
    set.Finish();
}

}  // namespace

void RegisterBoxTestScenes() {
    engine::SceneManager::RegisterScene("BoxTest", [](engine::Scene&) { Build(""); });
    // The name has to match what BuildCell gives the cell, "SandboxSelect_" plus its key; the
    // empty name above opens no detail.
    engine::SceneManager::RegisterScene("BoxTestDetail",
                                        [](engine::Scene&) { Build("SandboxSelect_重型弹药"); });
}

}  // namespace content
