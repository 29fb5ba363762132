#pragma once
// The loading screen that survives scene changes: it loads a scene in the background with its
// activation held back, fills a progress bar, shows tips that do not repeat until all have been
// shown, cycles pictures (generic screen) or pans a wide picture and plays a transition (city
// screen), counts frames, and sends GAME_LOADED when the new scene may start its game.
//
//   LoadScene::Instance()->Load("Burst", 1);   // from the menus: at least 1 s before activation
//   LoadScene::Instance()->Load("City", 0);    // a restart
//
// One per run: the first one made survives scene changes and registers as the loading-screen
// partner; later ones destroy themselves. The screen's widgets come from the scene data (content);
// every one may be absent and is then skipped. All of its waits run on real time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Tween.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/sceneflow/LoadingParts.h"
#include "game/core/sceneflow/SceneLoader.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace game {

class Cutscene;

class LoadScene final : public engine::Component, public ILoadScreenPartner {
public:
    /// The loading screen of the run, or null.
    static LoadScene* Instance();

    // City screen.
    engine::Ref<engine::GameObject> cityLoadMask;
    engine::Ref<engine::ui::Image> cityLoadFill;
    engine::Ref<engine::ui::RectTransform> cityImageRect;
    engine::Ref<engine::ui::Text> cityTipText;
    engine::Ref<Cutscene> cityAnimator;
    float startX = 0, targetX = 0;
    engine::Tween cityTween;
    /// Run by the city transition's LoadingCompleted.
    std::function<void()> loadingCompletedAction;

    // Generic screen.
    engine::Ref<engine::GameObject> loadMask;
    engine::Ref<engine::ui::Image> loadFill;
    engine::Ref<engine::ui::Text> tipText;
    std::vector<engine::Ref<engine::ui::Image>> images;
    int currIndex = 0, nextIndex = 0;

    // Shared.
    bool fps = true;
    engine::Ref<engine::ui::Text> fpsText;
    /// Where the game runs: sets loadTime when the screen is made.
    LoadPlatform platform = LoadPlatform::Desktop;
    float loadTime = 4.8f;
    float waitSecond = 0.1f;
    bool isLoading = false;
    /// Keys of the tips in the text table (scene data); shown as "小提示：" + the tip.
    TipDeck tips;
    /// How a scene load starts (the scene manager unless a test puts in its own).
    std::shared_ptr<ISceneLoader> loader = std::make_shared<EngineSceneLoader>();

    void Awake() override;
    void Update() override;

    /// Loads `scene` behind the loading screen; it may activate after `duration` seconds at the
    /// earliest. A request while a load is under way is refused with a warning.
    void Load(const std::string& scene, float duration) override;

    /// The next picture of the generic screen fades in over the current one.
    void ImageSwitch();
    /// Shows the next tip on `text` (nothing when there are no tips).
    void ShowNextTip(engine::ui::Text* text);

private:
    engine::Routine GenericLoading(std::string scene, float duration);
    engine::Routine CityLoading(std::string scene, float duration);
    engine::Routine TipRoutine(engine::Ref<engine::ui::Text> text);
    void StartTips(engine::Ref<engine::ui::Text> text);
    void StopTips();
    /// The background load, held back; null (with an error line) when the scene is unknown.
    std::shared_ptr<engine::AsyncOperation> StartLoad(const std::string& scene);
    void Finish(engine::GameObject* screen);
    void ImageShow();

    engine::RoutineHandle tipRoutine;
    bool allowRedirection = false;  ///< the city bar has filled
    FpsCounter counter;
};

}  // namespace game
