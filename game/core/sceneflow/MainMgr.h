#pragma once
// The main menu's controller: starts the menu music and the views, moves between the main, mode
// and settings views, starts a mode through the loading screen, and shows the menu's notice bar.
//
//   MainMgr::Instance()->Main_Mode();         // the start button
//   MainMgr::Instance()->Main_Load(3);        // "FlyCar" through the loading screen
//   MainMgr::Instance()->Show_Message("钻石不足");
//
// One per main menu scene. Views are reached through the scene's view registry (IViewPartner).

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class MainMgr final : public engine::Component {
public:
    /// The main menu's controller, or null outside the main menu.
    static MainMgr* Instance();

    /// The notice bar and its text (scene data).
    engine::Ref<engine::GameObject> messageBar;
    engine::Ref<engine::ui::Text> message;

    static constexpr float kGrowSeconds = 0.2f;
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kShrinkSeconds = 0.15f;

    void Awake() override;
    /// Bgm1, the views initialised, the main view shown; report 40004 on the first launch.
    void Start() override;

    void Main_Home();
    void Main_Setting();
    /// The privacy button: the settings view closes (and the main view comes back).
    void Main_Yinsi();
    void Main_Mode();
    /// Hides the main and mode views and loads the scene of mode index `mode`; other indices load nothing.
    void Main_Load(int mode);
    /// Hides the main and mode views and loads `scene` through the loading screen (menu entries of
    /// modes without an index).
    void Main_LoadScene(const std::string& scene);
    /// The menu's notice: grows in, stays 2 s, shrinks away. The text on show again does nothing.
    void Show_Message(const std::string& msg);

private:
    engine::Routine HideMessage();
    engine::RoutineHandle hideRoutine;
};

}  // namespace game
