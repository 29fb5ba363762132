#pragma once
// The front door of the game: the run's persistent services (the publisher bridge, analytics, the
// loading screen), the main menu scene "Main", and the menu bot that walks a run through every mode.
//
//   content::EnsurePersistentServices();   // the splash, and any scene a run may start in
//   content::RegisterMainScene();

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

/// The publisher bridge, the analytics hook and the loading screen, made once per run and kept
/// across scenes. Calling it again finds them and does nothing.
void EnsurePersistentServices();
/// The loading screen alone (EnsurePersistentServices makes it too).
void EnsureLoadingScreen();

void RegisterMainScene();

/// The side bars of the tasks and the online-time rewards, with their managers; the bars ride on
/// `owner` (they go when it goes), their panels open over `canvas`. Build them once the canvas is
/// awake: the task manager's first draw must reach its panel.
struct ProgressionBars {
    engine::GameObject* taskBar = nullptr;
    engine::GameObject* onlineButton = nullptr;
    /// The panels the bars open (on the canvas).
    engine::GameObject* taskPanel = nullptr;
    engine::GameObject* onlinePanel = nullptr;
};
ProgressionBars BuildProgressionBars(engine::GameObject* canvas, engine::Transform* owner);

}  // namespace content
