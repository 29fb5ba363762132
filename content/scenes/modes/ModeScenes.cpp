#include "content/scenes/modes/ModeScenes.h"

#include <array>
#include <string>

#include "content/scenes/arena/ArenaScene.h"
#include "content/scenes/common/GameScene.h"
#include "content/scenes/hud/HudViews.h"
#include "content/templates/pickups/PickupTemplates.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/game/GameMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/ui/kit/UiKit.h"

namespace content {
namespace {

using engine::GameObject;
using namespace engine::ui;
using namespace game::UiColors;

struct ModeScene {
    game::GameMode mode;
    const char* title;  ///< text table key of the mode's name
};

// Every mode has its own scene now; a mode whose scene is being built is listed here meanwhile.
constexpr std::array<ModeScene, 0> kModes{};

void BuildModeScene(const ModeScene& m) {
    BuildArenaWorld();
    // The placeholder is watched from a fixed camera: there is nothing to play yet.
    GameSceneOptions options;
    options.mode = m.mode;
    options.spawnPlayer = false;
    GameScene set = BuildGameScene(options);
    game::UiKit& kit = *set.kit;
    GameObject* root = set.canvas;
    // Marked on screen: this is the mode's scene until its own content arrives.
    Image* tag = kit.Picture(root, "Placeholder", "panel_dark", ImageType::Sliced);
    game::UiKit::Place(tag->gameObject(), {0, 1}, {0, 1}, {0, 1}, {32, -130},
                       {1040, 150});  // under the HUD's bars
    Text* title = game::UiKit::Label(tag->gameObject(), "Mode", m.title, 46, kGold, TextAlign::UpperLeft);
    game::UiKit::Rt(title->gameObject())->StretchToParent({28, 14}, {28, 14});
    Text* note = game::UiKit::Label(tag->gameObject(), "Note", "此模式的场景正在建造中：这里先用演练场代替。",
                                    28, kWhite, TextAlign::LowerLeft);
    game::UiKit::Rt(note->gameObject())->StretchToParent({28, 16}, {28, 16});

    // Home and the settings are the HUD's (its settings button).
    if (m.mode == game::GameMode::Monkey) {
        BuildMonkeyView(kit, root);
        // The cage the monkey waits in: breaking it ends the game won.
        PickupsLayout cage;
        cage.moneyCage = engine::Vector3{-16, 0, -15};
        PlacePickups(cage);
    }

    set.Finish();
}

}  // namespace

void RegisterModeScenes() {
    for (const ModeScene& m : kModes)
        engine::SceneManager::RegisterScene(game::GameModeName(m.mode),
                                            [m](engine::Scene&) { BuildModeScene(m); });
}

}  // namespace content
