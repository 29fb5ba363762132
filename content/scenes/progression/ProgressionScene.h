#pragma once
// "Progression": the task side bar and panel and the online-time reward button and panel on one
// screen, as a game scene has them, so that anyone can look at them. The scene's tasks come from
// the shipped pool, the reward steps from the shipped steps, the online time from the settings store
// like in any scene. A showcase moves the first task to its target and the second half-way, then
// shows the task panel, the reward panel and neither in turn, four seconds (real time) each.

namespace content {

/// Registers the scene under the name "Progression".
void RegisterProgressionScene();

}  // namespace content
