#pragma once
// "UiGallery": every kind of interface widget on one screen, in the game's visual style and in the
// stored language (a toggle switches between Chinese and English), so that anyone can look at the
// interface: buttons, toggles, a slider, fills of every kind, nine-slice panels, a scrolling list,
// a grid, wrapped text, a custom mesh with a raycast filter, and the movement joystick.

namespace content {

/// Registers the scene under the name "UiGallery".
void RegisterUiGalleryScene();

}  // namespace content
