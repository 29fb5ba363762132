#pragma once
// The recipes of every interface picture the game ships in its "UI/ui" atlas: panels, buttons,
// frames, quality cells, bars, discs and rings, and the icons, all drawn from the visual style's
// constants. Names are what the game asks the atlas for ("button_green", "icon_close", ...).
//
//   std::vector<spritegen::SpriteImage> all = spritegen::UiSprites();

#include <vector>

#include "content/sprites/Packer.h"

namespace spritegen {

/// Panels, buttons, frames, cells, bars, discs, rings and the joystick parts.
std::vector<SpriteImage> PanelSprites();
/// The icons ("icon_settings", "icon_back", ...).
std::vector<SpriteImage> IconSprites();
/// Everything in the "UI/ui" atlas.
std::vector<SpriteImage> UiSprites();

}  // namespace spritegen
