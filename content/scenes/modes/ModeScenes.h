#pragma once
// The mode scenes "City", "Burst", "FlyCar", "KnifeAndSword", "GardenWar" and "Monkey", each for
// now standing on the arena (its ground and buildings) with the game manager, the notice bar, the
// settings and a way home, marked on screen as the mode's scene until the mode's own content
// replaces its builder here.

namespace content {
void RegisterModeScenes();
}
