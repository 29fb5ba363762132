#pragma once
// The City tutorial: three groups of steps that teach a new player. Each step darkens the screen
// with a mask, may copy a highlighted control above it (the fake image) with a pulsing frame (the
// lock box), types a tip into a bubble, and runs a start and an end handler that switch game
// features on and off. A step ends by a tap on the mask or by a game event calling NextStep (the
// player's code reaches it through IGuidePartner). A group's completion is stored, so it shows once.
//
//   auto* guide = go->AddComponent<GuideManager>();
//   guide->maskImage = mask;  guide->maskBtn = maskButton;  ...      // the scene's guide widgets
//   guide->hud = FindGuideHud(canvas);                                 // the HUD parts steps switch
//   guide->guideGroups = LoadCityGuideGroups();  guide->BindTargets(canvas);
//   ...  GUIDE_INIT (sent once the City has loaded) runs Init.
//
// Its own waits, fades, typing and camera moves run on real time: the steps stop game time (time
// scale 0) while the player reads, and the guide must still move.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/tutorial/guide/GuideData.h"
#include "game/tutorial/guide/GuideWidgets.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
namespace ui {
class SpriteAtlas;
}
}  // namespace engine

namespace game {

/// What the tutorial's camera scenes do in the world: explosions and the guide's enemies (the
/// scene implements it with its pool and sandbox and registers it with Partners).
class IGuideWorld {
public:
    /// An explosion effect at `at` (force, radius as the explosion takes them).
    virtual void Explode(const engine::Vector3& at, float force, float radius) = 0;
    /// Places the enemy unit of template `templateName` at `at`, not fighting, with its current,
    /// maximum and catalogue health times `healthFactor`; null when it cannot be placed.
    virtual engine::GameObject* PlaceGuideEnemy(const std::string& templateName, const engine::Vector3& at,
                                                const engine::Quaternion& rotation, float healthFactor) = 0;
    /// Freezes (health, colliders and unit logic off) or thaws a placed unit.
    virtual void SetUnitFrozen(engine::GameObject* unit, bool frozen) = 0;
    /// Fires the unit's animator trigger "Attack".
    virtual void PlayAttack(engine::GameObject* unit) = 0;

protected:
    ~IGuideWorld() = default;
};

/// The interface parts the steps hide, show and lock; any of them may be absent (then skipped).
struct GuideHud {
    engine::Ref<engine::GameObject> healthDisplay, itemBoxBtn, eraseBtn, gravityItem, weaponItem,
        secondWeaponItem, moveBtn, explosionBtn, enterCarBtn, taskBar, settingBtn, onlineSlider, bottomBar,
        weaponAmmoText, meleeWeaponItem, helicopterLeaveBtn;
    /// The item box's list and category menu, its close button, category toggles and panels.
    engine::Ref<engine::ui::ScrollRect> boxItemList, boxCategoryMenu;
    engine::Ref<engine::ui::Selectable> boxCloseBtn;
    std::vector<engine::Ref<engine::GameObject>> boxToggles, boxPanels;
};

/// Fills the parts of `hud` still empty with the objects of their names under `root` (hidden ones
/// included); parts not found stay empty.
void FindGuideHud(engine::Transform* root, GuideHud& hud);

class GuideManager final : public engine::Component, public IGuidePartner {
public:
    static GuideManager* Instance();
    /// True while a guide sequence runs; the game softens itself meanwhile.
    static inline bool guideing = false;

    // ---- scene references ----
    engine::Ref<engine::ui::Image> maskImage;
    engine::Ref<engine::ui::Button> maskBtn;
    engine::Ref<engine::ui::Image> currentFakeImage;
    engine::Ref<engine::ui::Text> currentTextTip;
    /// The bubble (its image takes the left or right sprite).
    engine::Ref<engine::ui::RectTransform> textBackgroundRect;
    std::string leftTextBg = "panel", rightTextBg = "panel";
    engine::Ref<engine::ui::Button> taskTargetBtn;
    engine::Ref<engine::ui::Text> taskTargetText;
    engine::Ref<engine::GameObject> monsterInvasionPanel, introducePanel;
    engine::Ref<engine::ui::RectTransform> lockBoxTrans;
    engine::Ref<engine::ui::Image> lockBoxImage;
    engine::Ref<GuideUnlockPanel> guideUnlockPanel;
    engine::Ref<engine::GameObject> gameHolderMgr, diamondSpawner;
    GuideHud hud;
    /// Where the steps' targets and the HUD parts are looked up by name when the guide starts
    /// (parts built after the guide, such as the task bar, are found then).
    engine::Ref<engine::Transform> uiRoot;
    /// Templates of the camera scenes: the explosion and the two enemy kinds.
    std::string boomPrefab = "Effects/Boom", enemy1 = "EnemyImp", enemy2 = "EnemyBrute";

    std::vector<GuideGroup> guideGroups;
    int currentGroupIndex = 0, currentStepIndex = 0;
    std::string fullText;
    bool isStepShowing = false;
    /// The current step is fading out: a second NextStep then (a double tap, two hooks) is ignored,
    /// so one step never ends twice.
    bool isStepEnding = false;
    /// The third guide's deferred return from its camera scene (run by step 3-5).
    std::function<void()> tempAction;
    engine::Vector2 textPadding{10, 10};
    float fadeDuration = 0.5f;
    float textTypeSpeed = 0.02f;

    GuideManager();

    /// Looks every step's target up by name under `root` and binds the steps' handlers (the step's
    /// own pair by index, then the extra names of its data).
    void BindTargets(engine::Transform* root);

    /// GUIDE_INIT: hides the guide's interface, takes the mask's taps, starts the first unfinished group.
    void Init();
    void ShowStep();
    void UpdateTextTip(const std::string& content, engine::Vector2 offset, std::function<void()> onComplete);
    void UpdateFakeImage(engine::ui::RectTransform* target, const std::string& sprite);
    void UpdateLockBox(engine::ui::RectTransform* target);
    void UpdateBackgroundHeight();
    void SetAllGuideUI(bool active);
    void SetExceptForMaskAllGuideUI(bool active);
    void GetGuideGroupState();
    /// Pops `target` in from `minScale` of its scale over `duration` (real time), then runs `action`.
    static void PlayPopEffect(engine::Transform* target, std::function<void()> action, float duration = 0.4f,
                              float minScale = 0.0f, engine::Ease ease = engine::Ease::OutBack);
    void PlayCameraZoomEffectGuide2(engine::Transform* camera, engine::Transform* target,
                                    std::function<void()> action, float zoomDistance = 20,
                                    float zoomDuration = 0.5f, float holdDuration = 2.5f,
                                    float backDuration = 0.5f);
    void PlayCameraZoomEffectGuide3(engine::Transform* camera, engine::Transform* target,
                                    std::function<void()> action, float zoomDistance = 25,
                                    float zoomDuration = 0.5f, float holdDuration = 1.0f,
                                    float backDuration = 0.5f);

    /// The objective banner with the text of `key`.
    void ShowBanner(const std::string& key);
    void HideHudParts(bool alsoSettings, bool keepWeaponItem = false);
    void SetTimeRunning(bool running);
    /// The stored completion flag of group `index` (0-based); false for an unknown group name.
    bool GroupStored(int index) const;
    void StoreGroup(int index);

    // ---- IGuidePartner ----
    bool IsGuiding() const override;
    int GroupIndex() const override { return currentGroupIndex; }
    int StepIndex() const override { return currentStepIndex; }
    /// Ends the current step (ignored while it is still showing or already ending).
    void NextStep() override;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine StepRoutine();
    engine::Routine DelayedTargetUpdate(engine::Ref<engine::ui::RectTransform> target, std::string sprite);
    void StartNextGroup();
    void OnMaskClick();
    void EndStep();
    GuideStepData* CurrentStep();
    void FadeMask(float alpha, float duration, std::function<void()> done);
    engine::Vector2 CanvasPoint(engine::ui::RectTransform& target);
    /// The camera scenes' shared start: control off, the camera's place remembered, the weapon
    /// hidden; returns the point P in front of `target` and the look from there.
    engine::Vector3 ZoomSetUp(engine::Transform* camera, engine::Transform* target, float zoomDistance,
                              float& pitch, float& yaw);
    /// The sequence turning the camera and the player to look from P, moving the camera there.
    engine::Sequence ZoomIn(engine::Transform* camera, engine::Transform* target, float zoomDistance,
                            float zoomDuration);
    /// The camera back to its place, looking at `target`; then `done`.
    void ZoomBack(engine::Transform* camera, engine::Transform* target, float backDuration,
                  std::function<void()> done);

    engine::RoutineHandle showStepCoroutine;
    engine::Tween typingTween, maskFade;
    bool typingDone = true;
    engine::Vector3 camHome{0, 0, 0};
    std::shared_ptr<engine::ui::SpriteAtlas> atlas;
};

}  // namespace game
