#pragma once
// The main menu's views and the in-game notice bar:
//
//   MainView     the menu: start, settings, the diamond balance, the turntable model, a video reward
//   ModeView     the mode screen: pick a mode (ModeSelected), start it; three quick-start toggles
//   SettingView  sound and music switches, close, home (game scenes), privacy
//   MessageView  the in-game notice bar (GAME_MESSAGE), on real time
//   MenuOption   a tab toggle that tints its title and icon when on
//   MenuBack     Esc on the main menu closes the top-most dialog
//
// Every control field may be absent in a scene and is then skipped. Texts come from the text table.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/ViewBase.h"

namespace game {

/// Animates a menu view's diamond text from the stored balance to balance + increment (the main
/// menu's UPDATE_DIAMONDINFO carries an increment; 0 refreshes).
void AnimateMenuDiamonds(engine::Ref<engine::ui::Text> text, int increment);

/// The showcase turntable: the look pad's horizontal value turns the model.
struct Turntable {
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::ui::Joystick> lookJoystick;
    float playerCurrentAngle = 0;
    static constexpr float kDegreesPerSecond = -400;
    void TakeAngle();
    void Step(float seconds);
};

class MainView final : public ViewBase {
public:
    MainView() { type = View::MainView; }
    engine::Ref<engine::ui::Button> startBtn, settingBtn, videoBtn;
    engine::Ref<engine::ui::Text> diamondNum;
    engine::Ref<engine::GameObject> playerModels;
    Turntable turntable;
    /// Diamonds the video button pays (scene data).
    int videoDiamonds = 10;

    void Register() override;
    void Clear() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;
    void FixedUpdate() override;

    void OnClick_StartBtn();
    void OnClick_SettingBtn();
    /// A rewarded video; once watched, `num` diamonds are stored.
    void VideoDiamond(int num);
    void PlaySound();
    void Update_DiamondInfo(int increment);

private:
    bool wired = false;
};

/// One entry of the mode screen.
struct ModeDesc {
    std::string name;  ///< text table key of the mode's title
    std::shared_ptr<const engine::ui::Sprite> icon;
    std::string desc;   ///< text table key of the description
    std::string scene;  ///< for entries without a mode index: the scene the entry opens
};

class ModeView final : public ViewBase {
public:
    ModeView() { type = View::ModeView; }
    std::vector<ModeDesc> modeDesc;
    engine::Ref<engine::ui::Toggle> modeToggle_1, modeToggle_2, modeToggle_3;
    engine::Ref<engine::ui::Button> backBtn, startBtn;
    engine::Ref<engine::ui::Text> modeTitles, modeDescText;
    engine::Ref<engine::ui::Image> modeImage;

    void Register() override;
    void Clear() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;

    void OnClick_BackBtn();
    void OnClick_StartBtn();
    /// A quick-start toggle changed (whatever its new state): the mode `n` loads.
    void OnToggle_Mode(int n, bool on);
    /// Shows the entry at `index` - 1 and remembers the choice.
    void ModeSelected(int index);

private:
    bool wired = false;
};

class SettingView final : public ViewBase {
public:
    SettingView() { type = View::SettingView; }
    engine::Ref<engine::ui::Button> closeBtn, homeBtn, yinsiBtn, soundBtn, musicBtn;
    engine::Ref<engine::ui::Text> soundText, musicText;
    std::string sceneName = "Main";

    void Register() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;

    void OnClick_CloseBtn();
    void OnClick_HomeBtn();
    void OnClick_YinsiBtn();
    void OnClick_SoundBtn();
    void OnClick_MusicBtn();
    void RefreshTexts();

private:
    bool wired = false;
};

class MessageView final : public ViewBase {
public:
    MessageView() { type = View::MessageView; }
    engine::Ref<engine::GameObject> messageBar, rewardPopup;
    engine::Ref<engine::ui::Text> message;

    void Register() override;
    void Clear() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;
    /// Shows `msg` (a text-table key, see NoticeText.h) in the player's language: grows the bar in,
    /// keeps it 2 s of real time, shrinks it away; the text on show again does nothing.
    void Show_Message(const std::string& msg);

private:
    engine::Routine HideMessage();
    engine::RoutineHandle hideRoutine;
};

/// A tab toggle that tints its title and icon with `color` when on and `defaultColor` when off.
class MenuOption final : public engine::Component {
public:
    engine::Ref<engine::ui::Graphic> icon, title;
    engine::Color color{0.3f, 0.3f, 0.3f, 1};
    engine::Color defaultColor{1, 1, 1, 1};
    void Start() override;
    void OnDestroy() override;
    void OnToggleValueChanged(bool on);

private:
    engine::Ref<engine::ui::Toggle> toggle;
    int listener = 0;
};

/// Esc on the main menu: the settings close, else the mode screen goes back, else the store, pet or
/// skin screen closes.
class MenuBack final : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;
    /// Closes the top-most dialog; false when only the main view is up.
    static bool CloseTopDialog();

private:
    int listener = 0;
};

}  // namespace game
