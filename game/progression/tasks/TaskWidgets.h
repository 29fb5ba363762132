#pragma once
// The task screens as a scene builds them: the row template, the side bar at the left edge and the
// panel in the middle (hidden until the bar is pressed), all wired to each other.
//
//   TaskScreens ui = BuildTaskScreens(canvas);     // canvas: the scene's interface root
//   ui.view->UpdateTaskUI();                       // normally TaskMgr does it
//
// Layout in units of the 1920x1080 canvas reference, anchored so that a shorter canvas still fits.

#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class TaskBar;
class TaskView;

/// The path of the row template (registered by BuildTaskScreens and RegisterTaskRowTemplate).
inline constexpr const char* kTaskRowPrefab = "Prefab/TaskItem";

/// Registers the row template (again is harmless).
void RegisterTaskRowTemplate();

struct TaskScreens {
    TaskView* view = nullptr;
    TaskBar* bar = nullptr;
    engine::GameObject* panel = nullptr;
};

/// Builds the side bar and the panel under `canvas`.
TaskScreens BuildTaskScreens(engine::GameObject* canvas);

}  // namespace game
