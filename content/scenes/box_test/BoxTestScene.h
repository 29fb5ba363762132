#pragma once
// Scenes that show the item box on the arena's ground, for looking at it:
//   "BoxTest"        the item box open, the game paused under it
//   "BoxTestDetail"  the detail of the heavy ammunition (bought with diamonds) over the box

namespace content {

void RegisterBoxTestScenes();

}  // namespace content
