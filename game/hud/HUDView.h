#pragma once
// The panels that stay on screen in a game (HUDView: the settings button and the panels the city
// tutorial shows one by one) and the screen while driving or flying (VehicleView):
//
//   hud->settingBtn = button;                 // opens the settings, the game paused
//   vehicle->carPanel = drivingButtons;       // shown for cars and tanks (UPDATE_CARPANELSTATE)
//
// Like the on-foot screen they change only through bus messages and their own buttons.

#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/bus/Msg.h"
#include "game/hud/PlayerView.h"
#include "game/ui/framework/ViewBase.h"

namespace game {

class HUDView final : public ViewBase {
public:
    HUDView() { type = View::HUDView; }
    engine::Ref<engine::ui::Button> settingBtn;
    engine::Ref<engine::GameObject> settingBtnObj, taskBarObj, onlineSilderObj;

    void Register() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;
    /// Opens the settings with the game paused.
    void OnClick_SettingBtn();

private:
    bool wired = false;
};

class VehicleView final : public ViewBase {
public:
    VehicleView() { type = View::VehicleView; }
    engine::Ref<engine::ui::Slider> healthBar;
    engine::Ref<engine::ui::Text> healthValue;
    engine::Ref<engine::ui::Button> getOutBtn;
    engine::Ref<engine::GameObject> fireBtn;
    engine::Ref<engine::ui::Text> destroyScore, diamondNum, ammoNum;
    /// Driving controls of car and tank; flight controls of jet and helicopter.
    engine::Ref<engine::GameObject> carPanel, planePanel;
    engine::Ref<engine::ui::Image> handBrakeBtnSprite;
    SpriteRef handBrakeSprite, handBrakeHoldSprite;
    /// The boost effect, shown while the boost button is held.
    engine::Ref<engine::GameObject> nitrogenAccelerationAnimationPanel;

    void Register() override;
    void Clear() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;
    void OnDisable() override;

    void Update_HealthInfo(HealthItemArg h);
    void Update_DestroyInfo(int score);
    void Update_DiamondInfo(int num);
    void Update_FireBtnInfo(bool open);
    void Update_CarPanelState(bool open);
    void Update_PlanePanelState(bool open);
    void Update_VehicleBottomBarState(bool open);
    void Update_VehicleBottomBarInfo(const std::string& info);
    void OnClick_GetOutBtn();
    /// The boost button's press and release.
    void OnHoldNitrogenAcceleration(bool hold);
    /// The hand-brake button's press and release: its picture follows.
    void OnHoldHandBrakeBtn(bool hold);

private:
    void StopBoostPanel();
    bool wired = false;
    bool destroySubscribed = false, diamondSubscribed = false;
};

/// The flight stick of the flying screen: while it is pushed it steers the aircraft ridden (after
/// the desktop input has had its say this frame).
class FlightStick final : public engine::Component {
public:
    engine::Ref<engine::ui::Joystick> stick;
    void LateUpdate() override;
};

}  // namespace game
