#pragma once
// The City tutorial's small companions:
//
//   ClickThroughMask    on the mask image: taps pass inside `clickThroughArea`, every other tap is
//                       taken by the mask (with no area every tap is taken)
//   GuideUnlockPanel    the pop-up of newly unlocked feature icons (ShowPopup)
//   PositionGuidance    the on-screen arrow and "{0}米" distance to a point in the world
//   GuideAnimationTool  runs `action` when its panel's animation calls InvokeAction
//   GuidePoint          an invisible trigger: the player walking in moves the tutorial on

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
class Camera;
class Transform;
namespace ui {
class SpriteAtlas;
}
}  // namespace engine

namespace game {

class ClickThroughMask final : public engine::Component, public engine::ui::IRaycastFilter {
public:
    /// The element taps may reach through the mask; null blocks every tap.
    engine::Ref<engine::ui::RectTransform> clickThroughArea;

    /// True (the mask takes the tap) unless the tap lies inside the area.
    bool IsRaycastLocationValid(engine::Vector2 screen) override;
};

class GuideUnlockPanel final : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> panel;
    /// The feature pictures (atlas sprite names).
    std::string weapon1 = "item_Ak", weapon2 = "item_Hammer", gravity = "item_GravityGun", menu = "icon_plus",
                allies = "item_AlliesRifleman", enemy = "item_EnemyImp", paper = "item_PaperBoy",
                weapon = "item_LaserGun", building = "item_Building1", task = "icon_star",
                clean = "icon_close";
    /// Seconds the icons stay up.
    float showDuration = 2.0f;
    /// The seven icon slots.
    std::array<engine::Ref<engine::ui::Image>, 7> icons;

    /// Plays "GuideUnlock", shows one icon per non-empty sprite in order, pops the panel in (0.3 s),
    /// holds it `showDuration`, pops it out (0.2 s), then runs `action` and hides the panel. Real time.
    void ShowPopup(std::function<void()> action, const std::string& sprite1, const std::string& sprite2 = {},
                   const std::string& sprite3 = {}, const std::string& sprite4 = {},
                   const std::string& sprite5 = {}, const std::string& sprite6 = {},
                   const std::string& sprite7 = {});

private:
    std::shared_ptr<engine::ui::SpriteAtlas> atlas;  ///< the icons' sprites live in it
};

class PositionGuidance final : public engine::Component {
public:
    static PositionGuidance* Instance();

    engine::Ref<engine::Transform> targetPoint;
    engine::Ref<engine::ui::RectTransform> positionGuidanceImage;
    engine::Ref<engine::ui::Text> targetDistanceText;
    engine::Ref<engine::Camera> referenceCamera;
    bool autoDetectCamera = true;
    engine::Ref<engine::Transform> guideGroup2TargetPoint, guideGroup2EnemyPoint, guideGroup3TargetPoint,
        guideGroup3EnemyPoint1, guideGroup3EnemyPoint2, guideGroup3EnemyPoint3;

    bool isGuidanceing() const { return guiding; }
    /// Also shows or hides the distance text (and the arrow).
    void SetGuidanceing(bool on);

    /// The arrow's signed angle in degrees for a camera looking along `cameraForward`, from `player`
    /// to `target` (both flattened to the ground): the sign of (forward x direction) . up, so a target to
    /// the right is positive.
    static float ArrowAngle(const engine::Vector3& cameraForward, const engine::Vector3& player,
                            const engine::Vector3& target);
    /// "12米": the distance truncated to whole metres.
    static std::string DistanceText(float metres);

    void Awake() override;
    void Update() override;

private:
    bool guiding = false;
};

class GuideAnimationTool final : public engine::Component {
public:
    std::function<void()> action;
    /// Called by the panel's animation when it ends.
    void InvokeAction() {
        if (action) action();
    }
};

class GuidePoint final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
